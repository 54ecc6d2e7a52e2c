// SIGINT and SIGTERM as quit requests, on POSIX systems.
#include <signal.h>

#include "machine/keyboard/keyboard.h"
#include "backends/sdl/sdl_backend.h"

namespace {

extern "C" void on_quit_signal(int) { request_quit(); }

}  // namespace

// The first SIGINT or SIGTERM asks the program to end in order; the handler then gives way, so a
// second one ends a program that is stuck.
void install_quit_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
