// The mouse driver: one function per request of interrupt 33h that the program makes.
#pragma once

#include <cstdint>

constexpr int MOUSE_LEFT_BUTTON = 1;    // bit 0 of BX
constexpr int MOUSE_RIGHT_BUTTON = 2;   // bit 1 of BX
constexpr int MOUSE_MIDDLE_BUTTON = 4;  // bit 2 of BX, which the program never reads

// Function 0: reset the driver to its defaults (cursor hidden, position in the middle of the
// screen, full ranges, default cursor shape). Returns AL: 0 when no driver is installed.
uint8_t mouse_reset();
// Function 1 and 2: show and hide the driver's own cursor (a counter, as the driver keeps it).
void mouse_show_cursor();
void mouse_hide_cursor();
// Function 3: the buttons (BX) and the position (CX, DX).
void mouse_query(int* buttons, int* x, int* y);
// Function 4: set the position; the real pointer of the desktop is never moved.
void mouse_set_position(int x, int y);
// Functions 7 and 8: the ranges the position is held in.
void mouse_set_x_range(int minimum, int maximum);
void mouse_set_y_range(int minimum, int maximum);
// Function 9: the graphics cursor: hot spot and 16 words of screen mask, then 16 of cursor mask.
void mouse_set_graphics_cursor(int hot_x, int hot_y, const uint16_t* masks);
// Function 0Fh: mickeys per 8 pixels.
void mouse_set_mickey_ratio(int horizontal, int vertical);
