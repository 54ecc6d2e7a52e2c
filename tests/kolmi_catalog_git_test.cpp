// Catalogs under git, set up by kolmi-catalog git-setup: git's diff shows the fields an edit
// changed, and a merge of two branches takes the records each changed, byte for byte as the
// editor would have written them, or is refused naming the records both changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/program_runner.h"
#include "tests/support/system_abilities.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;
using namespace editor_test;

namespace {

// Keys that edit the catalog of the games for DOS, which the editor opens first.
const std::string INSTALLER_OF_RECORD_5 =
    "key down down down down\nkey right\ntext NUEVO\nkey enter\n";
const std::string RECORD_AFTER_RECORD_2 = "key down\nkey alt+a\ntext Nuevo\nkey enter\n";

// A repository in a folder of its own, which is the working folder, as the editor wants it; git
// reads no configuration of this machine's user or system.
class CatalogRepository : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT(linux_programs);
    const auto found = test_support::find_program("git");
    ASSERT_TRUE(found) << "git is not installed (scripts/setup.sh installs it)";
    git_ = found->string();
    start_editor_screen();
    write_catalog("CD_D01.dat", numbered_records(6));
    git({"init", "-q", "-b", "main"});
    // The icon file, and the files the runner keeps each program's output in.
    std::ofstream(folder_.root() / ".git" / "info" / "exclude")
        << "Kolmi2.IMG\nstdout.txt\nstderr.txt\n";
    const auto setup = tool({"git-setup"});
    ASSERT_EQ(setup.exit_code, 0) << setup.standard_error;
    commit("the catalog as it starts");
  }

  program_runner::finished run(std::vector<std::string> arguments) const {
    program_runner::running_program program(
        folder_.root(),
        {"HOME=" + folder_.root().string(), "GIT_CONFIG_NOSYSTEM=1", "GIT_AUTHOR_NAME=kolmi",
         "GIT_AUTHOR_EMAIL=kolmi@example.org", "GIT_COMMITTER_NAME=kolmi",
         "GIT_COMMITTER_EMAIL=kolmi@example.org", "GIT_PAGER=cat", "LC_ALL=C.UTF-8"},
        std::move(arguments));
    return program.wait(std::chrono::seconds(60));
  }
  program_runner::finished git(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), git_);
    return run(std::move(arguments));
  }
  program_runner::finished tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), kolmi_catalog_fixture::built_tool());
    return run(std::move(arguments));
  }
  void commit(const std::string& message) const {
    const auto added = git({"add", "CD_D01.dat", ".gitattributes"});
    ASSERT_EQ(added.exit_code, 0) << added.standard_error;
    const auto committed = git({"commit", "-q", "-m", message});
    ASSERT_EQ(committed.exit_code, 0) << committed.standard_output << committed.standard_error;
  }
  void edit(const std::string& keys) const {
    start_editor_screen();
    run_editor(keys);
  }

  scratch_folder folder_{editor_folder};
  std::string git_;
};

}  // namespace

TEST_F(CatalogRepository, DiffAndLogShowTheFieldAnEditChanged) {
  edit(INSTALLER_OF_RECORD_5);
  const auto diff = git({"diff"});
  EXPECT_EQ(diff.exit_code, 0) << diff.standard_error;
  EXPECT_NE(diff.standard_output.find("-  N_Install: \"\"\n+  N_Install: \"NUEVO\"\n"),
            std::string::npos)
      << diff.standard_output;
  EXPECT_EQ(diff.standard_output.find("Binary files"), std::string::npos);

  commit("an installer");
  const auto log = git({"log", "-p", "-1"});
  EXPECT_NE(log.standard_output.find("+  N_Install: \"NUEVO\"\n"), std::string::npos)
      << log.standard_output;
  // The hunk is named by the record it lies in.
  EXPECT_NE(log.standard_output.find("@@ record: Programa "), std::string::npos)
      << log.standard_output;
}

TEST_F(CatalogRepository, AMergeTakesEachBranchsRecordsAsTheEditorWouldHaveWrittenThem) {
  ASSERT_EQ(git({"checkout", "-q", "-b", "insertion"}).exit_code, 0);
  edit(RECORD_AFTER_RECORD_2);
  commit("a record after the second");
  ASSERT_EQ(git({"checkout", "-q", "main"}).exit_code, 0);
  edit(INSTALLER_OF_RECORD_5);
  commit("an installer");

  const auto merged = git({"merge", "-q", "--no-edit", "insertion"});
  ASSERT_EQ(merged.exit_code, 0) << merged.standard_output << merged.standard_error;
  const std::string merged_bytes = read_file("CD_D01.dat");
  EXPECT_EQ(git({"status", "--porcelain"}).standard_output, "");

  // Both edits made in the editor, one after the other, on the catalog they started from.
  write_catalog("CD_D01.dat", numbered_records(6));
  edit(INSTALLER_OF_RECORD_5);
  edit(RECORD_AFTER_RECORD_2);
  const catalog expected = read_catalog("CD_D01.dat");
  EXPECT_EQ(expected.record_count(), 7);
  EXPECT_EQ(expected.Nombre(3), "Nuevo");
  EXPECT_EQ(expected.N_Install(6), "NUEVO");
  EXPECT_EQ(merged_bytes, expected.bytes);
}

TEST_F(CatalogRepository, AMergeOfOneRecordChangedOnBothBranchesIsRefusedNamingIt) {
  ASSERT_EQ(git({"checkout", "-q", "-b", "other"}).exit_code, 0);
  edit("key down down\nkey right\ntext OTRO\nkey enter\n");
  commit("the third record's installer");
  ASSERT_EQ(git({"checkout", "-q", "main"}).exit_code, 0);
  edit("key down down\nkey right\ntext ESTE\nkey enter\nkey right\ntext X\nkey enter\n");
  commit("the third record's installer and executable");
  const std::string ours = read_file("CD_D01.dat");

  const auto merged = git({"merge", "--no-edit", "other"});
  EXPECT_NE(merged.exit_code, 0);
  EXPECT_NE((merged.standard_output + merged.standard_error)
                .find("record 3 (Programa 3): changed in both (ours: N_Install, N_Exe; theirs: "
                      "N_Install)"),
            std::string::npos)
      << merged.standard_output << merged.standard_error;
  EXPECT_EQ(read_file("CD_D01.dat"), ours);
  EXPECT_EQ(git({"status", "--porcelain"}).standard_output, "UU CD_D01.dat\n");
}

TEST_F(CatalogRepository, SetupAddsItsLineToTheAttributesOnce) {
  const fs::path attributes = folder_.root() / ".gitattributes";
  const std::string line = "[Cc][Dd]_[DdWw][0-9][0-9].[Dd][Aa][Tt] -text diff=kolmi merge=kolmi\n";
  std::ofstream(attributes, std::ios::binary) << "*.txt text";  // no line end after it
  ASSERT_EQ(tool({"git-setup"}).exit_code, 0);
  ASSERT_EQ(tool({"git-setup", "."}).exit_code, 0);
  EXPECT_EQ(read_file(attributes.string()), "*.txt text\n" + line);
  EXPECT_EQ(git({"check-attr", "merge", "cd_w15.DAT"}).standard_output,
            "cd_w15.DAT: merge: kolmi\n");
}
