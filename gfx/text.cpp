// Text in the small stroked font: the text style and the text calls of the graphics device.
// Glyphs are drawn in the pen colour from their pixels, clipped at the screen edges like every
// drawing.
#include <cstdint>

#include "gfx/font_raster.h"
#include "gfx/graphics.h"
#include "gfx/graphics_state.h"

namespace {

struct text_style {
  int direction = HORIZ_DIR;
  int size = 4;
};
text_style style;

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
  const drawing_call call;
  const auto& font = stroke_font::font_of_size(style.size);
  const bool vertical = style.direction == VERT_DIR;
  const uint8_t color = current_drawing_state().color;
  const int bottom = y + width_of(font, textstring) - 1;
  int pen = 0;
  for (const char* p = textstring; *p; ++p) {
    const auto& glyph = font.glyphs[static_cast<uint8_t>(*p)];
    for (const auto& run : glyph.runs) {
      if (!vertical) {
        fill_row_clipped(y + run.row, x + pen + run.left, x + pen + run.right, color);
        continue;
      }
      for (int column = run.left; column <= run.right; ++column)
        plot_clipped(x + run.row, bottom - (pen + column), color);
    }
    pen += glyph.advance;
  }
}

int textwidth(const char* textstring) {
  return textstring ? width_of(stroke_font::font_of_size(style.size), textstring) : 0;
}

int textheight(const char* /*textstring: every line of the font is as high*/) {
  return stroke_font::font_of_size(style.size).row_height;
}
