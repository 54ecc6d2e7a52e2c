// The files a command line's patterns stand for. A shell of a POSIX system has expanded a
// pattern such as CD_*.dat into the names it matches before the program starts; the shells of
// Windows hand it on as it was typed, so there the program expands it itself, as such a shell
// would, and the tools read the same arguments on every system.
#pragma once

#include <string>
#include <vector>

struct command_line_arguments {
  std::vector<std::string> words;  // the program's own name first
  std::string refusal;             // a pattern that matched nothing, in a sentence; empty if none

  int argc() const { return static_cast<int>(words.size()); }
  // For a parser that takes argv: valid until `words` changes.
  std::vector<char*> argv();
};

// The arguments with every pattern replaced by the names it matches, in order of their names
// without regard to case. On Windows a word that holds * or ?, characters no file name there
// may hold, is a pattern: * stands for any run of characters and ? for one, in any part of a
// path, and names are matched in any letter case; a name that starts with a dot is matched only
// by a part that starts with one. A word that starts with '-' is an option and stays as typed.
// A pattern that matches nothing is not passed on as a name: `refusal` says which. Elsewhere the
// arguments come as they are.
command_line_arguments file_patterns_expanded(int argc, const char* const* argv);
