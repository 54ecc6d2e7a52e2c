// The whole program run as a user would, in the headless back end with a script: the catalog it
// leaves behind, its farewell and its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/PRUEBA_B.h"
#include "backends/headless/headless.h"
#include "tests/support/editor_session.h"
#include "tests/support/program_runner.h"

using namespace editor_test;

namespace {

// Runs the program in the current folder with `script` as its user, to its end.
program_runner::finished run_program(const std::string& script) {
  std::ofstream("script.txt") << script;
  program_runner::running_program program(std::filesystem::current_path(),
                                          {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=script.txt"});
  return program.wait();
}

const char* const farewell =
    "Gracias por utilizar mi Software\n\r                                  Ardovin\n\r\n\r";

TEST(Program, NameAddAndLeaveLeaveTheirBytesAndExitCleanly) {
  scratch_folder folder{editor_folder};
  const program_runner::finished run =
      run_program("text Bloques\nkey enter\nkey alt+a\ntext Cueva\nkey escape\nkey alt+s\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output, farewell);

  const catalog cat = read_catalog("CD_D01.dat");
  ASSERT_EQ(cat.bytes.size(), 147u + 2 * 1259);
  EXPECT_EQ(cat.records_field(), 1);
  EXPECT_EQ(cat.Nombre(1), "Bloques");
  EXPECT_EQ(cat.Nombre(2), "Cueva");
  EXPECT_EQ(cat.Typo(2), 0x10);
  EXPECT_EQ(cat.comment_line(2, 31), std::string(34, ' '));
}

TEST(Program, ClosingTheWindowWhileTypingKeepsTheText) {
  scratch_folder folder{editor_folder};
  const program_runner::finished run = run_program("key alt+w\ntext Paint\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output, farewell);
  const catalog cat = read_catalog("CD_W01.dat");
  EXPECT_EQ(cat.Nombre(1), "Paint");
  EXPECT_EQ(cat.Typo(1), 0x12);
}

TEST(Program, ClosingTheWindowInTheCommentEditorKeepsTheComment) {
  scratch_folder folder{editor_folder};
  write_catalog("CD_D01.dat", numbered_records(3));
  const program_runner::finished run =
      run_program("key down\nkey alt+e\ntext Un juego de bloques\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  const catalog cat = read_catalog("CD_D01.dat");
  EXPECT_EQ(cat.comment_line(2, 0), "Un juego de bloques" + std::string(15, ' '));
  EXPECT_EQ(cat.comment_line(1, 0), std::string(34, ' '));
}

// Run in this process, where the tones the program sounds can be counted.
TEST(Program, DeletingTheOnlyRecordBlanksItAndBeeps) {
  scratch_folder folder{editor_folder};
  write_catalog("CD_D01.dat", numbered_records(1));
  headless::reset();
  ASSERT_TRUE(headless::load_script("key alt+b\nkey alt+s\n"));
  EXPECT_EQ(kolmi_main(), 0);
  EXPECT_EQ(beep_count(), 1);
  const catalog cat = read_catalog("CD_D01.dat");
  EXPECT_EQ(cat.bytes.size(), 1406u);
  EXPECT_EQ(cat.records_field(), 0);
  EXPECT_EQ(cat.Nombre(1), "");
}

}  // namespace
