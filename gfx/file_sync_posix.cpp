/*
 * Works on the descriptor beneath a C stream, so writing and syncing first flush the stream's own
 * buffer, without which its pending bytes would be missed.
 */
#include "gfx/file_sync.h"

#include <cerrno>

#include <sys/file.h>
#include <unistd.h>

bool file_write_at(std::FILE* stream, int64_t offset, const uint8_t* bytes, std::size_t count) {
  if (std::fflush(stream) != 0) return false;
  const int descriptor = fileno(stream);
  if (descriptor < 0) return false;
  while (count > 0) {
    // pwrite may take fewer bytes than asked and leaves the file position alone; the loop goes on
    // from where it stopped.
    const ssize_t written = pwrite(descriptor, bytes, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool file_make_durable(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
  const int descriptor = fileno(stream);
  if (descriptor < 0) return false;
  int result;
  do result = fdatasync(descriptor);
  while (result != 0 && errno == EINTR);
  // Files on which syncing means nothing (pipes, character devices) have nothing to lose.
  return result == 0 || errno == EINVAL;
}

bool file_mark_in_use(std::FILE* stream) {
  const int descriptor = fileno(stream);
  // LOCK_NB makes a conflicting exclusive lock give false at once instead of waiting.
  return descriptor >= 0 && flock(descriptor, LOCK_SH | LOCK_NB) == 0;
}
