// Opening data files on Windows, refusing what is not a regular file.
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/regular_file.h"
#include "platform/utf8_paths.h"

namespace {

const char* refusal_for(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::fifo:
      return "is a FIFO, not a file";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "is a device, not a file";
    case std::filesystem::file_type::directory:
      return "is a folder, not a file";
    case std::filesystem::file_type::socket:
      return "is a socket, not a file";
    default:
      return "is not a regular file";
  }
}

}  // namespace

// Windows has no FIFO or device among a folder's files, but it keeps names for devices (NUL,
// CON, ...) in every folder, which the look before the open does not tell from a file: the open
// stream says what it reached.
std::FILE* open_regular_file(const char* path, const char* mode, std::string* why) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_of(path), error);
  if (!error && status.type() != std::filesystem::file_type::regular &&
      status.type() != std::filesystem::file_type::not_found) {
    if (why != nullptr) *why = refusal_for(status.type());
    return nullptr;
  }
  std::FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) {
    if (why != nullptr) *why = std::strerror(errno);
    return nullptr;
  }
  const DWORD reached = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
  if (reached != FILE_TYPE_DISK) {
    std::fclose(stream);
    if (why != nullptr)
      *why = refusal_for(reached == FILE_TYPE_PIPE ? std::filesystem::file_type::fifo
                                                   : std::filesystem::file_type::character);
    return nullptr;
  }
  return stream;
}

int64_t regular_file_length(std::FILE* stream) {
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}
