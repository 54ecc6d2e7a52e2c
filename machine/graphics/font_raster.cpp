// The small font rounded to pixels once for each character size.
#include "machine/graphics/font_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "machine/graphics/font_glyphs.h"

namespace stroke_font {

namespace {

// Size n draws at n/3 of the font's own grid, as the old library scaled its stroked fonts
// (size 3 being the font as designed), and the grid is four Hershey units to the pixel down
// the row. Size 4, the editor's text, is so a third of a pixel per unit: 8-row capitals, 6-row
// small letters and 2-row descenders in an 11-row line. Across, the grid is 8% wider than down,
// which keeps the bowls of the small letters open at 4 pixels.
constexpr double VERTICAL_PIXELS_PER_UNIT_AT_SIZE_3 = 0.25;
constexpr double WIDENING = 1.08;
// Letters lose one unit of the Hershey side bearings so that words stay compact; the space keeps
// its full width so that words stand clearly apart.
constexpr double SIDE_BEARING_TRIM = 1.0;
// Box-drawing cells are as wide as this many units.
constexpr double CELL_WIDTH_UNITS = 18.0;

constexpr double in_units(int quarter_units) {
  return static_cast<double>(quarter_units) / font_glyphs::UNITS_PER_HERSHEY_UNIT;
}

int rounded(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

int clamped_size(int size) {
  return std::clamp(size, SMALLEST_SIZE, LARGEST_SIZE);
}

// The strokes of a glyph rounded to pixels; a stroke that rounds to one point stays a dot. Ink
// that would round onto the next glyph's first column is held in the glyph's last one: round
// letters lose a sliver of their right side rather than touch their neighbour.
std::vector<segment> stroked(const font_glyphs::stroked_glyph& g, double sx, double sy,
                             int row_height, int advance, double left) {
  auto column = [&](int16_t x) {
    return std::clamp(rounded((in_units(x) - left) * sx), 0, advance - 1);
  };
  auto row = [&](int16_t y) {
    return std::clamp(rounded((in_units(y) - in_units(font_glyphs::ROW_TOP)) * sy), 0,
                      row_height - 1);
  };
  std::vector<segment> out;
  int stroke_start = 0;
  bool in_stroke = false;
  int last_x = 0;
  int last_y = 0;
  auto point = [&](int i, int axis) { return font_glyphs::points[2 * (g.first + i) + axis]; };
  for (int i = 0; i <= g.count; ++i) {
    if (i == g.count || point(i, 0) == font_glyphs::PEN_UP) {
      if (in_stroke && static_cast<int>(out.size()) == stroke_start)
        out.push_back({static_cast<int8_t>(last_x), static_cast<int8_t>(last_y),
                       static_cast<int8_t>(last_x), static_cast<int8_t>(last_y)});
      in_stroke = false;
      continue;
    }
    const int px = column(point(i, 0));
    const int py = row(point(i, 1));
    if (!in_stroke) {
      stroke_start = static_cast<int>(out.size());
    } else if (px != last_x || py != last_y) {
      out.push_back({static_cast<int8_t>(last_x), static_cast<int8_t>(last_y),
                     static_cast<int8_t>(px), static_cast<int8_t>(py)});
    }
    in_stroke = true;
    last_x = px;
    last_y = py;
  }
  return out;
}

// Draws the segments into the glyph's cell with one-pixel lines, both ends included, and
// keeps the lit pixels as runs.
std::vector<pixel_run> rasterized(const std::vector<segment>& segments, int width, int height) {
  std::vector<uint8_t> cell(static_cast<std::size_t>(width * height), 0);
  auto lit = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      cell[static_cast<std::size_t>(y * width + x)] = 1;
  };
  for (const auto& s : segments) {
    int x = s.x0;
    int y = s.y0;
    const int dx = std::abs(s.x1 - s.x0);
    const int dy = -std::abs(s.y1 - s.y0);
    const int step_x = s.x0 < s.x1 ? 1 : -1;
    const int step_y = s.y0 < s.y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      lit(x, y);
      if (x == s.x1 && y == s.y1) break;
      const int doubled = 2 * error;
      if (doubled >= dy) {
        error += dy;
        x += step_x;
      }
      if (doubled <= dx) {
        error += dx;
        y += step_y;
      }
    }
  }
  std::vector<pixel_run> runs;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!cell[static_cast<std::size_t>(y * width + x)]) continue;
      const int start = x;
      while (x + 1 < width && cell[static_cast<std::size_t>(y * width + x + 1)]) ++x;
      runs.push_back({static_cast<int8_t>(y), static_cast<int8_t>(start), static_cast<int8_t>(x)});
    }
  return runs;
}

std::unique_ptr<sized_font> laid_out(int size) {
  auto font = std::make_unique<sized_font>();
  const double sx = horizontal_scale(size);
  const double sy = vertical_scale(size);
  font->row_height = rounded(in_units(font_glyphs::ROW_BOTTOM - font_glyphs::ROW_TOP) * sy) + 1;
  const cell_size cell{std::max(rounded(CELL_WIDTH_UNITS * sx), 3), font->row_height,
                       rounded(in_units(font_glyphs::BASELINE - font_glyphs::ROW_TOP) * sy),
                       std::max(1, rounded(size / 4.0))};
  for (int code = 32; code < 255; ++code) {
    auto& glyph = font->glyphs[code];
    std::vector<segment> strokes;
    if (font_glyphs::is_cell_character(code)) {
      glyph.advance = cell.width;
      append_cell_character(static_cast<uint8_t>(code), cell, strokes);
    } else {
      const auto& g = font_glyphs::glyphs[code];
      const double trim = code == ' ' ? 0 : SIDE_BEARING_TRIM;
      const double left = in_units(g.left) + trim / 2;
      glyph.advance = std::max(rounded((in_units(g.right) - in_units(g.left) - trim) * sx), 1);
      strokes = stroked(g, sx, sy, font->row_height, glyph.advance, left);
    }
    glyph.runs = rasterized(strokes, glyph.advance, font->row_height);
  }
  return font;
}

}  // namespace

double horizontal_scale(int size) {
  return vertical_scale(size) * WIDENING;
}

double vertical_scale(int size) {
  return clamped_size(size) / 3.0 * VERTICAL_PIXELS_PER_UNIT_AT_SIZE_3;
}

const sized_font& font_of_size(int size) {
  static std::array<std::unique_ptr<sized_font>, LARGEST_SIZE + 1> fonts;
  auto& font = fonts[clamped_size(size)];
  if (!font) font = laid_out(clamped_size(size));
  return *font;
}

}  // namespace stroke_font
