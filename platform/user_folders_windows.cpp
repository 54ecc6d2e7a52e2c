// The user's data folder on Windows, under the folder the system gives for programs' data, and
// who the user is.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/user_folders.h"
#include "platform/utf8_paths.h"

// Windows gives each user a roaming folder for the data of programs, named in %APPDATA%.
std::string user_data_folder() {
  const char* application_data = std::getenv("APPDATA");
  return application_data != nullptr ? application_data : std::string();
}

const char* user_data_folder_name() { return "%APPDATA%"; }

const char* user_data_folder_unknown_reason() { return "APPDATA is not set"; }

// The programs' manifest makes the narrow calls speak UTF-8.
std::string user_name() {
  char name[257];
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size) && size > 1) return std::string(name, size - 1);
  const char* named = std::getenv("USERNAME");
  return named != nullptr && named[0] != '\0' ? named : "unknown user";
}

// A folder under %APPDATA% is the user's own by the access list it inherits; Windows keeps a
// folder's new names in its journal, with nothing to flush.
bool make_user_folder(const std::string& path, std::string* error) {
  std::error_code failed;
  std::filesystem::create_directories(path_of(path), failed);
  if (!failed && std::filesystem::is_directory(path_of(path), failed)) return true;
  *error = path + ": " + (failed ? failed.message() : "is not a folder");
  return false;
}
