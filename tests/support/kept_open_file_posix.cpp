// A file kept open for reading on POSIX systems: a plain descriptor, which no rename disturbs.
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/kept_open_file.h"

namespace test_support {

kept_open_file::kept_open_file(const std::filesystem::path& path)
    : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

kept_open_file::~kept_open_file() {
  if (is_open()) ::close(static_cast<int>(handle_));
}

bool kept_open_file::is_open() const { return handle_ >= 0; }

std::string kept_open_file::read_at(int64_t offset, std::size_t count) const {
  std::string bytes(count, '\0');
  const ssize_t got = ::pread(static_cast<int>(handle_), bytes.data(), count, offset);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

}  // namespace test_support
