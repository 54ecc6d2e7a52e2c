#include "gfx/font_raster.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gfx/font_glyphs.h"

namespace stroke_font {

namespace {

// Size n draws at n/3 of the font's own grid, as the old library scaled its stroked fonts
// (size 3 being the font as designed), and the grid is four Hershey units to the pixel down
// the row. Size 4, the editor's text, is so a third of a pixel per unit: 7-row capitals, 5-row
// small letters and 2-row descenders in an 11-row line. Across, the grid is 8% wider than down,
// which keeps the bowls of the small letters open at 4 pixels.
constexpr double vertical_pixels_per_unit_at_size_3 = 0.25;
constexpr double widening = 1.08;
// Letters lose one unit of the Hershey side bearings so that words stay compact; the space keeps
// its full width so that words stand clearly apart.
constexpr double side_bearing_trim = 1.0;
// Box-drawing cells are as wide as this many units.
constexpr double cell_width_units = 18.0;

constexpr double in_units(int quarter_units) {
  return static_cast<double>(quarter_units) / font_glyphs::units_per_hershey_unit;
}

int rounded(double v) { return static_cast<int>(std::floor(v + 0.5)); }

int clamped_size(int size) { return std::clamp(size, smallest_size, largest_size); }

pixel_glyph stroked(const font_glyphs::stroked_glyph& g, double sx, double sy, int row_height, bool keep_full_width) {
  pixel_glyph out;
  const double left = in_units(g.left) + (keep_full_width ? 0 : side_bearing_trim / 2);
  const double width = in_units(g.right) - in_units(g.left) - (keep_full_width ? 0 : side_bearing_trim);
  out.advance = std::max(rounded(width * sx), 1);
  auto column = [&](int16_t x) { return std::clamp(rounded((in_units(x) - left) * sx), 0, out.advance - 1); };
  auto row = [&](int16_t y) {
    return std::clamp(rounded((in_units(y) - in_units(font_glyphs::row_top)) * sy), 0, row_height - 1);
  };
  bool pen_down = false;
  int last_x = 0;
  int last_y = 0;
  for (int i = 0; i < g.count; ++i) {
    const int16_t x = font_glyphs::points[2 * (g.first + i)];
    const int16_t y = font_glyphs::points[2 * (g.first + i) + 1];
    if (x == font_glyphs::pen_up) {
      pen_down = false;
      continue;
    }
    const int px = column(x);
    const int py = row(y);
    const bool lone_point = !pen_down && (i + 1 == g.count || font_glyphs::points[2 * (g.first + i + 1)] == font_glyphs::pen_up);
    if (lone_point || (pen_down && (px != last_x || py != last_y)))
      out.strokes.push_back({static_cast<int8_t>(pen_down ? last_x : px), static_cast<int8_t>(pen_down ? last_y : py),
                             static_cast<int8_t>(px), static_cast<int8_t>(py)});
    pen_down = true;
    last_x = px;
    last_y = py;
  }
  return out;
}

std::unique_ptr<sized_font> laid_out(int size) {
  auto font = std::make_unique<sized_font>();
  const double sx = horizontal_scale(size);
  const double sy = vertical_scale(size);
  font->row_height = rounded(in_units(font_glyphs::row_bottom - font_glyphs::row_top) * sy) + 1;
  const cell_size cell{std::max(rounded(cell_width_units * sx), 3), font->row_height,
                       rounded(in_units(font_glyphs::baseline - font_glyphs::row_top) * sy),
                       std::max(1, rounded(size / 4.0))};
  for (int code = 32; code < 255; ++code) {
    auto& glyph = font->glyphs[code];
    if (font_glyphs::is_cell_character(code)) {
      glyph.advance = cell.width;
      append_cell_character(static_cast<uint8_t>(code), cell, glyph.strokes);
    } else {
      glyph = stroked(font_glyphs::glyphs[code], sx, sy, font->row_height, code == ' ');
    }
  }
  return font;
}

}  // namespace

double horizontal_scale(int size) { return vertical_scale(size) * widening; }

double vertical_scale(int size) { return clamped_size(size) / 3.0 * vertical_pixels_per_unit_at_size_3; }

const sized_font& font_of_size(int size) {
  static std::array<std::unique_ptr<sized_font>, largest_size + 1> fonts;
  auto& font = fonts[clamped_size(size)];
  if (!font) font = laid_out(clamped_size(size));
  return *font;
}

}  // namespace stroke_font
