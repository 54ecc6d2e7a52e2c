// What a test may need of the system it runs on that not every system has. A test that needs
// something its system lacks is skipped with the reason, so the run shows it instead of dropping
// it unseen:
//
//   SKIP_WITHOUT(memory_disks);
#pragma once

#include <gtest/gtest.h>

namespace test_support {

enum class system_ability {
  memory_disks,       // small disks mounted for a test, to fill them or make them read-only
  own_x_server,       // an X server the test starts, driven with X input events
  special_files,      // FIFOs, sockets and devices among a folder's files
  case_sensitive_names,  // two files in one folder whose names differ only in case
  memory_limits,      // a program run under a limit of its address space (prlimit)
  linux_programs,     // Linux programs the test runs beside ours: netpbm, LibreOffice
  xdg_data_folders,   // the user's data under $XDG_DATA_HOME or ~/.local/share
  display_variables,  // the desktop chosen by DISPLAY (X) or WAYLAND_DISPLAY
  programs_expand_patterns,  // file patterns left to the program, as Windows' shells leave them
  other_users,        // work done as other users than the test's own (root taking their ids)
  symbolic_links,     // names that are symbolic links to other names
};

bool system_has(system_ability ability);
// What the system lacks, as the skip of a test that needs `ability` says it.
const char* lacking(system_ability ability);

}  // namespace test_support

#define SKIP_WITHOUT(ability)                                                            \
  do {                                                                                   \
    if (!test_support::system_has(test_support::system_ability::ability))                \
      GTEST_SKIP() << test_support::lacking(test_support::system_ability::ability);      \
  } while (0)
