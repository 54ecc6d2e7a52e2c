// On POSIX systems the shell has expanded the patterns; a pattern left in an argument was quoted
// or matched nothing, and stands for the name it spells.
#include "platform/file_patterns.h"

command_line_arguments file_patterns_expanded(int argc, const char* const* argv) {
  return {std::vector<std::string>(argv, argv + argc), {}};
}
