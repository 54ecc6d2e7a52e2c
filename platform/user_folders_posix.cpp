// The user's data folder on POSIX systems, after the XDG rules.
#include <cstdlib>
#include <string>

#include "platform/user_folders.h"

std::string user_data_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return data_home;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

const char* user_data_folder_name() { return "$XDG_DATA_HOME"; }

const char* user_data_folder_unknown_reason() { return "neither XDG_DATA_HOME nor HOME is set"; }
