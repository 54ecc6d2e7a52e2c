// The icon file in the whole program: the screen after the fade-in shows the icons and the
// category-button images in the colours of the icon file, and a missing icon file ends the
// program with its text and exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tools/icon_builder/art_files.h"

namespace {

namespace fs = std::filesystem;
using icon_builder::indexed_picture;
using program_runner::running_program;
using test_support::picture;
using test_support::read_png;
using test_support::scratch_folder;

const fs::path ASSETS = fs::path(KOLMI_SOURCE_DIR) / "assets";

const icon_builder::palette_file& palette() {
  static const auto file = icon_builder::read_palette_file(ASSETS / "palette.txt");
  return file;
}

indexed_picture art(const std::string& name, int width, int height) {
  return icon_builder::read_pixel_grid(ASSETS / name, palette(), width, height);
}

// A palette entry as the display shows it: the file's 8 bits cut to the DAC's 6, then widened.
std::array<int, 3> shown_colour(int index) {
  std::array<int, 3> rgb{};
  for (int c = 0; c < 3; ++c) rgb[c] = ((palette().rgb[index * 3 + c] >> 2) * 255 + 31) / 63;
  return rgb;
}

void expect_picture(const picture& shot, const indexed_picture& expected, int left, int top,
                    int width, int height, const std::string& what) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(shot.at(left + x, top + y), shown_colour(expected.at(x, y)))
          << what << " at " << x << "," << y;
}

TEST(IconsInTheProgram, StartScreenShowsTheIconsInTheIconFilesColours) {
  const scratch_folder shots;
  const std::string shot_file = shots.path("start.png");
  const auto result = program_runner::run_headless("snapshot " + shot_file + "\n");
  ASSERT_EQ(result.exit_code, 0) << result.standard_output << result.standard_error;

  const picture shot = read_png(shot_file);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  expect_picture(shot, art("icons/11_dos.txt", 47, 47), 524, 37, 46, 46, "DOS icon");
  expect_picture(shot, art("icons/17_windows.txt", 47, 47), 584, 37, 46, 46, "Windows icon");
  expect_picture(shot, art("icons/00_games.txt", 47, 47), 454, 37, 46, 46, "category 1 icon");
  expect_picture(shot, art("buttons/previous.txt", 43, 19), 394, 35, 43, 19, "previous button");
  expect_picture(shot, art("buttons/next.txt", 43, 18), 396, 67, 43, 18, "next button");
}

// A copy of the program with no icon file installed beside it or in ../share/kolmi.
TEST(IconsInTheProgram, MissingIconFileEndsTheProgramWithItsText) {
  const scratch_folder folder;
  const scratch_folder installation;
  const fs::path lone_program = installation.root() / "kolmi";
  fs::copy_file(program_runner::kolmi_binary(), lone_program);
  std::ofstream(folder.root() / "script.txt") << "key enter\n";
  running_program program(folder.root(),
                          {"KOLMI_BACKEND=headless",
                           "KOLMI_SCRIPT=" + (folder.root() / "script.txt").string()},
                          {lone_program.string()});
  const auto result = program.wait();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.standard_output.find("No se encontró el archivo de iconos"), std::string::npos)
      << result.standard_output;
  EXPECT_EQ(result.standard_error, "kolmi: Kolmi2.IMG: No such file or directory\n");
}

// The icon file installed with the program stands in for a folder that has none; a folder's own
// icon file wins over it.
TEST(IconsInTheProgram, TheInstalledIconFileServesAFolderWithoutOne) {
  const scratch_folder folder;
  const auto result = program_runner::run_in(folder.root(), "key alt+s\n");
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_FALSE(fs::exists(folder.root() / "Kolmi2.IMG"));

  std::ofstream(folder.root() / "Kolmi2.IMG", std::ios::binary) << "x";
  const auto own = program_runner::run_in(folder.root(), "key alt+s\n");
  EXPECT_EQ(own.exit_code, 1);
  EXPECT_EQ(own.standard_error.rfind("kolmi: Kolmi2.IMG: damaged", 0), 0u) << own.standard_error;
}

}  // namespace
