/*
 * Clears the screen on a terminal; elsewhere it only flushes pending output.
 */
#include "gfx/console_tty.h"

#include <unistd.h>

#include <cstdio>

void clrscr() {
  std::fflush(stdout);
  if (isatty(fileno(stdout)) == 0) return;
  std::fputs("\x1b[2J\x1b[H", stdout);
  std::fflush(stdout);
}
