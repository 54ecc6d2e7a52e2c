/*
 * Keeps the one screen picture and the graphics-mode flag; row fills clip to its edges and mark it
 * changed.
 */
#include "gfx/screen.h"

#include <cstring>

#include "gfx/graphics_state.h"

namespace {
screen_memory the_screen{};
bool mode_on = false;
}  // namespace

screen_memory& video_memory() { return the_screen; }
bool graphics_mode_on() { return mode_on; }
void set_graphics_mode_on(bool on) { mode_on = on; }

void fill_row_clipped(int y, int x_from, int x_to, uint8_t color) {
  if (y < 0 || y >= SCREEN_HEIGHT) return;
  if (x_from > x_to) return;
  if (x_from < 0) x_from = 0;
  if (x_to >= SCREEN_WIDTH) x_to = SCREEN_WIDTH - 1;
  // A span wholly off-screen inverts when clamped: -5 to -2 becomes 0 to -2, whose length -1 would
  // wrap to a huge size.
  if (x_from > x_to) return;
  std::memset(&the_screen.pixels[y][x_from], color, static_cast<std::size_t>(x_to - x_from + 1));
  the_screen.changed = true;
}
