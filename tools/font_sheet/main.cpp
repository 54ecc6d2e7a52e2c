// Draws the test sheet of the small font: every character from 32 to 254 in sizes 4, 5 and 6,
// horizontal and turned, each grid headed by the codes of its rows, and writes it as a PNG.
//
//   font_sheet OUTPUT.png
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

namespace {

// Palette indices of the sheet and their colours.
enum sheet_color : uint8_t { paper = 0, grid = 1, label = 2, glyph_ink = 3 };
// Indexed by sheet_color, so the two must keep the same order. The numbers that getpixel returns
// go into the PNG unchanged and take their colours from this table.
constexpr uint8_t SHEET_RGB[][3] = {{248, 246, 238}, {214, 210, 196}, {40, 90, 170}, {20, 20, 28}};

constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 254;
constexpr int COLUMNS = 16;
// Rounds up so that a partly filled last row counts: 223 characters give (254 - 32 + 16) / 16 = 14
// rows.
constexpr int ROWS = (LAST_CODE - FIRST_CODE + COLUMNS) / COLUMNS;
constexpr int SIZES[] = {4, 5, 6};

// The sheet is three tiles wide, one a size, and two high: horizontal text above, turned text
// below. Each tile is drawn on the screen and copied off it, as high as its grid.
struct tile {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;  // `width` a row
};

struct extent {
  int width;
  int height;
};

struct canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;
};

// Reads from the screen's origin and cuts the extent to the screen. It must run before the next
// cleardevice, since the screen holds one grid at a time.
tile copied_screen(extent e) {
  tile t;
  t.width = std::min(e.width, SCREEN_WIDTH);
  t.height = std::min(e.height, SCREEN_HEIGHT);
  t.index.reserve(static_cast<std::size_t>(t.width * t.height));
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) t.index.push_back(static_cast<uint8_t>(getpixel(x, y)));
  return t;
}

// Each row of tiles gets the height of its tallest tile and each column the width of its widest,
// so tiles of different sizes line up.
canvas sheet_of(const tile (&tiles)[2][3]) {
  canvas sheet;
  int row_heights[2] = {0, 0};
  int column_widths[3] = {0, 0, 0};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      row_heights[r] = std::max(row_heights[r], tiles[r][c].height);
      column_widths[c] = std::max(column_widths[c], tiles[r][c].width);
    }
  sheet.width = column_widths[0] + column_widths[1] + column_widths[2];
  sheet.height = row_heights[0] + row_heights[1];
  // Whatever a smaller tile leaves uncovered in its slot stays paper.
  sheet.index.assign(static_cast<std::size_t>(sheet.width * sheet.height), paper);
  int top = 0;
  for (int r = 0; r < 2; ++r) {
    int left = 0;
    for (int c = 0; c < 3; ++c) {
      const tile& t = tiles[r][c];
      for (int y = 0; y < t.height; ++y)
        std::copy_n(&t.index[static_cast<std::size_t>(y * t.width)], t.width,
                    &sheet.index[static_cast<std::size_t>((top + y) * sheet.width + left)]);
      left += column_widths[c];
    }
    top += row_heights[r];
  }
  return sheet;
}

// Leaves its own colour, font size and direction set, so a caller must set its own again before
// drawing anything else.
void label_text(int x, int y, const std::string& text) {
  setcolor(label);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  outtextxy(x, y, text.c_str());
}

// One grid: 16 characters a row, each in a cell wide and high enough for the largest glyph.
// Returns the room it took from the screen's top-left corner.
extent draw_grid(int left, int top, int size, int direction) {
  // Set before measuring, because textheight and textwidth answer for the current style. The first
  // label below changes it.
  settextstyle(SMALL_FONT, direction, size);
  const int row_height = textheight("M");
  int widest = 0;
  for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
    const char text[2] = {static_cast<char>(code), '\0'};
    widest = std::max(widest, textwidth(text));
  }
  const bool turned = direction == VERT_DIR;
  // Turned text runs along the cell's height, so the two measures swap. The 6 and 4 extra pixels
  // match the offsets of 3 and 2 at which each character is drawn.
  const int cell_w = (turned ? row_height : widest) + 6;
  const int cell_h = (turned ? widest : row_height) + 4;
  // Leaves a strip on the left for the row codes and two lines above for the title and the column
  // digits.
  const int grid_left = left + 26;
  const int grid_top = top + 28;
  label_text(left, top, "Size " + std::to_string(size) + (turned ? ", turned a quarter turn" : ", horizontal"));
  for (int column = 0; column < COLUMNS; ++column) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%X", column);
    label_text(grid_left + column * cell_w + 2, top + 14, hex);
  }
  setcolor(grid);
  // Both loops include the last index, which draws the closing edge: 15 horizontal and 17 vertical
  // lines.
  for (int r = 0; r <= ROWS; ++r)
    line(grid_left, grid_top + r * cell_h, grid_left + COLUMNS * cell_w, grid_top + r * cell_h);
  for (int c = 0; c <= COLUMNS; ++c)
    line(grid_left + c * cell_w, grid_top, grid_left + c * cell_w, grid_top + ROWS * cell_h);
  for (int r = 0; r < ROWS; ++r) {
    char hex[4];
    // The high hex digit of the row's codes: row 0 is "2x" and row 13 is "Fx". This holds because
    // FIRST_CODE is a multiple of COLUMNS.
    std::snprintf(hex, sizeof hex, "%Xx", (FIRST_CODE / COLUMNS) + r);
    label_text(left, grid_top + r * cell_h + (cell_h - 11) / 2, hex);
  }
  // The labels changed both the colour and the style, so they are set again for the characters.
  setcolor(glyph_ink);
  settextstyle(SMALL_FONT, direction, size);
  for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
    // Code 65 lands in row (65 - 32) / 16 = 2, headed "4x", and column 65 % 16 = 1, which reads as
    // hex 41.
    const int r = (code - FIRST_CODE) / COLUMNS;
    const int c = code % COLUMNS;
    const char text[2] = {static_cast<char>(code), '\0'};
    outtextxy(grid_left + c * cell_w + 3, grid_top + r * cell_h + 2, text);
  }
  // The margins of 16 and 12 keep neighbouring grids apart, as sheet_of sets the tiles edge to
  // edge.
  return {grid_left + COLUMNS * cell_w + 16, grid_top + ROWS * cell_h + 12};
}

bool write_png(const std::string& path, const canvas& sheet) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null test comes first because png_jmpbuf needs a valid png. Later libpng errors jump back
  // here and skip destructors, so nothing below should own memory in a local object.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.width), static_cast<png_uint_32>(sheet.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[std::size(SHEET_RGB)];
  for (std::size_t i = 0; i < std::size(SHEET_RGB); ++i) palette[i] = {SHEET_RGB[i][0], SHEET_RGB[i][1], SHEET_RGB[i][2]};
  png_set_PLTE(png, info, palette, static_cast<int>(std::size(SHEET_RGB)));
  png_write_info(png, info);
  for (int y = 0; y < sheet.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&sheet.index[static_cast<std::size_t>(y * sheet.width)]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes, so a failure here also means an incomplete picture.
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_sheet OUTPUT.png\n");
    return 2;
  }
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) {
    std::fprintf(stderr, "font_sheet: the headless screen did not start\n");
    return 1;
  }
  tile tiles[2][3];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      // Clears the previous grid, which would otherwise show wherever the new one is smaller.
      cleardevice();
      tiles[r][c] = copied_screen(draw_grid(8, 8, SIZES[c], r == 0 ? HORIZ_DIR : VERT_DIR));
    }
  // The tiles hold their own copies of the pixels, so the sheet can be put together after the
  // screen is closed.
  closegraph();
  if (!write_png(argv[1], sheet_of(tiles))) {
    std::fprintf(stderr, "font_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
