// What the back ends tell the mouse driver about the real mouse. Positions are screen pixels.
#pragma once

#include <cstdint>

void mouse_device_attach(bool present);
void mouse_device_motion(int x, int y);
void mouse_device_buttons(bool left, bool right, bool middle);
// The program took a key with getch: a click already let go by now was made while it read the
// keyboard (an editor that does not use the mouse), not during a wait, and is forgotten; a
// button still held is still reported.
void mouse_device_forget_released_presses();

// The driver's own cursor, for the back ends to draw over the screen when it is shown.
struct driver_cursor {
  bool visible;
  int x, y;
  int hot_x, hot_y;
  const uint16_t* masks;  // 16 screen-mask words, then 16 cursor-mask words
};
driver_cursor mouse_driver_cursor();
// The mickeys per 8 pixels the program asked for; positions here are absolute, so a back end
// that feeds relative motion may scale by it.
void mouse_driver_mickey_ratio(int* horizontal, int* vertical);
