// The layout definition files: the character rules of the scanner, the button definition file
// loaded into the tables, its refusals, the listing, and the static definition file drawn by
// group.
#include "LIBS/MAKE_BOT/layout_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "LIBS/MAKE_BOT/layout_scan.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "machine/graphics/screen.h"
#include "layout/layout_tables.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/toolkit_support.h"

namespace {

using test_support::scratch_folder;
using toolkit_test::expect_same_button;

// An unnamed file holding `bytes`, positioned at its start.
struct memory_file {
  // std::tmpfile opens in binary update mode, so "\r\n" reaches the scanner byte for byte. The C
  // library also requires a reposition such as this rewind between writing to the stream and
  // reading from it.
  explicit memory_file(const std::string& bytes) : file(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  ~memory_file() { std::fclose(file); }
  FILE* file;
};

// Flattens the global table in sequence order, taking P_Sec(k) as the index of the first button of
// sequence k, counted from 0. With counts {0, 2, 0} the result is the two buttons of the middle
// sequence; with Secuencias at 0 it is empty.
std::vector<Make_Boton> loaded_buttons() {
  std::vector<Make_Boton> buttons;
  for (int k = 0; k < Secuencias; ++k)
    for (int i = 0; i < n_Botones_Secuencia[k]; ++i) buttons.push_back(Botones[P_Sec(k) + i]);
  return buttons;
}

std::vector<int> loaded_counts() {
  return std::vector<int>(n_Botones_Secuencia, n_Botones_Secuencia + Secuencias);
}

// The result stays in the global tables. Callers load one case after another with no release in
// between, so they rely on lee_objeto to drop the earlier table.
int load(const std::string& bytes) {
  memory_file in(bytes);
  return lee_objeto(in.file);
}

// Arguments go Up, Left, Down, Right, whereas a file record gives Left, Up, Right, Down:
// "$575,30,635,90" is descriptor(30, 575, 90, 635). The lambdas narrow explicitly because brace
// initialisation rejects an implicit conversion from an int variable to a smaller type.
Make_Boton descriptor(int up, int left, int down, int right, int cdf, int cb1, int cb2, int ab,
                      int pb, int isc, int sc) {
  auto word = [](int v) { return static_cast<int16_t>(v); };
  auto byte = [](int v) { return static_cast<unsigned char>(v); };
  return {word(up),  word(left), word(down), word(right), byte(cdf), byte(cb1),
          byte(cb2), byte(ab),   byte(pb),   byte(isc),   byte(sc)};
}

class ButtonFile : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
  // Runs even when an ASSERT ends a test early, so a limit set with memory_fail_after is lifted
  // and the global table released before the next test.
  void TearDown() override {
    memory_fail_after(-1);
    Libera_Memoria();
  }
};

}  // namespace

// --- The scanner ------------------------------------------------------------------------------

TEST(LayoutScanner, NumericFieldsAccumulateDigitsAndStopAtTheirTerminator) {
  struct field_case {
    const char* bytes;
    // False makes a comma mere noise: "1,2\n" then reads as 12 instead of stopping at 1.
    bool comma_ends;
    int value;
    // A '-' is reported apart and does not negate the value: " - 7," gives 7 with minus set. The
    // negative values below come from the wrap, as in 40000 - 65536 = -25536.
    bool minus;
    field_end end;
    int next;  // the character read after the field
  };
  const field_case cases[] = {
      {"575,30", true, 575, false, field_end::comma, '3'},
      {"1a2 b3\nX", true, 123, false, field_end::line_end, 'X'},
      {"42", true, 42, false, field_end::end_of_file, EOF},
      {",9", true, 0, false, field_end::comma, '9'},
      {" - 7,", true, 7, true, field_end::comma, EOF},
      {"40000,", true, -25536, false, field_end::comma, EOF},  // 16-bit wrap
      {"65535\n", true, -1, false, field_end::line_end, EOF},
      {"1,2\n3", false, 12, false, field_end::line_end, '3'},  // the count of sequences
      {"12\r\nX", true, 12, false, field_end::line_end, 'X'},
      {"1\r2,", true, 12, false, field_end::comma, EOF},  // a lone carriage return is skipped
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    memory_file in(c.bytes);
    layout_scanner scanner(in.file);
    const numeric_field field = read_numeric_field(scanner, c.comma_ends);
    EXPECT_EQ(field.value, c.value);
    EXPECT_EQ(field.minus, c.minus);
    EXPECT_EQ(field.end, c.end);
    // Reading on shows that the field consumed its terminator and nothing more: past "575," comes
    // '3', past "12\r\n" comes 'X'.
    EXPECT_EQ(scanner.next(), c.next);
  }
}

// The first character is dropped whatever it is, and the rest is kept as it stands: three spaces
// before "S A L I R" leave two. Of 160 letters 150 are taken, and the next read gives the 151st.
TEST(LayoutScanner, TextFieldsSkipOneSeparatorAndStopAtTheirTerminatorOr150Characters) {
  const std::string long_text(160, 'A');
  struct text_case {
    std::string bytes;
    std::string text;
    int next;
  };
  const text_case cases[] = {
      {" Hola\nX", "Hola", 'X'},
      {"   S A L I R\n", "  S A L I R", EOF},
      {"xdos,tres", "dos", 't'},
      {"\nnext line\n", "next line", EOF},  // a line end as the separator
      {" ", "", EOF},
      {"", "", EOF},
      {" " + long_text + "\n", long_text.substr(0, 150), 'A'},
      {" F\xD6SICO\n", "F\xD6SICO", EOF},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    memory_file in(c.bytes);
    layout_scanner scanner(in.file);
    EXPECT_EQ(read_text_field(scanner), c.text);
    EXPECT_EQ(scanner.next(), c.next);
  }
}

TEST(LayoutScanner, CountsLinesAcrossBothKindsOfLineEnd) {
  memory_file in("a\nb\r\nc\n");
  layout_scanner scanner(in.file);
  std::vector<std::pair<int, int>> seen;
  for (int c = scanner.next(); c != EOF; c = scanner.next()) seen.push_back({c, scanner.line()});
  const std::vector<std::pair<int, int>> want = {{'a', 1},  {'\n', 1}, {'b', 2},
                                                 {'\n', 2}, {'c', 3},  {'\n', 3}};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(scanner.ended());
  EXPECT_EQ(scanner.next(), EOF);
}

// --- The button definition file ---------------------------------------------------------------

TEST_F(ButtonFile, TheExampleRecordIsTheEditorsFirstButton) {
  // '#' gives the number of sequences, "!1,1" makes room for one button in sequence 1, and '$'
  // fills that room. The result must match the first entry of layout_button_table() field by
  // field.
  ASSERT_EQ(load("#1\n!1,1\n$575,30,635,90,253,255,254,5,1,0,17\n"), LAYOUT_FILE_DONE);
  ASSERT_EQ(Secuencias, 1);
  ASSERT_EQ(loaded_counts(), std::vector<int>{1});
  expect_same_button(Botones[0], layout_button_table()[0], "button 1");
  EXPECT_EQ(memoria_asignada, 1);
}

TEST_F(ButtonFile, RecordsAreFoundWhereverTheirMarkersStand) {
  const Make_Boton a = descriptor(30, 575, 90, 635, 253, 255, 254, 5, 1, 0, 17);
  const Make_Boton b = descriptor(2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 11);
  struct file_case {
    const char* name;
    std::string bytes;
    // One count per sequence, also for those with no '!' record: "#3" with "!1,0" and "!2,2" gives
    // {0, 2, 0}.
    std::vector<int> counts;
    std::vector<Make_Boton> buttons;
  };
  // After "635," the line end closes an empty field, so Down is 0, the later values move one place
  // on, and 17 is left over as text without a marker. Bytes are taken modulo 256: 509 gives 253,
  // 256 gives 0 and 273 gives 17. A '-' anywhere in Down stores -1 whatever the digits, so "-1",
  // "1-" and "-0" agree.
  const file_case cases[] = {
      {"lines without a marker and blank lines are skipped",
       "Botones del editor\n\n   \n#1\nuna linea\n\n!1,1\n\n$575,30,635,90,253,255,254,5,1,0,17\n",
       {1},
       {a}},
      {"a comment hides the markers on its line",
       "* #9 !1,5 $1,2,3\n#1\n!1,1 * not a comment, the rest of the field\n"
       "$575,30,635,90,253,255,254,5,1,0,17 * trailing words\n",
       {1},
       {a}},
      {"a record spread over lines reads as on one: the line end takes the comma's place",
       "#1\n!1\n1\n$575,30,635\n90,253,255\n254,5,1,0,17\n",
       {1},
       {a}},
      {"a comma before a line end leaves the field after it empty",
       "#1\n!1,1\n$575,30,635,\n90,253,255,254,5,1,0,17\n",
       {1},
       {descriptor(30, 575, 0, 635, 90, 253, 255, 254, 5, 1, 0)}},
      {"markers in the middle of a line, no line end at the end of the file",
       "sequences:#2\nfirst: !1,1\nthen: !2,1\nbuttons: $575,30,635,90,253,255,254,5,1,0,17\n"
       "   $1,2,3,4,5,6,7,8,9,10,11",
       {1, 1},
       {a, b}},
      {"fields carry noise, and bytes keep their low 8 bits",
       "#1\n!1,1\n$x575,y30,635px,90 ,509,255,254,5,1,256,273\n",
       {1},
       {descriptor(30, 575, 90, 635, 253, 255, 254, 5, 1, 0, 17)}},
      {"a '-' in Down makes the button circular",
       "#1\n!1,3\n$320,240,50,-1,253,255,254,3,0,0,0\n$10,10,5,1-,1,1,1,1,1,0,0\n"
       "$10,10,5,-0,1,1,1,1,1,0,0\n",
       {3},
       {descriptor(240, 320, -1, 50, 253, 255, 254, 3, 0, 0, 0),
        descriptor(10, 10, -1, 5, 1, 1, 1, 1, 1, 0, 0),
        descriptor(10, 10, -1, 5, 1, 1, 1, 1, 1, 0, 0)}},
      {"DOS line ends", "#1\r\n!1,1\r\n$575,30,635,90,253,255,254,5,1,0,17\r\n", {1}, {a}},
      {"a record cut by the end of the file takes 0 for the rest",
       "#1\n!1,1\n$575,30,635",
       {1},
       {descriptor(30, 575, 0, 635, 0, 0, 0, 0, 0, 0, 0)}},
      {"sequences with no buttons, and room left unfilled stays zero",
       "#3\n!1,0\n!2,2\n$575,30,635,90,253,255,254,5,1,0,17\n",
       {0, 2, 0},
       {a, Make_Boton{}}},
      {"an empty file", "", {}, {}},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(c.bytes), LAYOUT_FILE_DONE);
    EXPECT_EQ(loaded_counts(), c.counts);
    const std::vector<Make_Boton> got = loaded_buttons();
    ASSERT_EQ(got.size(), c.buttons.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      expect_same_button(got[i], c.buttons[i], "button " + std::to_string(i));
  }
}

// A refusal stops the load without undoing it: what was read before the offending record stays in
// the tables, and last_layout_file_fault() gives that record's line and a reason.
TEST_F(ButtonFile, AFileThatBreaksItsRulesIsRefusedAtTheOffendingRecord) {
  struct refusal_case {
    const char* name;
    std::string bytes;
    int line;
    std::vector<int> counts_kept;
    bool keeps_first_button;
  };
  const Make_Boton first = descriptor(2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 11);
  // Numbers wrap to 16 bits before they are judged, so 40000 becomes -25536 and is refused as
  // negative. The total counts too: 30000 + 3000 = 33000 exceeds 32767, so sequence 2 stays at 0
  // while sequence 1 keeps its 30000 slots.
  const refusal_case cases[] = {
      {"'!' before '#'", "* no count\n!1,1\n#1\n", 2, {}, false},
      {"'!' for sequence 0", "#2\n!0,1\n", 2, {0, 0}, false},
      {"'!' beyond the last sequence",
       "#2\n!1,1\n$1,2,3,4,5,6,7,8,9,10,11\n!3,4\n",
       4,
       {1, 0},
       true},
      {"'$' beyond the room made",
       "#1\n!1,1\n$1,2,3,4,5,6,7,8,9,10,11\n$1,2,3,4,5,6,7,8,9,10,11\n",
       4,
       {1},
       true},
      {"'$' before any room", "#1\n$1,2,3,4,5,6,7,8,9,10,11\n!1,1\n", 2, {0}, false},
      {"'$' with no '#' at all", "$1,2,3,4,5,6,7,8,9,10,11\n", 1, {}, false},
      {"a second '#'", "#1\n!1,1\n#2\n", 3, {1}, false},
      {"a count of sequences that wraps negative", "#40000\n", 1, {}, false},
      {"a count of buttons that wraps negative", "#1\n!1,40000\n", 2, {0}, false},
      {"room beyond 32767 buttons", "#2\n!1,30000\n!2,3000\n", 3, {30000, 0}, false},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(c.bytes), LAYOUT_FILE_INVALID);
    EXPECT_EQ(last_layout_file_fault().line, c.line);
    EXPECT_FALSE(last_layout_file_fault().reason.empty());
    EXPECT_EQ(memoria_asignada, 1) << "what was read stays for the exit handler";
    EXPECT_EQ(loaded_counts(), c.counts_kept);
    // Every button the counts promise lies inside the table (the sanitizers see to the reads).
    const std::vector<Make_Boton> kept = loaded_buttons();
    if (c.keeps_first_button) expect_same_button(kept.at(0), first, "the button read before");
  }
}

TEST_F(ButtonFile, RunningOutOfMemoryKeepsWhatWasReadForTheExitHandler) {
  const std::string file =
      "#2\n!1,1\n$575,30,635,90,253,255,254,5,1,0,17\n!2,3\n$1,2,3,4,5,6,7,8,9,10,11\n";
  struct memory_case {
    // memory_fail_after(n) lets n requests succeed and refuses the next. The loader asks for the
    // first descriptor, the counts, then the room of sequences 1 and 2, so n picks the step that
    // fails.
    int requests_granted;
    unsigned char allocated;
    // On a shortage Secuencias ends at the sequence whose room was refused, itself with 0 buttons:
    // with two requests granted it is 1, although the file says "#2".
    int16_t sequences;
    std::vector<int> counts;
    bool prints_notice;
  };
  const memory_case cases[] = {
      {0, 0, 0, {}, false},      // the first descriptor
      {1, 1, 0, {}, true},       // the counts of the '#' record
      {2, 1, 1, {0}, false},     // the room of sequence 1
      {3, 1, 2, {1, 0}, false},  // the room of sequence 2
  };
  for (const memory_case& c : cases) {
    SCOPED_TRACE("requests granted: " + std::to_string(c.requests_granted));
    headless::reset();
    memory_fail_after(c.requests_granted);
    EXPECT_EQ(load(file), LAYOUT_FILE_NO_MEMORY);
    memory_fail_after(-1);
    EXPECT_EQ(memoria_asignada, c.allocated);
    EXPECT_EQ(Secuencias, c.sequences);
    // With the first descriptor refused there is no table, so the counts and buttons are not
    // looked at.
    if (c.allocated == 1) {
      EXPECT_EQ(loaded_counts(), c.counts);
      const std::vector<Make_Boton> kept = loaded_buttons();
      if (!kept.empty()) expect_same_button(kept[0], layout_button_table()[0], "kept");
    }
    EXPECT_EQ(headless::console_bytes(),
              c.prints_notice ? "\nNo Hay suficiente Memoria, ni para un Boton\n\n" : "");
    Libera_Memoria();
    EXPECT_EQ(memoria_asignada, 0);
  }
}

// The current table is released first, then the file is opened and read, so a failed open leaves
// no table rather than the previous one.
TEST_F(ButtonFile, LoadingByNameReplacesTheTableOrSaysTheFileCannotBeRead) {
  const scratch_folder folder;
  std::string first = folder.write("first.txt", "#1\n!1,2\n$1,2,3,4,5,6,7,8,9,10,11\n");
  std::string second =
      folder.write("second.txt", "#1\n!1,1\n$575,30,635,90,253,255,254,5,1,0,17\n");
  ASSERT_EQ(carga_botones(first.data()), LAYOUT_FILE_DONE);
  EXPECT_EQ(loaded_counts(), std::vector<int>{2});
  ASSERT_EQ(carga_botones(second.data()), LAYOUT_FILE_DONE);
  EXPECT_EQ(loaded_counts(), std::vector<int>{1});
  expect_same_button(Botones[0], layout_button_table()[0], "the second file's button");

  std::string missing = folder.path("missing.txt");
  EXPECT_EQ(carga_botones(missing.data()), LAYOUT_FILE_NOT_OPENED);
  EXPECT_EQ(memoria_asignada, 0) << "the earlier table is released before the file is opened";
  EXPECT_EQ(Secuencias, 0);

  ASSERT_EQ(carga_botones(second.data()), LAYOUT_FILE_DONE);
  std::string a_folder = folder.path("");
  // On POSIX systems fopen can open a folder for reading and the error shows at the first read. A
  // loader that took that for the end of the file would report an empty file, which is
  // LAYOUT_FILE_DONE with no sequences.
  EXPECT_EQ(carga_botones(a_folder.data()), LAYOUT_FILE_NOT_OPENED) << "not an empty table";
  EXPECT_EQ(Secuencias, 0);
}

TEST(ButtonFileExit, TheLoaderRegistersTheReleaseOfTheTablesAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, nothing registered yet
  const scratch_folder folder;
  std::string file = folder.write("b.txt", "#1\n!1,1\n$1,2,3,4,5,6,7,8,9,10,11\n");
  // The handler registered first runs last and ends the process through _Exit with a status of its
  // own, replacing the 0 of std::exit: 3 when the tables are already released, 4 when they are
  // not. The second load checks that loading again does not upset the release.
  EXPECT_EXIT(
      {
        // Registered before the loader's handler, so it runs after it.
        std::atexit([] { std::_Exit(memoria_asignada == 0 ? 3 : 4); });
        carga_botones(file.data());
        carga_botones(file.data());
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST_F(ButtonFile, TheListingShowsEveryButtonSequenceBySequence) {
  ASSERT_EQ(load("#2\n!1,2\n!2,1\n"
                 "$575,30,635,90,253,255,254,5,1,0,17\n"
                 "$515,30,575,90,253,255,254,5,1,65,0\n"
                 "$320,240,50,-,1,2,3,4,5,255,120\n"),
            LAYOUT_FILE_DONE);
  despliega_datos();
  // Sequences and buttons are numbered from 0 here, although the file counts sequences from 1. Isc
  // and Sc are printed as three digits apiece and run together, so 65 and 0 give 065000. The
  // circular button's Down of -1 follows its dash, hence "50--1".
  EXPECT_EQ(headless::console_bytes(),
            "!0,00 U/L/R/D: 30-575-635-90, C: 253-255-254 Ab/Pb 5-1, Isc-Sc 000017\n"
            "!0,01 U/L/R/D: 30-515-575-90, C: 253-255-254 Ab/Pb 5-1, Isc-Sc 065000\n"
            "!1,00 U/L/R/D: 240-320-50--1, C: 1-2-3 Ab/Pb 4-5, Isc-Sc 255120\n");
}

TEST_F(ButtonFile, TheListingOfNoTableIsEmpty) {
  despliega_datos();
  EXPECT_EQ(headless::console_bytes(), "");
}

// --- The static definition file ---------------------------------------------------------------

namespace {

using screen_pixels = std::vector<uint8_t>;

// initgraph restores the default drawing state, so colours and text styles of one drawing do not
// reach the next. ASSERT_EQ needs a void function and returns from this one alone; the caller goes
// on after a failure.
void start_screen() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}

screen_pixels pixels() {
  const uint8_t* first = &video_memory().pixels[0][0];
  return screen_pixels(first, first + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// Returns a copy of a freshly started screen, so two results stay comparable although the second
// call wipes the first drawing.
template <typename Drawing>
screen_pixels screen_after(Drawing draw) {
  start_screen();
  draw();
  return pixels();
}

std::size_t differing_pixels(const screen_pixels& a, const screen_pixels& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Size stands before direction, as in the file's '|' records, while settextstyle takes direction
// first. outtextxy draws with the current colour and style, so both are set before it.
void text_at(int x, int y, int font, int size, int direction, int colour, const char* text) {
  setcolor(colour);
  settextstyle(font, direction, size);
  outtextxy(x, y, text);
}

// A '&' record stops after Pb, so Isc and Sc are 0 here: "&100,100,200,150,253,255,254,2,1" is
// panel_a.
const Make_Boton panel_a = descriptor(100, 100, 150, 200, 253, 255, 254, 2, 1, 0, 0);
const Make_Boton panel_b = descriptor(300, 300, 350, 400, 250, 255, 254, 3, 2, 0, 0);
const Make_Boton before_groups = descriptor(10, 10, 50, 50, 250, 255, 254, 2, 1, 0, 0);

}  // namespace

TEST(StaticFile, DrawsTheRecordsOfTheChosenGroupOnly) {
  const scratch_folder folder;
  // The literals break after "\xAD" because a hex escape takes in the hex digits that follow it;
  // "\xAD1" would be one out-of-range character. The byte and its number open a group, which lasts
  // until the next marker.
  std::string file = folder.write("static.txt",
                                  "* before any group marker the group is -1\n"
                                  "&10,10,50,50,250,255,254,2,1\n"
                                  "\xAD"
                                  "1\n"
                                  "&100,100,200,150,253,255,254,2,1\n"
                                  "|110,110,2,4,0,240, Hola\n"
                                  "\xAD"
                                  "2\n"
                                  "&300,300,400,350,250,255,254,3,2\n"
                                  "|200,100,2,6,1,241, Vertical\n");
  struct group_case {
    int group;
    // A plain function pointer accepts just lambdas that capture nothing, which is why the panels
    // are constants at namespace scope.
    void (*expected)();
  };
  // A '|' record gives x, y, font, size, direction, colour and text: "110,110,2,4,0,240, Hola" is
  // SMALL_FONT (2) at size 4 in HORIZ_DIR (0). Group 3 has no records, and the call still succeeds
  // with a blank screen.
  const group_case cases[] = {
      {-1, [] { Imprime_Boton(1, before_groups); }},
      {1,
       [] {
         Imprime_Boton(1, panel_a);
         text_at(110, 110, SMALL_FONT, 4, HORIZ_DIR, 240, "Hola");
       }},
      {2,
       [] {
         Imprime_Boton(1, panel_b);
         text_at(200, 100, SMALL_FONT, 6, VERT_DIR, 241, "Vertical");
       }},
      {3, [] {}},
  };
  const screen_pixels blank = screen_after([] {});
  for (const group_case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group));
    const screen_pixels want = screen_after(c.expected);
    const screen_pixels got =
        screen_after([&] { EXPECT_EQ(Imprime_Estaticos(c.group, file.data()), LAYOUT_FILE_DONE); });
    EXPECT_EQ(differing_pixels(got, want), 0u);
    // Two blank screens would also compare equal, so a group that has records must differ from the
    // blank one.
    if (c.group != 3) {
      EXPECT_NE(differing_pixels(got, blank), 0u) << "the group draws something";
    }
  }
}

TEST(StaticFile, ScansRecordsAsTheCharacterRulesSay) {
  const std::string long_text(150, 'I');
  struct scan_case {
    const char* name;
    std::string bytes;
    int group;
    void (*expected)();
  };
  // In a group not drawn the text is not taken as a field, so the scanner meets the marker inside
  // it: "\xAD" "2," opens group 2, and the panel belongs to it. With group 1 drawn, the same bytes
  // are text up to the comma and the panel stays in group 1. In the cut text, the separator and
  // 150 letters are consumed, so '&' is the next character and starts a record in mid-line.
  const scan_case cases[] = {
      {"a group marker inside the text of a group not drawn starts a group",
       "\xAD"
       "1\n|10,10,2,4,0,255, x\xAD"
       "2,\n&100,100,200,150,253,255,254,2,1\n",
       2, [] { Imprime_Boton(1, panel_a); }},
      {"the same text in the group drawn is only text",
       "\xAD"
       "1\n|10,10,2,4,0,255, x\xAD"
       "2,\n&100,100,200,150,253,255,254,2,1\n",
       1,
       [] {
         text_at(10, 10, SMALL_FONT, 4, HORIZ_DIR, 255,
                 "x\xAD"
                 "2");
         Imprime_Boton(1, panel_a);
       }},
      {"one space and a word: the word alone",
       "\xAD"
       "1\n|10,10,2,5,0,255, Hola\n",
       1, [] { text_at(10, 10, SMALL_FONT, 5, HORIZ_DIR, 255, "Hola"); }},
      {"a '-' in the bevel field leaves the face as it was",
       "\xAD"
       "1\n&100,100,200,150,253,255,254,-2,1\n",
       1, [] { Imprime_Boton(0, panel_a); }},
      {"a '-' in Down draws a circle",
       "\xAD"
       "1\n&320,240,40,-,250,255,254,3,0\n",
       1, [] { Imprime_Boton(1, descriptor(240, 320, -1, 40, 250, 255, 254, 3, 0, 0, 0)); }},
      {"a record spread over lines, DOS line ends, noise around the markers",
       "panels:\r\n\xAD"
       "1\r\nhere &100,100\r\n200,150,253,255,254,2,1\r\n\r\n",
       1, [] { Imprime_Boton(1, panel_a); }},
      {"a text cut at 150 characters leaves the rest of its line to the scanner",
       "\xAD"
       "1\n|0,200,2,4,0,255, " +
           long_text + "&100,100,200,150,253,255,254,2,1\n",
       1,
       [] {
         text_at(0, 200, SMALL_FONT, 4, HORIZ_DIR, 255, std::string(150, 'I').c_str());
         Imprime_Boton(1, panel_a);
       }},
      {"a comment hides the records on its line",
       "\xAD"
       "1\n* &300,300,400,350,250,255,254,3,2\n&100,100,200,150,253,255,254,2,1\n",
       1, [] { Imprime_Boton(1, panel_a); }},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_folder folder;
    std::string file = folder.write("static.txt", c.bytes);
    const screen_pixels want = screen_after(c.expected);
    const screen_pixels got =
        screen_after([&] { EXPECT_EQ(Imprime_Estaticos(c.group, file.data()), LAYOUT_FILE_DONE); });
    EXPECT_EQ(differing_pixels(got, want), 0u);
  }
  // The unfilled face really is left alone: a face drawn first survives.
  const scratch_folder folder;
  std::string file = folder.write("frame.txt",
                                  "\xAD"
                                  "1\n&100,100,200,150,253,255,254,-2,1\n");
  start_screen();
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 479);
  ASSERT_EQ(Imprime_Estaticos(1, file.data()), LAYOUT_FILE_DONE);
  // The centre of the panel, (100 + 200) / 2 by (100 + 150) / 2, keeps the 7 painted before, while
  // the corner at (100, 100) shows that the outline was still drawn.
  EXPECT_EQ(getpixel(150, 125), 7u);
  EXPECT_EQ(getpixel(100, 100), NEGRO);
}

TEST(StaticFile, AFileThatCannotBeReadIsReported) {
  const scratch_folder folder;
  start_screen();
  for (std::string unreadable : {folder.path("missing.txt"), folder.path("")}) {
    SCOPED_TRACE(unreadable);
    EXPECT_EQ(Imprime_Estaticos(1, unreadable.data()), LAYOUT_FILE_NOT_OPENED);
  }
}
