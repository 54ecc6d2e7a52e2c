// Text in the small stroked font: the text style and the text calls of the graphics device.
// Glyphs are drawn in the pen colour from their pixels, clipped at the screen edges like every
// drawing.
#include <algorithm>
#include <cstdint>

#include "machine/graphics/font_raster.h"
#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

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

struct clip_box {
  int left, top, right, bottom;
};

// Horizontal text has its top-left corner at (x, y). Vertical text is the same text turned a
// quarter turn counter-clockwise, reading upward, and (x, y) is the top-left corner of the
// turned box: the text's first character stands at the bottom of that box, the tops of the
// letters face left. No pixel outside `clip` is written.
void draw_text(int x, int y, const char* textstring, const clip_box& clip) {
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
        const int row = y + run.row;
        const int from = std::max(x + pen + run.left, clip.left);
        const int to = std::min(x + pen + run.right, clip.right);
        if (row >= clip.top && row <= clip.bottom && from <= to)
          fill_row_clipped(row, from, to, color);
        continue;
      }
      for (int column = run.left; column <= run.right; ++column) {
        const int px = x + run.row;
        const int py = bottom - (pen + column);
        if (px >= clip.left && px <= clip.right && py >= clip.top && py <= clip.bottom)
          plot_clipped(px, py, color);
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace

void settextstyle(int /*font: the small font is the only one*/, int direction, int charsize) {
  style.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
  style.size = charsize;
}

void outtextxy(int x, int y, const char* textstring) {
  draw_text(x, y, textstring, {0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1});
}

void outtextxy_clipped(int x, int y, const char* textstring, int left, int top, int right,
                       int bottom) {
  draw_text(x, y, textstring, {left, top, right, bottom});
}

int textwidth(const char* textstring) {
  return textstring ? width_of(stroke_font::font_of_size(style.size), textstring) : 0;
}

int textheight(const char* /*textstring: every line of the font is as high*/) {
  return stroke_font::font_of_size(style.size).row_height;
}
