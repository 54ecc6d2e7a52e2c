// The geometry of the comment panel, shared by the panel that shows the comment and the editor
// that rewrites it in place.
#pragma once

#include "editor/screen_rect.h"

constexpr int COMMENT_TEXT_X = 395;
constexpr int COMMENT_TEXT_Y = 105;
constexpr int COMMENT_BAR_RIGHT = 625;
constexpr int COMMENT_LINE_PITCH = 11;

// The bar of comment line `line` (0 to 31); it overlaps the next line's bar by its last row.
constexpr screen_rect comment_line_bar(int line) {
  const int top = COMMENT_TEXT_Y + COMMENT_LINE_PITCH * line;
  return {COMMENT_TEXT_X, top, COMMENT_BAR_RIGHT, top + COMMENT_LINE_PITCH};
}

// Fills the bar of comment line `line` (0 to 31) of Kolmi1 in `background` and draws its text in
// white. The text ends at its first zero byte and never takes more than the line's 36 bytes.
void draw_comment_line(int line, int background);
