// The kolmi-layout tool: its command line, the listing and the drawing of definition files, and
// the export of the editor's own layout, read back by the readers and compared with the layout.
#include "tools/kolmi_layout/kolmi_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "LIBS/MAKE_BOT/layout_files.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"
#include "layout/layout_tables.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/toolkit_support.h"
#include "tools/kolmi_layout/interface_palette.h"
#include "tools/kolmi_layout/layout_export.h"

namespace {

using test_support::scratch_folder;
using toolkit_test::expect_same_button;

namespace fs = std::filesystem;

// Gathers what one call of the tool leaves behind, so that a test can check the exit status and
// both output streams together.
struct run_result {
  int status;
  std::string out;  // what the program printed, as its own bytes
  std::string err;
};

// Calls the tool's main function inside the test process. The arguments are taken by value because
// argv needs writable characters, and the pointers stay good since the vector does not change once
// they are collected.
run_result run(std::vector<std::string> args) {
  args.insert(args.begin(), "kolmi-layout");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // Each call starts from a reset headless display, so nothing drawn by an earlier command can end
  // up in this one's picture.
  headless::reset();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = kolmi_layout_main(static_cast<int>(argv.size()), argv.data());
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Runs after every call, since commands share the toolkit's global tables with the tests of this
  // file.
  Libera_Memoria();
  return {status, out, err};
}

// Reads in binary mode so that bytes are compared as they stand. A file that cannot be opened
// gives an empty string, which fails the searches for text in it.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The parts are plain ints so that a value outside 0 to 255 can mark a picture of the wrong size.
struct rgb {
  int r, g, b;
  bool operator==(const rgb&) const = default;
};

// The pixel at (x, y) of an RGB or RGBA PNG file the size of the screen.
rgb png_pixel(const std::string& path, int x, int y) {
  const test_support::picture drawn = test_support::read_png(path);
  // A picture of another width gives -2 in each part, which equals no real colour, so the
  // comparison in the test fails instead of reading a wrong place.
  if (drawn.width != SCREEN_WIDTH) return {-2, -2, -2};
  const auto [r, g, b] = drawn.at(x, y);
  return {r, g, b};
}

// How the display shows a 6-bit DAC value.
int shown(int six_bits) {
  // Scales 0..63 to 0..255, the 31 rounding to the nearest value: 63 gives 255, and 10 gives (2550
  // + 31) / 63 = 40.
  return (six_bits * 255 + 31) / 63;
}

rgb shown_entry(const dac_table& dac, int index) {
  // The table is flat, with red, green and blue in turn, so entry 253 starts at 759.
  const auto at = static_cast<std::size_t>(index * 3);
  return {shown(dac[at]), shown(dac[at + 1]), shown(dac[at + 2])};
}

// A 2 x 1 icon file whose palette gives entry 253 the colour (40, 80, 120).
std::string tiny_icon_file() {
  // The bytes follow the PCX format: a 128-byte header, run-length coded pixels, a marker byte 12
  // and 768 bytes of palette.
  std::string file(128, '\0');
  file[0] = 10;
  file[8] = 1;         // Xmax 1, so two pixels a row; Ymax 0, one row
  // The two top bits of 0xC2 mark a run and the low six give its length, 2; the next byte is the
  // colour. That fills the single row, so the marker must come next.
  file += "\xC2\x05";  // a run of two pixels
  file += '\x0C';
  std::string palette(768, '\0');
  palette[253 * 3] = 40;
  palette[253 * 3 + 1] = 80;
  palette[253 * 3 + 2] = 120;
  return file + palette;
}

// Returns nothing because ASSERT_EQ needs a void function. A failure here ends this helper only,
// not the test that called it.
void start_screen() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}

using screen_pixels = std::vector<uint8_t>;
// Returns a copy of the whole screen, so a picture taken earlier stays unchanged when the screen
// is started again and drawn anew.
screen_pixels pixels() {
  const uint8_t* first = &video_memory().pixels[0][0];
  return screen_pixels(first, first + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// Goes by the length of the first picture, so the second must be at least as long; both come from
// pixels(), which gives one size.
std::size_t differing_pixels(const screen_pixels& a, const screen_pixels& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST(KolmiLayoutCommandLine, HelpDescribesEveryCommandAndTheExitStatuses) {
  const struct {
    std::vector<std::string> args;
    std::vector<const char*> parts;
  } helps[] = {
      {{"--help"},
       {"Usage: kolmi-layout [OPTIONS] SUBCOMMAND", "dump", "draw", "export", "Exit status:\n",
        "  3  the static file has no group of that number"}},
      {{"draw", "--help"},
       {"Usage: kolmi-layout draw [OPTIONS] STATIC.txt GROUP OUT.png", "--palette ICONFILE"}},
      {{"--version"}, {"kolmi-layout 1.0\n"}},
  };
  // Only chosen pieces of each help text are looked for, so its other wording may change freely.
  // Help is an answer, not an error: status 0 and nothing on standard error.
  for (const auto& help : helps) {
    const run_result r = run(help.args);
    EXPECT_EQ(r.status, 0);
    for (const char* part : help.parts) EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.err, "");
  }
}

// Covers a missing or unknown command, too few or too many arguments, and a group that is no
// number or too large. Each must end with status 2, a message that points to --help, and nothing
// on standard output.
TEST(KolmiLayoutCommandLine, ACommandLineItCannotFollowIsAUsageError) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"frob"},
      {"dump"},
      {"dump", "a.txt", "b.txt"},
      {"draw", "static.txt", "1"},
      {"draw", "static.txt", "uno", "out.png"},
      {"draw", "static.txt", "40000", "out.png"},
      {"draw", "--palette"},
      {"export"},
  };
  for (const auto& args : wrong) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const run_result r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("kolmi-layout: "), std::string::npos);
    EXPECT_NE(r.err.find("--help"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
}

TEST(KolmiLayoutDump, ListsTheButtonsOrReportsTheReadersRefusal) {
  const scratch_folder folder;
  // The file gives left, top, right, bottom, while the listing prints top, left, right, bottom, so
  // 575,30,635,90 comes out as 30-575-635-90. The last two numbers, 0 and 17, are printed with
  // three digits each, joined as 000017.
  const std::string good =
      folder.write("good.txt", "#1\n!1,1\n$575,30,635,90,253,255,254,5,1,0,17\n");
  const run_result listed = run({"dump", good});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "!0,00 U/L/R/D: 30-575-635-90, C: 253-255-254 Ab/Pb 5-1, Isc-Sc 000017\n");
  EXPECT_EQ(listed.err, "");

  const std::string bad = folder.write("bad.txt", "#1\n!1,1\n$1,2,3,4,5,6,7,8,9,10,11\n\n!2,1\n");
  const run_result refused = run({"dump", bad});
  EXPECT_EQ(refused.status, LAYOUT_FILE_INVALID);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(bad + ":5: a '!' record for sequence 2, outside 1..1"),
            std::string::npos)
      << refused.err;

  const run_result missing = run({"dump", folder.path("missing.txt")});
  EXPECT_EQ(missing.status, LAYOUT_FILE_NOT_OPENED);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos);
}

TEST(KolmiLayoutDraw, WritesTheGroupWithTheChosenPalette) {
  const scratch_folder folder;
  // The group mark 0xAD stands in a literal of its own, because the digit behind it would
  // otherwise be read as part of the hexadecimal escape.
  const std::string statics = folder.write("static.txt",
                                           "\xAD"
                                           "1\n&100,100,200,150,253,255,254,2,1\n"
                                           "\xAD"
                                           "2\n&300,300,400,350,250,255,254,2,1\n");
  const std::string icons = folder.write("Kolmi2.IMG", tiny_icon_file());
  const dac_table built_in = built_in_interface_palette();

  const run_result drawn = run({"draw", statics, "1", folder.path("one.png")});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // (150, 125) is the middle of the box of group 1 and shows its fill colour 253, while its corner
  // shows the black edge. The middle of the box of group 2 must stay black.
  EXPECT_EQ(png_pixel(folder.path("one.png"), 150, 125), shown_entry(built_in, 253));
  EXPECT_EQ(png_pixel(folder.path("one.png"), 100, 100), shown_entry(built_in, NEGRO));
  EXPECT_EQ(png_pixel(folder.path("one.png"), 350, 325), (rgb{0, 0, 0})) << "group 2 not drawn";

  const run_result from_icons =
      run({"draw", "--palette", icons, statics, "1", folder.path("icons.png")});
  ASSERT_EQ(from_icons.status, 0) << from_icons.err;
  // The icon file's 40, 80, 120 are divided by 4 to fit the 6-bit range, giving 10, 20, 30, and
  // are then scaled back up for the picture.
  EXPECT_EQ(png_pixel(folder.path("icons.png"), 150, 125), (rgb{shown(10), shown(20), shown(30)}));
}

TEST(KolmiLayoutDraw, ReportsWhatItCannotReadOrWrite) {
  const scratch_folder folder;
  const std::string statics = folder.write("static.txt",
                                           "\xAD"
                                           "1\n&1,1,20,20,253,255,254,2,1\n");
  const std::string not_icons = folder.write("notes.txt", "hello");
  struct failure_case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Each row breaks one thing and leaves the rest in order, so status and message can be traced to
  // a single cause: the static file, the output path, the palette file or the group number.
  const failure_case cases[] = {
      {{"draw", folder.path("missing.txt"), "1", folder.path("a.png")}, 6, "cannot be opened"},
      {{"draw", statics, "1", folder.path("no/such/folder/a.png")}, 1, "cannot be written"},
      {{"draw", "--palette", folder.path("none.IMG"), statics, "1", folder.path("a.png")},
       1,
       "cannot open the icon file"},
      {{"draw", "--palette", not_icons, statics, "1", folder.path("a.png")},
       1,
       "is not an icon file"},
      {{"draw", statics, "7", folder.path("seven.png")}, 3, "static.txt: no group 7"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // A group that does not exist must not leave an empty picture behind.
  EXPECT_FALSE(fs::exists(folder.path("seven.png")));
}

TEST(KolmiLayoutIconPalette, ReadsThePaletteAfterTheLastDecodedPixel) {
  const scratch_folder folder;
  std::string error;
  // Trailing bytes after the palette must not move it: it is found by decoding, not from the end.
  const auto dac = icon_file_palette(folder.write("k.IMG", tiny_icon_file() + "trailing"), &error);
  ASSERT_TRUE(dac.has_value()) << error;
  // Entry 253 holds 40, 80, 120 in the file and a quarter of each in the table. Counting back 768
  // bytes from the end would be off by the 8 bytes of trailing text.
  EXPECT_EQ((*dac)[253 * 3], 10);
  EXPECT_EQ((*dac)[253 * 3 + 1], 20);
  EXPECT_EQ((*dac)[253 * 3 + 2], 30);
  for (int i = 0; i < 240 * 3; ++i) ASSERT_EQ((*dac)[static_cast<std::size_t>(i)], 0) << i;

  // A short file reads 255 past its end, as the program does: every entry 63.
  std::string short_file(1, '\x0A');
  const auto bright = icon_file_palette(folder.write("s.IMG", short_file), &error);
  ASSERT_TRUE(bright.has_value());
  EXPECT_EQ((*bright)[240 * 3], 63);
  EXPECT_EQ((*bright)[255 * 3 + 2], 63);
}

TEST(KolmiLayoutIconPalette, TheBuiltInColoursAreThoseOfTheProjectsIconFile) {
  std::string error;
  const auto from_icon_file =
      icon_file_palette(std::string(KOLMI_BINARY_DIR) + "/Kolmi2.IMG", &error);
  ASSERT_TRUE(from_icon_file.has_value()) << error;
  // Compares the whole table, so a change to the project's icon colours has to be made in the
  // built-in palette as well. The icon file must already lie in the build folder.
  EXPECT_EQ(built_in_interface_palette(), *from_icon_file);
}

// --- The export, read back ----------------------------------------------------------------------

class KolmiLayoutExport : public ::testing::Test {
 protected:
  // Every test of this group gets its own export in a new folder. A fatal failure here makes the
  // framework skip the test body, so no test runs on files that were not written.
  void SetUp() override {
    const run_result r = run({"export", folder.path("layout")});
    ASSERT_EQ(r.status, 0) << r.err;
    buttons = folder.path("layout/BUTTONS.txt");
    statics = folder.path("layout/STATIC.txt");
  }
  void TearDown() override { Libera_Memoria(); }
  scratch_folder folder;
  // Not const, because the readers take a pointer to writable characters.
  std::string buttons, statics;
};

TEST_F(KolmiLayoutExport, TheButtonFileLoadsAsTheTableOfLayoutModeZero) {
  ASSERT_EQ(carga_botones(buttons.data()), LAYOUT_FILE_DONE);
  // Both ways of loading fill the same global tables, so the values from the file are copied
  // before the next call replaces them. Without the copies the table would be compared with
  // itself.
  const int16_t loaded_sequences = Secuencias;
  const std::vector<int16_t> loaded_counts(n_Botones_Secuencia, n_Botones_Secuencia + Secuencias);
  const std::vector<Make_Boton> loaded(Botones, Botones + loaded_counts.at(0));

  ASSERT_EQ(Fichero_kolmi2(LAYOUT_BUTTON_TABLE), 1);
  ASSERT_EQ(loaded_sequences, Secuencias);
  // The right side is built from one count only, so this also requires the file to have exactly
  // one sequence.
  ASSERT_EQ(loaded_counts, std::vector<int16_t>(n_Botones_Secuencia, n_Botones_Secuencia + 1));
  ASSERT_EQ(loaded.size(), 10u);
  for (std::size_t i = 0; i < loaded.size(); ++i)
    expect_same_button(loaded[i], Botones[i], "button " + std::to_string(i + 1));
  EXPECT_NE(read_file(buttons).find("\n$575,30,635,90,253,255,254,5,1,0,17\n"), std::string::npos)
      << "the example record of the format is the editor's first button";
}

TEST_F(KolmiLayoutExport, EveryGroupDrawsThePixelsOfItsLayoutMode) {
  // An empty screen kept for comparison: two drawings that both put nothing on the screen would
  // otherwise count as equal.
  start_screen();
  const screen_pixels blank = pixels();
  for (const int group : exported_groups()) {
    SCOPED_TRACE("group " + std::to_string(group));
    // The screen is started afresh before each of the two drawings, so neither can profit from
    // pixels the other left.
    start_screen();
    ASSERT_EQ(Fichero_kolmi2(static_cast<char>(group)), 1);
    const screen_pixels from_layout = pixels();
    start_screen();
    ASSERT_EQ(Imprime_Estaticos(group, statics.data()), LAYOUT_FILE_DONE);
    const screen_pixels from_file = pixels();
    EXPECT_NE(differing_pixels(from_layout, blank), 0u);
    EXPECT_EQ(differing_pixels(from_file, from_layout), 0u);
  }
}

TEST_F(KolmiLayoutExport, TheFilesRebuildTheWholeEditorScreen) {
  // As start-up draws it: the frames, the buttons of sequence 1, then the captions on top.
  start_screen();
  // The button table has to be loaded before Imprime_Secuencia, which draws from the global tables
  // and not from a file.
  ASSERT_EQ(Fichero_kolmi2(LAYOUT_BUTTON_TABLE), 1);
  Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
  Imprime_Secuencia(1);
  Fichero_kolmi2(LAYOUT_CAPTIONS);
  const screen_pixels from_layout = pixels();

  start_screen();
  // Replaces the table of the first half with the one read from the export, so the second picture
  // depends on the files alone.
  ASSERT_EQ(carga_botones(buttons.data()), LAYOUT_FILE_DONE);
  Imprime_Estaticos(LAYOUT_STATIC_FRAMES, statics.data());
  Imprime_Secuencia(1);
  Imprime_Estaticos(LAYOUT_CAPTIONS, statics.data());
  EXPECT_EQ(differing_pixels(pixels(), from_layout), 0u);
}

TEST_F(KolmiLayoutExport, TheDumpOfTheExportListsTheTenButtons) {
  const run_result r = run({"dump", buttons});
  ASSERT_EQ(r.status, 0) << r.err;
  // One line for each button. The listing counts from 0, so the tenth and last is numbered 09.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10);
  EXPECT_TRUE(
      r.out.starts_with("!0,00 U/L/R/D: 30-575-635-90, C: 253-255-254 Ab/Pb 5-1, Isc-Sc 000017\n"));
  EXPECT_TRUE(
      r.out.ends_with("!0,09 U/L/R/D: 30-445-505-90, C: 253-255-254 Ab/Pb 5-1, Isc-Sc 000120\n"))
      << r.out;
}

TEST_F(KolmiLayoutExport, ExportingAgainReplacesTheFilesWholeAndRefusesAFileForAFolder) {
  // Kept so that the second export can be shown to give the same bytes: text added to the old file
  // instead of replacing it would make them differ.
  const std::string first = read_file(statics);
  ASSERT_EQ(run({"export", folder.path("layout")}).status, 0);
  EXPECT_EQ(read_file(statics), first);
  EXPECT_TRUE(fs::exists(buttons));
  for (const auto& entry : fs::directory_iterator(folder.path("layout")))
    EXPECT_EQ(entry.path().extension(), ".txt") << "no partial file left behind";

  // A plain file stands where the export needs a folder, so the tool must report an error.
  const std::string file = folder.write("plain", "x");
  const run_result r = run({"export", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot be written"), std::string::npos);
}

// Runs the built program through the shell, where the tests above call its main function directly;
// this shows that the status really reaches the caller.
TEST(KolmiLayoutProgram, TheBuiltToolAnswersWithItsExitStatus) {
  const scratch_folder folder;
  const std::string tool = std::string(KOLMI_BINARY_DIR) + "/kolmi-layout";
  const std::string help = folder.path("help.txt");
  EXPECT_EQ(std::system((tool + " --help > " + help).c_str()), 0);
  EXPECT_NE(read_file(help).find("Usage: kolmi-layout"), std::string::npos);
  // std::system returns the shell's wait status, not the plain exit code, so the test asks only
  // whether it is zero.
  EXPECT_NE(
      std::system(
          (tool + " dump " + folder.path("missing.txt") + " 2> " + folder.path("err.txt")).c_str()),
      0);
  EXPECT_NE(read_file(folder.path("err.txt")).find("cannot be opened"), std::string::npos);
}
