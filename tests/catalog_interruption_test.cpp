// Insertions and deletions stopped at any write, or killed, lose no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "editor/catalog_storage.h"
#include "gfx/graphics.h"
#include "gfx/headless/headless.h"
#include "tests/support/catalog_fixture.h"

using namespace catalog_fixture;

namespace {

// Stopping an insertion or a deletion after any number of writes, or inside the next one, as a
// killed editor or a refused write stops it, leaves the catalog as it was or as the finished
// operation leaves it.
class Interruption : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
    catalog_file_set_copy_block_bytes(16 * LSJ);  // many writes in a few hundred records
  }
  void TearDown() override {
    catalog_file_fail_writes_after(-1);
    catalog_file_set_copy_block_bytes(std::size_t{1} << 20);
    close_catalog();
  }
  // Runs `operation` on a fresh copy with the writes refused after `writes`; the file it leaves.
  std::vector<uint8_t> stopped_after(const std::vector<uint8_t>& bytes, int writes, bool torn,
                                     void (*operation)()) {
    write_file("CD_D01.dat", bytes);
    Abre_Ficha_Kolmi();
    CurrTopLineKolmi = 1;
    CurrRowKolmi = 3;
    GetLineKolmi();
    catalog_file_fail_writes_after(writes, torn);
    operation();
    catalog_file_fail_writes_after(-1);
    close_catalog();
    return read_file("CD_D01.dat");
  }
  scratch_folder folder{catalog_folder};
};

TEST_F(Interruption, AnInsertionOrADeletionStoppedAtAnyWriteLeavesTheCatalogBeforeOrAfter) {
  constexpr int RECORDS = 300;
  const auto bytes = catalog_bytes(RECORDS);
  const auto before = shown_records(bytes);
  for (bool torn : {false, true}) {
    for (void (*operation)() : {AddRecordKolmi, DeleteRecordKolmi}) {
      const std::string what = std::string(torn ? "torn " : "") +
                               (operation == AddRecordKolmi ? "insertion" : "deletion");
      const auto after = shown_records(stopped_after(bytes, -1, false, operation));
      ASSERT_NE(after, before) << what;
      int writes = 0;
      for (;; ++writes) {
        const auto shown = shown_records(stopped_after(bytes, writes, torn, operation));
        EXPECT_TRUE(shown == before || shown == after) << what << " stopped after " << writes << " writes";
        if (headless::tones().empty()) break;  // no write refused: the operation finished
        EXPECT_EQ(shown, before) << what << " refused after " << writes << " writes";
        headless::reset();
      }
      EXPECT_GT(writes, 15) << what;
    }
  }
}

// The same with real kills: an editor that inserts and deletes without pause is killed at
// moments drawn at random. On a memory disk syncing costs nothing, so the editor spends its time
// in its reads and writes, and many kills land inside a write. Every record is still there, and
// every slot holds one whole record: one of the catalog's or the blank record inserted.
TEST(KilledEditor, EveryRecordSurvivesAKillAtAnyMomentOfItsShifts) {
  scratch_folder folder{catalog_folder};
  MOUNT_SMALL_DISK_OR_SKIP("memory", "16m");
  std::filesystem::current_path("memory");
  constexpr int RECORDS = 2000;
  const auto bytes = catalog_bytes(RECORDS);
  std::set<std::vector<uint8_t>> original;
  for (int i = 0; i < RECORDS; ++i) original.insert(bytes_of(numbered_record(i)));
  // A blank record inserted takes over bytes of the record before it, and the cursor moves on
  // one record a round, so a blank may come from any record.
  std::set<std::vector<uint8_t>> blanks;
  start_editor_state();
  for (int before_blank = 0; before_blank < RECORDS; ++before_blank) {
    Kolmi1 = numbered_record(before_blank);
    Poner_a_cero_estructura_actual_C();
    blanks.insert(bytes_of(Kolmi1));
  }
  std::mt19937 random(2026);
  for (int round = 0; round < 30; ++round) {
    write_file("CD_D01.dat", bytes);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
      start_editor_state();
      Abre_Ficha_Kolmi();
      CurrRowKolmi = 2;
      GetLineKolmi();
      for (;;) {
        AddRecordKolmi();
        DeleteRecordKolmi();  // the blank record the insertion left under the cursor
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + random() % 40000));
    kill(editor, SIGKILL);
    int status = 0;
    waitpid(editor, &status, 0);
    const auto shown = shown_records(read_file("CD_D01.dat"));
    const std::set<std::vector<uint8_t>> present(shown.begin(), shown.end());
    int missing = 0;
    for (const auto& record : original) missing += present.count(record) == 0;
    EXPECT_EQ(missing, 0) << "killed in round " << round;
    int mixed = 0;
    for (const auto& record : shown) mixed += blanks.count(record) == 0 && original.count(record) == 0;
    EXPECT_EQ(mixed, 0) << "slots holding parts of two records, killed in round " << round;
  }
  std::filesystem::current_path("..");
  test_support::unmount_small_disk("memory");
}

}  // namespace
