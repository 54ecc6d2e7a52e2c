#include "gfx/file_sync.h"

#include <cerrno>

#include <unistd.h>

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
