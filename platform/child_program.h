// Another program run to its end, as a tool runs git: found on the PATH as a shell finds it,
// given its arguments as they are (no shell reads them), sharing this program's standard streams.
#pragma once

#include <string>
#include <vector>

// `arguments` are the program's name, then its arguments, in UTF-8. Its exit status, or -1 and
// *error when it could not be started or did not end by itself.
int run_child_program(const std::vector<std::string>& arguments, std::string* error);
