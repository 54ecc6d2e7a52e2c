// The comment editor: overwrite editing on the 32 x 35 grid of the current record's comment,
// and the write of the whole record whenever it ends.
#include <gtest/gtest.h>

#include <functional>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/catalog_storage.h"
#include "machine/cp437.h"
#include "catalog/catalog_file.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/editor_session.h"
#include "tests/support/png_file.h"
#include "tests/support/storage_faults.h"

using namespace editor_test;

namespace {

// Builds one script line that presses the key the given number of times: keys("right", 3) gives
// "key right right right" and a newline, so the next script command can be appended straight after
// it.
std::string keys(const std::string& key, int times) {
  std::string line = "key";
  for (int i = 0; i < times; ++i) line += " " + key;
  return line + "\n";
}

// One row of the table: the text put into record 1, the keys pressed, and what must be found
// afterwards. Only the lines listed in lines_after are compared, so a case has to name each line
// it cares about, including those that should stay as they were.
struct comment_case {
  const char* name;
  std::vector<std::string> lines_before;  // lines 0, 1, ... of record 1; the rest stay blank
  std::string script;                     // after Alt+E
  std::vector<std::pair<int, std::string>> lines_after;
  int beeps;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
  // message, instead of dumping the bytes of the struct.
  friend void PrintTo(const comment_case& c, std::ostream* os) { *os << c.name; }
};

class CommentEditor : public ::testing::TestWithParam<comment_case> {
 protected:
  // A member is constructed before SetUp runs, so the screen starts with the scratch folder
  // already in place, and each case gets a fresh one.
  scratch_folder folder{editor_folder};
  void SetUp() override { start_editor_screen(); }
};

TEST_P(CommentEditor, EditsInPlaceAndWritesTheRecord) {
  const comment_case& c = GetParam();
  // Record 1 is the one edited; record 2 is there as a control, compared further down with the
  // bytes first written, so that a write running past its own record is caught.
  std::vector<record> records = numbered_records(2);
  for (std::size_t i = 0; i < c.lines_before.size(); ++i)
    records[0].Comentario[i] = c.lines_before[i];
  write_catalog("CD_D01.dat", records);
  run_editor("key alt+e\n" + c.script);
  const catalog cat = read_catalog("CD_D01.dat");
  for (const auto& [line, text] : c.lines_after)
    EXPECT_EQ(cat.comment_line(1, line), text) << "line " << line;
  // The count has to match exactly: a missing beep fails the case just as an extra one does.
  EXPECT_EQ(beep_count(), c.beeps);
  EXPECT_EQ(cat.slot(2), catalog(catalog_bytes(records)).slot(2));
  // What the panel shows is the record as written.
  for (const auto& [line, text] : c.lines_after) {
    const int top = 105 + 11 * line;
    // White on black is the panel at rest. During editing the line stands on a blue bar, as the
    // caret tests draw it, so a bar left behind on one of these lines fails here.
    EXPECT_TRUE(area_shows(395, top, 625, top + 10, NEGRO, {{395, top, BLANCO, text}}))
        << "line " << line;
  }
}

// A blank line reads back as 34 spaces, one short of the 35 characters a line can hold. That is
// why the expected texts below are padded to 34: "Hola" with 30 spaces, "X" with 33.
const std::string blank(34, ' ');

// Moving up or down keeps the column only if the new line is longer than it: from column 4,
// "abcde" (5) gives "abcdX", but "abcd" (4) sends the cursor to column 0 and gives "Xbcd".
// Backspace pulls the rest left: in "abcdef" at column 3 it leaves "abdef" with the cursor on
// column 2, and X then overwrites the d, giving "abXef". Thirty-five letters fill columns 0 to 34,
// so the d after them is refused with one beep. The names become part of the test names, so they
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommentEditor,
    ::testing::Values(comment_case{"TypingOverwritesFromTheLeft",
                                   {},
                                   "text Hola\nkey escape\n",
                                   {{0, "Hola" + std::string(30, ' ')}},
                                   0},
                      comment_case{"EscAtOnceStillWritesAndClearsByte35",
                                   {std::string(35, 'z')},
                                   "key escape\n",
                                   {{0, std::string(35, 'z')}},
                                   0},
                      comment_case{"EachCallStartsAtLine0Column0",
                                   {},
                                   "text xy\nkey escape\nkey alt+e\ntext z\nkey escape\n",
                                   {{0, "zy" + std::string(32, ' ')}},
                                   0},
                      comment_case{"EnterGoesToTheNextLineWithoutSplitting",
                                   {"abcdef"},
                                   "key right right enter\ntext X\nkey escape\n",
                                   {{0, "abcdef"}, {1, "X" + std::string(33, ' ')}},
                                   0},
                      comment_case{"EnterOnTheLastLineDoesNothing",
                                   {},
                                   keys("down", 31) + "key enter\ntext Q\nkey escape\n",
                                   {{31, "Q" + std::string(33, ' ')}, {30, blank}},
                                   0},
                      comment_case{"DownKeepsTheColumnOnALongerLine",
                                   {"abcdef", "abcde"},
                                   keys("right", 4) + "key down\ntext X\nkey escape\n",
                                   {{1, "abcdX"}},
                                   0},
                      comment_case{"DownToALineAsLongAsTheColumnGoesToColumn0",
                                   {"abcdef", "abcd"},
                                   keys("right", 4) + "key down\ntext X\nkey escape\n",
                                   {{1, "Xbcd"}},
                                   0},
                      comment_case{"UpToAShorterLineGoesToColumn0",
                                   {"ab", "abcdef"},
                                   "key down\n" + keys("right", 4) + "key up\ntext X\nkey escape\n",
                                   {{0, "Xb"}},
                                   0},
                      comment_case{"UpOnLine0AndDownOnLine31DoNothing",
                                   {"ab"},
                                   "key up\n" + keys("down", 40) + "text W\nkey escape\n",
                                   {{0, "ab"}, {31, "W" + std::string(33, ' ')}},
                                   0},
                      comment_case{"BackspaceClosesTheGap",
                                   {"abcdef"},
                                   keys("right", 3) + "key backspace\ntext X\nkey escape\n",
                                   {{0, "abXef"}},
                                   0},
                      comment_case{"BackspaceAtColumn0DoesNothing",
                                   {"abc"},
                                   "key backspace\ntext X\nkey escape\n",
                                   {{0, "Xbc"}},
                                   0},
                      comment_case{"RightStopsAtTheEndOfTheText",
                                   {"ab"},
                                   keys("right", 5) + "text X\nkey escape\n",
                                   {{0, "abX"}},
                                   0},
                      comment_case{"TabAndShiftTabMoveAsRightAndLeft",
                                   {"abcd"},
                                   "key tab tab tab shift+tab\ntext X\nkey escape\n",
                                   {{0, "abXd"}},
                                   0},
                      comment_case{"LeftAtColumn0DoesNothing",
                                   {"abcd"},
                                   "key left\ntext X\nkey escape\n",
                                   {{0, "Xbcd"}},
                                   0},
                      comment_case{"Column34TakesTheLastCharacterThenBeeps",
                                   {},
                                   "text " + std::string(35, 'c') + "d\nkey escape\n",
                                   {{0, std::string(35, 'c')}},
                                   1},
                      comment_case{"OtherKeysBeep",
                                   {"ab"},
                                   "key home end page_down f1 ctrl+enter\nkey escape\n",
                                   {{0, "ab"}},
                                   5},
                      comment_case{"SpanishLetters",
                                   {},
                                   "text año\nkey escape\n",
                                   {{0, CP437("año") + std::string(31, ' ')}},
                                   0},
                      comment_case{"CharactersTheCodePageLacksBeepAndLeaveTheCursor",
                                   {"abc"},
                                   "text €x✓\nkey escape\n",
                                   {{0, "xbc"}},
                                   2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CommentEditorQuit, AQuitRequestKeepsAndWritesWhatWasTyped) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  write_catalog("CD_D01.dat", numbered_records(1));
  // The script has no Esc, so it runs out with the comment editor still open; the text must reach
  // the catalog through the quit alone.
  run_editor("key alt+e\ntext Nota\n");
  EXPECT_EQ(read_catalog("CD_D01.dat").comment_line(1, 0), "Nota" + std::string(30, ' '));
  EXPECT_EQ(Kolmi, nullptr);
}

// A comment that could not be written must not stay on the screen as if it were saved.
TEST(CommentEditorWriteFailure, ThePanelShowsTheCommentTheCatalogStillHolds) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  std::vector<record> records = numbered_records(1);
  records[0].Comentario[0] = "Antes";
  records[0].Comentario[1] = "Segunda";
  write_catalog("CD_D01.dat", records);
  {
    test_support::storage_faults faults;
    // Set only after write_catalog has put the starting file on the disk. The block ends the
    // fault's life before the catalog is read back.
    faults.fail_writes_after(0);
    // Space removes the panel that tells of the failed write.
    run_editor("key alt+e\ntext Nota\nkey down\ntext X\nkey escape\nkey space\n");
  }
  EXPECT_EQ(read_catalog("CD_D01.dat").bytes, catalog_bytes(records));
  EXPECT_TRUE(area_shows(395, 105, 625, 115, NEGRO, {{395, 105, BLANCO, "Antes"}}));
  EXPECT_TRUE(area_shows(395, 116, 625, 126, NEGRO, {{395, 116, BLANCO, "Segunda"}}));
}

// A line's bar covers the top row of the line below, where accents and the tops of brackets
// stand: the editor leaves with the whole panel drawn again, so that line is shown whole.
TEST(CommentEditorEnd, LeavesTheLineBelowTheLastOneEditedWhole) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  const std::string below = CP437("ÉLAN [Ñ] {¿} Ü");
  std::vector<record> records = numbered_records(1);
  records[0].Comentario[1] = below;
  write_catalog("CD_D01.dat", records);
  run_editor("key alt+e\ntext x\nkey escape\n");
  EXPECT_TRUE(area_shows(395, 116, 625, 126, NEGRO, {{395, 116, BLANCO, below}}));
}

TEST(CommentEditorCaret, StandsTwoPixelsBelowTheTextTopAfterTheCursorColumn) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  write_catalog("CD_D01.dat", numbered_records(1));
  // Down from column 2 keeps the column on the blank line below, where "c" lands at column 2.
  run_editor("key alt+e\ntext ab\nkey down\ntext c\nsnapshot shown.png\nkey escape\n");

  const std::string line1 = "  c" + std::string(31, ' ');
  // The expected picture is painted over the screen the finished run left, with the same graphics
  // calls. Everything outside the compared area may therefore differ from the snapshot.
  setfillstyle(SOLID_FILL, AZUL);
  bar(395, 116, 625, 127);
  setcolor(BLANCO);
  outtextxy(395, 116, line1.c_str());
  setcolor(251);
  // The caret's x is the width of the text before the cursor, not a fixed step per column, and its
  // y is the line's top plus two: 116 + 2 = 118. It is drawn after the text, so it lies on top
  // where they meet.
  outtextxy(395 + textwidth("  c"), 118, CP437("▄"));
  ASSERT_TRUE(headless::write_png("expected.png"));
  EXPECT_TRUE(test_support::same_area(test_support::read_png("shown.png"),
                                      test_support::read_png("expected.png"), 395, 116, 625, 127));
}

// Once 35 letters are typed the cursor is on column 35, past the last cell. The expected picture
// has the bar and the text but no caret, so a caret drawn inside the compared area makes the test
// fail.
TEST(CommentEditorCaret, IsNotDrawnAtColumn35) {
  scratch_folder folder{editor_folder};
  start_editor_screen();
  write_catalog("CD_D01.dat", numbered_records(1));
  run_editor("key alt+e\ntext " + std::string(35, 'k') + "\nsnapshot shown.png\nkey escape\n");

  setfillstyle(SOLID_FILL, AZUL);
  bar(395, 105, 625, 116);
  setcolor(BLANCO);
  outtextxy(395, 105, std::string(35, 'k').c_str());
  ASSERT_TRUE(headless::write_png("expected.png"));
  EXPECT_TRUE(test_support::same_area(test_support::read_png("shown.png"),
                                      test_support::read_png("expected.png"), 395, 105, 625, 116));
}

}  // namespace
