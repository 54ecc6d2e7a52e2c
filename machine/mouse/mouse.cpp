// The mouse driver's logic: what it answers to each request, fed by the back end with the
// real mouse's position in screen pixels and its buttons.
#include "machine/mouse/mouse.h"

#include <algorithm>
#include <cstring>

#include "machine/backend.h"
#include "machine/device_reset.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse_device.h"

namespace {

// The driver's arrow, hot spot at its tip: 16 screen-mask words, then 16 cursor-mask words.
constexpr uint16_t DEFAULT_CURSOR_MASKS[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

struct driver_state {
  int x_min = 0, x_max = 639;
  int y_min = 0, y_max = 479;
  int x = 320, y = 240;
  // The cursor shows while the counter is 0; a reset leaves it hidden at -1.
  int show_counter = -1;
  int hot_x = 0, hot_y = 0;
  uint16_t masks[32]{};
  int mickeys_x = 8, mickeys_y = 16;  // per 8 pixels
};

bool attached = false;
int device_buttons = 0;
driver_state driver;
// The real mouse moved or its buttons changed since the last query. The next query reports that
// before it looks for newer events, so a press followed closely by its release is still seen
// once, and a scripted click is seen by a wait that tests for a key between its looks at the
// mouse.
bool change_unreported = false;
// Buttons pressed since the last query. One pump can read a click's press and its release
// together (a quick tap, or events that queued while the program was busy); the press still
// shows at the next query, and the release at the one after.
int presses_unreported = 0;

// While a button is held every wait returns at once, and the editor asks again and again (a
// press on no button, a button held down): a query with nothing new to report then waits this
// long for the desktop's next event, so a held button does not spin a core.
constexpr int HELD_BUTTON_WAIT_MS = 10;

void use_default_shape() {
  driver.hot_x = driver.hot_y = 0;
  std::memcpy(driver.masks, DEFAULT_CURSOR_MASKS, sizeof driver.masks);
}

void clamp_position() {
  driver.x = std::clamp(driver.x, driver.x_min, driver.x_max);
  driver.y = std::clamp(driver.y, driver.y_min, driver.y_max);
}

void reset_driver() {
  driver = driver_state{};
  use_default_shape();
  mark_display_changed();
}

}  // namespace

void reset_mouse_device() {
  attached = false;
  device_buttons = 0;
  change_unreported = false;
  presses_unreported = 0;
  reset_driver();
}

void mouse_device_attach(bool present) { attached = present; }

void mouse_device_motion(int x, int y) {
  change_unreported = true;
  driver.x = x;
  driver.y = y;
  clamp_position();
  if (driver.show_counter >= 0) mark_display_changed();
}

void mouse_device_buttons(bool left, bool right, bool middle) {
  change_unreported = true;
  const int now = (left ? MOUSE_LEFT_BUTTON : 0) | (right ? MOUSE_RIGHT_BUTTON : 0) |
                  (middle ? MOUSE_MIDDLE_BUTTON : 0);
  presses_unreported |= now & ~device_buttons;
  device_buttons = now;
}

void mouse_device_forget_released_presses() { presses_unreported = 0; }

uint8_t mouse_reset() {
  if (!attached) return 0;
  reset_driver();
  return 0xFF;
}

void mouse_show_cursor() {
  if (!attached) return;
  // The counter stops at 0, so surplus shows need no matching hides. Only a cursor that
  // appears or disappears changes what is shown: every wait hides the cursor, and a frame
  // presented for nothing on each of them would cost the processor while a button is held.
  if (driver.show_counter < 0 && ++driver.show_counter == 0) mark_display_changed();
}

void mouse_hide_cursor() {
  if (!attached) return;
  if (driver.show_counter == 0) mark_display_changed();
  --driver.show_counter;
}

void mouse_query(int* buttons, int* x, int* y) {
  if (!change_unreported) {
    const bool held = attached && (device_buttons & (MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON)) != 0;
    if (held) present_if_changed();
    pump_backend_events(held ? HELD_BUTTON_WAIT_MS : 0, true);
  }
  change_unreported = false;
  const int pressed = attached && !quit_requested() ? device_buttons | presses_unreported : 0;
  presses_unreported = 0;
  if (buttons != nullptr) *buttons = pressed;
  if (x != nullptr) *x = driver.x;
  if (y != nullptr) *y = driver.y;
}

void mouse_set_position(int x, int y) {
  if (!attached) return;
  driver.x = x;
  driver.y = y;
  clamp_position();
  if (driver.show_counter >= 0) mark_display_changed();
}

// A range given with its ends swapped is taken the right way round, as the driver did.
void mouse_set_x_range(int minimum, int maximum) {
  if (!attached) return;
  driver.x_min = std::min(minimum, maximum);
  driver.x_max = std::max(minimum, maximum);
  clamp_position();
}

void mouse_set_y_range(int minimum, int maximum) {
  if (!attached) return;
  driver.y_min = std::min(minimum, maximum);
  driver.y_max = std::max(minimum, maximum);
  clamp_position();
}

void mouse_set_graphics_cursor(int hot_x, int hot_y, const uint16_t* masks) {
  if (!attached || masks == nullptr) return;
  driver.hot_x = hot_x;
  driver.hot_y = hot_y;
  std::memcpy(driver.masks, masks, sizeof driver.masks);
  mark_display_changed();
}

void mouse_set_mickey_ratio(int horizontal, int vertical) {
  if (!attached) return;
  driver.mickeys_x = horizontal;
  driver.mickeys_y = vertical;
}

driver_cursor mouse_driver_cursor() {
  return {attached && driver.show_counter >= 0, driver.x, driver.y, driver.hot_x, driver.hot_y, driver.masks};
}

void mouse_driver_mickey_ratio(int* horizontal, int* vertical) {
  if (horizontal != nullptr) *horizontal = driver.mickeys_x;
  if (vertical != nullptr) *vertical = driver.mickeys_y;
}
