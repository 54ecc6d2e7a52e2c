// Rectangles of the editor's screen, and texts kept inside them.
#pragma once

#include "machine/graphics/graphics.h"

// Inclusive edges, in screen pixels.
struct screen_rect {
  int left, top, right, bottom;
};

// Draws a text in the current style and colour that leaves no pixel outside `place`: what a text
// too wide for its place drew beside it, the place's next clear would not take away.
inline void draw_text_in(const screen_rect& place, int x, int y, const char* text) {
  outtextxy_clipped(x, y, text, place.left, place.top, place.right, place.bottom);
}
