// A file kept open for reading on Windows: a handle that shares deletion too, without which no
// other program could rename a file over this one or remove it.
#include <windows.h>

#include "tests/support/kept_open_file.h"

namespace test_support {

kept_open_file::kept_open_file(const std::filesystem::path& path)
    : handle_(reinterpret_cast<std::intptr_t>(
          CreateFileW(path.c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {}

kept_open_file::~kept_open_file() {
  if (is_open()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool kept_open_file::is_open() const {
  return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE;
}

std::string kept_open_file::read_at(int64_t offset, std::size_t count) const {
  std::string bytes(count, '\0');
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), static_cast<DWORD>(count), &got,
                &at))
    got = 0;
  bytes.resize(got);
  return bytes;
}

}  // namespace test_support
