// The executable's own path, as the system gives it, so that the program finds the icon file
// beside it wherever the archive was unpacked.
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/data_files.h"
#include "platform/utf8_paths.h"

std::string executable_path() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return utf8_of(std::filesystem::path(path));
}

std::string executable_folder() {
  const std::string path = executable_path();
  return path.empty() ? path : utf8_of(path_of(path).parent_path());
}
