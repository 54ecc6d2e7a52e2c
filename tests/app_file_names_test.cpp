// Folders copied from DOS media: the program opens and writes the catalogs and the icon file
// under their own names, whatever their letter case, and puts no second file beside them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/support/catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"

namespace {

namespace fs = std::filesystem;
using program_runner::read_file;
using program_runner::names_in;
using program_runner::run_in;
using test_support::scratch_folder;

// What the user typed: a name on the first record of the DOS catalog of category 1, then SALIR.
const char* const TYPE_A_NAME = "text X\nkey enter\nkey alt+s\n";

void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  catalog_fixture::write_file(file.string(), bytes);
}

// The catalogs of `present` in a folder of their own; the edit reaches `written` alone, and no
// name appears, goes or changes its case.
struct spellings {
  std::vector<std::string> present;
  std::string written;
};

void expect_written_in_place(const spellings& c) {
  SCOPED_TRACE(c.written);
  const std::vector<uint8_t> catalog = catalog_fixture::catalog_bytes(3);
  scratch_folder folder({.with_icon_file = true});
  for (const std::string& name : c.present) write_bytes(folder.root() / name, catalog);
  std::ofstream(folder.root() / "script.txt") << TYPE_A_NAME;
  const std::set<std::string> before = names_in(folder.root());

  const auto result = run_in(folder.root(), TYPE_A_NAME);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;

  EXPECT_EQ(names_in(folder.root()), before) << c.written << ": a file appeared or went";
  for (const std::string& name : c.present) {
    const std::string bytes = read_file(folder.root() / name);
    const bool changed = bytes != std::string(catalog.begin(), catalog.end());
    EXPECT_EQ(changed, name == c.written) << name << " of the case of " << c.written;
    EXPECT_EQ(bytes.size(), catalog.size()) << name;
  }
}

TEST(DosNamesInTheProgram, TheCatalogOfAnyCaseIsWrittenInPlace) {
  for (const spellings& c : {spellings{{"CD_D01.DAT"}, "CD_D01.DAT"},
                             spellings{{"cd_d01.dat"}, "cd_d01.dat"},
                             spellings{{"Cd_D01.Dat"}, "Cd_D01.Dat"}})
    expect_written_in_place(c);
}

TEST(DosNamesInTheProgram, TheRuleDecidesBetweenSpellingsOfOneName) {
  SKIP_WITHOUT(case_sensitive_names);
  for (const spellings& c : {spellings{{"CD_D01.DAT", "CD_D01.dat"}, "CD_D01.dat"},
                             spellings{{"cd_d01.dat", "CD_D01.DAT"}, "CD_D01.DAT"}})
    expect_written_in_place(c);
}

TEST(DosNamesInTheProgram, ANewCatalogGetsTheSystemsName) {
  scratch_folder folder({.with_icon_file = true});
  write_bytes(folder.root() / "CD_W01.DAT", catalog_fixture::catalog_bytes(2));
  const auto result = run_in(folder.root(), TYPE_A_NAME);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  // The names as the folder lists them, which a system that ignores case still spells as made.
  const std::set<std::string> names = names_in(folder.root());
  EXPECT_EQ(names.count("CD_D01.dat"), 1u);
  EXPECT_EQ(names.count("CD_D01.DAT"), 0u);
}

TEST(DosNamesInTheProgram, TheIconFileOfAnyCaseIsTheOneRead) {
  scratch_folder folder;
  std::ofstream(folder.root() / "KOLMI2.IMG", std::ios::binary) << "\x0B\x05";
  const auto result = run_in(folder.root(), "key enter\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.standard_output.find("El archivo de iconos, esta dañado"), std::string::npos)
      << result.standard_output;
  EXPECT_EQ(result.standard_error.rfind("kolmi: KOLMI2.IMG: damaged", 0), 0u)
      << result.standard_error;
  EXPECT_EQ(names_in(folder.root()), (std::set<std::string>{"KOLMI2.IMG", "script.txt"}));
}

}  // namespace
