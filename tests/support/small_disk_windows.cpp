// Windows mounts no memory disk for a test.
#include "tests/support/small_disk.h"

namespace test_support {

disk_mount mount_small_disk(const char*, const char*) {
  return disk_mount::not_on_this_system;
}

bool make_small_disk_read_only(const char*) {
  return false;
}

void unmount_small_disk(const char*) {}

}  // namespace test_support
