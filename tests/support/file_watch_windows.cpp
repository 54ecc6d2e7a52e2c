// Windows keeps no look at a file that would not stop its replacement: there is none.
#include "tests/support/file_watch.h"

namespace test_support {

file_watch::file_watch(const std::filesystem::path&) {}

file_watch::~file_watch() = default;

std::string file_watch::read(int64_t, std::size_t) const {
  return {};
}

}  // namespace test_support
