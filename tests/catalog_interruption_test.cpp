// Insertions and deletions stopped at any write lose no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "editor/catalog_storage.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/storage_faults.h"

using namespace catalog_fixture;

namespace {

// Stopping an insertion or a deletion after any number of writes, or inside the next one, as a
// killed editor or a refused write stops it, leaves the catalog as it was or as the finished
// operation leaves it.
class Interruption : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
    faults.limit_transfers(16 * LSJ);  // many writes in a few hundred records
  }
  void TearDown() override {
    faults.fail_writes_after(-1);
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
    faults.fail_writes_after(writes, torn);
    operation();
    faults.fail_writes_after(-1);
    close_catalog();
    return read_file("CD_D01.dat");
  }
  scratch_folder folder{catalog_folder};
  test_support::storage_faults faults;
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

}  // namespace
