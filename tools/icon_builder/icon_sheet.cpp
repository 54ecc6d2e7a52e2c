// Where each piece of art lies in the icon file's picture.
#include "tools/icon_builder/icon_sheet.h"

#include <array>

namespace icon_builder {

namespace {

constexpr uint8_t SHEET_BACKGROUND = 254;

struct sheet_area {
  const char* art;  // the grid file, relative to the assets folder
  int left, top, width, height;
  // The program reads the category-button images bottom-right first onto the screen, so they
  // are stored turned by a half turn; their grids are drawn the way the screen shows them.
  bool half_turn;
};

// Icons lie in a grid of six columns and three rows, numbered left to right, then top to bottom.
constexpr int ICON_SIDE = 47;
constexpr int icon_left(int icon) {
  return 2 + 48 * (icon % 6);
}
constexpr int icon_top(int icon) {
  return 2 + 48 * (icon / 6);
}
constexpr sheet_area icon_area(const char* art, int icon) {
  return {art, icon_left(icon), icon_top(icon), ICON_SIDE, ICON_SIDE, false};
}

constexpr std::array AREAS = {
    icon_area("icons/00_games.txt", 0),
    icon_area("icons/01_music.txt", 1),
    icon_area("icons/02_word_processing.txt", 2),
    icon_area("icons/03_drawing.txt", 3),
    icon_area("icons/04_miscellaneous.txt", 4),
    icon_area("icons/05_no_category.txt", 5),
    icon_area("icons/06_cds.txt", 6),
    icon_area("icons/07_scanner.txt", 7),
    icon_area("icons/08_utilities.txt", 8),
    icon_area("icons/09_programming.txt", 9),
    icon_area("icons/10_network.txt", 10),
    icon_area("icons/11_dos.txt", 11),
    icon_area("icons/12_database.txt", 12),
    icon_area("icons/13_spreadsheet.txt", 13),
    icon_area("icons/14_news.txt", 14),
    icon_area("icons/15_videos.txt", 15),
    icon_area("icons/16_compression.txt", 16),
    icon_area("icons/17_windows.txt", 17),
    sheet_area{"pointer/frame1.txt", 121, 169, 20, 20, false},
    sheet_area{"pointer/frame2.txt", 100, 169, 20, 20, false},
    sheet_area{"pointer/frame3.txt", 121, 148, 20, 20, false},
    sheet_area{"pointer/frame4.txt", 100, 148, 20, 20, false},
    sheet_area{"buttons/previous.txt", 4, 171, 43, 19, true},
    sheet_area{"buttons/next.txt", 2, 148, 43, 18, true},
};

}  // namespace

indexed_picture assemble_sheet(const std::filesystem::path& assets, const palette_file& palette) {
  indexed_picture sheet{SHEET_WIDTH, SHEET_HEIGHT,
                        std::vector<uint8_t>(SHEET_WIDTH * SHEET_HEIGHT, SHEET_BACKGROUND)};
  for (const sheet_area& area : AREAS) {
    const indexed_picture art =
        read_pixel_grid(assets / area.art, palette, area.width, area.height);
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) {
        const int from_x = area.half_turn ? area.width - 1 - x : x;
        const int from_y = area.half_turn ? area.height - 1 - y : y;
        sheet.at(area.left + x, area.top + y) = art.at(from_x, from_y);
      }
  }
  return sheet;
}

}  // namespace icon_builder
