// The executable's own path, as the system gives it, so that the program finds the icon file
// beside it wherever the archive was unpacked.
#include <windows.h>

#include <string>

#include "platform/data_files.h"

std::string executable_folder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  path.resize(slash);
  const int size = static_cast<int>(path.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), size, nullptr, 0, nullptr, nullptr);
  std::string folder(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), size, folder.data(), bytes, nullptr, nullptr);
  return folder;
}
