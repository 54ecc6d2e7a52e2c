// The back end for tests and tools: no window, a scripted user, a virtual clock, and records of
// what a person would have seen and heard.
//
// Script steps are taken one at a time, each only when the program asks for input and has
// read every key delivered before it, so "type, then look" reads in order. While a mouse button
// is held the waits read no key, so the steps go on and what is typed meanwhile waits in the
// buffer, as at the window. When the script is used up the user asks to quit, and the program
// ends the way its exit button does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/backend.h"
#include "machine/keyboard/keys.h"

namespace headless {

const backend& back_end();
// Makes the headless back end the one in use and clears everything below: script, clock,
// records, keyboard, pushback, mouse driver, quit request, display and font failures.
void reset();

// Script language, one step a line ('#' starts a comment), for tests and KOLMI_SCRIPT files:
//   key NAME [NAME...]      keys with modifiers joined by '+': key alt+s, key ctrl+right enter
//   text UTF-8...           typed text (the rest of the line, taken as it stands)
//   mouse X Y               the mouse moves to screen pixel (X, Y)
//   press left|right|middle / release left|right|middle
//   click X Y               move, press left, release left, as three steps
//   pause MS                the user waits MS milliseconds of virtual time
//   snapshot FILE.png       the screen as shown, through the DAC
//   quit                    the window is closed
//   at_once key NAME... / at_once text UTF-8...
//                           keys or text that arrive together, as one step
// Any mouse step makes a mouse present; without one the driver answers "no mouse".
// Returns false and sets *error for a line it cannot read.
bool load_script(std::string_view text, std::string* error = nullptr);

// The same steps from code.
void key(desktop_key k, uint8_t modifiers = 0);
void text(std::string_view utf8);
void mouse_move(int x, int y);
void pause_ms(unsigned ms);
void snapshot(std::string path);
void quit();
// Keys that arrive together, while the program is still busy with what came before.
void keys_at_once(std::string_view script_line);
// For tests of single devices: once the script is used up the user stays, doing nothing, instead
// of closing the window. A getch with no key then waits for ever, so use it with care.
void stay_after_script(bool stay);
// A mouse is present (without any mouse step yet).
void attach_mouse();

// Failures that a test can ask for.
void fail_display(bool fail);            // initgraph finds no display
void fail_font_registration(bool fail);  // registerfarbgifont answers an error

// Records.
uint64_t clock_ms();
struct tone_record {
  uint64_t at_ms;
  unsigned hz;  // 0: the speaker was silenced
};
const std::vector<tone_record>& tones();
// The DAC the display showed at each refresh that a retrace wait waited for, in order.
const std::vector<std::array<uint8_t, 768>>& retrace_dacs();
// Everything written to the console and to standard output, as the program's CP437 bytes.
const std::string& console_bytes();
// Steps of the script not taken yet.
std::size_t steps_left();
// Presents made since the reset.
unsigned present_count();
// From now on every present is drawn, rectangle by rectangle as the program reports them, into
// a kept window of 640 x 480 times `scale` (0: none is kept), black at first, as a window
// would show it.
void keep_window(int scale);
// The kept window's pixels, 0xAARRGGBB, row by row.
const std::vector<uint32_t>& kept_window();

// The screen as a person sees it (framebuffer through the DAC), as a PNG file.
bool write_png(const std::string& path);
// The same picture with a palette of the caller's choice, for the tools.
bool write_png_with_palette(const std::string& path, const uint8_t* dac);

}  // namespace headless
