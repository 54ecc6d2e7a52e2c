// Editing the cells of the list in place: what each column accepts, how input ends, and that
// the record reaches the catalog file every time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "tests/support/editor_session.h"

using namespace editor_test;

namespace {

// Each test here drives the editor with a scripted string of keys and then compares what it left
// behind: the catalog file read back from disk, the count of beeps, the drawn cells or the
// editor's globals. Most tests write a catalog first and run the whole editor on it, and the
// table-driven ones share a single body and differ only in their data. A smaller group calls the
// line editor directly on a local buffer, because the main loop would redraw the row before its
// drawing could be examined.
class FieldEdit : public ::testing::Test {
 protected:
  // As a member it is constructed before SetUp runs and destroyed after the test body, so the
  // folder exists for the whole life of the screen and the catalog files.
  scratch_folder folder{editor_folder};
  void SetUp() override { start_editor_screen(); }
};

struct edit_case {
  const char* name;
  std::function<void(record&)> before;  // the first record before the edit
  // Column 1 is the name. The other cells are reached with cursor keys, which wrap round: "key
  // left left" gives column 7, and "key end" followed by four lefts gives column 4.
  std::string keys;                     // typed with the cursor on record 1, column 1
  std::function<void(const catalog&)> check;
  // The exact total over the whole script. Enter or an extended key that ends an edit counts one,
  // as does each refused character; Escape ends an edit silently.
  int beeps;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }
};

class Cells : public FieldEdit, public ::testing::WithParamInterface<edit_case> {};

TEST_P(Cells, EditsTheFieldAndWritesTheRecord) {
  const edit_case& c = GetParam();
  std::vector<record> records = numbered_records(2);
  records[0].Nombre = "Abc";
  // Runs after the default name is set, so a case can replace "Abc" as well as prepare other
  // fields.
  c.before(records[0]);
  write_catalog("CD_D01.dat", records);
  run_editor(c.keys);
  // The result is read from the file, not from the editor's memory, so an edit that was shown but
  // not written fails here.
  const catalog cat = read_catalog("CD_D01.dat");
  c.check(cat);
  EXPECT_EQ(beep_count(), c.beeps);
  // The second record is never touched.
  EXPECT_EQ(cat.slot(2), catalog(catalog_bytes(records)).slot(2));
}

auto no_change = [](record&) {};
// The returned lambda captures the text by value, since it is stored in the parameter table and
// called long after this function has returned.
auto name_is(std::string expected) {
  return [expected](const catalog& cat) { EXPECT_EQ(cat.Nombre(1), expected); };
}
// Compares the whole byte, so the bits beside the method must survive too. The digit is not the
// stored value: 3 sets 0x04, 4 sets 0x10, 5 sets 0x20, 6 sets 0x08 and 7 sets none. Typing 3 over
// 0xC2 therefore gives 0xC4, with the upper 0xC0 kept.
auto alt_install_is(uint8_t expected) {
  return [expected](const catalog& cat) { EXPECT_EQ(cat.Alt_Install(1), expected); };
}
// Two cells share this byte: column 5 holds bit 0x08 (3 sets it, 2 clears it) and column 6 holds
// bit 0x01. From 0x19, a 2 in column 5 gives 0x11 and emptying column 6 gives 0x18, so neither may
// disturb the other's bit.
auto typo_is(uint8_t expected) {
  return [expected](const catalog& cat) { EXPECT_EQ(cat.Typo(1), expected); };
}

// Limits show in text and beeps together: with 25 characters present, "xyz" leaves room for x
// alone, so y and z beep once each.
INSTANTIATE_TEST_SUITE_P(
    Text, Cells,
    ::testing::Values(
        edit_case{"TypedLetterIsAppended", no_change, "text d\nkey escape\n", name_is("Abcd"), 0},
        edit_case{"EnterEndsWithABeep", no_change, "text de\nkey enter\n", name_is("Abcde"), 1},
        edit_case{"EnterStartsWithNoKey", no_change, "key enter\ntext x\nkey escape\n",
                  name_is("Abcx"), 0},
        edit_case{"BackspaceTakesTheLastCharacter", no_change,
                  "key enter\nkey backspace backspace\ntext Z\nkey escape\n", name_is("AZ"), 0},
        edit_case{"BackspaceOnAnEmptyTextBeeps", [](record& r) { r.Nombre = ""; },
                  "key enter\nkey backspace\nkey escape\n", name_is(""), 1},
        edit_case{"ExtendedKeyEndsWithABeepAndIsDropped", no_change,
                  "text d\nkey right\ntext e\nkey escape\n", name_is("Abcde"), 1},
        edit_case{"KeysWaitingAfterTheEndAreDropped", no_change, "text x\nat_once key enter a b\n",
                  name_is("Abcx"), 1},
        edit_case{"LineFeedVerticalTabAndFormFeedStartAnEditAndAreRefused", no_change,
                  "key ctrl+enter\nkey escape\nkey ctrl+k\nkey escape\nkey ctrl+l\nkey escape\n",
                  name_is("Abc"), 3},
        edit_case{"OtherControlKeysAreIgnoredOnTheList", no_change,
                  "key ctrl+a ctrl+g ctrl+h ctrl+n ctrl+z escape\n", name_is("Abc"), 0},
        edit_case{"TrailingBlanksAreRemovedEvenOnEsc", [](record& r) { r.Nombre = "Abc   "; },
                  "key enter\nkey escape\n", name_is("Abc"), 0},
        edit_case{"BlanksOnlyBecomeEmpty", [](record& r) { r.Nombre = ""; },
                  "key space space space\nkey escape\n", name_is(""), 0},
        edit_case{"SpanishLettersAreTaken", [](record& r) { r.Nombre = ""; },
                  "key enter\ntext ñó\nkey escape\n", name_is(CP437("ñó")), 0},
        edit_case{"LettersBeyondAsciiDoNotStartAnEdit", no_change, "text ñ\nkey home\n",
                  name_is("Abc"), 0},
        edit_case{"CharactersTheCodePageLacksBeepWhileEditing", no_change,
                  "text d€e✓\nkey escape\n", name_is("Abcde"), 2},
        edit_case{"CharactersTheCodePageLacksAreIgnoredOnTheList", no_change,
                  "text €✓\nkey home\n", name_is("Abc"), 0},
        edit_case{"NameStopsAt26", [](record& r) { r.Nombre = std::string(25, 'n'); },
                  "text xyz\nkey escape\n", name_is(std::string(25, 'n') + "x"), 2},
        edit_case{"DirectoryStopsAt40", no_change,
                  "key left left\ntext " + std::string(45, 'd') + "\nkey escape\n",
                  [](const catalog& cat) { EXPECT_EQ(cat.Dir_P(1), std::string(40, 'd')); }, 5},
        edit_case{"LongDirectoryFromAFileOnlyShortens",
                  [](record& r) { r.Dir_P = std::string(45, 'd'); },
                  "key left left\ntext e\nkey backspace\nkey escape\n",
                  [](const catalog& cat) { EXPECT_EQ(cat.Dir_P(1), std::string(44, 'd')); }, 1},
        edit_case{"PictureName", no_change, "key end\ntext FOTO\nkey escape\n",
                  [](const catalog& cat) { EXPECT_EQ(cat.N_Img(1), "FOTO"); }, 0},
        edit_case{"InstallerAndExecutable", no_change,
                  "key right\ntext INSTALAR\nkey escape\nkey right\ntext JUEGO.EXE\nkey escape\n",
                  [](const catalog& cat) {
                    EXPECT_EQ(cat.N_Install(1), "INSTALAR");
                    // The field takes eight characters: INSTALAR fits exactly, while the ninth of
                    // JUEGO.EXE is refused and makes the one beep expected below.
                    EXPECT_EQ(cat.N_Exe(1), "JUEGO.EX");
                  },
                  1}),
    [](const auto& test) { return std::string(test.param.name); });

// Columns 4 to 6 hold one digit: the old one has to go before a new one is taken.
INSTANTIATE_TEST_SUITE_P(
    Digits, Cells,
    ::testing::Values(
        edit_case{"MethodDigitRefusedUntilBackspace", [](record& r) { r.Alt_Install = 0xC2; },
                  "key end left left left left\ntext 3\nkey escape\n", alt_install_is(0xC2), 1},
        edit_case{"BackspaceDigitEnterChangesTheMethod", [](record& r) { r.Alt_Install = 0xC2; },
                  "key end left left left left\nkey enter backspace\ntext 3\nkey enter\n",
                  alt_install_is(0xC4), 1},
        edit_case{"Digit6IsTheNotInstallableBit", [](record& r) { r.Alt_Install = 0x01; },
                  "key end left left left left\nkey enter backspace\ntext 6\nkey escape\n",
                  alt_install_is(0x08), 0},
        edit_case{"Digit4IsBit4", [](record& r) { r.Alt_Install = 0x01; },
                  "key end left left left left\nkey enter backspace\ntext 4\nkey escape\n",
                  alt_install_is(0x10), 0},
        edit_case{"Digit7LeavesNoMethodBit", [](record& r) { r.Alt_Install = 0x41; },
                  "key end left left left left\nkey enter backspace\ntext 7\nkey escape\n",
                  alt_install_is(0x40), 0},
        edit_case{"NoMethodBitStartsEmptySoADigitLandsAtOnce",
                  [](record& r) { r.Alt_Install = 0x40; },
                  "key end left left left left\ntext 5\nkey escape\n", alt_install_is(0x60), 0},
        edit_case{"NoMethodBitAndEnterChangesNothing", [](record& r) { r.Alt_Install = 0x80; },
                  "key end left left left left\nkey enter enter\n", alt_install_is(0x80), 1},
        edit_case{"MethodCellTakesDigitsOnly", [](record& r) { r.Alt_Install = 0x00; },
                  "key end left left left left\ntext x\nkey escape\n", alt_install_is(0x00), 1},
        edit_case{"ExecutableThreeSets", no_change,
                  "key end left left left\nkey enter backspace\ntext 3\nkey escape\n",
                  typo_is(0x18), 0},
        edit_case{"ExecutableTwoClears", [](record& r) { r.Typo = 0x19; },
                  "key end left left left\nkey enter backspace\ntext 2\nkey escape\n",
                  typo_is(0x11), 0},
        edit_case{"PictureFlagEmptyClears", [](record& r) { r.Typo = 0x19; },
                  "key end left left\nkey enter backspace\nkey escape\n", typo_is(0x18), 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FieldEdit, TheEditedRowIsRedrawnWithTheCursorOnIt) {
  write_catalog("CD_D01.dat", numbered_records(3));
  run_editor("key down\ntext X\nkey escape\n");
  EXPECT_STREQ(Kolmi1.Nombre, "Programa 2X");
  // The rows are 12 pixels apart, so row 2 starts at 98 + 12 = 110. The edited cell is in inverse
  // colours because the cursor is still on it.
  EXPECT_TRUE(area_shows(8, 110, 169, 120, BLANCO, {{8, 110, NEGRO, "Programa 2X"}}));
  // Another cell of the same row, away from the cursor, has to be in normal colours.
  EXPECT_TRUE(area_shows(321, 110, 347, 120, NEGRO, {{321, 110, BLANCO, "NO"}}));
}

// A name read from a file may fill its 27 bytes without a terminator: it is edited within them,
// and the comment that follows it in the record is left as it was.
TEST_F(FieldEdit, ANameWithoutTerminatorIsEditedWithinItsOwnBytes) {
  std::vector<record> records = numbered_records(1);
  records[0].Nombre = std::string(26, 'n');
  std::string bytes = catalog_bytes(records);
  // One byte precedes the name in the record, so the name takes offsets 1 to 27 and its last byte
  // is at 1 + 26.
  bytes[147 + 1 + 26] = 'n';  // the name's last byte, its terminator until now
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the editor opens it.
  std::ofstream("CD_D01.dat", std::ios::binary) << bytes;
  run_editor("key enter\nkey backspace\ntext x\nkey escape\n");
  const catalog cat = read_catalog("CD_D01.dat");
  // The edit starts from 26 characters: backspace leaves 25 and x makes 26. Had all 27 been
  // counted, backspace would leave 26 and x would be refused.
  EXPECT_EQ(cat.Nombre(1), std::string(25, 'n') + "x");
  // Offset 28 is the first byte after the name: 1 + 27.
  EXPECT_EQ(cat.slot(1).substr(28), catalog{bytes}.slot(1).substr(28));
}

TEST_F(FieldEdit, TheMethodCellShowsTheLabelOfTheNewDigit) {
  write_catalog("CD_D01.dat", numbered_records(1));
  // The final Home moves the cursor off the method cell, so its label is checked in normal
  // colours.
  run_editor("key end left left left left\ntext 2\nkey escape\nkey home\n");
  EXPECT_TRUE(area_shows(291, 98, 315, 108, NEGRO, {{291, 98, BLANCO, "Arj"}}));
}

// The line editor on its own, so that the cell can be looked at before the row is redrawn.
class LineInput : public FieldEdit {
 protected:
  // Room for the 26 characters passed as the limit, plus the terminator.
  char text[27] = "Ab";
  // Returns what the line editor returns. The text style set here stays in force afterwards, and
  // the caret test relies on it to measure its text.
  int run(const std::string& script) {
    EXPECT_TRUE(headless::load_script(script));
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    CurrRowKolmi = 3;
    CurrColKolmi = 1;
    // The row is passed counting from zero: row 3 goes in as 2, which puts the text at 98 + 2 * 12
    // = 122, the height the drawing tests look at.
    return InputCadenaG_T4(text, 0, 26, BLANCO, AZUL, 8, 98, CurrRowKolmi - 1);
  }
};

TEST_F(LineInput, DrawsTheCaretInColour4AfterTheFirstChange) {
  EXPECT_EQ(run("text c\nkey escape\n"), 3);
  // Must follow run(), which selects the font that textwidth measures with.
  const int caret_x = 8 + textwidth("Abc");
  EXPECT_TRUE(
      area_shows(8, 122, 169, 132, AZUL, {{8, 122, BLANCO, "Abc"}, {caret_x, 122, 4, CP437("■")}}));
}

TEST_F(LineInput, ShowsNoCaretOnceTheTextIsFull) {
  std::strcpy(text, std::string(25, 'a').c_str());
  run("text b\nkey escape\n");
  // The b is the 26th character, so the text alone is expected, with no caret after it.
  EXPECT_TRUE(area_shows(8, 122, 169, 132, AZUL, {{8, 122, BLANCO, std::string(25, 'a') + "b"}}));
}

// No keyboard types code 255, the non-breaking space; a key read back can still hold it.
TEST_F(LineInput, RefusesCode255) {
  // Pushed back before the script is run, so that it is waiting when the edit starts; run()
  // returns only once the edit is over.
  ungetch(255);
  run("key escape\n");
  EXPECT_STREQ(text, "Ab");
  EXPECT_EQ(beep_count(), 1);
}

// "Ab" and two blanks count as 4 although the buffer is cut back to "Ab", so the result cannot be
// used as the length of the text left behind.
TEST_F(LineInput, ReturnsTheLengthBeforeTrailingBlanksGo) {
  EXPECT_EQ(run("key space space\nkey escape\n"), 4);
  EXPECT_STREQ(text, "Ab");
}

TEST_F(FieldEdit, AQuitRequestWhileTypingKeepsAndWritesTheText) {
  write_catalog("CD_D01.dat", numbered_records(1));
  run_editor("text Nuevo\n");  // the script ends: the user closes the window while typing
  // No key ended this edit, yet the letters must be in the file, appended to the old name.
  EXPECT_EQ(read_catalog("CD_D01.dat").Nombre(1), "Programa 1Nuevo");
  // The catalog is closed as well, so the quit request ended the main loop and not just the edit.
  EXPECT_EQ(Kolmi, nullptr);
}

}  // namespace
