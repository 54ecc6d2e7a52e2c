// Catalog files for the storage tests: records that tell themselves apart, files written and
// read whole, and a scratch folder that becomes the working folder of a test.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "editor/deleted_records.h"
#include "catalog/catalog_file.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/editor_start.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_abilities.h"

namespace catalog_fixture {

inline void close_catalog() { close_catalog_file(); }

// Record `index` of a fixture: its name and directory carry the index, and the bytes behind the
// terminators and the comment carry a pattern of it, so a moved or torn record shows.
inline CD_FILE numbered_record(int index) {
  CD_FILE record;
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(index * 31 + i * 7);
  std::snprintf(record.Nombre, sizeof record.Nombre, "PROGRAMA %05d", index);
  std::snprintf(record.Dir_P, sizeof record.Dir_P, "C:\\JUEGOS\\P%05d", index);
  const int short_index = index % 100000;  // the short names hold five digits
  std::snprintf(record.N_Img, sizeof record.N_Img, "I%05d", short_index);
  std::snprintf(record.N_Install, sizeof record.N_Install, "S%05d", short_index);
  std::snprintf(record.N_Exe, sizeof record.N_Exe, "E%05d", short_index);
  return record;
}

inline Cabecera header_for(int records) {
  Cabecera header{};
  std::snprintf(header.Nombre_del_Programa, sizeof header.Nombre_del_Programa, "CATALOGO");
  header.VerHi = 1;
  header.Register = 1;
  header.Records = records - 1;
  return header;
}

// A catalog of `records` numbered records (0 .. records - 1), with `spare_slots` more numbered
// records behind the count, as deletions leave them.
inline std::vector<uint8_t> catalog_bytes(int records, int spare_slots = 0) {
  std::vector<uint8_t> bytes;
  const header_bytes header = encode_header(header_for(records));
  bytes.insert(bytes.end(), header.begin(), header.end());
  for (int i = 0; i < records + spare_slots; ++i) {
    const record_bytes record = encode_record(numbered_record(i));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t count_of(const std::vector<uint8_t>& file) {
  header_bytes header;
  std::memcpy(header.data(), file.data(), header.size());
  return decode_header(header).Records;
}

// The bytes of slot `slot` of a catalog image.
inline std::vector<uint8_t> slot_bytes(const std::vector<uint8_t>& file, int64_t slot) {
  const auto at = static_cast<std::size_t>(slot_offset(slot));
  return {file.begin() + static_cast<std::ptrdiff_t>(at),
          file.begin() + static_cast<std::ptrdiff_t>(at + LSJ)};
}

inline std::vector<uint8_t> bytes_of(const CD_FILE& record) {
  const record_bytes bytes = encode_record(record);
  return {bytes.begin(), bytes.end()};
}

// What the editor shows of the catalog in the working folder once it has opened it (creating it
// when there is none): every record its count covers, read through the storage, and whether it
// found the count untrue, which it tells the user with a panel and its beep.
struct opened_catalog {
  std::vector<std::vector<uint8_t>> shown;
  bool damaged;
  bool operator==(const opened_catalog&) const = default;
};
inline opened_catalog opened_by_the_editor() {
  start_editor_state();
  Abre_Ficha_Kolmi();
  const bool damaged = !headless::tones().empty();
  std::vector<std::vector<uint8_t>> shown;
  for (int32_t number = 1; number <= records_in_file(CD_cabecera); ++number) {
    EXPECT_TRUE(read_record(number)) << "record " << number;
    shown.push_back(bytes_of(Kolmi1));
  }
  close_catalog();
  return {shown, damaged};
}

// Deletes record `number` of the catalog of `platform` (1 DOS, 2 Windows) and category 1 in the
// working folder as BORRAR does with the cursor on it, keeping it in `store`.
inline void delete_keeping(int number, const kept_store_place& store, int16_t platform = 1) {
  start_editor_state();
  Items_for = platform;
  keep_deleted_records(store, std::filesystem::current_path().string());
  Abre_Ficha_Kolmi();
  CurrTopLineKolmi = static_cast<int16_t>(std::max(1, number - 18));
  CurrRowKolmi = static_cast<int16_t>(number - CurrTopLineKolmi + 1);
  GetLineKolmi();
  DeleteRecordKolmi();
  close_catalog();
  keep_deleted_records(std::nullopt, {});
}

// The records a reader of the file sees: the slots the count covers.
inline std::vector<std::vector<uint8_t>> shown_records(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> records;
  const int32_t count = count_of(file) + 1;
  for (int32_t slot = 0; slot < count && slot_offset(slot + 1) <= static_cast<int64_t>(file.size()); ++slot)
    records.push_back(slot_bytes(file, slot));
  return records;
}

// The small or read-only disks of the full-disk and read-only tests. Only root may mount; CI runs
// as root, so there a failed mount is an error of the test run and never a silent skip.
#define MOUNT_SMALL_DISK_OR_SKIP(folder, size)                                                  \
  do {                                                                                          \
    SKIP_WITHOUT(memory_disks);                                                                 \
    const auto disk_state = test_support::mount_small_disk(folder, size);                       \
    if (disk_state == test_support::disk_mount::not_permitted)                                  \
      GTEST_SKIP() << "only root can mount the small disk this test needs";                     \
    ASSERT_EQ(disk_state, test_support::disk_mount::mounted) << "root could not mount " << folder; \
  } while (0)

using test_support::scratch_folder;
// A storage test's folder: the working folder while it lives, as the editor's storage expects.
inline const scratch_folder::options catalog_folder{.as_working_folder = true,
                                                   .prefix = "kolmi_catalog"};

}  // namespace catalog_fixture
