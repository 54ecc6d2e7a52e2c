// Opening data files on Windows, refusing what is not a regular file.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "gfx/regular_file.h"
#include "gfx/utf8_paths.h"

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

// Windows has no FIFO or device among a folder's files; the names it keeps for devices (NUL,
// CON, ...) and folders are what the look before the open refuses.
std::FILE* open_regular_file(const char* path, const char* mode, std::string* why) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_of(path), error);
  if (!error && status.type() != std::filesystem::file_type::regular &&
      status.type() != std::filesystem::file_type::not_found) {
    if (why != nullptr) *why = refusal_for(status.type());
    return nullptr;
  }
  std::FILE* stream = std::fopen(path, mode);
  if (stream == nullptr && why != nullptr) *why = std::strerror(errno);
  return stream;
}

int64_t regular_file_length(std::FILE* stream) {
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}
