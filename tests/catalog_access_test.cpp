// Reading and writing the record under the cursor, and the panels of their failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/catalog_storage.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/storage_faults.h"

using namespace catalog_fixture;

namespace {

// Drives GetLineKolmi and PutLineKolmi against a 40-record catalog in a scratch folder, with the
// cursor globals choosing the record and Kolmi1 as the shared buffer. SetUp writes the file before
// Abre_Ficha_Kolmi opens it. The tests then place the cursor, read or write, and compare bytes,
// with injected write faults or a shortened file bringing up the failure panels.
class RecordAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
    bytes = catalog_bytes(40);
    write_file("CD_D01.dat", bytes);
    Abre_Ficha_Kolmi();
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the catalog is closed while its scratch folder
    // still exists.
    close_catalog();
  }
  std::vector<uint8_t> file() {
    return read_file("CD_D01.dat");
  }
  scratch_folder folder{catalog_folder};
  test_support::storage_faults faults;
  std::vector<uint8_t> bytes;
};

TEST_F(RecordAccess, TheCursorAddressesRecordTopLinePlusRowMinusOne) {
  CurrTopLineKolmi = 12;
  CurrRowKolmi = 3;
  EXPECT_EQ(current_record_number(), 14);
  // Record 12 + 3 - 1 = 14 is slot 13 from zero: 147 header bytes + 13 * 1259 = 16514.
  EXPECT_EQ(slot_offset(current_record_number() - 1), 16514);
  GetLineKolmi();
  EXPECT_EQ(bytes_of(Kolmi1), slot_bytes(bytes, 13));

  Kolmi1 = numbered_record(777);
  PutLineKolmi();
  auto expected = bytes;
  const auto record = bytes_of(numbered_record(777));
  // Only this slot may differ, so a write that spills into a neighbour or the header fails the
  // comparison.
  std::copy(record.begin(), record.end(), expected.begin() + 16514);
  EXPECT_EQ(file(), expected);
  EXPECT_TRUE(headless::tones().empty());
}

TEST_F(RecordAccess, AFailedWriteShowsItsPanelAndLeavesTheFileAsItWas) {
  CurrTopLineKolmi = 1;
  CurrRowKolmi = 5;
  ASSERT_TRUE(headless::load_script("key enter\n"));
  Kolmi1 = numbered_record(555);
  faults.fail_writes_after(0);
  PutLineKolmi();
  EXPECT_EQ(file(), bytes);
  ASSERT_EQ(headless::tones().size(), 2u);
  EXPECT_EQ(headless::tones()[0].hz, 440u);
  EXPECT_EQ(headless::steps_left(), 0u) << "the panel waited for the key";
  EXPECT_FALSE(kbhit()) << "the key that removed the panel reached the editor";
}

TEST_F(RecordAccess, AFailedReadShowsItsPanelAndKeepsTheBuffer) {
  // Another program cut the file short behind the editor's back.
  std::filesystem::resize_file("CD_D01.dat", static_cast<uintmax_t>(slot_offset(10)));
  // Ten whole records are left, and the cursor asks for record 1 + 15 - 1 = 15.
  CurrTopLineKolmi = 1;
  CurrRowKolmi = 15;
  Kolmi1 = numbered_record(3);
  GetLineKolmi();
  EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(3)));
  ASSERT_EQ(headless::tones().size(), 2u);
  EXPECT_EQ(headless::tones()[0].hz, 440u);
}

}  // namespace
