// Windows opens a file under any spelling of its name; the system is asked for the spelling the
// file has, so that messages and the folder's listing agree.
#include <windows.h>

#include "platform/file_names.h"
#include "platform/utf16_windows.h"

std::string existing_name_in_any_case(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A wildcard would make the search list other files.
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return path;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(utf16_of(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path;
  FindClose(search);
  return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + utf8_of_utf16(found.cFileName);
}
