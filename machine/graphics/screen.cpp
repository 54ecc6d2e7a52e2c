// The framebuffer and the clipped fills that the drawing calls build on.
#include "machine/graphics/screen.h"

#include <algorithm>
#include <cstring>

#include "machine/graphics/graphics_state.h"

namespace {
screen_memory the_screen{};
bool mode_on = false;
written_bounds current_call;
// Nesting depth of drawing calls: rectangle() holds it at 1 while each line() inside raises it to
// 2 and back.
int open_calls = 0;
}  // namespace

screen_memory& video_memory() { return the_screen; }
bool graphics_mode_on() { return mode_on; }
void set_graphics_mode_on(bool on) { mode_on = on; }

written_bounds& bounds_written_by_current_call() { return current_call; }

void commit_written_bounds() {
  // A call clipped away entirely leaves right at -1 and left at 640, so nothing is added.
  if (current_call.right < current_call.left) return;
  add_changed_rect(the_screen.changed,
                   {current_call.left, current_call.top, current_call.right - current_call.left + 1,
                    current_call.bottom - current_call.top + 1});
  // Without this reset the next call's rectangle would also cover this one's.
  current_call = written_bounds{};
}

drawing_call::drawing_call() { ++open_calls; }
drawing_call::~drawing_call() {
  if (--open_calls == 0) commit_written_bounds();
}

void fill_row_clipped(int y, int x_from, int x_to, uint8_t color) {
  if (y < 0 || y >= SCREEN_HEIGHT) return;
  if (x_from > x_to) return;
  if (x_from < 0) x_from = 0;
  if (x_to >= SCREEN_WIDTH) x_to = SCREEN_WIDTH - 1;
  // A span wholly off one side survives the first test: 700..710 becomes 700..639 here, and its
  // negative length would turn into a huge memset count.
  if (x_from > x_to) return;
  std::memset(&the_screen.pixels[y][x_from], color, static_cast<std::size_t>(x_to - x_from + 1));
  // The run is unbroken, so its two ends are enough to bound it.
  current_call.include(x_from, y);
  current_call.include(x_to, y);
}
