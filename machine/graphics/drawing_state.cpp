// The graphics calls that set and read the pen, the fill and the line style.
#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

namespace {
// As initgraph leaves it: white pen (the highest colour), solid fill in it, solid thin lines.
constexpr drawing_state INITIAL_STATE{255, SOLID_FILL, 255, SOLID_LINE, 0xFFFF, NORM_WIDTH};
drawing_state state = INITIAL_STATE;
}  // namespace

drawing_state& current_drawing_state() { return state; }
// The text style is reset through its public call, so that text.cpp keeps the one copy of it;
// the small font is the only font, and size 4 is the editor's.
void reset_drawing_state() {
  state = INITIAL_STATE;
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

void setcolor(int color) { state.color = static_cast<uint8_t>(color); }
int getcolor() { return state.color; }

// Only the two patterns the program uses exist; any other is refused as the old library
// refused an unknown pattern, keeping the current style.
void setfillstyle(int pattern, int color) {
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
    set_graph_result(grError);
    return;
  }
  state.fill_pattern = pattern;
  state.fill_color = static_cast<uint8_t>(color);
}

// Lines are always drawn solid and one pixel wide, which is all the program asks for; the
// values are kept so that getlinesettings reads them back as they were set.
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  state.line_style = linestyle;
  state.line_pattern = upattern;
  state.line_thickness = thickness;
}

void getlinesettings(linesettingstype* settings) {
  if (settings == nullptr) return;
  *settings = {state.line_style, state.line_pattern, state.line_thickness};
}

void getfillsettings(fillsettingstype* settings) {
  if (settings == nullptr) return;
  *settings = {state.fill_pattern, state.fill_color};
}

uint8_t fill_paint_color() { return state.fill_pattern == EMPTY_FILL ? 0 : state.fill_color; }
