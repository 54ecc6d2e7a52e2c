// Opening data files on POSIX systems, refusing what is not a regular file.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* refusal_for(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

void tell(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
}

}  // namespace

std::FILE* open_regular_file(const char* path, const char* mode, std::string* why) {
  const bool update = std::strchr(mode, '+') != nullptr;
  // Without O_NONBLOCK the open of a FIFO itself waits for the other end; a FIFO is refused
  // below anyway, so nothing is ever read from it without blocking either.
  const int descriptor =
      ::open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status;
  if (descriptor < 0) {
    const int open_errno = errno;
    // A socket cannot be opened at all, a folder not for writing: name what the path is.
    if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode))
      tell(why, refusal_for(status.st_mode));
    else
      tell(why, std::strerror(open_errno));
    errno = open_errno;
    return nullptr;
  }
  const bool examined = ::fstat(descriptor, &status) == 0;
  if (!examined || !S_ISREG(status.st_mode)) {
    tell(why, examined ? refusal_for(status.st_mode) : std::strerror(errno));
    ::close(descriptor);
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(descriptor, mode);
  if (stream == nullptr) {
    tell(why, std::strerror(errno));
    ::close(descriptor);
  }
  return stream;
}

int64_t regular_file_length(std::FILE* stream) {
  struct stat status;
  const int descriptor = ::fileno(stream);
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}
