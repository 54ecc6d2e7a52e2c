// What the drawing calls changed in the framebuffer since the last present: a few rectangles,
// so that a present converts, scales and sends only those to the window.
#pragma once

#include "machine/graphics/graphics.h"

// Pixels from (x, y), `width` across and `height` down; empty when either is 0 or less.
struct pixel_rect {
  int x, y, width, height;
};

// The smallest rectangle holding both; an empty one adds nothing.
pixel_rect united(const pixel_rect& a, const pixel_rect& b);
pixel_rect clipped_to_screen(const pixel_rect& r);
constexpr pixel_rect WHOLE_SCREEN{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// Up to MAX_CHANGED_RECTS rectangles on the screen. A rectangle that overlaps or nearly touches
// one already held is merged with it when their union wastes few pixels; when the list is full
// the two whose union wastes least become one. So a cell and a pointer's box far apart stay two
// small rectangles, and the rows of one panel become one.
constexpr int MAX_CHANGED_RECTS = 8;
struct changed_area {
  int count = 0;
  pixel_rect rects[MAX_CHANGED_RECTS]{};
};

void add_changed_rect(changed_area& area, pixel_rect r);
// The whole screen as one rectangle: a palette change, a first frame.
changed_area whole_screen_area();
