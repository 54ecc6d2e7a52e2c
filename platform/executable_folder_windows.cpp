// The executable's own path, as the system gives it, so that the program finds the icon file
// beside it wherever the archive was unpacked.
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/data_files.h"
#include "platform/utf8_paths.h"

std::string executable_folder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return utf8_of(std::filesystem::path(path).parent_path());
}
