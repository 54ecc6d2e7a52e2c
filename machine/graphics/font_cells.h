// The characters of the small font that are drawn from the character cell: the box-drawing
// lines, the blocks, the shades and the integral halves.
#pragma once

#include <cstdint>
#include <vector>

namespace stroke_font {

// A stroke in pixels from the top-left of a character cell, both ends drawn.
struct segment {
  int8_t x0, y0, x1, y1;
};

struct cell_size {
  int width;
  int height;
  int baseline_row;  // row of the baseline, where the small square stands
  int double_gap;    // distance from the middle to each line of a double line
};

// Appends the strokes of `code` (a byte for which font_glyphs::is_cell_character holds).
void append_cell_character(uint8_t code, const cell_size& cell, std::vector<segment>& out);

}  // namespace stroke_font
