// The screen as a window shows it: where the 640 x 480 picture lies in a window of any size, and
// the conversion of changed rectangles through the DAC's colours into the window's pixels.
// Shared by the back ends, so the picture the tests read is made by the code a window uses.
#pragma once

#include <cstdint>

#include "machine/graphics/changed_area.h"

// The window's rectangle that shows the picture: the largest integer scale that fits, centred
// in a black letterbox; in a window smaller than the screen, the whole picture scaled down.
struct picture_placement {
  int x, y, width, height;
};
picture_placement place_picture(int window_width, int window_height);

// The screen pixel shown at a window pixel; a point in the letterbox is held to the nearest edge.
void screen_point_of(const picture_placement& placement, int window_x, int window_y, int* x,
                     int* y);
// The window pixels that show `area` of the screen (every window pixel whose picture pixel lies
// in it).
pixel_rect window_rect_of(const picture_placement& placement, const pixel_rect& area);

// 32-bit pixels of the window, or of a part of it: `pixels` is the top-left of `rect` (in window
// coordinates), rows are `pitch_pixels` apart.
struct window_pixels {
  uint32_t* pixels;
  int pitch_pixels;
  pixel_rect rect;
};
// Writes window_rect_of(placement, area) from `frame` (640 x 480 palette indices) through
// `colours` (256 words); `target` must cover that rectangle.
void draw_scaled(const uint8_t* frame, const uint32_t* colours, const pixel_rect& area,
                 const picture_placement& placement, const window_pixels& target);
// Paints the window outside the picture in `colour`; `target` covers the whole window.
void fill_letterbox(const picture_placement& placement, uint32_t colour,
                    const window_pixels& target);
