// The back end in use, and the pacing of presents that every back end shares.
#include "machine/backend.h"

#include <chrono>
#include <cstring>

#include "machine/device_reset.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse_device.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/graphics_state.h"
#include "machine/graphics/screen.h"

namespace {

// Without a chosen back end there is no display: initgraph fails cleanly, and the text-mode
// prompts that follow still read their key from the text screen.
bool no_display_start() { return false; }
void no_display_stop() {}
void no_display_present(const uint8_t*, const uint8_t*, const changed_area&) {}
void no_display_wait_refresh() {}
uint64_t no_display_clock_ms() {
  static const auto started = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started)
                                   .count());
}
void no_display_tone(unsigned) {}

constexpr backend NO_DISPLAY{"no display",        no_display_start,        no_display_stop,
                             no_display_present,  pump_text_mode_keyboard, no_display_wait_refresh,
                             no_display_clock_ms, no_display_tone,         nullptr};

const backend* chosen = &NO_DISPLAY;

constexpr uint64_t REFRESH_INTERVAL_MS = 1000 / 60;

bool display_changed = false;
bool dac_changed = false;
bool presented_once = false;
// Where the driver's cursor was in the last frame presented; empty when it was hidden.
pixel_rect cursor_box_shown{0, 0, 0, 0};
uint64_t last_present_ms = 0;
bool pump_is_input_read = false;

// The driver's cursor drawn over a copy of the screen, as the mouse driver drew it into video
// memory: each pixel is ANDed with the screen mask bit (all ones or all zeros) and XORed with
// the cursor mask bit.
uint8_t frame_with_cursor[SCREEN_HEIGHT][SCREEN_WIDTH];
constexpr int DRIVER_CURSOR_PX = 16;  // the driver's cursor is 16 x 16 pixels

}  // namespace

const uint8_t* frame_as_shown() {
  const driver_cursor cursor = mouse_driver_cursor();
  if (!cursor.visible || cursor.masks == nullptr) return &video_memory().pixels[0][0];
  std::memcpy(frame_with_cursor, video_memory().pixels, sizeof frame_with_cursor);
  for (int row = 0; row < DRIVER_CURSOR_PX; ++row) {
    const int y = cursor.y - cursor.hot_y + row;
    if (y < 0 || y >= SCREEN_HEIGHT) continue;
    for (int column = 0; column < DRIVER_CURSOR_PX; ++column) {
      const int x = cursor.x - cursor.hot_x + column;
      if (x < 0 || x >= SCREEN_WIDTH) continue;
      const unsigned bit = 0x8000u >> column;
      const uint8_t and_mask = (cursor.masks[row] & bit) ? 0xFF : 0x00;
      const uint8_t xor_mask = (cursor.masks[DRIVER_CURSOR_PX + row] & bit) ? 0xFF : 0x00;
      frame_with_cursor[y][x] = static_cast<uint8_t>((frame_with_cursor[y][x] & and_mask) ^ xor_mask);
    }
  }
  return &frame_with_cursor[0][0];
}

namespace {

pixel_rect cursor_box_now() {
  const driver_cursor cursor = mouse_driver_cursor();
  if (!cursor.visible || cursor.masks == nullptr) return {0, 0, 0, 0};
  return clipped_to_screen({cursor.x - cursor.hot_x, cursor.y - cursor.hot_y, DRIVER_CURSOR_PX,
                            DRIVER_CURSOR_PX});
}

// What the next frame must send: what the drawing calls wrote, and the driver's cursor where it
// was and where it is; the whole screen for the first frame and after a DAC change, since every
// pixel may then show another colour.
changed_area area_to_present() {
  if (dac_changed || !presented_once) return whole_screen_area();
  changed_area area = video_memory().changed;
  add_changed_rect(area, cursor_box_shown);
  add_changed_rect(area, cursor_box_now());
  return area;
}

void present_now() {
  commit_written_bounds();
  current_backend().present(frame_as_shown(), vga_dac(), area_to_present());
  video_memory().changed = changed_area{};
  cursor_box_shown = cursor_box_now();
  display_changed = false;
  dac_changed = false;
  presented_once = true;
  last_present_ms = current_backend().clock_ms();
}

bool something_to_show() {
  commit_written_bounds();
  return video_memory().changed.count > 0 || display_changed || dac_changed || !presented_once;
}

}  // namespace

const backend& current_backend() { return *chosen; }
void use_backend(const backend& backend_to_use) { chosen = &backend_to_use; }
const backend& no_display_backend() { return NO_DISPLAY; }

void mark_display_changed() { display_changed = true; }
void mark_dac_changed() { dac_changed = true; }

void reset_display_pacing() {
  display_changed = false;
  dac_changed = false;
  cursor_box_shown = {0, 0, 0, 0};
  presented_once = false;
  last_present_ms = 0;
}

void present_if_changed() {
  if (!graphics_mode_on() || !something_to_show()) return;
  const uint64_t now = current_backend().clock_ms();
  if (presented_once && now >= last_present_ms && now - last_present_ms < REFRESH_INTERVAL_MS) return;
  present_now();
}

void present_before_refresh() {
  if (graphics_mode_on() && something_to_show()) present_now();
}

void pump_backend_events(int timeout_ms, bool reads_user_input) {
  const bool outer = pump_is_input_read;
  pump_is_input_read = reads_user_input;
  current_backend().pump_events(timeout_ms);
  pump_is_input_read = outer;
}

bool pump_reads_user_input() { return pump_is_input_read; }

void dac_to_argb(const uint8_t* dac, uint32_t* argb_256) {
  for (int i = 0; i < 256; ++i)
    argb_256[i] = 0xFF000000u | (uint32_t{dac_component_to_8bit(dac[3 * i])} << 16) |
                  (uint32_t{dac_component_to_8bit(dac[3 * i + 1])} << 8) |
                  dac_component_to_8bit(dac[3 * i + 2]);
}
