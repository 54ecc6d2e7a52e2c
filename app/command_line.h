// kolmi [OPTIONS] [FOLDER]: what the user asked for on the command line, read before anything of
// the editor starts. The editor itself takes no arguments; it works in the folder it runs in.
#pragma once

#include <string>

#include "backends/backend_choice.h"

struct start_request {
  bool run = false;    // false: end at once with `exit_code` (help, version, a wrong argument)
  int exit_code = 0;
  std::string folder;  // the working folder; empty: the current one
  std::string working_folder;  // its full path, once entered
  window_settings window;
};

// Wrong options and a FOLDER that is not a folder: one line on standard error and exit code 2.
constexpr int COMMAND_LINE_EXIT_CODE = 2;

// Reads the arguments; help and version go to standard output, a refusal to standard error.
// Creates nothing, except the user's catalog folder when --user-catalogs asks for it.
start_request read_command_line(int argc, const char* const* argv);

// Makes the requested folder the working one; false, with a line on standard error, when it
// cannot be entered. Also notes its full path and puts it into the window's title.
bool enter_working_folder(start_request& request);
