// What a catalog's open finds beside it is trusted only where it is the catalog's own: a side file
// that is a link, a FIFO, a device, a folder or a giant file, a record another user planted and a
// record of another content are left as they are and named, and the catalog opens as it is; the
// leftover of the catalog's own interrupted creation is removed, and whatever stands in a side
// file's way refuses the change that needs it, naming it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "catalog/private/undo_record.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/hostile_names.h"
#include "tests/support/other_users.h"
#include "tests/support/program_runner.h"
#include "tests/support/sparse_file.h"
#include "tests/support/storage_faults.h"
#include "tools/kolmi_catalog/catalog_commands.h"

using namespace catalog_fixture;

namespace {

namespace fs = std::filesystem;

constexpr const char* CATALOG = "CD_D01.dat";
constexpr const char* UNDO = "CD_D01.dat.kolmi-undo";
constexpr const char* NEW_CONTENT = "CD_D01.dat.kolmi-new";

using program_runner::names_in;
using names = std::set<std::string>;

// An undo record that checks and agrees with `catalog` as it is: one that would make its first
// record `evil` and cut the catalog to that one record, as a planted record would.
std::vector<uint8_t> record_against(const std::vector<uint8_t>& catalog, const CD_FILE& evil) {
  const record_bytes now = encode_record(numbered_record(0));
  const header_bytes header = encode_header(header_for(static_cast<int>(count_of(catalog)) + 1));
  const record_bytes evil_bytes = encode_record(evil);
  const header_bytes one = encode_header(header_for(1));
  const catalog_patch patches[] = {{LSC, now.data(), now.size()},
                                   {0, header.data(), header.size()}};
  std::vector<uint8_t> record;
  const auto read_old = [&](int64_t offset, uint8_t* bytes, std::size_t count) {
    const uint8_t* source = offset == 0 ? one.data() : evil_bytes.data();
    std::copy(source, source + count, bytes);
    return true;
  };
  EXPECT_TRUE(build_undo_record(CATALOG, patches, 2, static_cast<int64_t>(catalog.size()), read_old,
                                record));
  return record;
}

struct opened_look {
  catalog_open_status status;
  std::vector<std::string> left_alone;
};

opened_look open_and_close(const std::string& path) {
  const catalog_open_result opened = catalog_file_open(path);
  catalog_file_close(opened.file);
  return {opened.status, opened.left_alone};
}

class SideFiles : public ::testing::Test {
 protected:
  void SetUp() override { write_file(CATALOG, catalog); }
  const std::vector<uint8_t> catalog = catalog_bytes(4);
  scratch_folder folder{catalog_folder};
};

// Links, FIFOs, devices, folders and a sparse file of a terabyte under a side file's name: the
// open neither follows, blocks, nor reads beyond what a record can hold; the catalog opens as it
// is and the side file is left and named, and the tool's check names it too.
TEST_F(SideFiles, WhatIsNoSideFileOfTheCatalogsOwnIsLeftAloneAndNamed) {
  SKIP_WITHOUT(symbolic_links);
  struct hostile_side {
    std::string what;
    std::function<void(const std::string&)> make;
  };
  std::vector<hostile_side> sides = {
      {"a link to a device",
       [](const std::string& name) { fs::create_symlink("/dev/zero", name); }},
      {"a link to the catalog", [](const std::string& name) { fs::create_symlink(CATALOG, name); }},
      {"a folder", [](const std::string& name) { fs::create_directory(name); }},
      {"a terabyte of holes",
       [](const std::string& name) {
         write_file(name, {1});
         ASSERT_TRUE(test_support::grow_sparse(name, std::uintmax_t{1} << 40));
       }},
  };
  if (test_support::system_has(test_support::system_ability::special_files))
    sides.push_back({"a FIFO", [](const std::string& name) { test_support::make_fifo(name); }});
  for (const hostile_side& side : sides) {
    for (const char* name : {UNDO, NEW_CONTENT}) {
      // A giant file of the catalog's own under the new content's name is a leftover to remove.
      if (side.what == "a terabyte of holes" && std::string(name) == NEW_CONTENT) continue;
      SCOPED_TRACE(side.what + " as " + name);
      side.make(name);
      const opened_look look = open_and_close(CATALOG);
      EXPECT_EQ(look.status, catalog_open_status::opened);
      ASSERT_EQ(look.left_alone.size(), 1u);
      EXPECT_EQ(look.left_alone[0].rfind(std::string(name) + ": ", 0), 0u) << look.left_alone[0];
      EXPECT_EQ(opened_by_the_editor().shown, shown_records(catalog));
      EXPECT_EQ(read_file(CATALOG), catalog);
      EXPECT_TRUE(fs::symlink_status(name).type() != fs::file_type::not_found);
      testing::internal::CaptureStdout();
      EXPECT_EQ(check_command({CATALOG}), EXIT_FOUND_PROBLEMS);
      const std::string checked = testing::internal::GetCapturedStdout();
      EXPECT_NE(checked.find(std::string("CD_D01.dat: error: ") + name + ": "), std::string::npos)
          << checked;
      fs::remove_all(name);
    }
  }
}

// A creation stopped between giving the new catalog its name and taking the side name away
// leaves two names of one file: the catalog opens, and the side name goes.
TEST_F(SideFiles, ACreationStoppedBetweenItsTwoNamesLeavesACatalogThatOpens) {
  fs::create_hard_link(CATALOG, NEW_CONTENT);
  const opened_look look = open_and_close(CATALOG);
  EXPECT_EQ(look.status, catalog_open_status::opened);
  EXPECT_TRUE(look.left_alone.empty());
  EXPECT_EQ(names_in(folder.root()), names{CATALOG});
  EXPECT_EQ(read_file(CATALOG), catalog);
}

// A record of another content of the catalog (another catalog's, or one older than a change the
// catalog has had since) is not played back over it.
TEST_F(SideFiles, AnUndoRecordOfAnotherContentIsNotPlayedBack) {
  write_file(UNDO, record_against(catalog_bytes(4, 1), numbered_record(77)));
  write_file(CATALOG, catalog_bytes(5));  // one record more: its header is another
  const opened_look look = open_and_close(CATALOG);
  EXPECT_EQ(look.status, catalog_open_status::opened);
  ASSERT_EQ(look.left_alone.size(), 1u);
  EXPECT_EQ(read_file(CATALOG), catalog_bytes(5));
  // The same record over the catalog it belongs to is played back.
  write_file(CATALOG, catalog_bytes(4, 1));
  EXPECT_TRUE(open_and_close(CATALOG).left_alone.empty());
  const auto played = read_file(CATALOG);
  EXPECT_EQ(count_of(played), 0);
  EXPECT_EQ(slot_bytes(played, 0), bytes_of(numbered_record(77)));
  EXPECT_EQ(names_in(folder.root()), names{CATALOG});
}

// Whatever stands under a side file's name refuses the change that needs it, naming it, and the
// catalog stays as it was; the catalog's own leftover of an earlier change is cleared instead.
TEST_F(SideFiles, ASideNameTakenByAnotherFileRefusesTheChangeThatNeedsIt) {
  SKIP_WITHOUT(symbolic_links);
  fs::create_symlink("elsewhere", NEW_CONTENT);
  fs::create_directory(UNDO);
  catalog_file* owner = catalog_file_open(CATALOG).file;
  ASSERT_NE(owner, nullptr);
  const std::vector<uint8_t> content = {1, 2, 3};
  const catalog_piece piece = {content.data(), 0, 3};
  EXPECT_FALSE(catalog_file_replace(owner, &piece, 1));
  EXPECT_NE(catalog_file_error(owner).find(NEW_CONTENT), std::string::npos)
      << catalog_file_error(owner);
  const catalog_patch patch = {0, content.data(), 3};
  EXPECT_FALSE(catalog_file_patch(owner, &patch, 1));
  EXPECT_NE(catalog_file_error(owner).find(UNDO), std::string::npos) << catalog_file_error(owner);
  EXPECT_FALSE(fs::exists("elsewhere"));
  EXPECT_EQ(read_file(CATALOG), catalog);
  fs::remove(NEW_CONTENT);
  fs::remove(UNDO);
  write_file(NEW_CONTENT, {9, 9});  // the catalog's own: what an interrupted replacement left
  EXPECT_TRUE(catalog_file_replace(owner, &piece, 1)) << catalog_file_error(owner);
  catalog_file_close(owner);
  EXPECT_EQ(read_file(CATALOG), content);
  EXPECT_EQ(names_in(folder.root()), names{CATALOG});
}

// In a folder open to all (1777, as /tmp), another user plants a record that checks and agrees
// with the catalog: the catalog's owner, opening it, leaves the record alone, and the tool's list
// of it shows its four records as they are.
TEST(PlantedSideFiles, ARecordAnotherUserPlantedIsNeverPlayedBack) {
  SKIP_WITHOUT(other_users);
  scratch_folder folder(catalog_folder);
  fs::permissions(folder.root(), fs::perms::all | fs::perms::sticky_bit);
  const std::vector<uint8_t> catalog = catalog_bytes(4);
  write_file(CATALOG, catalog);
  ASSERT_TRUE(test_support::give_to_user(CATALOG, test_support::VICTIM_USER));
  CD_FILE evil = numbered_record(0);
  std::snprintf(evil.Nombre, sizeof evil.Nombre, "RENOMBRADO");
  write_file(UNDO, record_against(catalog, evil));
  ASSERT_TRUE(test_support::give_to_user(UNDO, test_support::PLANTER_USER));
  const std::string seen = test_support::as_user(test_support::VICTIM_USER, [] {
    const opened_look look = open_and_close(CATALOG);
    if (look.status != catalog_open_status::opened) return std::string("not opened");
    return look.left_alone.empty() ? std::string("nothing left alone") : look.left_alone[0];
  });
  EXPECT_EQ(seen, std::string(UNDO) +
                      ": another user's file, or one that others may write; left as it is");
  EXPECT_EQ(read_file(CATALOG), catalog);
  const fs::path tool = fs::path(KOLMI_BINARY_DIR) / "kolmi-catalog";
  program_runner::running_program listing(
      folder.root(), {},
      test_support::run_as_user(test_support::VICTIM_USER, {tool.string(), "list", CATALOG}));
  const program_runner::finished listed = listing.wait();
  EXPECT_EQ(listed.exit_code, 0) << listed.standard_error;
  EXPECT_NE(listed.standard_output.find("PROGRAMA 00003"), std::string::npos)
      << listed.standard_output;
  EXPECT_EQ(listed.standard_output.find("RENOMBRADO"), std::string::npos);
  EXPECT_EQ(read_file(CATALOG), catalog);
}

}  // namespace
