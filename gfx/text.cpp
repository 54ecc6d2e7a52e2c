// Text in the small stroked font: the text style and the text calls of the graphics device.
#include <cstdint>

#include "gfx/font_raster.h"
#include "gfx/graphics.h"
#include "gfx/screen.h"

namespace {

struct text_style {
  int direction = HORIZ_DIR;
  int size = 4;
};
text_style style;

void plot(screen_memory& screen, int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
  screen.pixels[y][x] = color;
}

// One-pixel line with both ends drawn, clipped to the screen pixel by pixel.
void stroke_line(screen_memory& screen, int x0, int y0, int x1, int y1, uint8_t color) {
  const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int dy = y1 > y0 ? y0 - y1 : y1 - y0;
  const int step_x = x0 < x1 ? 1 : -1;
  const int step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(screen, x0, y0, color);
    if (x0 == x1 && y0 == y1) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
}

int width_of(const stroke_font::sized_font& font, const char* text) {
  int width = 0;
  for (const char* p = text; *p; ++p) width += font.glyphs[static_cast<uint8_t>(*p)].advance;
  return width;
}

}  // namespace

void settextstyle(int /*font: the small font is the only one*/, int direction, int charsize) {
  style.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
  style.size = charsize;
}

// Horizontal text has its top-left corner at (x, y). Vertical text is the same text turned a
// quarter turn counter-clockwise, reading upward, and (x, y) is the top-left corner of the
// turned box: the text's first character stands at the bottom of that box, the tops of the
// letters face left.
void outtextxy(int x, int y, const char* textstring) {
  if (!textstring) return;
  const auto& font = stroke_font::font_of_size(style.size);
  auto& screen = video_memory();
  const auto color = static_cast<uint8_t>(getcolor());
  const bool vertical = style.direction == VERT_DIR;
  const int bottom = y + width_of(font, textstring) - 1;
  int pen = 0;
  for (const char* p = textstring; *p; ++p) {
    const auto& glyph = font.glyphs[static_cast<uint8_t>(*p)];
    for (const auto& s : glyph.strokes) {
      if (vertical)
        stroke_line(screen, x + s.y0, bottom - (pen + s.x0), x + s.y1, bottom - (pen + s.x1), color);
      else
        stroke_line(screen, x + pen + s.x0, y + s.y0, x + pen + s.x1, y + s.y1, color);
    }
    pen += glyph.advance;
  }
  screen.changed = true;
}

int textwidth(const char* textstring) {
  return textstring ? width_of(stroke_font::font_of_size(style.size), textstring) : 0;
}

int textheight(const char* /*textstring: every line of the font is as high*/) {
  return stroke_font::font_of_size(style.size).row_height;
}
