// Texts as wide as each place can hold, drawn by the list, the line input, the comment panel and
// its editor and the information panel: nothing is left outside the place they are written in,
// so nothing stays on the screen once the place is cleared and redrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/record_list_geometry.h"
#include "machine/graphics/graphics.h"
#include "tests/support/editor_session.h"

using namespace editor_test;

namespace {

std::vector<uint8_t> screen_bytes() {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) bytes.push_back(static_cast<uint8_t>(getpixel(x, y)));
  return bytes;
}

// The widest character the editor shows; any byte from 32 to 254 can be typed or read from a file.
char widest_character() {
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  char widest = 'W';
  for (int code = 32; code <= 254; ++code) {
    const char text[2] = {static_cast<char>(code), '\0'};
    const char best[2] = {widest, '\0'};
    if (textwidth(text) > textwidth(best)) widest = text[0];
  }
  return widest;
}

// Every text of the record as long as its field holds, in the widest character.
record widest_record() {
  const char w = widest_character();
  record r;
  r.Nombre = std::string(26, w);
  r.N_Install = std::string(8, w);
  r.N_Exe = std::string(8, w);
  r.Dir_P = std::string(50, w);
  r.N_Img = std::string(8, w);
  r.Comentario.fill(std::string(35, w));
  return r;
}

// The cursor visits every place of row 1 (each is drawn in inverse colours and back), the
// installer is edited with its caret after seven characters and then a full text, the comment
// editor highlights two lines with its caret, and record 2 then takes over the fields and the
// comment panel.
const char* const script =
    "key right right right right right right right right\n"
    "key right\nkey enter backspace\ntext w\nkey escape\n"
    "key alt+e\nkey right down right\nkey escape\n"
    "key down\n";

std::vector<uint8_t> screen_after_editing(const record& first) {
  std::vector<record> records = numbered_records(2);
  records[0] = first;
  write_catalog("CD_D01.dat", records);
  start_editor_screen();
  run_editor(script);
  return screen_bytes();
}

bool in_row_1_cell(int x, int y) {
  for (int column = 1; column <= LIST_CELL_COLUMNS; ++column) {
    const screen_rect cell = place_rect(column, 1);
    if (x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom) return true;
  }
  return false;
}

TEST(WideTexts, LeaveNothingOutsideTheirPlaces) {
  scratch_folder folder{editor_folder};
  record ordinary;
  ordinary.Nombre = "Programa 1";
  const std::vector<uint8_t> expected = screen_after_editing(ordinary);
  const std::vector<uint8_t> shown = screen_after_editing(widest_record());
  // Only the cells of row 1 still show the wide record; everything else is what the ordinary
  // record left, the fields and the comment panel now showing record 2.
  std::string stale;
  int inside_row_1 = 0;
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
      if (shown[i] == expected[i]) continue;
      if (in_row_1_cell(x, y))
        ++inside_row_1;
      else if (stale.size() < 200)
        stale += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  EXPECT_EQ(stale, "");
  EXPECT_GT(inside_row_1, 0);
}

TEST(WideTexts, TheInformationPanelKeepsItsWidestNumbersInsideItsBar) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Item_select = 10;
  Items_for = 2;
  CurrTopLineKolmi = 32749;
  CurrRowKolmi = 19;
  CD_cabecera.Records = 2147483646;
  const std::vector<uint8_t> before = screen_bytes();
  Muestra_Informacion();
  const std::vector<uint8_t> after = screen_bytes();
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const bool in_bar = x >= 13 && x <= 182 && y >= 388 && y <= 434;
      const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
      if (!in_bar) {
        ASSERT_EQ(after[i], before[i]) << "pixel (" << x << ", " << y << ")";
      }
    }
  EXPECT_TRUE(information_shows("Modulo: Scanner, WINDOWS", "Linea 19.  Reg 32767/2147483647"));
}

}  // namespace
