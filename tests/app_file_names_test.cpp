// Folders copied from DOS media: the program opens and writes the catalogs and the icon file
// under their own names, whatever their letter case, and puts no second file beside them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/support/catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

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

TEST(DosNamesInTheProgram, TheCatalogOfAnyCaseIsWrittenInPlaceAndTheRuleDecidesBetweenSpellings) {
  struct Case {
    std::vector<std::string> present;
    std::string written;
  };
  const Case cases[] = {
      {{"CD_D01.DAT"}, "CD_D01.DAT"},
      {{"cd_d01.dat"}, "cd_d01.dat"},
      {{"Cd_D01.Dat"}, "Cd_D01.Dat"},
      {{"CD_D01.DAT", "CD_D01.dat"}, "CD_D01.dat"},
      {{"cd_d01.dat", "CD_D01.DAT"}, "CD_D01.DAT"},
  };
  const std::vector<uint8_t> catalog = catalog_fixture::catalog_bytes(3);
  for (const Case& c : cases) {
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
}

TEST(DosNamesInTheProgram, ANewCatalogGetsTheSystemsName) {
  scratch_folder folder({.with_icon_file = true});
  write_bytes(folder.root() / "CD_W01.DAT", catalog_fixture::catalog_bytes(2));
  const auto result = run_in(folder.root(), TYPE_A_NAME);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_TRUE(fs::exists(folder.root() / "CD_D01.dat"));
  EXPECT_FALSE(fs::exists(folder.root() / "CD_D01.DAT"));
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
  EXPECT_FALSE(fs::exists(folder.root() / "Kolmi2.IMG"));
}

}  // namespace
