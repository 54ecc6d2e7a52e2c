// A file grown with ftruncate is sparse on every file system Linux writes catalogs to.
#include <system_error>

#include "tests/support/sparse_file.h"

namespace test_support {

bool grow_sparse(const std::filesystem::path& path, std::uintmax_t length) {
  std::error_code error;
  std::filesystem::resize_file(path, length, error);
  return !error;
}

}  // namespace test_support
