// The text screen on POSIX systems: cleared with terminal commands, written in UTF-8.
#include <unistd.h>

#include <cstdio>

#include "platform/console_tty.h"

namespace {

// The terminal's control sequences: erase the whole screen, then move the cursor to the top left.
constexpr const char* ERASE_SCREEN = "\x1b[2J";
constexpr const char* CURSOR_HOME = "\x1b[H";

}  // namespace

void clrscr() {
  std::fflush(stdout);
  if (isatty(fileno(stdout)) == 0) return;
  std::fputs(ERASE_SCREEN, stdout);
  std::fputs(CURSOR_HOME, stdout);
  std::fflush(stdout);
}

void write_standard_output(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

bool standard_output_is_terminal() {
  return isatty(fileno(stdout)) == 1;
}
