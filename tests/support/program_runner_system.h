// What the program runner asks of each system: its environment as "NAME=value" entries, and
// whether two entries name the same variable (Windows ignores the case of names).
#pragma once

#include <string>
#include <vector>

namespace program_runner {

std::vector<std::string> inherited_environment();
// Whether "NAME=..." (or a bare "NAME") entries `a` and `b` name the same variable.
bool same_variable(const std::string& a, const std::string& b);
// The inherited environment with `changes` made (see running_program).
std::vector<std::string> merged_environment(std::vector<std::string> changes);

}  // namespace program_runner
