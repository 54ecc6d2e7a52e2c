// Catalogs with more than one way to them. A catalog reached through symbolic links is changed
// where the links lead, in place of its own file there: the links stay links and the file keeps
// what it had of its own. A catalog with several names (hard links) is refused, by the editor and
// the tool alike, saying why: a change under one name could not be finished under another after
// a crash. Two editors on two ways to one file never both write it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/file_identity.h"
#include "tests/support/other_users.h"
#include "tests/support/program_runner.h"
#include "tools/kolmi_catalog/catalog_commands.h"

using namespace catalog_fixture;

namespace {

namespace fs = std::filesystem;

constexpr const char* CATALOG = "CD_D01.dat";
constexpr const char* TARGET = "real/CD_D01.dat";

using program_runner::names_in;
using names = std::set<std::string>;

int insert_after_record_2() {
  start_editor_state();
  Abre_Ficha_Kolmi();
  CurrRowKolmi = 2;
  GetLineKolmi();
  AddRecordKolmi();
  close_catalog();
  return 0;
}

int delete_record_2() {
  start_editor_state();
  Abre_Ficha_Kolmi();
  CurrRowKolmi = 2;
  GetLineKolmi();
  DeleteRecordKolmi();
  close_catalog();
  return 0;
}

int import_over() {
  import_options options;
  options.file = CATALOG;
  options.from = "data.json";
  options.force = true;
  return import_command(options);
}

class SymbolicLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT(symbolic_links);
    std::ofstream("data.json") << R"({"records":[{}]})";
  }
  void TearDown() override { close_catalog(); }
  scratch_folder folder{catalog_folder};
};

// Each change through a link, and through a link to a link, leaves the links as they were and
// the catalog's own file, with its owner, group and mode, holding the change.
TEST_F(SymbolicLinks, AChangeThroughALinkChangesTheFileItLeadsToAndTheLinkStays) {
  struct change {
    const char* what;
    int (*run)();
    std::size_t records_after;
  };
  for (const change& c :
       {change{"insertion", insert_after_record_2, 4}, change{"deletion", delete_record_2, 2},
        change{"import", import_over, 1}}) {
    for (const bool chained : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (chained ? " through two links" : " through a link"));
      fs::create_directory("real");
      write_file(TARGET, catalog_bytes(3));
      ASSERT_TRUE(test_support::give_unusual_identity(TARGET));
      const std::string identity = test_support::file_identity(TARGET);
      if (chained) {
        fs::create_symlink("CD_D01.dat", "real/link");
        fs::create_symlink("real/link", CATALOG);
      } else {
        fs::create_symlink(TARGET, CATALOG);
      }
      ASSERT_EQ(c.run(), 0);
      EXPECT_TRUE(fs::is_symlink(CATALOG));
      EXPECT_EQ(fs::read_symlink(CATALOG), chained ? "real/link" : TARGET);
      EXPECT_EQ(shown_records(read_file(TARGET)).size(), c.records_after);
      EXPECT_EQ(test_support::file_identity(TARGET), identity);
      EXPECT_EQ(names_in("."), (names{"CD_D01.dat", "data.json", "real"}));
      EXPECT_EQ(names_in("real"), chained ? (names{"CD_D01.dat", "link"}) : names{"CD_D01.dat"});
      fs::remove_all("real");
      fs::remove(CATALOG);
    }
  }
}

// The link and the file it leads to are one catalog: whoever has it through one is named to
// whoever asks through the other.
TEST_F(SymbolicLinks, OneOwnerHoldsTheCatalogThroughTheLinkAndTheFile) {
  fs::create_directory("real");
  write_file(TARGET, catalog_bytes(3));
  fs::create_symlink(TARGET, CATALOG);
  const catalog_open_result through_link = catalog_file_open(CATALOG);
  ASSERT_EQ(through_link.status, catalog_open_status::opened) << through_link.reason;
  EXPECT_EQ(catalog_file_open(TARGET).status, catalog_open_status::held);
  catalog_file_close(through_link.file);
  const catalog_open_result through_file = catalog_file_open(TARGET);
  ASSERT_EQ(through_file.status, catalog_open_status::opened) << through_file.reason;
  EXPECT_EQ(catalog_file_open(CATALOG).status, catalog_open_status::held);
  catalog_file_close(through_file.file);
}

class HardLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("other");
    write_file(CATALOG, catalog);
    fs::create_hard_link(CATALOG, "other/CD_D01.dat");
  }
  const std::vector<uint8_t> catalog = catalog_bytes(3);
  scratch_folder folder{{.with_icon_file = true, .as_working_folder = true}};
};

constexpr const char* SEVERAL_NAMES = "has 2 names (hard links)";

TEST_F(HardLinks, TheLayerRefusesACatalogWithSeveralNamesSayingWhy) {
  for (const char* name : {CATALOG, "other/CD_D01.dat"}) {
    const catalog_open_result opened = catalog_file_open(name);
    EXPECT_EQ(opened.status, catalog_open_status::failed) << name;
    EXPECT_NE(opened.reason.find(SEVERAL_NAMES), std::string::npos) << opened.reason;
  }
  EXPECT_EQ(read_file(CATALOG), catalog);
}

// Two editors started on the two names at once are both refused, each saying why, and the tool's
// import is refused the same way; the file is never written.
TEST_F(HardLinks, TwoEditorsOnTwoNamesAndTheToolAreAllRefusedAndNothingIsWritten) {
  fs::copy_file("Kolmi2.IMG", "other/Kolmi2.IMG");
  std::vector<std::unique_ptr<program_runner::running_program>> editors;
  for (const fs::path& where : {folder.root(), folder.root() / "other"}) {
    std::ofstream(where / "script.txt") << "key alt+a\nkey alt+s\n";
    editors.push_back(std::make_unique<program_runner::running_program>(
        where, std::vector<std::string>{"KOLMI_BACKEND=headless",
                                        "KOLMI_SCRIPT=" + (where / "script.txt").string()}));
  }
  for (auto& editor : editors) {
    const program_runner::finished ended = editor->wait();
    EXPECT_EQ(ended.exit_code, 1);
    EXPECT_NE(ended.standard_error.find(std::string("kolmi: CD_D01.dat: ") + SEVERAL_NAMES),
              std::string::npos)
        << ended.standard_error;
  }
  const fs::path tool =
      fs::path(KOLMI_BINARY_DIR) / ("kolmi-catalog" + std::string(KOLMI_EXECUTABLE_SUFFIX));
  std::ofstream("data.json") << R"({"records":[{}]})";
  program_runner::running_program import(
      folder.root(), {}, {tool.string(), "import", CATALOG, "--from", "data.json", "--force"});
  const program_runner::finished imported = import.wait();
  EXPECT_EQ(imported.exit_code, 2);
  EXPECT_NE(imported.standard_error.find(SEVERAL_NAMES), std::string::npos)
      << imported.standard_error;
  EXPECT_EQ(read_file(CATALOG), catalog);
  EXPECT_EQ(read_file("other/CD_D01.dat"), catalog);
}

}  // namespace
