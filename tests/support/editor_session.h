// Helpers for the record editor's scenario tests: catalogs built byte by byte, a private working
// folder with the icon file, the editor screen brought up in the headless back end, and checks
// of what the screen shows.
//
//   scratch_folder folder(editor_test::editor_folder);    // chdir into a fresh folder
//   editor_test::write_catalog("CD_D01.dat", editor_test::numbered_records(30));
//   editor_test::run_editor("key down down\nkey page_down\n");   // Menu_de_Edicion until quit
//   auto cat = editor_test::read_catalog("CD_D01.dat");
//   EXPECT_EQ(cat.record_count(), 30);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace editor_test {

// One program record as a test describes it; texts are code page 437 bytes.
struct record {
  uint8_t Typo = 0x10;  // category 1, DOS, no flags
  std::string Nombre, N_Install, N_Exe, Dir_P, N_Img;
  uint8_t Alt_Install = 0;
  std::array<std::string, 32> Comentario = blank_comment();

  static std::array<std::string, 32> blank_comment();
};

// Records named "Programa 1" to "Programa n".
std::vector<record> numbered_records(int count, uint8_t Typo = 0x10);

// The bytes of a catalog: the creation header with Records = records.size() - 1, then the records.
std::string catalog_bytes(const std::vector<record>& records);
void write_catalog(const std::string& name, const std::vector<record>& records);
std::string read_file(const std::string& name);

// A catalog file as read back, with its fields decoded by their byte offsets.
struct catalog {
  std::string bytes;
  int32_t records_field() const;  // the header's Records
  int32_t record_count() const { return records_field() + 1; }
  std::string slot(int n) const;  // the 1259 bytes of record n (1-based)
  std::string text(int n, std::size_t offset, std::size_t width) const;  // up to its NUL
  std::string Nombre(int n) const { return text(n, 1, 27); }
  std::string N_Img(int n) const { return text(n, 1180, 9); }
  std::string Dir_P(int n) const { return text(n, 1189, 51); }
  std::string N_Install(int n) const { return text(n, 1241, 9); }
  std::string N_Exe(int n) const { return text(n, 1250, 9); }
  std::string comment_line(int n, int line) const {
    return text(n, 28 + 36 * std::size_t(line), 36);
  }
  uint8_t Typo(int n) const { return uint8_t(slot(n)[0]); }
  uint8_t Alt_Install(int n) const { return uint8_t(slot(n)[1240]); }
};
catalog read_catalog(const std::string& name);

using test_support::scratch_folder;
// The folder a scenario test runs the editor in: the working folder, with the icon file.
inline const scratch_folder::options editor_folder{.with_icon_file = true,
                                                   .as_working_folder = true};

// Resets the headless back end and the editor's globals, then builds the editor screen the way
// start-up does (layout, buttons, mouse, icons), with the icon file's palette already shown.
// With `with_mouse` a mouse is present from the start, as scripts with clicks need.
void start_editor_screen(bool with_mouse = false);
// Loads `script` (headless script language), runs Menu_de_Edicion until the script is used up
// (the user then asks to quit) and returns; the screen stays in graphics mode for the checks.
void run_editor(std::string_view script);

// Script lines for a left click at (x, y) whose press is held a moment, so that the wait, which
// looks at the mouse between its tests for a key, sees the button down.
std::string click(int x, int y);

// Number of beeps (440 Hz tones) sounded since the last reset.
int beep_count();

// A text expected at (x, y) in a colour.
struct text_at {
  int x, y, colour;
  std::string text;
};
// True when the rectangle shows exactly `background` with `texts` drawn on it in the current
// text style; the screen is left as it was.
bool area_shows(int left, int top, int right, int bottom, int background,
                const std::vector<text_at>& texts);
// The two lines the information panel is expected to show.
bool information_shows(const std::string& line1, const std::string& line2);
// Count of pixels of `colour` in the rectangle.
int pixels_of(int left, int top, int right, int bottom, int colour);

}  // namespace editor_test
