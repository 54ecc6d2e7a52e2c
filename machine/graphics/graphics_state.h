// The drawing state that the graphics calls share: pen, fill and line style.
#pragma once

#include <cstdint>

#include "machine/graphics/screen.h"

struct drawing_state {
  uint8_t color;
  int fill_pattern;  // EMPTY_FILL or SOLID_FILL
  uint8_t fill_color;
  int line_style;
  unsigned line_pattern;
  int line_thickness;
};
drawing_state& current_drawing_state();
void reset_drawing_state();

// Records the result that the next graphresult() answers.
void set_graph_result(int code);

// Test hook: registerfarbgifont answers an error, as with a damaged font image.
void fail_font_registration_for_tests(bool fail);

// The pixels that the drawing call in progress wrote, inclusive; empty while right < left.
struct written_bounds {
  int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
  void include(int x, int y) {
    if (x < left) left = x;
    if (x > right) right = x;
    if (y < top) top = y;
    if (y > bottom) bottom = y;
  }
};
written_bounds& bounds_written_by_current_call();
// Adds what has been written so far to the screen's changed area as one rectangle.
void commit_written_bounds();

// Held by every public drawing call for its whole run: when the outermost one ends, everything
// it wrote (a rectangle's four lines, a text's glyphs) joins the changed area as one rectangle.
class drawing_call {
 public:
  drawing_call();
  ~drawing_call();
  drawing_call(const drawing_call&) = delete;
  drawing_call& operator=(const drawing_call&) = delete;
};

// Writes one pixel of the pen or fill, clipped at the screen edges. Every primitive draws
// through here or through the row fill below, so nothing writes outside the screen, and what
// they write is what the next present sends.
inline void plot_clipped(int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
  video_memory().pixels[y][x] = color;
  bounds_written_by_current_call().include(x, y);
}
void fill_row_clipped(int y, int x_from, int x_to, uint8_t color);
// The colour a fill paints with: the fill colour, or the background 0 for the empty pattern.
uint8_t fill_paint_color();
void set_graphics_mode_on(bool on);
