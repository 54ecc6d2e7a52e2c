// The strokes of the small font's box-drawing, block and shade characters.
#include "machine/graphics/font_cells.h"

#include <algorithm>

namespace stroke_font {

namespace {

// Line styles of the four arms of a box-drawing character.
enum : uint8_t { none = 0, single = 1, twin = 2 };

struct arms {
  uint8_t up, down, left, right;
};

// Bytes 179 to 218, in order.
constexpr arms BOX_ARMS[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // │ ┤ ╡ ╢ ╖
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // ╕ ╣ ║ ╗ ╝
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // ╜ ╛ ┐ └ ┴
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // ┬ ├ ─ ┼ ╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // ╟ ╚ ╔ ╩ ╦
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // ╠ ═ ╬ ╧ ╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // ╤ ╥ ╙ ╘ ╒
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // ╓ ╫ ╪ ┘ ┌
};
constexpr int FIRST_BOX_CODE = 179;

// One axis of a cell seen from an arm: the arm runs along it from the cell edge toward the
// middle, the two perpendicular arms stand on its sides.
struct arm_frame {
  int middle_along;   // middle of the cell along the arm
  int middle_across;  // middle across it, where a single line runs
  int edge;           // the cell edge the arm starts from
  int toward;         // +1 when the arm runs toward larger coordinates
  uint8_t opposite;   // the arm on the other side of the middle, same axis
  uint8_t before;     // perpendicular arm on the side of smaller coordinates
  uint8_t after;      // perpendicular arm on the side of larger coordinates
};

// Where a line of the arm ends in the middle, given the perpendicular arm beside it (`near`)
// and the one across (`far`): doubles turn the corner on their own line, singles meet in the
// middle, and a single line that ends on a double stops at the double's first line.
int single_end(const arm_frame& f, int gap) {
  const bool perpendicular_twin = f.before == twin || f.after == twin;
  if (!perpendicular_twin || f.opposite != none) return f.middle_along;
  const bool perpendicular_passes = f.before != none && f.after != none;
  return f.middle_along + (perpendicular_passes ? -f.toward * gap : f.toward * gap);
}

int twin_line_end(const arm_frame& f, uint8_t near_arm, uint8_t far_arm, int gap) {
  if (near_arm == twin) return f.middle_along - f.toward * gap;
  if (near_arm == single) return f.middle_along;
  if (far_arm == twin) return f.middle_along + f.toward * gap;
  return f.middle_along;
}

// Appends one arm; `vertical` maps the frame's (along, across) to (y, x).
void append_arm(uint8_t style, const arm_frame& f, int gap, bool vertical,
                std::vector<segment>& out) {
  auto add = [&](int along0, int along1, int across) {
    const auto a0 = static_cast<int8_t>(along0);
    const auto a1 = static_cast<int8_t>(along1);
    const auto c = static_cast<int8_t>(across);
    out.push_back(vertical ? segment{c, a0, c, a1} : segment{a0, c, a1, c});
  };
  if (style == single) {
    add(f.edge, single_end(f, gap), f.middle_across);
  } else if (style == twin) {
    add(f.edge, twin_line_end(f, f.before, f.after, gap), f.middle_across - gap);
    add(f.edge, twin_line_end(f, f.after, f.before, gap), f.middle_across + gap);
  }
}

void append_box(const arms& a, const cell_size& cell, std::vector<segment>& out) {
  const int cx = cell.width / 2;
  const int cy = (cell.height - 1) / 2;
  const int right = cell.width - 1;
  const int bottom = cell.height - 1;
  const int gap = cell.double_gap;
  append_arm(a.left, {cx, cy, 0, +1, a.right, a.up, a.down}, gap, false, out);
  append_arm(a.right, {cx, cy, right, -1, a.left, a.up, a.down}, gap, false, out);
  append_arm(a.up, {cy, cx, 0, +1, a.down, a.left, a.right}, gap, true, out);
  append_arm(a.down, {cy, cx, bottom, -1, a.up, a.left, a.right}, gap, true, out);
}

void append_rows(int left, int right, int top, int bottom, std::vector<segment>& out) {
  for (int y = top; y <= bottom; ++y)
    out.push_back({static_cast<int8_t>(left), static_cast<int8_t>(y), static_cast<int8_t>(right),
                   static_cast<int8_t>(y)});
}

// Diagonal hatching: the lines x + y = k for every k whose remainder modulo 4 is in `phases`.
void append_hatching(std::initializer_list<int> phases, const cell_size& cell,
                     std::vector<segment>& out) {
  const int right = cell.width - 1;
  const int bottom = cell.height - 1;
  for (int k = 0; k <= right + bottom; ++k) {
    if (std::find(phases.begin(), phases.end(), k % 4) == phases.end()) continue;
    const int x0 = std::max(0, k - bottom);
    const int x1 = std::min(right, k);
    out.push_back({static_cast<int8_t>(x0), static_cast<int8_t>(k - x0), static_cast<int8_t>(x1),
                   static_cast<int8_t>(k - x1)});
  }
}

void add(std::vector<segment>& out, int x0, int y0, int x1, int y1) {
  out.push_back({static_cast<int8_t>(x0), static_cast<int8_t>(y0), static_cast<int8_t>(x1),
                 static_cast<int8_t>(y1)});
}

}  // namespace

void append_cell_character(uint8_t code, const cell_size& cell, std::vector<segment>& out) {
  const int right = cell.width - 1;
  const int bottom = cell.height - 1;
  // The half blocks split the rows above the last one, so that a lower half drawn two rows
  // below a text line (the comment editor's caret) stays inside that line's 12-row bar.
  const int half_row = (cell.height - 1) / 2;
  const int cx = cell.width / 2;
  switch (code) {
    case 176:
      append_hatching({0}, cell, out);
      return;  // ░
    case 177:
      append_hatching({0, 2}, cell, out);
      return;  // ▒
    case 178:
      append_hatching({0, 1, 3}, cell, out);
      return;  // ▓
    case 219:
      append_rows(0, right, 0, bottom, out);
      return;  // █
    case 220:
      append_rows(0, right, half_row, bottom - 1, out);
      return;  // ▄
    case 221:
      append_rows(0, cx - 1, 0, bottom, out);
      return;  // ▌
    case 222:
      append_rows(cx, right, 0, bottom, out);
      return;  // ▐
    case 223:
      append_rows(0, right, 0, half_row - 1, out);
      return;    // ▀
    case 254: {  // ■
      const int side = cell.width - 2;
      append_rows(1, side, cell.baseline_row - side + 1, cell.baseline_row, out);
      return;
    }
    case 244:  // ⌠: the stem runs to the bottom edge to meet ⌡ on the line below
      add(out, cx - 1, 1, cx - 1, bottom);
      add(out, cx, 0, cx, 0);
      add(out, cx + 1, 1, cx + 1, 1);
      return;
    case 245:  // ⌡
      add(out, cx - 1, 0, cx - 1, bottom - 1);
      add(out, cx - 2, bottom, cx - 2, bottom);
      add(out, cx - 3, bottom - 1, cx - 3, bottom - 1);
      return;
    default:
      if (code >= FIRST_BOX_CODE && code < FIRST_BOX_CODE + std::size(BOX_ARMS))
        append_box(BOX_ARMS[code - FIRST_BOX_CODE], cell, out);
      return;
  }
}

}  // namespace stroke_font
