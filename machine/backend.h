// The line between the program and the desktop it runs on. A back end is this short table;
// everything else in machine/ is shared by all back ends, and the program cannot tell which one runs.
#pragma once

#include <cstdint>

#include "machine/graphics/changed_area.h"

struct backend {
  const char* name;
  // Opens the display; false when none can be opened (initgraph then fails).
  bool (*start)();
  // Closes it again: the program is back in text mode.
  void (*stop)();
  // Shows `pixels` (640 x 480 palette indices) through `dac` (768 6-bit values). Only the
  // rectangles of `changed` differ from the last present; after a DAC change they are the whole
  // screen. A back end that lost its picture (a resized window) shows the whole frame anyway.
  void (*present)(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed);
  // Moves waiting desktop events into the keyboard buffer and the mouse state; blocks up to
  // `timeout_ms` when there is none (0: only looks).
  void (*pump_events)(int timeout_ms);
  // Returns at the start of the next display refresh.
  void (*wait_refresh)();
  // Milliseconds since start, on the back end's own clock.
  uint64_t (*clock_ms)();
  // Plays a square wave of `hz` from now on; 0 silences the speaker.
  void (*tone)(unsigned hz);
  // Tells a failure that ends the program in a message box of the desktop's own, `utf8_text`
  // under the program's name, and returns true once the user has closed it. Null, or false at
  // once, where the failure waits for a key on the screen and tells its text on the console
  // instead, as the old machine's did.
  bool (*show_failure)(const char* utf8_text);
};

// The back end in use; the SDL one unless another was chosen before initgraph.
const backend& current_backend();
void use_backend(const backend& chosen);
// The back end in use until another is chosen: it has no display, so initgraph fails, and its
// keyboard is the text screen's.
const backend& no_display_backend();

// Shared by the devices: show what changed (at most once per refresh) before anything blocks.
// What is shown is the screen with the driver's own cursor over it when that is visible.
void present_if_changed();
// The same without the once-a-refresh limit, for the retrace wait, which paces itself.
void present_before_refresh();
// The screen as a present shows it: video memory with the driver's cursor drawn in when it is
// visible. Valid until the next call.
const uint8_t* frame_as_shown();
// The driver's cursor moved, changed its shape, appeared or disappeared: the next
// present_if_changed shows its old and new places.
void mark_display_changed();
// The DAC changed: the next present_if_changed shows the whole screen in the new colours.
void mark_dac_changed();

// Asks the back end for desktop events. `reads_user_input` is true only for the reads that wait
// on the user (getch and the key-waiting test with nothing waiting, the mouse query); a scripted
// user acts only then, so kbhit and delay never let the script move on.
void pump_backend_events(int timeout_ms, bool reads_user_input);
// True inside a pump that pump_backend_events started for a read of user input.
bool pump_reads_user_input();

// One 6-bit DAC component as the 8-bit intensity a desktop shows, rounded to the nearest.
constexpr uint8_t dac_component_to_8bit(uint8_t six_bit) {
  return static_cast<uint8_t>((six_bit * 255 + 31) / 63);
}
// The 256 colours of a DAC as 0xAARRGGBB words, opaque.
void dac_to_argb(const uint8_t* dac, uint32_t* argb_256);

// The keyboard of the text screen (standard input), for a back end whose window is not open:
// the text-mode prompts of a failed start wait on it. Each byte typed is a key; the end of the
// input is a quit request.
void pump_text_mode_keyboard(int timeout_ms);
