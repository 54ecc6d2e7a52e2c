#include <windows.h>

#include <system_error>

#include "tools/kolmi_catalog/install_file.h"

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

std::string last_error_text() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// The editor marks the catalog it has open with a shared lock on the last byte a file can have;
// an exclusive lock there fails while it does.
bool open_in_editor(const std::string& target) {
  const HANDLE file = CreateFileW(wide(target).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  const bool locked =
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
  if (locked) UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
  return !locked;
}

bool write_durably(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  bool written = true;
  while (written && done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD wrote = 0;
    written = WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) != 0 && wrote > 0;
    done += wrote;
  }
  written = written && FlushFileBuffers(file) != 0;
  const DWORD error = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  SetLastError(error);
  return written && closed;
}

}  // namespace

bool install_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes,
                          bool replace, std::string* error) {
  const std::wstring target_name = wide(target);
  if (!replace && GetFileAttributesW(target_name.c_str()) != INVALID_FILE_ATTRIBUTES) {
    *error = target + ": exists already (use --force to replace it)";
    return false;
  }
  // Its further edits would go on into the replaced file and be lost.
  if (replace && open_in_editor(target)) {
    *error = target + ": is open in the editor; open another catalog there or leave it first";
    return false;
  }
  const std::string folder = folder_of(target);
  wchar_t temporary[MAX_PATH];
  if (GetTempFileNameW(wide(folder).c_str(), L"kca", 0, temporary) == 0) {
    *error = folder + ": cannot create a temporary file: " + last_error_text();
    return false;
  }
  if (!write_durably(temporary, bytes)) {
    *error = target + ": cannot write the new catalog: " + last_error_text();
    DeleteFileW(temporary);
    return false;
  }
  // Without --force the move fails when the name exists, so the new file never takes the place
  // of one that appeared meanwhile. Write-through returns only once the new name is on the disk.
  const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(temporary, target_name.c_str(), how) == 0) {
    const DWORD place_error = GetLastError();
    DeleteFileW(temporary);
    *error = target + ": " +
             (place_error == ERROR_ALREADY_EXISTS || place_error == ERROR_FILE_EXISTS
                  ? std::string("exists already (use --force to replace it)")
                  : std::system_category().message(static_cast<int>(place_error)));
    return false;
  }
  return true;
}
