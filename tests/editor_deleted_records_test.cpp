// Every record the editor deletes is kept in the user's store first: the bytes that vanished,
// with the catalog, its platform and category, the record's number, the time and the user. The
// deletion itself, on the screen and on the disk, is the one the editor makes keeping nothing,
// and a store that cannot be written is told of once, in a panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/kept_store.h"
#include "editor/CD_EDIT.h"
#include "editor/deleted_records.h"
#include "machine/graphics/graphics.h"
#include "tests/support/editor_session.h"
#include "tests/support/screen_capture.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_abilities.h"

namespace fs = std::filesystem;
using namespace editor_test;

namespace {

constexpr int PANEL_FRAME = 251;  // the message panel's outer frame, at (300, 216)

// What a run of the editor left: the catalog, the screen and the beeps.
struct editor_run {
  std::string catalog;
  std::vector<unsigned char> screen;
  int beeps = 0;
  bool operator==(const editor_run&) const = default;
};

// Runs the editor on `records` in CD_D01.dat (none: no catalog) of a fresh folder with `script`,
// keeping deleted records in the store `place` names (nothing without one); `store_ready` prepares
// the store's folder first, from inside the working folder.
editor_run run_deleting(
    const std::vector<record>& records, const std::string& script,
    const std::optional<kept_store_place>& place,
    const std::function<void()>& store_ready = [] {}) {
  scratch_folder folder(editor_folder);
  if (!records.empty()) write_catalog("CD_D01.dat", records);
  store_ready();
  start_editor_screen(true);
  keep_deleted_records(place, fs::current_path().string());
  run_editor(script);
  editor_run run;
  run.catalog = read_file("CD_D01.dat");
  run.screen.resize(imagesize(0, 0, 639, 479));
  getimage(0, 0, 639, 479, run.screen.data());
  run.beeps = beep_count();
  keep_deleted_records(std::nullopt, {});
  return run;
}

kept_store_place store_in(const fs::path& folder) {
  return {fs::absolute(folder).string(), {}, "ana"};
}

std::vector<kept_entry> entries_in(const fs::path& folder) {
  std::vector<kept_entry> entries;
  for (const kept_entry& listed : list_store(fs::absolute(folder).string()).entries) {
    std::string error;
    const auto whole = read_kept(fs::absolute(folder).string(), listed.id, &error);
    EXPECT_TRUE(whole) << error;
    if (whole) entries.push_back(*whole);
  }
  return entries;
}

}  // namespace

TEST(DeletedRecords, EachDeletionKeepsTheBytesThatVanishedAndChangesNothingElse) {
  struct Case {
    const char* what;
    int records;
    std::string moves;  // to the record deleted
    int number;         // its number
  };
  const Case cases[] = {
      {"the first", 3, "", 1},
      {"one in the middle", 3, "key down\n", 2},
      {"the last", 3, "key down down\n", 3},
      {"the only one, blanked", 1, "", 1},
      {"the 25th of 40, by a click on BORRAR", 40, "key page_down page_down\nkey up up up\n", 20},
  };
  for (const Case& c : cases) {
    std::vector<record> records = numbered_records(c.records);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].Dir_P = "C:\\P" + std::to_string(i);
    const std::string script =
        c.moves +
        (std::string(c.what).find("click") != std::string::npos ? click(190, 44) : "key alt+b\n");
    const std::string original = catalog_bytes(records);
    const editor_run without = run_deleting(records, script, std::nullopt);

    scratch_folder data;
    fs::path working;
    const editor_run with = run_deleting(records, script, store_in(data.root() / "deleted"),
                                         [&] { working = fs::current_path(); });
    EXPECT_EQ(with, without) << c.what << ": the deletion is not the one without keeping";

    const std::vector<kept_entry> entries = entries_in(data.root() / "deleted");
    ASSERT_EQ(entries.size(), 1u) << c.what;
    const kept_entry& kept = entries[0];
    const std::string vanished = catalog{original}.slot(c.number);
    EXPECT_EQ(std::string(kept.bytes.begin(), kept.bytes.end()), vanished) << c.what;
    EXPECT_EQ(kept.kind, kept_kind::record);
    EXPECT_EQ(kept.record_number, c.number) << c.what;
    EXPECT_EQ(fs::path(kept.catalog), working / "CD_D01.dat") << c.what;
    EXPECT_EQ(kept.platform, 1);
    EXPECT_EQ(kept.category, 1);
    EXPECT_EQ(kept.user, "ana");
    EXPECT_LE(kept.time_ms, time_now_ms());
    EXPECT_GT(kept.time_ms, time_now_ms() - 60'000);
  }
}

TEST(DeletedRecords, AWindowsCatalogIsNamedWithItsPlatformAndCategory) {
  scratch_folder data;
  const std::string script =
      "key ctrl+right ctrl+right\nkey alt+1\nkey alt+w\ntext Uno\n"
      "key enter\nkey alt+a\nkey alt+b\n";
  run_deleting({}, script, store_in(data.root()));
  const std::vector<kept_entry> entries = entries_in(data.root());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(fs::path(entries[0].catalog).filename(), "CD_W03.dat");
  EXPECT_EQ(entries[0].platform, 2);
  EXPECT_EQ(entries[0].category, 3);
  EXPECT_EQ(entries[0].record_number, 2);
}

// However the store fails, the deletions are the ones made keeping nothing, and the user is told
// once, with the panel of the storage's notices, whose key is its own.
TEST(DeletedRecords, AStoreThatCannotBeWrittenIsToldOfOnceAndTheDeletionsHappen) {
  struct Case {
    const char* what;
    bool on_small_disk;                       // the store on a memory disk mounted on "disk"
    std::function<kept_store_place()> store;  // made in the working folder
  };
  const Case cases[] = {
      {"a file where the store's folder belongs", false,
       [] {
         std::ofstream("kolmi") << "not a folder\n";
         return store_in("kolmi/deleted");
       }},
      {"no user data folder known", false,
       [] {
         return kept_store_place{{}, "neither XDG_DATA_HOME nor HOME is set", "ana"};
       }},
      {"a full disk", true,
       [] {
         fs::create_directory("disk/deleted");
         std::ofstream("disk/filler", std::ios::binary) << std::string(65536, 'f');
         return store_in("disk/deleted");
       }},
      {"a read-only disk", true,
       [] {
         fs::create_directory("disk/deleted");
         EXPECT_TRUE(test_support::make_small_disk_read_only("disk"));
         return store_in("disk/deleted");
       }},
  };
  std::vector<record> records = numbered_records(4);
  // Two deletions; the key that answers the panel is the panel's, so the Esc does nothing more.
  const std::string script = "key down\nkey alt+b\nsnapshot told.png\nkey escape\nkey alt+b\n";
  const editor_run without = run_deleting(records, script, std::nullopt);
  for (const Case& c : cases) {
    scratch_folder folder(editor_folder);
    if (c.on_small_disk &&
        (!test_support::system_has(test_support::system_ability::memory_disks) ||
         test_support::mount_small_disk("disk", "64k") != test_support::disk_mount::mounted)) {
      std::printf("%s: needs a memory disk mounted by root; not tried here\n", c.what);
      continue;
    }
    write_catalog("CD_D01.dat", records);
    const kept_store_place place = c.store();
    start_editor_screen(true);
    screen_capture::load_identifying_dac();
    keep_deleted_records(place, fs::current_path().string());
    run_editor(script);
    keep_deleted_records(std::nullopt, {});
    EXPECT_EQ(read_file("CD_D01.dat"), without.catalog) << c.what;
    std::vector<unsigned char> screen(imagesize(0, 0, 639, 479));
    getimage(0, 0, 639, 479, screen.data());
    EXPECT_EQ(screen, without.screen) << c.what << ": the panel was not taken away";
    EXPECT_EQ(beep_count(), without.beeps + 1) << c.what << ": not told once";
    const auto told = screen_capture::indices_of_snapshot("told.png");
    ASSERT_FALSE(told.empty()) << c.what;
    EXPECT_EQ(screen_capture::pixel_of(told, 300, 216), PANEL_FRAME) << c.what;
    if (!place.folder.empty() && fs::is_directory(place.folder)) {
      EXPECT_TRUE(list_store(place.folder).entries.empty()) << c.what;
    }
    if (c.on_small_disk) test_support::unmount_small_disk("disk");
  }
}

TEST(DeletedRecords, TheFirstDeletionOfARunBringsTheStoreWithinItsLimit) {
  scratch_folder data;
  const std::string folder = data.root().string();
  kept_entry old;
  old.time_ms = time_now_ms() - int64_t{40} * 24 * 60 * 60 * 1000;
  old.bytes.assign(1259, 'o');
  std::string error;
  ASSERT_TRUE(keep_in_store(folder, old, &error)) << error;
  run_deleting(numbered_records(3), "key alt+b\n", store_in(data.root()));
  const kept_listing listing = list_store(folder);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_NE(listing.entries[0].id, old.id);
}
