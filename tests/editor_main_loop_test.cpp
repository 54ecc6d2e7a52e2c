// The editor main loop driven with scripted keys and clicks: the cell cursor, paging, the
// buttons, the platform mark and leaving.
#include <gtest/gtest.h>

#include <filesystem>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keys.h"
#include "tests/support/editor_session.h"

using namespace editor_test;

namespace {

// Puts each press on a script line of its own, so the result can be joined with other script
// lines; a count of 0 gives an empty string.
std::string repeat(const std::string& key, int times) {
  std::string line;
  for (int i = 0; i < times; ++i) line += "key " + key + "\n";
  return line;
}

class MainLoop : public ::testing::Test {
 protected:
  // A member, so it is set up before SetUp runs and torn down after the test body; the catalogs
  // that the tests name by bare file names belong to this folder.
  scratch_folder folder{editor_folder};
  void SetUp() override { start_editor_screen(); }
};

struct paging_case {
  const char* name;
  int records;
  std::string keys;
  int16_t top, row;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in a failure,
  // where it would otherwise dump the bytes of the struct.
  friend void PrintTo(const paging_case& c, std::ostream* os) { *os << c.name; }
};

// MainLoop already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Paging : public MainLoop, public ::testing::WithParamInterface<paging_case> {};

// Page down adds 11 to the top line and keeps the row: 4 downs give top 1, row 5, and one page
// gives top 12, row 5. A third page would need top 34 of 30 records, so the last record becomes
// the top line and the row falls back to 1.
TEST_P(Paging, MovesTheTopLineByElevenAndClampsAtBothEnds) {
  const paging_case& c = GetParam();
  write_catalog("CD_D01.dat", numbered_records(c.records));
  run_editor(c.keys);
  EXPECT_EQ(CurrTopLineKolmi, c.top);
  EXPECT_EQ(CurrRowKolmi, c.row);
  // Rows count from 1, so top 12 with row 5 is record 16. The panel text and the loaded record are
  // both checked against this number, which ties the two globals to what the user sees.
  const int current = c.top + c.row - 1;
  char line2[40];
  std::snprintf(line2, sizeof line2, "Linea %02d.  Reg %d / %d", c.row, current, c.records);
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", line2));
  EXPECT_STREQ(Kolmi1.Nombre, ("Programa " + std::to_string(current)).c_str());
}

// The list shows 19 rows, so 37 downs reach record 38 as top 20, row 19, and the ups then pick the
// row without scrolling. Page up from top 20 keeps row 10 and lands on top 9, but from row 5 it
// goes straight to record 1. Top 12 is the lowest top from which a full step of 11 fits; top 10
// would pass the start, so the cursor goes to top 1, row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(
        paging_case{"DownOnePage", 30, repeat("down", 4) + "key page_down\n", 12, 5},
        paging_case{"DownTwoPages", 30, repeat("down", 4) + repeat("page_down", 2), 23, 5},
        paging_case{"DownPastTheEnd", 30, repeat("down", 4) + repeat("page_down", 3), 30, 1},
        paging_case{"DownInAShortCatalog", 3, "key down page_down\n", 3, 1},
        paging_case{"UpFromTop20Row5", 40, repeat("down", 37) + repeat("up", 14) + "key page_up\n",
                    1, 1},
        paging_case{"UpFromTop20Row10", 40, repeat("down", 37) + repeat("up", 9) + "key page_up\n",
                    9, 10},
        paging_case{"UpFromTop10Row19", 40, repeat("down", 27) + "key page_up\n", 1, 1},
        paging_case{"UpFromTop12Row17KeepsTheRow", 40,
                    repeat("down", 29) + repeat("up", 2) + "key page_up\n", 1, 17},
        paging_case{"UpAtTheTop", 5, "key down page_up\n", 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

// The top line and the row are 16 bits wide; a page down near record 32767 counts in 32 bits, so
// from row 19 and then from row 1 it stops on the last record instead of wrapping round.
TEST_F(MainLoop, PagingDownNearTheLargestRecordNumberStopsOnTheLastRecord) {
  write_catalog("CD_D01.dat", numbered_records(32767));
  run_editor(repeat("down", 18) + repeat("page_down", 2979));
  EXPECT_EQ(CurrTopLineKolmi, 32767);
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_STREQ(Kolmi1.Nombre, "Programa 32767");
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", "Linea 01.  Reg 32767/32767"));
}

TEST_F(MainLoop, PagingShowsTheNewCurrentRecordInTheFieldsAndTheComment) {
  std::vector<record> records = numbered_records(30);
  // The vector counts from 0, so index 15 is record 16, the one reached by 4 downs and a page: 12
  // + 5 - 1.
  records[15].Dir_P = "C:\\JUEGOS\\P16";
  records[15].Comentario[0] = "Comentario dieciseis";
  write_catalog("CD_D01.dat", records);
  run_editor(repeat("down", 4) + "key page_down\n");
  ASSERT_STREQ(Kolmi1.Nombre, "Programa 16");
  // The cursor is on column 1, so the directory field is drawn in normal colours.
  EXPECT_TRUE(area_shows(123, 338, 377, 352, NEGRO, {{123, 338, BLANCO, "C:\\JUEGOS\\P16"}}));
  EXPECT_TRUE(area_shows(395, 105, 625, 115, NEGRO, {{395, 105, BLANCO, "Comentario dieciseis"}}));
}

struct column_case {
  const char* name;
  std::string keys;
  int16_t column;
  friend void PrintTo(const column_case& c, std::ostream* os) { *os << c.name; }
};

class Columns : public MainLoop, public ::testing::WithParamInterface<column_case> {};

TEST_P(Columns, MoveTheCellCursorAndWrapAround) {
  write_catalog("CD_D01.dat", numbered_records(2));
  run_editor(GetParam().keys);
  EXPECT_EQ(CurrColKolmi, GetParam().column);
  // Columns wrap from 1 to 8 and back in silence, unlike the rows, which stop at the ends of the
  // list with a beep.
  EXPECT_EQ(beep_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Columns,
                         ::testing::Values(column_case{"LeftFromColumn1", "key left\n", 8},
                                           column_case{"RightFromColumn8", "key end right\n", 1},
                                           column_case{"RightTwice", "key right right\n", 3},
                                           column_case{"TabAsRight", "key tab tab tab\n", 4},
                                           column_case{"TabFromColumn8", "key end tab\n", 1},
                                           column_case{"ShiftTabAsLeft", "key shift+tab\n", 8},
                                           column_case{"Home", "key right right right home\n", 1},
                                           column_case{"End", "key end\n", 8},
                                           column_case{"IgnoredKeys",
                                                       "key escape insert delete f1\n", 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainLoop, DrawsTheCursorInInverseColoursWhereItStands) {
  std::vector<record> records = numbered_records(3);
  records[1].N_Img = "FOTO2";
  write_catalog("CD_D01.dat", records);
  // The downward move draws and then leaves the name cell of row 2 before End jumps to column 8,
  // so this one line covers both the inverse drawing and its undoing.
  run_editor("key down end\n");  // record 2, the picture-name field
  EXPECT_TRUE(area_shows(123, 358, 175, 372, BLANCO, {{123, 358, NEGRO, "FOTO2"}}));
  // The name cell of row 2 is back in normal colours, with the name in white.
  EXPECT_TRUE(area_shows(8, 110, 169, 120, NEGRO, {{8, 110, BLANCO, "Programa 2"}}));
}

TEST_F(MainLoop, BeepsAtTheEndsOfTheList) {
  write_catalog("CD_D01.dat", numbered_records(2));
  // The first up beeps on record 1, the first down moves to record 2, and the second down beeps
  // there because the catalog has no third record.
  run_editor("key up down down\n");
  EXPECT_EQ(beep_count(), 2);
  EXPECT_EQ(CurrRowKolmi, 2);
}

// Combinations with codes of their own, which the old program did not answer, move nothing,
// edit nothing and press no button.
TEST_F(MainLoop, KeysWithModifiersTheEditorDoesNotKnowAreIgnored) {
  write_catalog("CD_D01.dat", numbered_records(3));
  run_editor(
      "key down\nkey ctrl+up alt+up ctrl+down alt+down alt+left alt+right ctrl+home alt+end\n"
      "key shift+f1 ctrl+f2 alt+f10 shift+f12 alt+enter alt+backspace alt+escape alt+tab\n"
      "key ctrl+tab ctrl+backspace keypad_5 alt+minus alt+comma\n");
  // Row 2 of 3 leaves room on both sides, so a combination taken for a plain up or down shows as
  // another row or a beep.
  EXPECT_EQ(CurrRowKolmi, 2);
  EXPECT_EQ(CurrColKolmi, 1);
  EXPECT_EQ(beep_count(), 0);
  const catalog cat = read_catalog("CD_D01.dat");
  // The count rules out an insertion or a deletion, and the name of record 2, the cell under the
  // cursor, rules out typed or erased characters.
  EXPECT_EQ(cat.record_count(), 3);
  EXPECT_EQ(cat.Nombre(2), "Programa 2");
}

TEST_F(MainLoop, CategoryButtonsOnlyChangeTheIconUntilTheIconButtonIsPressed) {
  write_catalog("CD_D01.dat", numbered_records(2));
  run_editor("key ctrl+right\nkey alt+d\n");
  // Ctrl+right only moves the icon to category 2. Alt+d then reopens the category that is open,
  // still 1, and not the one on the icon.
  EXPECT_EQ(Item_select, 1);
  // Opening a category creates its file, as the next test shows, so the absent file means that
  // category 2 was not opened even for a moment.
  EXPECT_FALSE(std::filesystem::exists("CD_D02.dat"));
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", "Linea 01.  Reg 1 / 2"));
}

TEST_F(MainLoop, TheIconButtonOpensTheCategoryOnTheIcon) {
  // Alt+d comes between the two steps to show that reopening the platform does not put the icon
  // back: alt+1 still finds category 2 on it.
  run_editor("key ctrl+right\nkey alt+d\nkey alt+1\n");
  EXPECT_EQ(Item_select, 2);
  EXPECT_TRUE(std::filesystem::exists("CD_D02.dat"));
  EXPECT_TRUE(information_shows("Modulo: P.Texto, DOS", "Linea 01.  Reg 1 / 1"));
}

TEST_F(MainLoop, CategoriesWrapRoundInBothDirections) {
  // There are 15 categories, so one step left from 1 lands on 15.
  run_editor("key ctrl+left\nkey alt+1\n");
  EXPECT_EQ(Item_select, 15);
  EXPECT_TRUE(information_shows("Modulo: CD's, DOS", "Linea 01.  Reg 1 / 1"));

  start_editor_screen();
  // Fourteen steps lead from 1 to 15 and the fifteenth returns to 1. Category 2 is passed on the
  // way but not opened, hence no CD_D02.dat.
  run_editor(repeat("ctrl+right", 15) + "key alt+1\n");
  EXPECT_EQ(Item_select, 1);
  EXPECT_FALSE(std::filesystem::exists("CD_D02.dat"));
}

TEST_F(MainLoop, PlatformButtonsReopenTheOpenCategoryAndMoveTheMark) {
  write_catalog("CD_D01.dat", numbered_records(5));
  // The cursor goes to row 3 and the icon to category 2 first, so that the checks can tell a reset
  // row and an unchanged category from values that were never touched.
  run_editor("key down down\nkey ctrl+right\nkey alt+w\n");
  EXPECT_EQ(Items_for, 2);
  EXPECT_TRUE(std::filesystem::exists("CD_W01.dat"));
  EXPECT_FALSE(std::filesystem::exists("CD_W02.dat"));
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_TRUE(information_shows("Modulo: Juegos, WINDOWS", "Linea 01.  Reg 1 / 1"));
  // The mark is a frame in 251 round the Windows button; the DOS button has its bevels back.
  EXPECT_EQ(getpixel(576, 31), 251u);
  EXPECT_NE(getpixel(516, 31), 251u);
  // A blank Windows record carries the platform bit.
  EXPECT_EQ(read_catalog("CD_W01.dat").Typo(1), 0x12);
}

TEST_F(MainLoop, PressingTheOpenPlatformAgainPutsTheCursorBackOnTheFirstRecord) {
  write_catalog("CD_D01.dat", numbered_records(5));
  // Leaves row 3, column 2 before the press, so both coordinates have something to go back from;
  // the frame stays on the DOS button.
  run_editor("key down down right\nkey alt+d\n");
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_EQ(CurrColKolmi, 1);
  EXPECT_EQ(getpixel(516, 31), 251u);
}

TEST_F(MainLoop, AClickOnAButtonPressesIt) {
  // SetUp has already started the screen with the default argument; the tests that click start it
  // again with true before they write their catalog.
  start_editor_screen(true);
  write_catalog("CD_D01.dat", numbered_records(1));
  run_editor(click(60, 44));  // A Ñ A D I R
  EXPECT_EQ(read_catalog("CD_D01.dat").record_count(), 2);
  EXPECT_EQ(CurrRowKolmi, 2);
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", "Linea 02.  Reg 2 / 2"));
}

// The comment editor and the line input read the keyboard alone: a click made meanwhile, on
// B O R R A R here, is answered by nobody, and not by the main loop once the edit is over.
TEST_F(MainLoop, AClickMadeWhileAnEditorReadsTheKeyboardIsNotAnsweredAfterIt) {
  // Each script opens its editor, clicks, and then ends the edit with the key that fits: Escape
  // for the comment, a second Enter for the line input. A click kept until afterwards would delete
  // a record and leave 2.
  const struct {
    const char* editor;
    std::string script;
  } cases[] = {
      {"comment editor", "key alt+e\n" + click(190, 44) + "key escape\n"},
      {"line input", "key enter\n" + click(190, 44) + "key enter\n"},
  };
  for (const auto& c : cases) {
    start_editor_screen(true);
    write_catalog("CD_D01.dat", numbered_records(3));
    run_editor(c.script);
    EXPECT_EQ(read_catalog("CD_D01.dat").record_count(), 3) << c.editor;
  }
}

// While a mouse button is held every wait answers the button, so the keys typed meanwhile wait
// in the buffer and are answered in order once it is let go; an editor reads the keyboard alone
// and takes them as they come, and a button held through its end holds the keys typed after it.
TEST_F(MainLoop, KeysTypedWhileAButtonIsHeldAreAnsweredInTheirOrder) {
  const struct {
    const char* held;
    std::string script;
    int records;  // in the catalog afterwards
    int record;   // the record whose name or comment is looked at
    std::string name, comment;
    int16_t row;
  } cases[] = {
      {"on A N A D I R, which adds a record when let go before the keys start its name",
       "mouse 60 44\npress left\ntext xy\nmouse 70 48\nrelease left\n", 4, 2, "xy", "", 2},
      {"on the list, before the cursor keys and the letter are read",
       "mouse 60 112\npress left\nkey down\nmouse 300 200\nkey down\ntext z\nrelease left\n", 3, 3,
       "Programa 3z", "", 3},
      {"on B O R R A R through a line input, which takes the keys and forgets the click",
       "key enter\nmouse 190 44\npress left\ntext ab\nrelease left\nkey escape\n", 3, 1,
       "Programa 1ab", "", 1},
      {"in the comment editor and past its end, before the key typed after it",
       "key alt+e\nmouse 60 112\npress left\ntext q\nkey escape\nkey down\nrelease left\n", 3, 1,
       "Programa 1", "q", 2},
  };
  for (const auto& c : cases) {
    start_editor_screen(true);
    write_catalog("CD_D01.dat", numbered_records(3));
    run_editor(c.script);
    const catalog cat = read_catalog("CD_D01.dat");
    EXPECT_EQ(cat.record_count(), c.records) << c.held;
    EXPECT_EQ(cat.Nombre(c.record), c.name) << c.held;
    EXPECT_EQ(cat.comment_line(c.record, 0).substr(0, c.comment.size()), c.comment) << c.held;
    EXPECT_EQ(CurrRowKolmi, c.row) << c.held;
  }
}

TEST_F(MainLoop, AClickOnTheListDoesNothing) {
  start_editor_screen(true);
  write_catalog("CD_D01.dat", numbered_records(3));
  // The point lies in the name cell of row 2, which spans x 8 to 169 and y 110 to 120, so a list
  // that answered clicks would move the cursor to row 2.
  run_editor(click(60, 112));
  EXPECT_EQ(CurrRowKolmi, 1);
  // Compares the whole file, so a change in the header or in any field would show, not only in the
  // number of records.
  EXPECT_EQ(read_catalog("CD_D01.dat").bytes, catalog_bytes(numbered_records(3)));
}

TEST_F(MainLoop, TheExitButtonLeavesWithTheCatalogClosed) {
  start_editor_screen(true);
  write_catalog("CD_D01.dat", numbered_records(3));
  run_editor(click(100, 460) + "key down\nkey down\n");  // S A L I R, then keys never read
  EXPECT_EQ(Kolmi, nullptr);
  EXPECT_EQ(CurrRowKolmi, 1);
  // Row 1 alone could also mean that the keys were read and ignored; the steps left over prove
  // that the loop ended before it reached them.
  EXPECT_GT(headless::steps_left(), 0u);
}

TEST_F(MainLoop, AQuitRequestLeavesAsTheExitButtonDoes) {
  write_catalog("CD_D01.dat", numbered_records(3));
  // The first down is answered and the one after the quit is not, so the cursor ends on row 2
  // rather than 3.
  run_editor("key down\nquit\nkey down\n");
  EXPECT_EQ(Kolmi, nullptr);
  EXPECT_EQ(CurrRowKolmi, 2);
}

// The window can be closed while keys typed before it still wait: they are answered first, so
// a letter typed ahead lands in its cell and is written.
TEST_F(MainLoop, AQuitRequestAnswersTheKeysTypedBeforeIt) {
  write_catalog("CD_D01.dat", numbered_records(3));
  // The events are queued directly and Menu_de_Edicion is called without a script, so that both
  // keys and the quit are already waiting when the loop starts. The letter needs a key event and a
  // text event. No Enter follows, so the quit itself has to end the edit and keep its text.
  keyboard_key_down(desktop_key::down, 0);
  keyboard_key_down(desktop_key::x, 0);
  keyboard_text_input("x");
  request_quit();
  Menu_de_Edicion();
  EXPECT_EQ(read_catalog("CD_D01.dat").Nombre(2), "Programa 2x");
  EXPECT_EQ(Kolmi, nullptr);
}

TEST_F(MainLoop, InsertionOnRow19ScrollsTheListOnto2To20) {
  write_catalog("CD_D01.dat", numbered_records(30));
  // 18 downs reach row 19, the last one shown, with top 1. The new record goes in after the
  // current one, as number 20, and only a scroll to top 2 can show it: 2 + 19 - 1 = 20. Old
  // records 20 to 30 move up by one number.
  run_editor(repeat("down", 18) + "key alt+a\n");
  const catalog cat = read_catalog("CD_D01.dat");
  ASSERT_EQ(cat.record_count(), 31);
  EXPECT_EQ(cat.Nombre(19), "Programa 19");
  EXPECT_EQ(cat.Nombre(20), "");
  EXPECT_EQ(cat.Nombre(21), "Programa 20");
  EXPECT_EQ(cat.Nombre(31), "Programa 30");
  EXPECT_EQ(CurrTopLineKolmi, 2);
  EXPECT_EQ(CurrRowKolmi, 19);
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", "Linea 19.  Reg 20 / 31"));
  EXPECT_TRUE(area_shows(8, 98, 169, 108, NEGRO, {{8, 98, BLANCO, "Programa 2"}}));
}

TEST_F(MainLoop, DeletingTheLastRecordAloneInRow1ScrollsBackOneRow) {
  write_catalog("CD_D01.dat", numbered_records(20));
  // The first page gives top 12; the second would give 23, past the 20 records, so the top becomes
  // 20 with row 1. Deleting record 20 leaves nothing at that top line, and it has to drop to 19.
  run_editor("key page_down page_down\nkey alt+b\n");
  EXPECT_EQ(CurrTopLineKolmi, 19);
  EXPECT_EQ(CurrRowKolmi, 1);
  EXPECT_EQ(read_catalog("CD_D01.dat").record_count(), 19);
  EXPECT_STREQ(Kolmi1.Nombre, "Programa 19");
  EXPECT_TRUE(information_shows("Modulo: Juegos, DOS", "Linea 01.  Reg 19 / 19"));
}

TEST_F(MainLoop, InsertionAndDeletionLeaveTheCursorOnTheDirectoryField) {
  std::vector<record> records = numbered_records(3);
  records[1].Dir_P = "C:\\DOS\\P2";
  write_catalog("CD_D01.dat", records);
  // Two lefts from column 1 wrap to 8 and stop on 7. Both buttons keep that column, so the field
  // must be redrawn in inverse colours with the new current record: empty after the insertion, the
  // old record 2 after the deletion.
  run_editor("key left left\nkey alt+a\n");  // column 7, then a blank record 2
  EXPECT_TRUE(area_shows(123, 338, 377, 352, BLANCO, {}));
  start_editor_screen();
  write_catalog("CD_D01.dat", records);
  run_editor("key left left\nkey alt+b\n");  // the old record 2 becomes record 1
  EXPECT_STREQ(Kolmi1.Nombre, "Programa 2");
  EXPECT_TRUE(area_shows(123, 338, 377, 352, BLANCO, {{123, 338, NEGRO, "C:\\DOS\\P2"}}));
}

}  // namespace
