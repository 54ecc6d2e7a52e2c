// The line between the program and the desktop it runs on. A back end is this short table;
// everything else in gfx/ is shared by all back ends, and the program cannot tell which one runs.
#pragma once

#include <cstdint>

struct backend {
  const char* name;
  // Opens the display; false when none can be opened (initgraph then fails).
  bool (*start)();
  // Closes it again: the program is back in text mode.
  void (*stop)();
  // Shows `pixels` (640 x 480 palette indices) through `dac` (768 6-bit values).
  void (*present)(const uint8_t* pixels, const uint8_t* dac);
  // Moves waiting desktop events into the keyboard buffer and the mouse state; blocks up to
  // `timeout_ms` when there is none (0: only looks).
  void (*pump_events)(int timeout_ms);
  // Returns at the start of the next display refresh.
  void (*wait_refresh)();
  // Milliseconds since start, on the back end's own clock.
  uint64_t (*clock_ms)();
  // Plays a square wave of `hz` from now on; 0 silences the speaker.
  void (*tone)(unsigned hz);
};

// The back end in use; the SDL one unless another was chosen before initgraph.
const backend& current_backend();
void use_backend(const backend& chosen);
// KOLMI_BACKEND=headless (with KOLMI_SCRIPT=file) selects the headless back end; anything
// else, or nothing, the SDL window.
void choose_backend_from_environment();

// Shared by the devices: show what changed (at most once per refresh) before anything blocks.
void present_if_changed();
