// Full disks, torn writes and short transfers under the catalog storage.
#include "tests/support/storage_faults.h"

#include <algorithm>

namespace test_support {

namespace {

// A killed process stops a write only between two pages of this size.
constexpr int64_t WRITE_PAGE_BYTES = 4096;

}  // namespace

void storage_faults::fail_writes_after(int successes, bool torn) {
  writes_left_ = successes;
  torn_ = torn;
}

void storage_faults::limit_transfers(std::size_t bytes) {
  transfer_limit_ = bytes;
}

std::size_t storage_faults::limited(std::size_t count) const {
  return transfer_limit_ > 0 ? std::min(count, transfer_limit_) : count;
}

int64_t storage_faults::read_at(system_handle handle, int64_t offset, uint8_t* bytes,
                                std::size_t count) {
  return system_call_layer::read_at(handle, offset, bytes, limited(count));
}

int64_t storage_faults::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                                 std::size_t count) {
  count = limited(count);
  if (writes_left_ != 0) {
    if (writes_left_ > 0) --writes_left_;
    return system_call_layer::write_at(handle, offset, bytes, count);
  }
  const int64_t torn_end =
      (offset + static_cast<int64_t>(count / 2)) / WRITE_PAGE_BYTES * WRITE_PAGE_BYTES;
  if (torn_ && torn_end > offset)
    system_call_layer::write_at(handle, offset, bytes, static_cast<std::size_t>(torn_end - offset));
  torn_ = false;
  system_set_error(system_failure::disk_full);
  return -1;
}

}  // namespace test_support
