#include <gtest/gtest.h>

#include "editor/catalog_storage.h"
#include "tests/support/catalog_fixture.h"

using namespace catalog_fixture;

namespace {

class CatalogTransfers : public ::testing::Test {
 protected:
  void open(const std::vector<uint8_t>& bytes) {
    write_file("CD_D01.dat", bytes);
    Kolmi = std::fopen("CD_D01.dat", "r+b");
    ASSERT_NE(Kolmi, nullptr);
  }
  std::vector<uint8_t> close_and_read() {
    close_catalog();
    return read_file("CD_D01.dat");
  }
  void TearDown() override {
    close_catalog();
    catalog_writes_fail_after(-1);
    catalog_set_move_block_slots(832);
  }
  scratch_folder folder;
};

TEST_F(CatalogTransfers, SlotsAreWholeRecordsAtTheirOffsets) {
  open(catalog_bytes(3));
  CD_FILE record;
  ASSERT_TRUE(catalog_read_slot(2, record));
  EXPECT_EQ(bytes_of(record), bytes_of(numbered_record(2)));
  EXPECT_FALSE(catalog_read_slot(3, record));  // behind the end of the file
  EXPECT_EQ(bytes_of(record), bytes_of(numbered_record(2)));
  ASSERT_TRUE(catalog_write_slot(1, numbered_record(9)));
  Cabecera header = header_for(3);
  header.Records = 0x01020304;
  ASSERT_TRUE(catalog_write_header(header));
  const auto file = close_and_read();
  EXPECT_EQ(slot_bytes(file, 1), bytes_of(numbered_record(9)));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 143, file.begin() + 147),
            (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(file.size(), static_cast<std::size_t>(147 + 3 * 1259));
}

TEST_F(CatalogTransfers, MovesGiveTheSameSlotsWhateverTheBlockSize) {
  struct Case {
    int64_t first, last;
    int step;
    std::vector<int> expected;  // the record in each slot afterwards
  };
  const Case cases[] = {
      {1, 6, +1, {0, 1, 1, 2, 3, 4, 5, 6}},
      {1, 7, -1, {1, 2, 3, 4, 5, 6, 7, 7}},
      {7, 6, +1, {0, 1, 2, 3, 4, 5, 6, 7}},  // nothing to move
  };
  for (int64_t block : {1, 2, 3, 5, 832}) {
    for (const Case& c : cases) {
      open(catalog_bytes(8));
      catalog_set_move_block_slots(block);
      ASSERT_TRUE(catalog_move_slots(c.first, c.last, c.step));
      const auto file = close_and_read();
      for (std::size_t slot = 0; slot < c.expected.size(); ++slot)
        EXPECT_EQ(slot_bytes(file, static_cast<int64_t>(slot)), bytes_of(numbered_record(c.expected[slot])))
            << "block " << block << " step " << c.step << " slot " << slot;
    }
  }
}

// A move stopped at any write, between two writes or inside one (the whole pages before its middle written),
// leaves every record of the file whole in some slot. Moving up starts from a file whose last
// record was already copied into the slot behind it, as an insertion leaves it; moving down
// gives up slot 5.
TEST_F(CatalogTransfers, AMoveStoppedAtAnyWriteLosesNoRecord) {
  for (bool torn : {false, true}) {
    for (int step : {+1, -1}) {
      bool done = false;
      for (int writes = 0; !done; ++writes) {
        ASSERT_LT(writes, 100) << "the move never finishes";
        auto bytes = catalog_bytes(40);
        const auto last_copy = bytes_of(numbered_record(39));
        if (step > 0) bytes.insert(bytes.end(), last_copy.begin(), last_copy.end());
        open(bytes);
        catalog_set_move_block_slots(4);
        catalog_writes_fail_after(writes, torn);
        done = step > 0 ? catalog_move_slots(5, 38, +1) : catalog_move_slots(6, 39, -1);
        catalog_writes_fail_after(-1);
        const auto file = close_and_read();
        std::set<std::vector<uint8_t>> present;
        for (int slot = 0; slot < (step > 0 ? 41 : 40); ++slot) present.insert(slot_bytes(file, slot));
        for (int record = 0; record < 40; ++record) {
          if (step < 0 && record == 5) continue;
          EXPECT_TRUE(present.count(bytes_of(numbered_record(record))))
              << (torn ? "torn " : "") << "step " << step << " stopped after " << writes
              << " writes: record " << record;
        }
      }
    }
  }
}

}  // namespace
