// The test hooks of the catalog file layer, the same for every system.
#include "catalog/private/catalog_file_hooks.h"

#include <algorithm>

namespace {

// A killed process stops a write only between two pages of this size.
constexpr int64_t WRITE_PAGE_BYTES = 4096;

catalog_write_recorder* recorder = nullptr;
int writes_left_before_failure = -1;
bool failing_write_is_torn = false;
std::size_t copy_block_bytes = std::size_t{1} << 20;

}  // namespace

catalog_write_recorder* catalog_file_recorder() { return recorder; }

bool catalog_file_write_allowed(int64_t offset, std::size_t count, std::size_t& torn_bytes) {
  torn_bytes = 0;
  if (writes_left_before_failure == 0) {
    const int64_t torn_end =
        (offset + static_cast<int64_t>(count / 2)) / WRITE_PAGE_BYTES * WRITE_PAGE_BYTES;
    if (failing_write_is_torn && torn_end > offset)
      torn_bytes = static_cast<std::size_t>(torn_end - offset);
    failing_write_is_torn = false;
    return false;
  }
  if (writes_left_before_failure > 0) --writes_left_before_failure;
  return true;
}

std::size_t catalog_file_copy_block_bytes() { return copy_block_bytes; }

void catalog_file_set_recorder(catalog_write_recorder* new_recorder) { recorder = new_recorder; }

void catalog_file_fail_writes_after(int successes, bool torn) {
  writes_left_before_failure = successes;
  failing_write_is_torn = torn;
}

void catalog_file_set_copy_block_bytes(std::size_t bytes) {
  copy_block_bytes = std::max<std::size_t>(1, bytes);
}
