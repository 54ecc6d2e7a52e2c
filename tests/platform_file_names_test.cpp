// A file named in any letter case is found under its own name; the exact name wins, and among
// several spellings the first in byte order does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"

namespace {

// Files are created in a scratch folder, one name is asked for, and the whole path that comes back
// is compared, so the folder part has to survive as well. Most tests pass tables of these cases to
// expect_found; the others need a working folder or bytes outside ASCII. Where nothing matches,
// the expected answer is the name as it was asked for, not an error.
struct name_case {
  std::vector<std::string> present;
  std::string asked;
  std::string found;
};

void expect_found(const std::vector<name_case>& cases) {
  for (const name_case& c : cases) {
    // Made anew for each case, so files of an earlier case cannot match.
    test_support::scratch_folder folder;
    for (const std::string& name : c.present) folder.write(name, name);
    EXPECT_EQ(existing_name_in_any_case(folder.path(c.asked)), folder.path(c.found))
        << c.asked << " among " << c.present.size() << " files";
  }
}

TEST(FileNamesInAnyCase, TheFileOfTheFolderIsFoundUnderItsOwnName) {
  // The last two cases find nothing: an empty folder, and names that are one letter short, one
  // letter long or differ in a digit.
  expect_found({
      {{"CD_D01.dat"}, "CD_D01.dat", "CD_D01.dat"},
      {{"CD_D01.DAT"}, "CD_D01.dat", "CD_D01.DAT"},
      {{"cd_d01.dat"}, "CD_D01.dat", "cd_d01.dat"},
      {{"KOLMI2.IMG"}, "Kolmi2.IMG", "KOLMI2.IMG"},
      {{}, "CD_D01.dat", "CD_D01.dat"},
      {{"CD_D01.DA", "CD_D01.DATA", "CD_D02.DAT"}, "CD_D01.dat", "CD_D01.dat"},
  });
}

TEST(FileNamesInAnyCase, AmongSeveralSpellingsTheExactOneWinsThenTheFirstInByteOrder) {
  // Where names ignore case, the two spellings would be one file and there would be no choice to
  // test.
  SKIP_WITHOUT(case_sensitive_names);
  // Capitals come before small letters in byte order, so CD_D01.DAT precedes Cd_D01.Dat and
  // cd_d01.dat.
  expect_found({
      {{"CD_D01.DAT", "CD_D01.dat"}, "CD_D01.dat", "CD_D01.dat"},
      {{"cd_d01.dat", "CD_D01.DAT", "Cd_D01.Dat"}, "CD_D01.dat", "CD_D01.DAT"},
  });
}

TEST(FileNamesInAnyCase, ANameWithoutAFolderIsLookedUpInTheWorkingFolder) {
  test_support::scratch_folder folder;
  folder.write("CD_W07.DAT", "");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.root());
  const std::string found = existing_name_in_any_case("CD_W07.dat");
  // The working folder belongs to the whole process, so it is put back before the check and before
  // the scratch folder is destroyed.
  std::filesystem::current_path(before);
  EXPECT_EQ(found, "CD_W07.DAT");
}

TEST(FileNamesInAnyCase, OnlyAsciiLettersAreFoldedAndAFolderThatIsMissingFindsNothing) {
  test_support::scratch_folder folder;
  folder.write("CD_D01\xC3\x89.DAT", "");  // an accented capital is not the small letter
  // The other letters differ only in ASCII case, so the accented one alone prevents the match.
  EXPECT_EQ(existing_name_in_any_case(folder.path("cd_d01\xC3\xA9.dat")),
            folder.path("cd_d01\xC3\xA9.dat"));
  EXPECT_EQ(existing_name_in_any_case(folder.path("missing/CD_D01.dat")),
            folder.path("missing/CD_D01.dat"));
}

}  // namespace
