// Glyphs of the Hershey font files (.jhf) and the small geometry the builder composes them with.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace font_builder {

// Hershey units: x to the right, y downward, capitals from y -12 to the baseline at y 9,
// descenders to y 16. Fractions stay exact enough for the composed glyphs.
struct point {
  double x;
  double y;
};
using stroke = std::vector<point>;

struct glyph {
  double left = 0;   // left edge of the advance
  double right = 0;  // right edge of the advance
  std::vector<stroke> strokes;

  double ink_left() const;
  double ink_right() const;
  double ink_top() const;
  double ink_bottom() const;
};

// The glyphs of one .jhf file, indexed by ASCII code 32 upward, in file order.
using hershey_set = std::vector<glyph>;

// Reads a .jhf file; throws std::runtime_error naming the file and line on malformed data.
hershey_set read_jhf(const std::string& path);

// Geometry used to compose glyphs.
glyph moved(glyph g, double dx, double dy);
glyph scaled(glyph g, double factor_x, double factor_y, point about);
// The glyph turned half a turn about the middle of its advance at height `axis_y`.
glyph turned_half(glyph g, double axis_y);
glyph merged(glyph a, const glyph& b);
glyph from_strokes(double left, double right, std::vector<stroke> strokes);

}  // namespace font_builder
