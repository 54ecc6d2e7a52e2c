// The video memory and the drawing state shared by the graphics calls and the back ends.
#pragma once

#include <cstdint>

#include "machine/graphics/changed_area.h"
#include "machine/graphics/graphics.h"

struct screen_memory {
  uint8_t pixels[SCREEN_HEIGHT][SCREEN_WIDTH];
  changed_area changed;  // what the drawing calls wrote since the last present
};
screen_memory& video_memory();
// True between a successful initgraph and closegraph or restorecrtmode.
bool graphics_mode_on();
