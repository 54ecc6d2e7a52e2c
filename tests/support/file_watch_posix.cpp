// The watch of a file as an open descriptor, which the file keeps through any rename.
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/file_watch.h"

namespace test_support {

file_watch::file_watch(const std::filesystem::path& file)
    : descriptor_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}

file_watch::~file_watch() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::string file_watch::read(int64_t offset, std::size_t count) const {
  std::string bytes(count, '\0');
  const ssize_t got = pread(descriptor_, bytes.data(), count, static_cast<off_t>(offset));
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

}  // namespace test_support
