// The small font laid out in pixels for one character size: each glyph's strokes are rounded
// to whole pixels and drawn into its cell once, so that a glyph looks the same wherever and in
// whichever direction it is drawn, and the width of a text is the sum of whole-pixel advances.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/graphics/font_cells.h"

namespace stroke_font {

constexpr int SMALLEST_SIZE = 1;
constexpr int LARGEST_SIZE = 10;

// A row of pixels of a glyph, from its left column to its right column, both included.
struct pixel_run {
  int8_t row, left, right;
};

struct pixel_glyph {
  int advance = 0;
  std::vector<pixel_run> runs;  // within columns 0..advance-1 and rows 0..row_height-1
};

struct sized_font {
  int row_height = 0;  // rows from the top of the capitals' accents to the descenders
  std::array<pixel_glyph, 256> glyphs;
};

// The font at a character size; sizes outside 1..10 take the nearest one. Built on first use.
const sized_font& font_of_size(int size);

// Pixels per Hershey unit at a size: across and down.
double horizontal_scale(int size);
double vertical_scale(int size);

}  // namespace stroke_font
