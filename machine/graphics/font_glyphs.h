// The stroked glyphs of the small font, generated at build time from the Hershey font data by
// tools/font_builder and linked into the program, so no font file is read at run time.
#pragma once

#include <cstdint>

namespace font_glyphs {

// Coordinates are in quarter Hershey units: x to the right, y downward, the capitals standing
// from y -48 to the baseline at y 36, descenders down to y 64, accents up to y -60.
constexpr int UNITS_PER_HERSHEY_UNIT = 4;
constexpr int ROW_TOP = -60;
constexpr int CAP_TOP = -48;
constexpr int X_HEIGHT_TOP = -20;
constexpr int BASELINE = 36;
constexpr int ROW_BOTTOM = 64;

// A pair (pen_up, pen_up) in the point list ends one stroke and starts the next.
constexpr int16_t PEN_UP = INT16_MIN;

struct stroked_glyph {
  int16_t left;  // the advance runs from `left` to `right`
  int16_t right;
  uint16_t first;  // index of its first (x, y) pair in `points`
  uint16_t count;  // number of pairs, pen-ups included; 0 for a byte without strokes
};

// The line, block and shade characters and the integral halves are drawn from the character
// cell itself, so that they meet their neighbours at the cell edges; they have no strokes here.
constexpr bool is_cell_character(int code) {
  return (code >= 176 && code <= 223) || code == 244 || code == 245 || code == 254;
}

extern const stroked_glyph glyphs[256];
extern const int16_t points[];

}  // namespace font_glyphs
