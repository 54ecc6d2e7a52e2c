// Memory disks (tmpfs) mounted for a test.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/small_disk.h"

namespace test_support {

// An existing folder is accepted, but any other failure to create it throws instead of returning a
// disk_mount.
disk_mount mount_small_disk(const char* folder, const char* size) {
  std::filesystem::create_directory(folder);
  const std::string options = std::string("size=") + size;
  if (::mount("tmpfs", folder, "tmpfs", 0, options.c_str()) == 0) return disk_mount::mounted;
  // Sorted by effective user, not errno: without root every refusal counts as not_permitted.
  return ::geteuid() == 0 ? disk_mount::failed : disk_mount::not_permitted;
}

bool make_small_disk_read_only(const char* folder) {
  // A remount changes the flags of what is already mounted there, so source and type stay null.
  return ::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void unmount_small_disk(const char* folder) {
  ::umount(folder);
}

}  // namespace test_support
