// The storage's whole-record transfers and block moves.
#include <gtest/gtest.h>

#include "editor/catalog_storage.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/storage_faults.h"

using namespace catalog_fixture;

namespace {

class CatalogTransfers : public ::testing::Test {
 protected:
  void open(const std::vector<uint8_t>& bytes) {
    write_file("CD_D01.dat", bytes);
    Kolmi = catalog_file_open("CD_D01.dat").file;
    ASSERT_NE(Kolmi, nullptr);
    ASSERT_TRUE(catalog_read_header(CD_cabecera));
  }
  std::vector<uint8_t> close_and_read() {
    close_catalog();
    return read_file("CD_D01.dat");
  }
  void TearDown() override {
    close_catalog();
  }
  scratch_folder folder{catalog_folder};
  test_support::storage_faults faults;
};

TEST_F(CatalogTransfers, SlotsAreWholeRecordsAtTheirOffsets) {
  open(catalog_bytes(3));
  CD_FILE record;
  ASSERT_TRUE(catalog_read_slot(2, record));
  EXPECT_EQ(bytes_of(record), bytes_of(numbered_record(2)));
  EXPECT_FALSE(catalog_read_slot(3, record));  // behind the end of the file
  EXPECT_EQ(bytes_of(record), bytes_of(numbered_record(2)));
  ASSERT_TRUE(catalog_write_slot(1, numbered_record(9)));
  const auto file = close_and_read();
  EXPECT_EQ(slot_bytes(file, 1), bytes_of(numbered_record(9)));
  EXPECT_EQ(count_of(file), 2);
  EXPECT_EQ(file.size(), static_cast<std::size_t>(147 + 3 * 1259));
}

// A count the open found untrue goes to the disk with the first record written, not before.
TEST_F(CatalogTransfers, AnUntrueCountIsMadeTrueByTheFirstWrite) {
  auto bytes = catalog_bytes(3);
  bytes[143] = 9;
  open(bytes);
  CD_cabecera.Records = 2;
  catalog_count_is_untrue();
  ASSERT_TRUE(catalog_write_slot(0, numbered_record(7)));
  auto file = read_file("CD_D01.dat");
  EXPECT_EQ(count_of(file), 2);
  file[143] = 9;
  write_file("CD_D01.dat", file);
  ASSERT_TRUE(catalog_write_slot(0, numbered_record(8)));  // once true, the header is left alone
  EXPECT_EQ(count_of(close_and_read()), 9);
}

// Insertion and deletion give the slots of the record-by-record shift, bytes behind the count
// included, whatever the size of the blocks copied.
TEST_F(CatalogTransfers, SplicesGiveTheSlotsOfAShiftWhateverTheBlockSize) {
  struct Case {
    bool insert;
    int64_t slot;
    std::vector<int> expected;  // the record in each slot afterwards; -1 the one inserted
  };
  const Case cases[] = {
      {true, 2, {0, 1, -1, 2, 3, 4, 5, 7}},  // slot 6 was behind the count: overwritten
      {true, 6, {0, 1, 2, 3, 4, 5, -1, 7}},  // after the last record
      {false, 1, {0, 2, 3, 4, 5, 5, 6, 7}},  // the last counted slot keeps a copy
      {false, 5, {0, 1, 2, 3, 4, 5, 6, 7}},  // the last record: only the count falls
  };
  for (int64_t block : {1, 2, 3, 832}) {
    for (const Case& c : cases) {
      open(catalog_bytes(6, 2));
      faults.limit_transfers(static_cast<std::size_t>(block) * LSJ - 5);
      Cabecera header = CD_cabecera;
      header.Records += c.insert ? 1 : -1;
      ASSERT_TRUE(c.insert ? catalog_insert_slot(c.slot, numbered_record(99), header)
                           : catalog_delete_slot(c.slot, header));
      const auto file = close_and_read();
      ASSERT_EQ(file.size(), static_cast<std::size_t>(147 + 8 * 1259));
      EXPECT_EQ(count_of(file), header.Records);
      for (std::size_t slot = 0; slot < c.expected.size(); ++slot) {
        const int expected = c.expected[slot] < 0 ? 99 : c.expected[slot];
        EXPECT_EQ(slot_bytes(file, static_cast<int64_t>(slot)), bytes_of(numbered_record(expected)))
            << "block " << block << (c.insert ? " insert at " : " delete at ") << c.slot << " slot "
            << slot;
      }
    }
  }
}

}  // namespace
