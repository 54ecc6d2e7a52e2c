// The headless back end: no window, a virtual clock, a scripted user, and records of what a
// person would have seen and heard.
#include "backends/headless/headless.h"

#include <cstring>
#include <deque>

#include "machine/keyboard/bios_keyboard.h"
#include "machine/console_record.h"
#include "machine/device_reset.h"
#include "backends/frame_scaling.h"
#include "machine/graphics/graphics_state.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse_device.h"
#include "machine/graphics/palette.h"
#include "backends/headless/headless_state.h"

namespace headless {
namespace {

constexpr uint64_t US_PER_SECOND = 1000000;
constexpr uint64_t REFRESHES_PER_SECOND = 60;

struct state {
  std::deque<step> script;
  uint64_t clock_us = 0;
  std::vector<tone_record> tones;
  std::vector<std::array<uint8_t, DAC_BYTES>> retrace_dacs;
  bool refresh_open = false;  // a refresh began and its DAC is not recorded yet
  bool display_fails = false;
  bool stay_after_script = false;
  unsigned presents = 0;
  // The window a person would see, kept from present to present when a test asks for it:
  // 640 x 480 times the scale, 0xAARRGGBB.
  int window_scale = 0;
  std::vector<uint32_t> window;
};
state the;

// A refresh shows the DAC as the program leaves it after the retrace began, which it writes
// right after the wait; so a refresh's DAC is taken when the next one begins, at the next
// present, when the display closes or when the records are read.
void record_open_refresh() {
  if (!the.refresh_open) return;
  std::array<uint8_t, DAC_BYTES> dac{};
  std::memcpy(dac.data(), vga_dac(), DAC_BYTES);
  the.retrace_dacs.push_back(dac);
  the.refresh_open = false;
}

bool start() { return !the.display_fails; }
void stop() { record_open_refresh(); }

// Only the rectangles the program says changed are drawn into the kept window, so the window
// shows exactly the screen only if they hold everything that changed.
void draw_into_window(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  if (the.window_scale == 0) return;
  uint32_t colours[256];
  dac_to_argb(dac, colours);
  const int width = SCREEN_WIDTH * the.window_scale;
  const picture_placement whole{0, 0, width, SCREEN_HEIGHT * the.window_scale};
  const window_pixels window{the.window.data(), width, {0, 0, whole.width, whole.height}};
  for (int i = 0; i < changed.count; ++i)
    draw_scaled(pixels, colours, changed.rects[i], whole, window);
}

void present(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  record_open_refresh();
  ++the.presents;
  draw_into_window(pixels, dac, changed);
}

// Waits that are no input reads (kbhit, delay) only let virtual time pass. A read of user input
// takes the script's next step, once every key delivered before it has been read. While the left
// or right button is held no key is read: every wait answers the button and leaves the keys in
// the buffer until it is let go, so the user goes on as at the window, and what is typed
// meanwhile waits there.
void pump_events(int timeout_ms) {
  if (!pump_reads_user_input()) {
    if (timeout_ms > 0) advance_clock_us(static_cast<uint64_t>(timeout_ms) * 1000);
    return;
  }
  if (!bios_buffer_empty() && !scripted_button_held()) return;
  if (the.script.empty()) {
    // The scripted user has nothing left to do and closes the window.
    if (!the.stay_after_script) request_quit();
    return;
  }
  const step next = std::move(the.script.front());
  the.script.pop_front();
  take_step(next);
}

void wait_refresh() {
  record_open_refresh();
  const uint64_t next_refresh = the.clock_us * REFRESHES_PER_SECOND / US_PER_SECOND + 1;
  the.clock_us = (next_refresh * US_PER_SECOND + REFRESHES_PER_SECOND - 1) / REFRESHES_PER_SECOND;
  the.refresh_open = true;
}

uint64_t clock() { return the.clock_us / 1000; }

void tone(unsigned hz) { the.tones.push_back({clock(), hz}); }

// A scripted user answers a failure's wait for a key as the old machine's user did.
constexpr backend HEADLESS_BACKEND{"headless",   start, stop, present, pump_events,
                                   wait_refresh, clock, tone, nullptr};

}  // namespace

void advance_clock_us(uint64_t microseconds) { the.clock_us += microseconds; }

void append_steps(std::vector<step> steps) {
  for (step& s : steps) {
    if (s.what == step::kind::mouse_move || s.what == step::kind::press || s.what == step::kind::release)
      mouse_device_attach(true);  // a script that uses the mouse has one
    the.script.push_back(std::move(s));
  }
}

const backend& back_end() { return HEADLESS_BACKEND; }

void reset() {
  use_backend(HEADLESS_BACKEND);
  the = state{};
  reset_graphics_devices();
  reset_palette_device();
  reset_keyboard_device();
  reset_mouse_device();
  reset_memory_device();
  reset_console_record();
  reset_display_pacing();
  reset_headless_mouse_buttons();
}

void attach_mouse() { mouse_device_attach(true); }
void fail_display(bool fail) { the.display_fails = fail; }
void stay_after_script(bool stay) { the.stay_after_script = stay; }
void fail_font_registration(bool fail) { fail_font_registration_for_tests(fail); }

uint64_t clock_ms() { return clock(); }
const std::vector<tone_record>& tones() { return the.tones; }
const std::vector<std::array<uint8_t, 768>>& retrace_dacs() {
  record_open_refresh();
  return the.retrace_dacs;
}
const std::string& console_bytes() { return console_record(); }
std::size_t steps_left() { return the.script.size(); }
unsigned present_count() { return the.presents; }

void keep_window(int scale) {
  the.window_scale = scale;
  the.window.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT *
                        static_cast<std::size_t>(scale * scale),
                    0xFF000000u);
}
const std::vector<uint32_t>& kept_window() { return the.window; }

}  // namespace headless
