#include <io.h>
#include <windows.h>

#include "gfx/file_sync.h"

namespace {

HANDLE handle_of(std::FILE* stream) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// The byte that marks a file in use: the last one a file can have, far past any data, because
// a lock on Windows also keeps every other handle from writing the bytes it covers.
constexpr DWORD IN_USE_OFFSET_LOW = 0xFFFFFFFEu;
constexpr DWORD IN_USE_OFFSET_HIGH = 0x7FFFFFFFu;

}  // namespace

bool file_write_at(std::FILE* stream, int64_t offset, const uint8_t* bytes, std::size_t count) {
  if (std::fflush(stream) != 0) return false;
  const HANDLE file = handle_of(stream);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A positioned write moves the handle's position, which the stream reads from; it is put back,
  // so the write leaves the stream where it was, as on the other systems.
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) return false;
  bool written_all = true;
  while (count > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    const DWORD chunk = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, &at) || written == 0) {
      written_all = false;
      break;
    }
    bytes += written;
    offset += written;
    count -= written;
  }
  SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
  return written_all;
}

bool file_make_durable(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
  const HANDLE file = handle_of(stream);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Pipes and the console keep nothing to lose.
  if (GetFileType(file) != FILE_TYPE_DISK) return true;
  return FlushFileBuffers(file) != 0;
}

bool file_mark_in_use(std::FILE* stream) {
  const HANDLE file = handle_of(stream);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  at.Offset = IN_USE_OFFSET_LOW;
  at.OffsetHigh = IN_USE_OFFSET_HIGH;
  return LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}
