// The drawing state that the graphics calls share: pen, fill and line style.
#pragma once

#include <cstdint>

#include "gfx/screen.h"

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

// Writes one pixel of the pen or fill, clipped at the screen edges. Every primitive draws
// through here or through the row fill below, so nothing writes outside the screen.
inline void plot_clipped(int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
  screen_memory& screen = video_memory();
  screen.pixels[y][x] = color;
  screen.changed = true;
}
void fill_row_clipped(int y, int x_from, int x_to, uint8_t color);
// The colour a fill paints with: the fill colour, or the background 0 for the empty pattern.
uint8_t fill_paint_color();
void set_graphics_mode_on(bool on);
