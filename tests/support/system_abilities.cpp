// The reasons a test is skipped on a system without what it needs.
#include "tests/support/system_abilities.h"

namespace test_support {

const char* lacking(system_ability ability) {
  switch (ability) {
    case system_ability::memory_disks:
      return "needs memory disks mounted by the test, which only Linux has";
    case system_ability::own_x_server:
      return "needs an X server (Xvfb) started by the test, which only Linux has";
    case system_ability::signals:
      return "needs POSIX signals, which Windows does not have";
    case system_ability::posix_permissions:
      return "needs POSIX owners, groups and mode bits, which Windows does not have";
    case system_ability::special_files:
      return "needs FIFOs, sockets or devices among a folder's files, which Windows does not have";
    case system_ability::descriptor_lists:
      return "needs a process's open files and locks from /proc, which only Linux has";
    case system_ability::memory_limits:
      return "needs a program's address space limited with prlimit, which only Linux has";
    case system_ability::debian_packaging:
      return "needs the Linux install tree, help2man or dpkg, which only the Linux build has";
  }
  return "needs something this system does not have";
}

}  // namespace test_support
