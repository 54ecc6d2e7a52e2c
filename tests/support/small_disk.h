// Small disks mounted for a test: a disk that fills up after a few kilobytes, or one made
// read-only, under a folder of the working folder. Only Linux mounts them
// (system_ability::memory_disks), and there only root may.
#pragma once

namespace test_support {

enum class disk_mount { mounted, not_permitted, failed, not_on_this_system };

// Mounts a memory disk of `size` (mount's own notation, "64k") on the new folder `folder`.
disk_mount mount_small_disk(const char* folder, const char* size);
// Makes the disk on `folder` read-only; false when it cannot.
bool make_small_disk_read_only(const char* folder);
void unmount_small_disk(const char* folder);

}  // namespace test_support
