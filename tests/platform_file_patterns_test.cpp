// The file patterns that a Windows shell hands on as typed, expanded by the program into the
// names a POSIX shell would have given it, in any letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_patterns.h"
#include "platform/utf8_paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"

namespace {

namespace fs = std::filesystem;

struct expansion {
  std::vector<std::string> typed;     // after the program's name
  std::vector<std::string> expanded;  // after the program's name
  const char* refusal;
};

TEST(FilePatterns, APatternBecomesTheNamesItMatchesInOrderAndInAnyCase) {
  SKIP_WITHOUT(programs_expand_patterns);
  const test_support::scratch_folder folder({.as_working_folder = true});
  for (const char* file :
       {"CD_D01.dat", "CD_D02.DAT", "cd_w01.dat", "CD_D10.dat", ".CD_D03.dat", "notas.txt",
        "Catálogos Ω/CD_D04.dat", "Copia 2/CD_D05.dat", "Copia 2/viejo/CD_D06.dat"}) {
    const fs::path made = folder.root() / path_of(file);
    fs::create_directories(made.parent_path());
    std::ofstream(made) << "x";
  }
  const std::string root = utf8_of(folder.root()) + "\\";
  const expansion expansions[] = {
      {{"list", "CD_D0?.dat"}, {"list", "CD_D01.dat", "CD_D02.DAT"}, ""},
      {{"cd_*"}, {"CD_D01.dat", "CD_D02.DAT", "CD_D10.dat", "cd_w01.dat"}, ""},
      {{"*.TXT", "CD_D01.dat"}, {"notas.txt", "CD_D01.dat"}, ""},
      // A name that starts with a dot is matched only by a part that starts with one.
      {{".*3.dat"}, {".CD_D03.dat"}, ""},
      {{"*3.dat"}, {}, "no file matches *3.dat"},
      // A pattern in a folder's part matches folders, and the separators stay as typed.
      {{"*\\CD_*.dat"}, {"Catálogos Ω\\CD_D04.dat", "Copia 2\\CD_D05.dat"}, ""},
      {{"C*/viejo/CD_D0?.dat"}, {"Copia 2/viejo/CD_D06.dat"}, ""},
      {{"*/viejo"}, {"Copia 2/viejo"}, ""},
      {{root + "CD_D1*"}, {root + "CD_D10.dat"}, ""},
      // Options and names without a pattern stay as typed, even of files that are not there.
      {{"import", "--from=*.csv", "-", "nada.dat"},
       {"import", "--from=*.csv", "-", "nada.dat"},
       ""},
      {{"list", "CD_X*.dat", "CD_D01.dat"}, {"list", "CD_D01.dat"}, "no file matches CD_X*.dat"},
  };
  for (const expansion& e : expansions) {
    std::vector<const char*> argv = {"kolmi-catalog"};
    for (const std::string& word : e.typed) argv.push_back(word.c_str());
    const command_line_arguments arguments =
        file_patterns_expanded(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> expected = {"kolmi-catalog"};
    expected.insert(expected.end(), e.expanded.begin(), e.expanded.end());
    EXPECT_EQ(arguments.words, expected) << e.typed.front();
    EXPECT_EQ(arguments.refusal, e.refusal) << e.typed.front();
  }
}

}  // namespace
