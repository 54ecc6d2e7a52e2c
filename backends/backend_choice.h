// The choice of back end and how its window meets the desktop, decided before start-up from the
// command line (and, for tests and tools, the environment) and handed to the back end; the
// editor's own code never reads either.
#pragma once

#include <string>

struct window_settings {
  int scale = 0;            // a whole factor of 640 x 480; 0: the largest that fits the desktop
  bool fullscreen = false;  // start covering the display (F11 still switches)
  std::string title = "kolmi";
};

// KOLMI_BACKEND=headless (with KOLMI_SCRIPT=file and KOLMI_HEADLESS_FAIL) selects the headless
// back end; `sdl`, or nothing, the SDL window with `settings`. Wrong values end the program with
// exit code 2 and a line on standard error, before anything of the program has run.
void choose_backend(const window_settings& settings);
