// The video memory and the drawing state shared by the graphics calls and the back ends.
#pragma once

#include <cstdint>

#include "gfx/graphics.h"

struct screen_memory {
  uint8_t pixels[SCREEN_HEIGHT][SCREEN_WIDTH];
  bool changed;  // pixels written since the last present
};
screen_memory& video_memory();
// True between a successful initgraph and closegraph or restorecrtmode.
bool graphics_mode_on();
