// The reasons a test is skipped on a system without what it needs.
#include "tests/support/system_abilities.h"

namespace test_support {

// Turns an ability into the wording of a skip message; it does not check whether the system has
// it. Every path returns a string literal, so the result is never null, stays valid for the whole
// run and must not be freed.
const char* lacking(system_ability ability) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out an
  // ability added without a text.
  switch (ability) {
    case system_ability::memory_disks:
      return "needs memory disks mounted by the test, which only Linux has";
    case system_ability::own_x_server:
      return "needs an X server (Xvfb) started by the test, which only Linux has";
    case system_ability::special_files:
      return "needs FIFOs, sockets or devices among a folder's files, which Windows does not have";
    case system_ability::case_sensitive_names:
      return "needs two files whose names differ only in case, which Windows keeps as one";
    case system_ability::memory_limits:
      return "needs a program's address space limited with prlimit, which only Linux has";
    case system_ability::xdg_data_folders:
      return "needs the user's data in the XDG folders; Windows keeps it under %APPDATA%";
    case system_ability::display_variables:
      return "needs the desktop chosen by DISPLAY, which Windows does not have";
    case system_ability::programs_expand_patterns:
      // The two literals join into one string, so the space after the semicolon is needed.
      return "needs file patterns that the shell leaves to the program, as Windows' shells do; "
             "here the shell expands them";
    case system_ability::other_users:
      return "needs to act as other users, which a test can only where it runs as root on Linux";
    case system_ability::symbolic_links:
      return "needs symbolic links, which a Windows test cannot make without the right to";
    case system_ability::linux_programs:
      return "runs Linux programs beside ours (netpbm, LibreOffice), which a Windows test cannot start";
  }
  // Reached only by a value without a case above; it keeps the function from ending without a
  // result.
  return "needs something this system does not have";
}

}  // namespace test_support
