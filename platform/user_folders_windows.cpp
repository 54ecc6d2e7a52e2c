// The user's data folder on Windows, under the folder the system gives for programs' data.
#include <cstdlib>
#include <string>

#include "platform/user_folders.h"

// Windows gives each user a roaming folder for the data of programs, named in %APPDATA%.
std::string user_data_folder() {
  const char* application_data = std::getenv("APPDATA");
  return application_data != nullptr ? application_data : std::string();
}

const char* user_data_folder_name() { return "%APPDATA%"; }

const char* user_data_folder_unknown_reason() { return "APPDATA is not set"; }
