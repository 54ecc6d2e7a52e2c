// Adding and deleting records, on the disk and on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "editor/catalog_storage.h"
#include "editor/record_list_geometry.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/storage_faults.h"
#include "tests/support/screen_capture.h"

using namespace catalog_fixture;

namespace {

// The record-by-record shifts, one slot read and written at a time, that give the reference
// files: what the finished operations must leave byte for byte.
std::vector<uint8_t> inserted_by_single_slots(std::vector<uint8_t> file, int32_t current) {
  const int32_t last = count_of(file);
  file.resize(std::max<std::size_t>(file.size(), static_cast<std::size_t>(slot_offset(last + 2))));
  for (int32_t slot = last; slot >= current - 1; --slot)
    std::memcpy(&file[static_cast<std::size_t>(slot_offset(slot + 1))], &file[static_cast<std::size_t>(slot_offset(slot))], LSJ);
  const uint32_t count = static_cast<uint32_t>(last + 1);
  for (int i = 0; i < 4; ++i) file[143 + i] = static_cast<uint8_t>(count >> (8 * i));
  Kolmi1 = decode_record(&file[static_cast<std::size_t>(slot_offset(current - 1))]);
  Poner_a_cero_estructura_actual_C();
  encode_record(Kolmi1, &file[static_cast<std::size_t>(slot_offset(current))]);
  return file;
}

std::vector<uint8_t> deleted_by_single_slots(std::vector<uint8_t> file, int32_t current) {
  const int32_t last = count_of(file) - 1;
  for (int32_t slot = current - 1; slot <= last; ++slot)
    std::memcpy(&file[static_cast<std::size_t>(slot_offset(slot))], &file[static_cast<std::size_t>(slot_offset(slot + 1))], LSJ);
  const auto count = static_cast<uint32_t>(last);
  for (int i = 0; i < 4; ++i) file[143 + i] = static_cast<uint8_t>(count >> (8 * i));
  return file;
}

class RecordShift : public ::testing::Test {
 protected:
  void SetUp() override {
    start_editor_state();
  }
  void TearDown() override {
    close_catalog();
    faults.fail_writes_after(-1);
    faults.limit_transfers(0);
  }
  void open(const std::vector<uint8_t>& bytes, int16_t top, int16_t row) {
    close_catalog();
    write_file("CD_D01.dat", bytes);
    Abre_Ficha_Kolmi();
    CurrTopLineKolmi = top;
    CurrRowKolmi = row;
    GetLineKolmi();
  }
  std::vector<uint8_t> file() {
    return read_file("CD_D01.dat");
  }
  scratch_folder folder{catalog_folder};
  test_support::storage_faults faults;
};

struct position {
  int16_t top, row;
};
struct shift_case {
  int records;
  position before, after;
};

TEST_F(RecordShift, InsertionGivesTheRecordByRecordFileAndMovesTheCursorOntoTheBlank) {
  const shift_case cases[] = {
      {1, {1, 1}, {1, 2}},      // the only record
      {30, {1, 19}, {2, 19}},   // row 19 scrolls
      {30, {12, 19}, {13, 19}}, // after the last record
      {300, {1, 3}, {1, 4}},    // many blocks behind the cursor
      {5, {3, 1}, {3, 2}},
  };
  for (int64_t block : {1, 7, 832}) {
    faults.limit_transfers(static_cast<std::size_t>(block) * LSJ);
    for (const shift_case& c : cases) {
      const auto bytes = catalog_bytes(c.records, 1);
      open(bytes, c.before.top, c.before.row);
      const int32_t current = current_record_number();
      AddRecordKolmi();
      EXPECT_EQ(file(), inserted_by_single_slots(bytes, current)) << c.records << " block " << block;
      EXPECT_EQ(int32_t{CD_cabecera.Records}, c.records);
      EXPECT_EQ(CurrTopLineKolmi, c.after.top);
      EXPECT_EQ(CurrRowKolmi, c.after.row);
      EXPECT_EQ(bytes_of(Kolmi1), slot_bytes(file(), current));
    }
  }
  EXPECT_TRUE(headless::tones().empty());
}

TEST_F(RecordShift, TheNewBlankRecordBelongsToTheOpenCatalogAndKeepsTheBitsBeforeIt) {
  for (int alt : {0x40, 0x80, 0x3F}) {
    auto bytes = catalog_bytes(4);
    bytes[static_cast<std::size_t>(slot_offset(1)) + 1240] = static_cast<uint8_t>(alt);
    write_file("CD_W03.dat", bytes);
    Items_for = 2;
    Item_select = 3;
    close_catalog();
    Abre_Ficha_Kolmi();
    CurrRowKolmi = 2;
    GetLineKolmi();
    AddRecordKolmi();
    const auto blank = slot_bytes(read_file("CD_W03.dat"), 2);
    EXPECT_EQ(blank[0], 0x32);
    EXPECT_EQ(blank[1], 0);
    EXPECT_EQ(blank[1240], static_cast<uint8_t>(alt & 0xC0));
    EXPECT_EQ(std::string(blank.begin() + 28, blank.begin() + 63), std::string(34, ' ') + '\0');
  }
}

// The creation texts that a blanking puts into the header in memory reach the file with the
// next header write, not with the one of the insertion that made the blank record.
TEST_F(RecordShift, AForeignHeaderTakesTheCreationTextsAtTheHeaderWriteAfterABlanking) {
  const auto bytes = catalog_bytes(4);
  open(bytes, 1, 2);
  AddRecordKolmi();
  auto after = file();
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 143),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 143));
  AddRecordKolmi();
  after = file();
  EXPECT_EQ(std::string(after.begin(), after.begin() + 21), std::string("\r \n \a - ZEFRAL - \r \n\0", 21));
  EXPECT_EQ(std::string(after.begin() + 70, after.begin() + 86), std::string("Ardovin \r \n \a \x1A\0", 16));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 140, after.begin() + 147),
            (std::vector<uint8_t>{1, 0, 1, 5, 0, 0, 0}));
}

TEST_F(RecordShift, DeletionGivesTheRecordByRecordFileAndKeepsTheFileLength) {
  const shift_case cases[] = {
      {3, {1, 2}, {1, 2}},    // record 2 of 3: the former record 3 comes under the cursor
      {3, {1, 3}, {1, 2}},    // the last record, row 3
      {5, {1, 5}, {1, 4}},    // the last record, row 5
      {20, {20, 1}, {19, 1}}, // the last record alone in row 1
      {300, {1, 1}, {1, 1}},
  };
  for (int64_t block : {1, 7, 832}) {
    faults.limit_transfers(static_cast<std::size_t>(block) * LSJ);
    for (const shift_case& c : cases) {
      const auto bytes = catalog_bytes(c.records);
      open(bytes, c.before.top, c.before.row);
      const int32_t current = current_record_number();
      DeleteRecordKolmi();
      const auto after = file();
      EXPECT_EQ(after, deleted_by_single_slots(bytes, current)) << c.records << " block " << block;
      EXPECT_EQ(after.size(), bytes.size());
      EXPECT_EQ(int32_t{CD_cabecera.Records}, c.records - 2);
      EXPECT_EQ(CurrTopLineKolmi, c.after.top) << c.records;
      EXPECT_EQ(CurrRowKolmi, c.after.row) << c.records;
      EXPECT_EQ(bytes_of(Kolmi1), slot_bytes(after, current_record_number() - 1));
    }
  }
}

TEST_F(RecordShift, DeletingTheOnlyRecordBlanksItWithABeep) {
  auto bytes = catalog_bytes(1);
  bytes[static_cast<std::size_t>(slot_offset(0)) + 1240] = 0x7F;
  open(bytes, 1, 1);
  DeleteRecordKolmi();
  const auto after = file();
  ASSERT_EQ(after.size(), 1406u);
  EXPECT_EQ(count_of(after), 0);
  Kolmi1 = numbered_record(0);
  Kolmi1.Alt_Install = decode_alt_install(0x7F);
  Poner_a_cero_estructura_actual_C();
  EXPECT_EQ(slot_bytes(after, 0), bytes_of(Kolmi1));
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 147),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 147));  // the header is not written
  ASSERT_EQ(headless::tones().size(), 2u);
  EXPECT_EQ(headless::tones()[0].hz, 440u);
}

// The list position is 16 bits wide: the catalog stops growing at record 32767.
TEST_F(RecordShift, ACatalogOf32767RecordsRefusesAnInsertion) {
  const auto bytes = catalog_bytes(3);
  open(bytes, 1, 1);
  CD_cabecera.Records = 32766;
  AddRecordKolmi();
  EXPECT_EQ(file(), bytes);
  EXPECT_EQ(int32_t{CD_cabecera.Records}, 32766);
  EXPECT_EQ(headless::tones().size(), 2u);
}

TEST_F(RecordShift, TheCursorOnTheDirectoryFieldIsShownAfterEitherOperation) {
  for (bool insert : {true, false}) {
    open(catalog_bytes(4), 1, 2);
    CurrColKolmi = DIRECTORY_COLUMN;
    insert ? AddRecordKolmi() : DeleteRecordKolmi();
    EXPECT_EQ(getpixel(DIRECTORY_FIELD.left, DIRECTORY_FIELD.top), 255u) << insert;
    EXPECT_EQ(getpixel(DIRECTORY_FIELD.right, DIRECTORY_FIELD.bottom), 255u) << insert;
  }
}

// A refused first write (a full disk refuses the write that grows the file) changes nothing;
// the panel says so and takes the key that removes it.
TEST_F(RecordShift, AnOperationWhoseFirstWriteFailsChangesNothingAndShowsThePanel) {
  for (bool insert : {true, false}) {
    SetUp();
    const auto bytes = catalog_bytes(6);
    open(bytes, 1, 3);
    PrintWholeScreenKolmi();
    GetLineKolmi();
    EditCursorKolmi(0);
    screen_capture::load_identifying_dac();
    const auto screen_before = std::vector<uint8_t>(&video_memory().pixels[0][0], &video_memory().pixels[0][0] + 640 * 480);
    ASSERT_TRUE(headless::load_script(insert ? "snapshot panel.png\nkey space\n" : "snapshot panel.png\nclick 10 10\n"));
    faults.fail_writes_after(0);
    insert ? AddRecordKolmi() : DeleteRecordKolmi();
    faults.fail_writes_after(-1);
    EXPECT_EQ(file(), bytes) << insert;
    EXPECT_EQ(int32_t{CD_cabecera.Records}, 5);
    EXPECT_EQ(current_record_number(), 3);
    EXPECT_EQ(bytes_of(Kolmi1), bytes_of(numbered_record(2)));
    EXPECT_FALSE(kbhit()) << "the key that removed the panel is left for the editor";
    ASSERT_FALSE(headless::tones().empty());
    EXPECT_EQ(headless::tones()[0].hz, 440u);
    const auto shown = screen_capture::indices_of_snapshot("panel.png");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(screen_capture::pixel_of(shown, 300, 216), 251) << "the panel's outer frame";
    EXPECT_EQ(screen_capture::pixel_of(shown, 209, 255), 253) << "the panel's inner face";
    const auto screen_after = std::vector<uint8_t>(&video_memory().pixels[0][0], &video_memory().pixels[0][0] + 640 * 480);
    for (int y = PANEL_TOP; y <= PANEL_BOTTOM; ++y)
      for (int x = PANEL_LEFT; x <= PANEL_RIGHT; ++x)
        ASSERT_EQ(screen_after[static_cast<std::size_t>(y * 640 + x)], screen_before[static_cast<std::size_t>(y * 640 + x)]);
  }
}

// A full disk refuses the insertion's new file and the undo record an edit needs: each is told
// with the panel and leaves the catalog as it was; once there is room again the edit goes in.
// `fill` leaves no room beside the catalog in the working folder, `make_room` gives it back;
// the snapshot of the first panel goes to `snapshot`.
void full_disk_refuses_and_loses_nothing(const std::function<void()>& fill,
                                         const std::function<void()>& make_room,
                                         const std::string& snapshot) {
  const auto bytes = catalog_bytes(3);
  write_file("CD_D01.dat", bytes);
  fill();
  close_catalog();
  Abre_Ficha_Kolmi();
  CurrRowKolmi = 2;
  GetLineKolmi();
  screen_capture::load_identifying_dac();
  ASSERT_TRUE(headless::load_script("snapshot " + snapshot + "\nkey space\nkey space\n"));
  AddRecordKolmi();
  const bool refused = CD_cabecera.Records == 2;
  const auto tones_of_refusal = headless::tones().size();
  Kolmi1 = numbered_record(900);
  PutLineKolmi();
  const bool edit_refused = headless::tones().size() != tones_of_refusal;
  const auto after_refusals = read_file("CD_D01.dat");
  const auto tones_of_edit_refusal = headless::tones().size();
  make_room();
  PutLineKolmi();
  const bool edit_then_refused = headless::tones().size() != tones_of_edit_refusal;
  close_catalog();
  const auto after = read_file("CD_D01.dat");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    left.push_back(entry.path().filename().string());
  const auto shown = screen_capture::indices_of_snapshot(snapshot);
  ASSERT_TRUE(refused) << "the disk had room after all";
  EXPECT_TRUE(edit_refused) << "an edit without room for its undo record went in unprotected";
  EXPECT_EQ(after_refusals, bytes);
  EXPECT_FALSE(edit_then_refused) << "the edit with room again did not reach the file";
  auto expected = shown_records(bytes);
  expected[1] = bytes_of(numbered_record(900));
  EXPECT_EQ(shown_records(after), expected);
  EXPECT_EQ(left, std::vector<std::string>{"CD_D01.dat"}) << "a side file was left beside the catalog";
  ASSERT_FALSE(headless::tones().empty());
  EXPECT_EQ(headless::tones()[0].hz, 440u);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(screen_capture::pixel_of(shown, 300, 216), 251) << "the write failure panel";
}

TEST_F(RecordShift, AFullDiskRefusesTheInsertionAndLosesNothing) {
  MOUNT_SMALL_DISK_OR_SKIP("disk", "64k");
  std::filesystem::current_path("disk");
  full_disk_refuses_and_loses_nothing(
      [] { write_file("filler", std::vector<uint8_t>(65536 - 4096, 0)); },
      [] { std::filesystem::remove("filler"); }, "../full.png");
  std::filesystem::current_path("..");
  test_support::unmount_small_disk("disk");
}

// The same where the system refuses every write, as a disk that is full refuses it, without a
// disk of its own (which not every system can mount for a test).
TEST_F(RecordShift, EveryWriteRefusedRefusesTheInsertionAndLosesNothing) {
  std::filesystem::create_directory("disk");
  std::filesystem::current_path("disk");
  full_disk_refuses_and_loses_nothing([&] { faults.fail_writes_after(0); },
                                      [&] { faults.fail_writes_after(-1); }, "../full.png");
  std::filesystem::current_path("..");
}

}  // namespace
