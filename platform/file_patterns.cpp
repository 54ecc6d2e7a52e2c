// The arguments in the form a parser that takes argv reads.
#include "platform/file_patterns.h"

std::vector<char*> command_line_arguments::argv() {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}
