// The catalog file layer: ownership, replacement in place of the old file and what that file
// had of its own, names that are no file, patches cut half way.
#include "catalog/catalog_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_primitives.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/file_identity.h"
#include "tests/support/hostile_names.h"
#include "tests/support/storage_faults.h"

using namespace catalog_fixture;

namespace {

std::vector<uint8_t> text_bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

catalog_file* open_or_fail(const std::string& path) {
  const catalog_open_result opened = catalog_file_open(path);
  EXPECT_EQ(opened.status, catalog_open_status::opened) << path << ": " << opened.reason;
  return opened.file;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CatalogFile, ASecondOwnerIsRefusedAndToldWhoHoldsTheCatalog) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("catalog"));
  catalog_file* owner = open_or_fail("CD_D01.dat");
  const catalog_open_result second = catalog_file_open("CD_D01.dat");
  EXPECT_EQ(second.status, catalog_open_status::held);
  EXPECT_EQ(second.file, nullptr);
  EXPECT_NE(second.holder_process, 0);
  EXPECT_EQ(std::string("catalog_file_test").rfind(second.holder_program, 0), 0u)
      << second.holder_program << " is not this program's name";
  EXPECT_FALSE(second.holder_program.empty());
  catalog_file_close(owner);
  catalog_file* next = open_or_fail("CD_D01.dat");
  catalog_file_close(next);
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

// Ownership goes with the content: after a replacement the name names a file that is still
// owned, and the owner keeps writing into the file that has the name. The new file has what the
// old one had of its own (its mode and owner; on Windows its attributes and access list).
TEST(CatalogFile, AReplacementKeepsOwnershipWhatTheFileHadOfItsOwnAndTheName) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("0123456789"));
  write_file("plain.dat", text_bytes("a new file"));
  ASSERT_TRUE(test_support::give_unusual_identity("CD_D01.dat"));
  const std::string identity = test_support::file_identity("CD_D01.dat");
  ASSERT_NE(identity, test_support::file_identity("plain.dat")) << "every new file has it";
  std::filesystem::remove("plain.dat");
  catalog_file* owner = open_or_fail("CD_D01.dat");
  const std::string head = "ab";
  const catalog_piece pieces[] = {{reinterpret_cast<const uint8_t*>(head.data()), 0, 2},
                                  {nullptr, 5, 5}};
  ASSERT_TRUE(catalog_file_replace(owner, pieces, 2));
  EXPECT_EQ(catalog_file_open("CD_D01.dat").status, catalog_open_status::held);
  const catalog_patch patch = {0, reinterpret_cast<const uint8_t*>("X"), 1};
  ASSERT_TRUE(catalog_file_patch(owner, &patch, 1));
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("Xb56789"));
  EXPECT_EQ(test_support::file_identity("CD_D01.dat"), identity);
  catalog_file_close(owner);
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

// A folder whose new files take a wide access list from it gives none to a replacement: the new
// file has exactly what the old one had, with or without an access list of its own.
TEST(CatalogFile, AReplacementTakesNothingFromItsFolderThatTheOldFileDidNotHave) {
  scratch_folder folder(catalog_folder);
  if (!test_support::give_wide_default_access(folder.root()))
    GTEST_SKIP() << "this system gives a folder's new files no access list of the folder's";
  for (const bool unusual : {false, true}) {
    write_file("CD_D01.dat", text_bytes("0123456789"));
    if (unusual) {
      ASSERT_TRUE(test_support::give_unusual_identity("CD_D01.dat"));
    }
    const std::string identity = test_support::file_identity("CD_D01.dat");
    catalog_file* owner = open_or_fail("CD_D01.dat");
    const catalog_piece piece = {reinterpret_cast<const uint8_t*>("new"), 0, 3};
    ASSERT_TRUE(catalog_file_replace(owner, &piece, 1)) << catalog_file_error(owner);
    catalog_file_close(owner);
    EXPECT_EQ(test_support::file_identity("CD_D01.dat"), identity) << unusual;
    std::filesystem::remove("CD_D01.dat");
  }
}

// While the new content is written no one may read it but its owner, whoever may read the old
// file: it takes the old file's permissions only once it is whole.
TEST(CatalogFile, ANewContentIsItsOwnersAloneUntilItIsWhole) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("0123456789"));
  ASSERT_TRUE(test_support::give_unusual_identity("CD_D01.dat"));
  const std::string identity = test_support::file_identity("CD_D01.dat");
  catalog_file* owner = open_or_fail("CD_D01.dat");
  bool private_while_written = false;
  test_support::storage_moment written(test_support::system_call::write_at, 1, [&] {
    private_while_written = test_support::only_its_owner_may_use("CD_D01.dat.kolmi-new");
  });
  const catalog_piece piece = {reinterpret_cast<const uint8_t*>("new"), 0, 3};
  ASSERT_TRUE(catalog_file_replace(owner, &piece, 1)) << catalog_file_error(owner);
  catalog_file_close(owner);
  EXPECT_TRUE(written.happened());
  EXPECT_TRUE(private_while_written);
  EXPECT_EQ(test_support::file_identity("CD_D01.dat"), identity);
}

// Where a rename cannot replace an open file, a replacing owner lets the old catalog go for a
// moment while its new content waits, owned, as the side file. An opener in that moment must not
// take the old file, which is about to lose its name, nor clear away the new content.
TEST(CatalogFile, AnOpenerLeavesACatalogWhoseReplacementIsUnderWay) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("old content"));
  write_file("CD_D01.dat.kolmi-new", text_bytes("new content"));
  catalog_file* replacing = open_or_fail("CD_D01.dat.kolmi-new");
  const catalog_open_result opener = catalog_file_open("CD_D01.dat");
  EXPECT_EQ(opener.file, nullptr) << "took the catalog in the middle of its replacement";
  EXPECT_NE(opener.status, catalog_open_status::opened);
  EXPECT_EQ(read_file("CD_D01.dat.kolmi-new"), text_bytes("new content"));
  catalog_file_close(replacing);
  // A side file that nobody owns is what a crash left: the next opener owns the catalog and
  // clears it away.
  catalog_file_close(open_or_fail("CD_D01.dat"));
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

TEST(CatalogFile, CreationNeverReplacesAFileAndLeavesNoSideFile) {
  scratch_folder folder(catalog_folder);
  const auto first = text_bytes("new catalog");
  catalog_open_result created = catalog_file_create("CD_D01.dat", first.data(), first.size());
  ASSERT_EQ(created.status, catalog_open_status::opened) << created.reason;
  catalog_file_close(created.file);
  const auto second = text_bytes("other");
  created = catalog_file_create("CD_D01.dat", second.data(), second.size());
  EXPECT_EQ(created.status, catalog_open_status::exists);
  EXPECT_EQ(read_file("CD_D01.dat"), first);
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

// Names that are not regular files are refused at once: a FIFO would block an open for ever.
TEST(CatalogFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  scratch_folder folder(catalog_folder);
  for (const test_support::hostile_name& name : test_support::hostile_names(folder.root()))
    EXPECT_EQ(catalog_file_open(name.path).status, catalog_open_status::not_a_file) << name.kind;
  EXPECT_EQ(catalog_file_open("absent").status, catalog_open_status::missing);
}

// A patch is all or nothing: when its writes fail part way and putting the old bytes back fails
// as well (a disk gone full), the undo record left beside the file puts them back at the next open.
TEST(CatalogFile, APatchCutHalfWayIsRolledBackByItsUndoRecord) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("0123456789"));
  catalog_file* owner = open_or_fail("CD_D01.dat");
  const std::string a = "AA", b = "BBBBBBB";
  const catalog_patch patches[] = {{1, reinterpret_cast<const uint8_t*>(a.data()), 2},
                                   {6, reinterpret_cast<const uint8_t*>(b.data()), 7}};
  test_support::storage_faults faults;
  faults.fail_writes_after(2);  // the undo record and the first patch get through
  EXPECT_FALSE(catalog_file_patch(owner, patches, 2));
  faults.fail_writes_after(-1);
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("0AA3456789"));
  catalog_file_close(owner);
  owner = open_or_fail("CD_D01.dat");
  catalog_file_close(owner);
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("0123456789"));
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});

  // The owner that goes on patching has the half patch played back first, never overwritten
  // with a record of the half-patched bytes. A patch may also grow the file.
  owner = open_or_fail("CD_D01.dat");
  faults.fail_writes_after(2);
  EXPECT_FALSE(catalog_file_patch(owner, patches, 2));
  faults.fail_writes_after(-1);
  const std::string z = "ZZZZZZ";
  const catalog_patch growing = {8, reinterpret_cast<const uint8_t*>(z.data()), 6};
  ASSERT_TRUE(catalog_file_patch(owner, &growing, 1));
  catalog_file_close(owner);
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("01234567ZZZZZZ"));
}

// A patch that grows the file and is cut after it grew: putting the old bytes back gives the
// file its old length too, whether the patch itself rolls back or the next open does.
TEST(CatalogFile, AGrowingPatchRolledBackGivesTheFileItsLengthBack) {
  scratch_folder folder(catalog_folder);
  const std::string z = "ZZZZZZ", a = "A";
  const catalog_patch patches[] = {{8, reinterpret_cast<const uint8_t*>(z.data()), 6},
                                   {0, reinterpret_cast<const uint8_t*>(a.data()), 1}};
  test_support::storage_faults faults;
  for (const bool rollback_fails : {false, true}) {
    write_file("CD_D01.dat", text_bytes("0123456789"));
    catalog_file* owner = open_or_fail("CD_D01.dat");
    // The undo record and the growing range get through, the second range does not.
    if (rollback_fails)
      faults.fail_writes_after(2);
    else
      faults.fail_one_write(2);
    EXPECT_FALSE(catalog_file_patch(owner, patches, 2));
    faults.fail_writes_after(-1);
    catalog_file_close(owner);
    if (rollback_fails) {
      EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("01234567ZZZZZZ"));
      catalog_file_close(open_or_fail("CD_D01.dat"));
    }
    EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("0123456789")) << rollback_fails;
    EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
  }
}

// Between the open and the lock another owner may put a new file in the catalog's place: the
// opener then holds a file that lost its name, and must own the new one instead.
TEST(CatalogFile, TheNameIsLookedAtAgainOnceTheLockIsTaken) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("old content"));
  write_file("replacement", text_bytes("new content"));
  std::error_code renamed;
  test_support::storage_moment replaced(test_support::system_call::lock, 1, [&] {
    std::filesystem::rename("replacement", "CD_D01.dat", renamed);
  });
  catalog_file* owner = open_or_fail("CD_D01.dat");
  ASSERT_TRUE(replaced.happened());
  // Windows, where no rename replaces a file that an opener holds, never has this moment.
  if (renamed) {
    catalog_file_close(owner);
    GTEST_SKIP() << "this system cannot replace a file another handle holds open";
  }
  const catalog_patch patch = {0, reinterpret_cast<const uint8_t*>("N"), 1};
  ASSERT_TRUE(catalog_file_patch(owner, &patch, 1));
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("New content"));
  EXPECT_EQ(catalog_file_open("CD_D01.dat").status, catalog_open_status::held);
  catalog_file_close(owner);
}

// Two programs may make one new file at once: two editors starting in an empty folder, two
// deletions kept in one store within a second. The one that comes second finds the first one's
// side file between its making and its lock and takes it for a leftover. The first must then
// neither write a file that has lost its name (and call the other's catalog its own) nor give the
// name to the other's half-made file.
TEST(CatalogFile, AFileMadeByTwoProgramsAtOnceIsEitherOnesWholeAndTheOtherIsToldItExists) {
  scratch_folder folder(catalog_folder);
  const std::string mine = "made by the first", theirs = "made by the second";
  const auto create = [](const std::string& content) {
    return catalog_file_create("CD_D01.dat", reinterpret_cast<const uint8_t*>(content.data()),
                               content.size());
  };
  {
    SCOPED_TRACE("the second makes the whole file in that moment");
    catalog_open_result second;
    test_support::storage_moment meanwhile(test_support::system_call::lock, 1, [&] {
      second = create(theirs);
    });
    const catalog_open_result first = create(mine);
    ASSERT_TRUE(meanwhile.happened());
    // Where a removed name stays until its last handle closes (Windows), the second is told that
    // another program is making the file, and the first makes it; elsewhere the second makes it
    // and the first is told it exists.
    const bool second_made_it = second.status == catalog_open_status::opened;
    const catalog_open_result& maker = second_made_it ? second : first;
    const catalog_open_result& other = second_made_it ? first : second;
    ASSERT_EQ(maker.status, catalog_open_status::opened) << maker.reason;
    EXPECT_TRUE(other.status == catalog_open_status::exists ||
                other.status == catalog_open_status::held)
        << static_cast<int>(other.status) << ": " << other.reason;
    catalog_file_close(first.file);
    catalog_file_close(second.file);
    EXPECT_EQ(read_file("CD_D01.dat"), text_bytes(second_made_it ? theirs : mine));
    EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
    std::filesystem::remove("CD_D01.dat");
  }
  {
    SCOPED_TRACE("the second has put its own side file in the place of the first one's");
    bool planted = false;
    test_support::storage_moment meanwhile(test_support::system_call::lock, 1, [&] {
      std::error_code ignored;
      std::filesystem::remove("CD_D01.dat.kolmi-new", ignored);
      write_file("CD_D01.dat.kolmi-new", text_bytes(theirs.substr(0, 9)));
      planted = std::filesystem::exists("CD_D01.dat.kolmi-new");
    });
    const catalog_open_result first = create(mine);
    ASSERT_TRUE(meanwhile.happened());
    if (!planted) GTEST_SKIP() << "this system keeps a removed name until its last handle closes";
    ASSERT_EQ(first.status, catalog_open_status::opened) << first.reason;
    EXPECT_EQ(read_file("CD_D01.dat"), text_bytes(mine));
    const catalog_patch patch = {0, reinterpret_cast<const uint8_t*>("M"), 1};
    ASSERT_TRUE(catalog_file_patch(first.file, &patch, 1));
    catalog_file_close(first.file);
    EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("M" + mine.substr(1)));
    EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
  }
}

// A leftover side file looked at by one maker may be let go by its own maker meanwhile, its name
// then taken by a third program's new side file, locked and being written. The looker must leave
// that file alone: it is told that another program is making the file.
TEST(CatalogFile, ALeftoverIsRemovedOnlyWhileItsNameStillReachesIt) {
  scratch_folder folder(catalog_folder);
  const std::string side = "CD_D01.dat.kolmi-new";
  system_close(system_create_new(side, new_file_access::as_any_new_file));
  system_handle third = NO_HANDLE;
  test_support::storage_moment meanwhile(test_support::system_call::lock, 1, [&] {
    system_remove(side);
    third = system_create_new(side, new_file_access::as_any_new_file);
    if (third != NO_HANDLE) {
      EXPECT_TRUE(system_lock(third));
    }
  });
  const std::string mine = "made by the looker";
  const catalog_open_result looker = catalog_file_create(
      "CD_D01.dat", reinterpret_cast<const uint8_t*>(mine.data()), mine.size());
  ASSERT_TRUE(meanwhile.happened());
  catalog_file_close(looker.file);
  // Windows keeps a removed name while the looker holds the file open, so no third program can
  // take the name in that moment.
  if (third == NO_HANDLE)
    GTEST_SKIP() << "this system keeps a removed name until its last handle closes";
  EXPECT_EQ(looker.status, catalog_open_status::held) << looker.reason;
  EXPECT_TRUE(system_name_reaches(side, third)) << "the third program's file lost its name";
  system_close(third);
}

// A change that has taken place says so even when the folder's flush after it fails, naming the
// failure, rather than report a failure the catalog does not show.
TEST(CatalogFile, AChangeThatTookPlaceSucceedsAndNamesAFlushThatFailedAfterIt) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("0123456789"));
  catalog_file* owner = open_or_fail("CD_D01.dat");
  test_support::storage_faults faults;
  faults.fail_folder_flushes_after(0);
  const std::string content = "replaced";
  const catalog_piece piece = {reinterpret_cast<const uint8_t*>(content.data()), 0,
                               static_cast<int64_t>(content.size())};
  EXPECT_TRUE(catalog_file_replace(owner, &piece, 1)) << catalog_file_error(owner);
  EXPECT_NE(catalog_file_warning(owner).find("could not be flushed"), std::string::npos)
      << catalog_file_warning(owner);
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("replaced"));
  // A patch's undo record must be on the disk before the patch: its flush failing refuses the
  // patch; the flush after the patch failing is named.
  const catalog_patch patch = {0, reinterpret_cast<const uint8_t*>("R"), 1};
  EXPECT_FALSE(catalog_file_patch(owner, &patch, 1));
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("replaced"));
  faults.fail_folder_flushes_after(1);
  EXPECT_TRUE(catalog_file_patch(owner, &patch, 1)) << catalog_file_error(owner);
  EXPECT_FALSE(catalog_file_warning(owner).empty());
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("Replaced"));
  catalog_file_close(owner);
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

// The record of a patch whose writes and rollback both failed is played back before a later
// replacement, never over the new content at the next open.
TEST(CatalogFile, ALeftUndoRecordIsPlayedBackBeforeAReplacementTakesPlace) {
  scratch_folder folder(catalog_folder);
  write_file("CD_D01.dat", text_bytes("0123456789"));
  catalog_file* owner = open_or_fail("CD_D01.dat");
  test_support::storage_faults faults;
  faults.fail_writes_after(1);  // the undo record alone gets through
  const catalog_patch patch = {1, reinterpret_cast<const uint8_t*>("XY"), 2};
  EXPECT_FALSE(catalog_file_patch(owner, &patch, 1));
  faults.fail_writes_after(-1);
  ASSERT_EQ(names_in(folder.root()),
            (std::vector<std::string>{"CD_D01.dat", "CD_D01.dat.kolmi-undo"}));
  const std::string content = "replaced";
  const catalog_piece piece = {reinterpret_cast<const uint8_t*>(content.data()), 0,
                               static_cast<int64_t>(content.size())};
  ASSERT_TRUE(catalog_file_replace(owner, &piece, 1)) << catalog_file_error(owner);
  catalog_file_close(owner);
  catalog_file_close(open_or_fail("CD_D01.dat"));
  EXPECT_EQ(read_file("CD_D01.dat"), text_bytes("replaced"));
  EXPECT_EQ(names_in(folder.root()), std::vector<std::string>{"CD_D01.dat"});
}

}  // namespace
