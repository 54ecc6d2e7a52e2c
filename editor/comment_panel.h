// The geometry of the comment panel, shared by the panel that shows the comment and the editor
// that rewrites it in place.
#pragma once

constexpr int COMMENT_TEXT_X = 395;
constexpr int COMMENT_TEXT_Y = 105;
constexpr int COMMENT_BAR_RIGHT = 625;
constexpr int COMMENT_LINE_PITCH = 11;

// Fills the bar of comment line `line` (0 to 31) of Kolmi1 in `background` and draws its text in
// white. The text ends at its first zero byte and never takes more than the line's 36 bytes.
void draw_comment_line(int line, int background);
