// Ctrl+C, Ctrl+Break and the console's close as quit requests, on Windows.
#include <windows.h>

#include <atomic>

#include "machine/keyboard/keyboard.h"
#include "backends/sdl/sdl_backend.h"

namespace {

std::atomic<bool> asked_once{false};

// Runs on a thread of its own that the console starts. Ctrl+C and Ctrl+Break ask the program to
// end in order, the first time; the next one falls through to the default, which ends a program
// that is stuck. Closing the console, logging off or shutting down also ask, and then wait for
// the program to finish its ending: the system ends the process once this handler returns.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (asked_once.exchange(true)) return FALSE;
      request_quit();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      request_quit();
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void install_quit_signal_handlers() {
  SetConsoleCtrlHandler(on_console_event, TRUE);
}
