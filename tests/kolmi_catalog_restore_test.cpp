// kolmi-catalog deleted and restore: what the editor deleted and what the tool replaced comes
// back as it was, through the same storage as the editor's changes, and the store is listed,
// limited and purged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/kept_store.h"
#include "editor/deleted_records.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/catalog_fixture.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/kept_commands.h"

namespace fs = std::filesystem;
using namespace catalog_fixture;
using kolmi_catalog_fixture::lines_of;

namespace {

// Drives the deleted and restore commands against a store in a scratch folder, after filling it
// through an editor deletion, an import, a repair or a direct write. The tests compare whole files
// byte by byte and look at the store's entries before and after. A restored record leaves the
// store; a restored catalog puts the one it replaces there instead; a refused restore changes
// neither the catalog nor the store. Commands go through run(), which keeps the output of the
// latest call only, so said and complained must be read before the next command.
class Restore : public ::testing::Test {
 protected:
  // Both calls reset state that lives outside the fixture object. Passing no store keeps a later
  // test's deletions from going to this test's folder.
  void TearDown() override {
    close_catalog();
    keep_deleted_records(std::nullopt, {});
  }

  // Deletes record `number` of CD_D01.dat (of CD_W01.dat on `platform` 2) as BORRAR does.
  void delete_in_editor(int number, int16_t platform = 1) {
    // `number` counts from 1, while the fixture's record names count from 0: deleting number 15 of
    // an untouched catalog removes PROGRAMA 00014.
    delete_keeping(number, place, platform);
  }

  // Lists the store's folder anew on each call, so it shows what the last command left there. The
  // order is that of the listing, newest first.
  std::vector<std::string> ids() const {
    std::vector<std::string> found;
    for (const kept_entry& entry : list_store(place.folder).entries) found.push_back(entry.id);
    return found;
  }
  // On an empty store at(0) throws, so the test fails here instead of passing a meaningless id to
  // restore.
  std::string newest() const { return ids().at(0); }

  // Runs a command with its output and errors kept in `said` and `complained`.
  template <typename Command>
  int run(Command command) {
    const kolmi_catalog_fixture::captured ran = kolmi_catalog_fixture::capture(command);
    said = ran.out;
    complained = ran.err;
    return ran.status;
  }
  // Without `into` the entry goes back to the catalog it came from; without `at` a record returns
  // to its old number, or to the end if the catalog is now shorter.
  int restore(const std::string& id, std::optional<std::string> into = {},
              std::optional<int64_t> at = {}) {
    return run([&] { return restore_command(place, {id, into, at}); });
  }
  // The options are, in order, the catalogs to limit the command to, whether to remove the
  // entries, the days to keep and the size in MB. The defaults only list.
  int deleted(deleted_options options = {}) {
    return run([&] { return deleted_command(place, options); });
  }

  scratch_folder work{catalog_folder};
  // Members are initialised in the order they are declared, so "store" is resolved after the
  // scratch folder above exists. Being absolute, the path keeps its meaning if the current folder
  // changes later.
  kept_store_place place{fs::absolute("store").string(), {}, "ana"};
  std::string said, complained;
};

}  // namespace

// The cases cover both ends, the middle, a sole record and spare slots after the last record.
// Comparing the whole file also proves that the count and the spare slots return to what they
// were.
TEST_F(Restore, ARecordGoesBackAndTheCatalogIsTheOneBeforeTheDeletion) {
  struct Case {
    const char* what;
    int records, spare_slots, deleted;
  };
  const Case cases[] = {
      {"the first of 3", 3, 0, 1},         {"the middle of 3", 3, 0, 2},
      {"the last of 3", 3, 0, 3},          {"the only record", 1, 0, 1},
      {"one before spare slots", 5, 2, 3}, {"the 25th of 30", 30, 0, 25},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> original = catalog_bytes(c.records, c.spare_slots);
    write_file("CD_D01.dat", original);
    delete_in_editor(c.deleted);
    // Makes sure the deletion really changed the file; otherwise the comparison after the restore
    // would prove nothing.
    ASSERT_NE(read_file("CD_D01.dat"), original) << c.what;
    ASSERT_EQ(ids().size(), 1u) << c.what;
    EXPECT_EQ(restore(newest()), EXIT_OK) << c.what << ": " << complained;
    EXPECT_EQ(read_file("CD_D01.dat"), original) << c.what;
    // The message gives the number from 1 and the name from 0, padded to five digits: for deleted
    // 25 the name is 24, so three zeros go before it, giving "PROGRAMA 00024".
    EXPECT_EQ(said, (fs::current_path() / "CD_D01.dat").string() + ": restored record " +
                        std::to_string(c.deleted) + ", PROGRAMA " +
                        std::string(5 - std::to_string(c.deleted - 1).size(), '0') +
                        std::to_string(c.deleted - 1) + "\n")
        << c.what;
    EXPECT_TRUE(ids().empty()) << c.what << ": the entry stays in the store";
  }
}

TEST_F(Restore, IntoAnotherCatalogAtAnotherPlaceOrAtTheEnd) {
  write_file("CD_D01.dat", catalog_bytes(20));
  delete_in_editor(15);  // numbered record 14
  // Deleting number 15 takes the record numbered 14 from 0. These bytes are what must turn up in
  // the other catalog, whatever place they land in.
  const std::vector<uint8_t> kept = bytes_of(numbered_record(14));
  struct Case {
    const char* what;
    int records;
    std::optional<int64_t> at;
    int64_t lands;  // the number it takes
  };
  const Case cases[] = {
      {"its old number", 20, std::nullopt, 15},
      {"past the end, so at the end", 3, std::nullopt, 4},
      {"at the number asked", 3, 1, 1},
      {"at the end asked", 3, 4, 4},
  };
  for (const Case& c : cases) {
    write_file("CD_W05.dat", catalog_bytes(c.records));
    const std::string id = newest();
    ASSERT_EQ(restore(id, "CD_W05.dat", c.at), EXIT_OK) << c.what << ": " << complained;
    const std::vector<uint8_t> now = read_file("CD_W05.dat");
    // The header stores one less than the number of records, so a catalog that had 3 and gained
    // one stores 3, the same as c.records.
    ASSERT_EQ(count_of(now), c.records) << c.what;
    EXPECT_EQ(slot_bytes(now, c.lands - 1), kept) << c.what;
    // A record of another catalog's category and platform is named, as an import names it.
    EXPECT_NE(complained.find("warning: record " + std::to_string(c.lands) + ": Typo says"),
              std::string::npos)
        << c.what << ": " << complained;
    // Back into the store, for the next case.
    start_editor_state();
    // A restore uses up its entry, so the full catalog is written again and the same record
    // deleted. That keeps `kept` right for the next case and leaves one entry for the refusals
    // after the loop.
    write_file("CD_D01.dat", catalog_bytes(20));
    delete_in_editor(15);
  }
  // Nowhere else than 1 to the end, and then nothing changes.
  write_file("CD_W05.dat", catalog_bytes(3));
  const std::size_t entries = ids().size();
  // With 3 records the places run from 1 to 4, where 4 appends. The values 0 and 5 lie just
  // outside either end.
  for (const int64_t at : {0, 5, -1}) {
    EXPECT_EQ(restore(newest(), "CD_W05.dat", at), EXIT_USAGE) << at;
    EXPECT_NE(complained.find("1 to 4"), std::string::npos) << complained;
  }
  EXPECT_EQ(read_file("CD_W05.dat"), catalog_bytes(3));
  EXPECT_EQ(ids().size(), entries);
}

// The record was number 2, but a new catalog has no number 1 to precede it, so it lands in the
// first slot. The file is one header and one record, 1406 bytes, and its stored count is 0.
TEST_F(Restore, IntoAMissingCatalogMakesItWithTheRecordAlone) {
  write_file("CD_D01.dat", catalog_bytes(3));
  delete_in_editor(2);
  fs::remove("CD_D01.dat");
  ASSERT_EQ(restore(newest()), EXIT_OK) << complained;
  const std::vector<uint8_t> made = read_file("CD_D01.dat");
  ASSERT_EQ(made.size(), 147u + 1259u);
  EXPECT_EQ(count_of(made), 0);
  EXPECT_EQ(slot_bytes(made, 0), bytes_of(numbered_record(1)));
}

TEST_F(Restore, ACatalogThatCannotTakeTheRecordIsLeftAsItIs) {
  write_file("CD_D01.dat", catalog_bytes(3));
  delete_in_editor(2);
  const std::string id = newest();
  struct Case {
    const char* what;
    std::vector<uint8_t> catalog;
    const char* said;
  };
  std::vector<uint8_t> overstated = catalog_bytes(3);
  // Sets the low byte of the stored count, so the header claims 10 records while the file holds 3.
  overstated[143] = 9;
  const Case cases[] = {
      {"a catalog whose count says more than it holds", overstated, "kolmi-catalog repair"},
      {"a full catalog", catalog_bytes(MAX_EDITABLE_RECORDS), "the most a catalog takes"},
  };
  for (const Case& c : cases) {
    write_file("CD_W05.dat", c.catalog);
    // The same id serves every case because a refused restore must leave its entry in the store;
    // the check of ids() near the end confirms it.
    EXPECT_EQ(restore(id, "CD_W05.dat"), EXIT_USAGE) << c.what;
    EXPECT_NE(complained.find(c.said), std::string::npos) << c.what << ": " << complained;
    EXPECT_EQ(read_file("CD_W05.dat"), c.catalog) << c.what;
  }
  // An editor holding the catalog is named, as an import names it.
  write_file("CD_W05.dat", catalog_bytes(3));
  // Holds the catalog open in this same process while restore runs, which is enough for the
  // command to see it as in use.
  const catalog_open_result held = catalog_file_open("CD_W05.dat");
  ASSERT_NE(held.file, nullptr);
  EXPECT_EQ(restore(id, "CD_W05.dat"), EXIT_USAGE);
  EXPECT_NE(complained.find("is open in"), std::string::npos) << complained;
  catalog_file_close(held.file);
  EXPECT_EQ(read_file("CD_W05.dat"), catalog_bytes(3));
  EXPECT_EQ(ids(), std::vector<std::string>{id});
  EXPECT_EQ(restore("20991231-235959"), EXIT_USAGE);
  EXPECT_NE(complained.find("no such entry"), std::string::npos) << complained;
}

// Restoring a whole catalog is an exchange: the entry leaves the store and the catalog it replaces
// enters, so the store holds one entry after each restore. Two restores in a row therefore lead
// from the imported catalog to the old one and back.
TEST_F(Restore, ACatalogAnImportReplacedComesBackAndTheImportedOneIsKeptInTurn) {
  const std::vector<uint8_t> before = catalog_bytes(4, 1);
  write_file("CD_D01.dat", before);
  const std::string data = work.write("data.json", R"({"records":[{"Nombre":"Nuevo"}]})");
  import_options importing;
  importing.file = "CD_D01.dat";
  importing.from = data;
  importing.force = true;
  importing.store = place;
  ASSERT_EQ(import_command(importing), EXIT_OK);
  const std::vector<uint8_t> imported = read_file("CD_D01.dat");
  ASSERT_EQ(ids().size(), 1u);
  // The same data again replaces the catalog with its own bytes: nothing is lost, nothing kept.
  ASSERT_EQ(import_command(importing), EXIT_OK);
  ASSERT_EQ(ids().size(), 1u);

  ASSERT_EQ(deleted(), EXIT_OK);
  const std::vector<std::string> listed = lines_of(said);
  ASSERT_EQ(listed.size(), 1u);
  // A whole catalog has no record number, so that column holds "-". The spare slot is not counted:
  // the file had 4 records and 1 spare.
  EXPECT_TRUE(listed[0].ends_with("\t-\t(the catalog before import, 4 records)")) << listed[0];

  ASSERT_EQ(restore(newest()), EXIT_OK) << complained;
  EXPECT_EQ(read_file("CD_D01.dat"), before);
  ASSERT_EQ(ids().size(), 1u) << "the imported catalog is not kept in its turn";
  ASSERT_EQ(restore(newest()), EXIT_OK) << complained;
  EXPECT_EQ(read_file("CD_D01.dat"), imported);
  // By now the newest entry is the old catalog again, and a place among records has no meaning for
  // it.
  EXPECT_EQ(restore(newest(), {}, 3), EXIT_USAGE) << "--at is for records";
}

TEST_F(Restore, ARepairInPlaceKeepsTheDamagedCatalogAndOneToANewFileKeepsNothing) {
  std::vector<uint8_t> damaged = catalog_bytes(3);
  damaged[143] = 7;  // a count the file does not hold
  write_file("CD_D01.dat", damaged);
  const auto repair = [&](std::optional<std::string> output) {
    return run([&] { return repair_command("CD_D01.dat", output, place); });
  };
  // The fixture's records hold what repair leaves as it is, and says so with status 1.
  EXPECT_NE(repair("mended.dat"), EXIT_USAGE) << said;
  EXPECT_TRUE(ids().empty());
  EXPECT_NE(repair(std::nullopt), EXIT_USAGE) << said;
  ASSERT_EQ(ids().size(), 1u);
  std::string error;
  EXPECT_EQ(read_kept(place.folder, newest(), &error)->bytes, damaged) << error;
  EXPECT_EQ(restore(newest()), EXIT_OK) << complained;
  EXPECT_EQ(read_file("CD_D01.dat"), damaged);
}

TEST_F(Restore, TheListingIsNewestFirstAndNamesCatalogsInAnyCase) {
  write_file("CD_D01.dat", catalog_bytes(3));
  write_file("CD_W01.dat", catalog_bytes(3));
  delete_in_editor(1);
  delete_in_editor(2, 2);
  delete_in_editor(2);
  ASSERT_EQ(deleted(), EXIT_OK) << complained;
  const std::vector<std::string> lines = lines_of(said);
  ASSERT_EQ(lines.size(), 3u) << said;
  const std::string dos = (fs::current_path() / "CD_D01.dat").string();
  const std::string windows = (fs::current_path() / "CD_W01.dat").string();
  // Record 1 of the DOS catalog goes first, so its former third record is number 2 when the last
  // deletion takes it: number 2 there is PROGRAMA 00002, not 00001.
  const std::vector<std::string> ends = {
      "\t" + dos + "\t2\tPROGRAMA 00002",
      "\t" + windows + "\t2\tPROGRAMA 00001",
      "\t" + dos + "\t1\tPROGRAMA 00000",
  };
  const std::vector<std::string> all = ids();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(all[i] + "\t")) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(ends[i])) << lines[i];
    // Four tabs make five columns: the id comes first, and the catalog, the number and the name
    // come last.
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 4) << lines[i];
  }

  fs::create_directory("sub");
  // The name reaches the same file through another folder and in other letter case, so it must
  // select both DOS entries and leave out the Windows one.
  ASSERT_EQ(deleted({{"sub/../cd_d01.DAT"}, false, {}, {}}), EXIT_OK);
  EXPECT_EQ(lines_of(said), (std::vector<std::string>{lines[0], lines[2]}));
  ASSERT_EQ(deleted({{"CD_W01.dat"}, true, {}, {}}), EXIT_OK);
  EXPECT_EQ(ids(), (std::vector<std::string>{all[0], all[2]}));
  // Removing without naming a catalog empties the whole store, where the call before took only the
  // entry of CD_W01.dat.
  ASSERT_EQ(deleted({{}, true, {}, {}}), EXIT_OK);
  EXPECT_TRUE(ids().empty());
}

TEST_F(Restore, TheLimitIsSetForTheEditorAndTheToolAlike) {
  kept_entry old;
  // Dates the entry 20 days back, 1,728,000,000 ms, so that a limit of 10 days must remove it at
  // once.
  old.time_ms = time_now_ms() - int64_t{20} * 24 * 60 * 60 * 1000;
  old.bytes.assign(1259, 'o');
  std::string error;
  ASSERT_TRUE(keep_in_store(place.folder, old, &error)) << error;
  ASSERT_EQ(deleted({{}, false, 10, std::nullopt}), EXIT_OK) << complained;
  EXPECT_EQ(said, place.folder +
                      ": keeps what is deleted or replaced for 10 days, up to 100 MB; "
                      "1 entry removed\n");
  EXPECT_TRUE(ids().empty());
  EXPECT_EQ(store_limit(place.folder), (kept_limit{10, 100}));
  // Setting one limit must leave the other alone: the days stay at 10 while the size goes from 100
  // to 2 MB.
  ASSERT_EQ(deleted({{}, false, std::nullopt, 2}), EXIT_OK);
  EXPECT_EQ(store_limit(place.folder), (kept_limit{10, 2}));

  // A place without a folder carries the reason in its second member; both commands must refuse it
  // before looking for any entry.
  EXPECT_EQ(deleted_command(kept_store_place{{}, "APPDATA is not set", "ana"}, {}), EXIT_USAGE);
  EXPECT_EQ(restore_command(kept_store_place{{}, "APPDATA is not set", "ana"}, {"x", {}, {}}),
            EXIT_USAGE);
}
