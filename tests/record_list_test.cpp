// The list of records on the screen: cells, cursor and scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/catalog_storage.h"
#include "editor/record_list_geometry.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"
#include "catalog/catalog_file.h"
#include "tests/support/catalog_fixture.h"

using namespace catalog_fixture;

namespace {

// Palette indices. The first two are what the cells and their letters are expected to hold.
// OUTSIDE differs from both and SetUp fills the screen with it, so a pixel still reading 7 marks a
// place the list code left alone.
constexpr int BACKGROUND = 240, TEXT = 255, OUTSIDE = 7;

struct colour_count {
  int background = 0, text = 0, other = 0;
};
// Both edges are inclusive, as in bar(). Passing the two colours the other way round measures a
// place under the cursor; passing one colour twice puts every match in background, so other alone
// tells whether the rectangle is uniform.
colour_count count_colours(const screen_rect& r, int background, int text) {
  colour_count count;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      const unsigned pixel = getpixel(x, y);
      if (pixel == static_cast<unsigned>(background)) ++count.background;
      else if (pixel == static_cast<unsigned>(text)) ++count.text;
      else ++count.other;
    }
  return count;
}

// The pixels of a rectangle, to compare one drawing with another.
std::string pixels_of(const screen_rect& r) {
  // One byte a pixel, row by row, with no position kept, so a cell can be compared with text drawn
  // somewhere else as long as both rectangles have the same size.
  std::string pixels;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) pixels += static_cast<char>(getpixel(x, y));
  return pixels;
}

// Which pixels of a rectangle are in the text colour.
std::string text_mask(const screen_rect& r) {
  std::string mask;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) mask += getpixel(x, y) == static_cast<unsigned>(TEXT) ? '#' : '.';
  return mask;
}

// What `text` looks like drawn alone at the origin of `r` in normal colours.
std::string pixels_of_text(const screen_rect& r, const char* text) {
  // This paints over r and leaves the fill style and the text colour changed, so a caller
  // comparing against the same place must save its pixels first.
  setfillstyle(SOLID_FILL, BACKGROUND);
  bar(r.left, r.top, r.right, r.bottom);
  setcolor(TEXT);
  outtextxy(r.left, r.top, text);
  return pixels_of(r);
}

class RecordList : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
    setfillstyle(SOLID_FILL, OUTSIDE);
    bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
  }
  void TearDown() override {
    close_catalog();
  }
  void open_catalog(int records) {
    // A failed ASSERT leaves only this helper, not the test that called it. The closing
    // GetLineKolmi loads the record of the current row into Kolmi1, so tests that alter the buffer
    // do so after this call.
    write_file("CD_D01.dat", catalog_bytes(records));
    Kolmi = catalog_file_open("CD_D01.dat").file;
    ASSERT_NE(Kolmi, nullptr);
    ASSERT_TRUE(catalog_read_header(CD_cabecera));
    GetLineKolmi();
  }
  int32_t shown_in_row(int row) {
    // The name cell tells the record apart: compare it with each candidate's name drawn alone.
    const std::string shown = pixels_of(place_rect(1, row));
    // numbered_record counts from 0 and the result from 1, so index 19 is record 20; 0 means that
    // no name matched. Candidates are drawn at y 400, below the list's last line at 327, in a 162
    // x 11 rectangle that has to be the size of the name cell.
    for (int32_t index = CurrTopLineKolmi - 1; index < CurrTopLineKolmi + LIST_ROWS; ++index) {
      const CD_FILE candidate = numbered_record(index);
      const std::string drawn = pixels_of_text({0, 400, 161, 410}, candidate.Nombre);
      if (drawn == shown) return index + 1;
    }
    return 0;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it outlives the open
  // catalog.
  scratch_folder folder{catalog_folder};
};

TEST_F(RecordList, TheCursorSwapsTheColoursOfEachOfTheEightPlaces) {
  open_catalog(3);
  CurrRowKolmi = 2;
  GetLineKolmi();
  // Changed after GetLineKolmi, which would load the record over these values, and before
  // PrintLineKolmi, which draws from Kolmi1.
  Kolmi1.Typo.Ejecutable = 1;
  Kolmi1.Alt_Install = decode_alt_install(0x04);
  PrintLineKolmi();
  for (int16_t column = 1; column <= 8; ++column) {
    CurrColKolmi = column;
    const screen_rect r = place_rect(column, 2);
    const std::string normal = pixels_of(r);
    EditCursorKolmi(0);
    // The colours are passed swapped: under the cursor the place is filled with 255 and its
    // letters are 240, so shown.text counts the pixels of 240.
    const colour_count shown = count_colours(r, TEXT, BACKGROUND);
    EXPECT_EQ(shown.other, 0) << column;
    EXPECT_GT(shown.text, 0) << column;
    EXPECT_GT(shown.background, shown.text) << column;
    // Inverse colours exactly: every text pixel of the normal drawing is now a cursor text pixel.
    const std::string inverse = pixels_of(r);
    // The bytes are cast back to uint8_t because a plain char may be signed, and 240 and 255 would
    // then compare as negative numbers.
    for (std::size_t i = 0; i < normal.size(); ++i)
      ASSERT_EQ(static_cast<uint8_t>(inverse[i]) == BACKGROUND,
                static_cast<uint8_t>(normal[i]) == TEXT) << column;
    EditCursorKolmi(1);
    EXPECT_TRUE(pixels_of(r) == normal) << column;
  }
}

TEST_F(RecordList, CellsShowTheInstallMethodByPriorityAndTheFlagsAsSiNo) {
  struct Case {
    uint8_t alt_install, typo;
    const char *method, *exe, *img;
  };
  // The lowest bit that names a method wins: 0x12 holds 0x02 and 0x10 and shows Arj, 0x30 holds
  // 0x10 and 0x20 and shows Xcpy. 0x28 shows Inst because 0x08 names no method. In typo, 0x08
  // turns exe to SI and 0x01 turns img to SI.
  const Case cases[] = {
      {0x01, 0x00, "VCpy", "NO", "NO"}, {0x12, 0x08, "Arj", "SI", "NO"},
      {0x14, 0x01, "Zip", "NO", "SI"},  {0x30, 0x09, "Xcpy", "SI", "SI"},
      {0x28, 0x00, "Inst", "NO", "NO"}, {0x08, 0x00, "NO I", "NO", "NO"},
      {0x00, 0x00, "NO I", "NO", "NO"}, {0x40, 0x00, "NO I", "NO", "NO"},
      {0xC0, 0x00, "NO I", "NO", "NO"}, {0x3F, 0x00, "VCpy", "NO", "NO"},
  };
  open_catalog(1);
  for (const Case& c : cases) {
    Kolmi1.Alt_Install = decode_alt_install(c.alt_install);
    Kolmi1.Typo = decode_typo(c.typo);
    PrintLineKolmi();
    // The expected texts are drawn in row 5 of the same columns, so the rectangles match in size
    // and row 1 stays as it was printed.
    const std::string method = pixels_of(place_rect(4, 1)), exe = pixels_of(place_rect(5, 1)),
                      img = pixels_of(place_rect(6, 1));
    EXPECT_TRUE(method == pixels_of_text(place_rect(4, 5), c.method)) << int{c.alt_install};
    EXPECT_TRUE(exe == pixels_of_text(place_rect(5, 5), c.exe)) << int{c.typo};
    EXPECT_TRUE(img == pixels_of_text(place_rect(6, 5), c.img)) << int{c.typo};
  }
}

TEST_F(RecordList, AFieldWithoutTerminatorIsDrawnOnlyUpToItsWidth) {
  open_catalog(1);
  // Nine narrow letters fit the field, so a tenth would show.
  std::memset(Kolmi1.N_Img, 'i', sizeof Kolmi1.N_Img);
  std::memset(Kolmi1.Dir_P, 'l', sizeof Kolmi1.Dir_P);  // what follows N_Img in memory
  PrintLineKolmi2();
  // Taken before the next call, which clears this same field to draw the nine expected letters.
  const std::string shown = text_mask(PICTURE_NAME_FIELD);
  pixels_of_text(PICTURE_NAME_FIELD, "iiiiiiiii");
  EXPECT_TRUE(shown == text_mask(PICTURE_NAME_FIELD));
}

TEST_F(RecordList, ClearCodesFillTheirRectanglesAndNothingElse) {
  struct Case {
    int16_t code;
    std::vector<screen_rect> filled;
  };
  CurrRowKolmi = 4;
  std::vector<screen_rect> row_and_fields, list_and_fields;
  for (int column = 1; column <= 6; ++column) {
    row_and_fields.push_back(place_rect(column, 4));
    list_and_fields.push_back({LIST_CELLS[column - 1].left, 98, LIST_CELLS[column - 1].right, 327});
  }
  for (const auto& f : {DIRECTORY_FIELD, PICTURE_NAME_FIELD}) {
    row_and_fields.push_back(f);
    list_and_fields.push_back(f);
  }
  // Codes 1, 4 and 6 clear that cell of the current row, 7 and 8 the two fields, -1 the whole row
  // with both fields, -2 the whole list with them. 0, 9 and -3 must leave the screen untouched.
  const Case cases[] = {
      {1, {place_rect(1, 4)}}, {4, {place_rect(4, 4)}}, {6, {place_rect(6, 4)}},
      {7, {DIRECTORY_FIELD}},  {8, {PICTURE_NAME_FIELD}}, {-1, row_and_fields},
      {-2, list_and_fields},   {0, {}},                  {9, {}},
      {-3, {}},
  };
  for (const Case& c : cases) {
    // Repaints the screen, so no colour 33 is left from the case before. It restarts the editor
    // state too, which is why the row is set again.
    SetUp();
    CurrRowKolmi = 4;
    setfillstyle(SOLID_FILL, 33);
    Borra_Campo_Visual(c.code);
    int expected = 0;
    for (const screen_rect& r : c.filled) {
      expected += (r.right - r.left + 1) * (r.bottom - r.top + 1);
      EXPECT_EQ(count_colours(r, 33, 33).other, 0) << c.code;
    }
    int filled = 0;
    // Counting colour 33 over the whole screen and matching the summed areas shows that nothing
    // outside the listed rectangles was filled.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) filled += getpixel(x, y) == 33;
    EXPECT_EQ(filled, expected) << c.code;
  }
}

TEST_F(RecordList, AFullRedrawClearsTheWholeListAndLeavesTheLastRecordDrawnInTheBuffer) {
  open_catalog(3);
  CurrRowKolmi = 2;
  PrintWholeScreenKolmi();
  EXPECT_EQ(CurrRowKolmi, 2);
  // The cursor is on record 2, yet Kolmi1 holds index 2, the third record, because the redraw
  // passes each row's record through this one buffer.
  EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(2)));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(shown_in_row(row), row);
  for (int column = 1; column <= 6; ++column) {
    const cell_span cell = LIST_CELLS[column - 1];
    EXPECT_EQ(count_colours({cell.left, list_row_top(4), cell.right, 327}, BACKGROUND, BACKGROUND).other, 0)
        << column;
    EXPECT_EQ(count_colours({cell.left, 97, cell.right, 327}, BACKGROUND, TEXT).other,
              cell.right - cell.left + 1);  // only the line above the list is not the list's
  }
  EXPECT_EQ(getpixel(172, 200), static_cast<unsigned>(OUTSIDE));  // between the columns
  // The fields below show the last record drawn.
  EXPECT_TRUE(pixels_of(DIRECTORY_FIELD) == pixels_of_text({123, 400, 377, 414}, numbered_record(2).Dir_P));
}

TEST_F(RecordList, DownScrollsAtRow19AndBeepsAfterTheLastRecord) {
  open_catalog(25);
  CurrRowKolmi = 19;
  GetLineKolmi();
  PrintWholeScreenKolmi();
  Mueve_Abajo_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 2);
  EXPECT_EQ(CurrRowKolmi, 19);
  EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(19)));
  EXPECT_EQ(shown_in_row(1), 2);
  EXPECT_EQ(shown_in_row(19), 20);
  // The record is top line + row - 1. The first move scrolled to 2 + 19 - 1 = 20; five more reach
  // 7 + 19 - 1 = 25, the last one, so only the move after them may beep.
  for (int i = 0; i < 5; ++i) Mueve_Abajo_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 7);
  EXPECT_EQ(current_record_number(), 25);
  EXPECT_TRUE(headless::tones().empty());
  Mueve_Abajo_Kolmi();
  EXPECT_EQ(current_record_number(), 25);
  // One beep is two entries: 440 Hz, then 0 Hz to silence it 50 ms later.
  ASSERT_EQ(headless::tones().size(), 2u);
  EXPECT_EQ(headless::tones()[0].hz, 440u);
  EXPECT_EQ(headless::tones()[1].hz, 0u);
  EXPECT_EQ(headless::tones()[1].at_ms - headless::tones()[0].at_ms, 50u);
  // The cursor is drawn again on the place it stands.
  EXPECT_EQ(getpixel(place_rect(1, 19).left, place_rect(1, 19).top), static_cast<unsigned>(TEXT));
}

TEST_F(RecordList, UpScrollsAtRow1AndBeepsOnTheFirstRecord) {
  open_catalog(25);
  CurrTopLineKolmi = 3;
  GetLineKolmi();
  PrintWholeScreenKolmi();
  Mueve_Arriba_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 2);
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(1)));
  EXPECT_EQ(shown_in_row(1), 2);
  EXPECT_EQ(shown_in_row(19), 20);
  Mueve_Arriba_Kolmi();
  Mueve_Arriba_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 1);
  EXPECT_EQ(headless::tones().size(), 2u);
}

TEST_F(RecordList, ASingleRecordNeitherMovesUpNorDown) {
  open_catalog(1);
  Mueve_Abajo_Kolmi();
  Mueve_Arriba_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 1);
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_EQ(headless::tones().size(), 4u);
}

// A 16-bit position reaches record 32767: a longer catalog stops there.
TEST_F(RecordList, MovementStopsAtTheLastRecordTheListCanAddress) {
  open_catalog(40);
  CD_cabecera.Records = 40000;  // as a longer catalog says; no record past 40 is read here
  // Row 19 on this top line is record 32749 + 19 - 1 = 32767, the largest value of a signed 16-bit
  // number.
  CurrTopLineKolmi = 32767 - 18;
  CurrRowKolmi = 19;
  EXPECT_EQ(editable_record_count(), 32767);
  EXPECT_EQ(current_record_number(), 32767);
  Mueve_Abajo_Kolmi();
  EXPECT_EQ(CurrTopLineKolmi, 32767 - 18);
  EXPECT_EQ(CurrRowKolmi, 19);
  EXPECT_EQ(headless::tones().size(), 2u);
}

}  // namespace
