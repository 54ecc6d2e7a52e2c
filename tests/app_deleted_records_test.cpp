// The built programs with the user's data folder of each system ($XDG_DATA_HOME on Linux,
// %APPDATA% on Windows): the editor keeps what Alt+B deletes there, kolmi-catalog lists it and
// brings it back, and an editor that cannot keep deleted records says so once and deletes all
// the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"

namespace fs = std::filesystem;
using program_runner::finished;
using program_runner::run_in;

namespace {

// The variable that names the user's data folder on this system.
const char* data_folder_variable() {
  using test_support::system_ability;
  return test_support::system_has(system_ability::xdg_data_folders) ? "XDG_DATA_HOME" : "APPDATA";
}

finished run_tool(const fs::path& folder, const std::vector<std::string>& environment,
                  std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kolmi_catalog_fixture::built_tool());
  program_runner::running_program tool(folder, environment, std::move(arguments));
  return tool.wait();
}

std::size_t entries_in(const fs::path& store) {
  std::size_t count = 0;
  if (fs::is_directory(store))
    for (const auto& file : fs::directory_iterator(store))
      count += file.path().extension() == ".kept";
  return count;
}

}  // namespace

TEST(DeletedRecordsProgram, TheEditorKeepsInTheUsersDataFolderAndTheToolBringsItBack) {
  test_support::scratch_folder user;
  test_support::scratch_folder catalogs({.with_icon_file = true});
  const std::vector<std::string> environment = {std::string(data_folder_variable()) + "=" +
                                                (user.root() / "data").string()};
  const std::string original = editor_test::catalog_bytes(editor_test::numbered_records(3));
  catalogs.write("CD_D01.dat", original);

  const finished editor =
      run_in(catalogs.root(), "key down\nkey alt+b\nkey alt+s\n", {}, environment);
  ASSERT_EQ(editor.exit_code, 0) << editor.standard_error;
  EXPECT_EQ(editor.standard_error, "");
  const fs::path store = user.root() / "data" / "kolmi" / "deleted";
  EXPECT_EQ(entries_in(store), 1u);
  EXPECT_EQ(entries_in(catalogs.root()), 0u) << "nothing kept goes into the catalog folder";
  EXPECT_EQ(editor_test::read_catalog(catalogs.path("CD_D01.dat")).record_count(), 2);

  const finished listed = run_tool(catalogs.root(), environment, {"deleted"});
  ASSERT_EQ(listed.exit_code, 0) << listed.standard_error;
  EXPECT_NE(listed.standard_output.find("CD_D01.dat\t2\tPrograma 2\n"), std::string::npos)
      << listed.standard_output;
  const std::string id = listed.standard_output.substr(0, listed.standard_output.find('\t'));
  const finished restored = run_tool(catalogs.root(), environment, {"restore", id});
  ASSERT_EQ(restored.exit_code, 0) << restored.standard_error;
  EXPECT_EQ(editor_test::read_file(catalogs.path("CD_D01.dat")), original);
  EXPECT_EQ(entries_in(store), 0u);
}

TEST(DeletedRecordsProgram, WithoutADataFolderTheEditorSaysSoOnceAndDeletesAllTheSame) {
  // Two deletions: the panel takes the Esc between them.
  const std::string script = "key alt+b\nkey escape\nkey alt+b\nkey alt+s\n";
  const std::string original = editor_test::catalog_bytes(editor_test::numbered_records(4));
  test_support::scratch_folder kept_folder;
  test_support::scratch_folder keeping({.with_icon_file = true});
  keeping.write("CD_D01.dat", original);
  const finished kept =
      run_in(keeping.root(), script, {},
             {std::string(data_folder_variable()) + "=" + kept_folder.root().string()});
  ASSERT_EQ(kept.exit_code, 0) << kept.standard_error;

  test_support::scratch_folder unknown({.with_icon_file = true});
  unknown.write("CD_D01.dat", original);
  const finished told = run_in(unknown.root(), script, {}, {"XDG_DATA_HOME", "HOME", "APPDATA"});
  ASSERT_EQ(told.exit_code, 0) << told.standard_error;
  EXPECT_EQ(told.standard_error.rfind("kolmi: deleted records are not kept: ", 0), 0u)
      << told.standard_error;
  EXPECT_EQ(std::count(told.standard_error.begin(), told.standard_error.end(), '\n'), 1)
      << told.standard_error;
  EXPECT_EQ(editor_test::read_file(unknown.path("CD_D01.dat")),
            editor_test::read_file(keeping.path("CD_D01.dat")));
  // The Esc answered the panel; with keeping, it fell to the list, which ignores it.
  EXPECT_EQ(editor_test::read_catalog(unknown.path("CD_D01.dat")).record_count(), 2);
}

// Editors on folders of their own that delete at the same moment keep into the one store of
// their user, and every record each of them deleted is there: none of them is told that deleted
// records are not kept.
TEST(DeletedRecordsProgram, EditorsDeletingAtOnceKeepEveryRecordInTheOneStore) {
  constexpr int EDITORS = 8, DELETIONS = 150;
  test_support::scratch_folder user;
  std::vector<std::unique_ptr<test_support::scratch_folder>> folders;
  std::string script;
  for (int i = 0; i < DELETIONS; ++i) script += "key alt+a\nkey alt+b\n";
  script += "key alt+s\n";
  const std::vector<std::string> environment = {
      std::string(data_folder_variable()) + "=" + (user.root() / "data").string(),
      "KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + (user.root() / "script.txt").string()};
  user.write("script.txt", script);
  std::vector<std::unique_ptr<program_runner::running_program>> editors;
  for (int i = 0; i < EDITORS; ++i) {
    folders.push_back(std::make_unique<test_support::scratch_folder>(
        test_support::scratch_folder::options{.with_icon_file = true}));
    editors.push_back(
        std::make_unique<program_runner::running_program>(folders.back()->root(), environment));
  }
  for (auto& editor : editors) {
    const finished ended = editor->wait();
    EXPECT_EQ(ended.exit_code, 0) << ended.standard_error;
    EXPECT_EQ(ended.standard_error, "");
  }
  EXPECT_EQ(entries_in(user.root() / "data" / "kolmi" / "deleted"),
            static_cast<std::size_t>(EDITORS * DELETIONS));
}
