// Power cuts at every moment of a deletion that keeps its record and of the restore that brings
// it back: the catalog is as before or as after, and whenever a record has gone from it, the
// store holds it whole. No cut leaves an entry that is not whole under an entry's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/kept_store.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/crash_simulator.h"
#include "tools/kolmi_catalog/kept_commands.h"

using namespace catalog_fixture;
using crash_simulator::folder_image;

namespace {

constexpr const char* STORE = "kept";
const kept_store_place PLACE{STORE, {}, "ana"};

using records = std::vector<std::vector<uint8_t>>;

// The entries of the store in the working folder that are whole, by their bytes; false when a
// file under an entry's name is not whole.
bool store_is_sound(std::vector<std::vector<uint8_t>>& kept) {
  const kept_listing listing = list_store(STORE);
  for (const kept_entry& entry : listing.entries) kept.push_back(entry.bytes);
  return listing.unreadable.empty();
}

bool holds(const std::vector<std::vector<uint8_t>>& kept, const std::vector<uint8_t>& record) {
  return std::find(kept.begin(), kept.end(), record) != kept.end();
}

int restore_newest() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();  // the fixture's records are no editor's: warnings
  const int status = restore_command(PLACE, {list_store(STORE).entries.at(0).id, "CD_D01.dat", {}});
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return status;
}

class KeptPowerCut : public ::testing::Test {
 protected:
  void TearDown() override { close_catalog(); }

  // Records `change` on the folder as it is, then calls `check` in every state a cut could leave,
  // with what the editor shows of the catalog there and the whole entries of the store.
  std::size_t cut_everywhere(const std::function<void()>& change,
                             const std::function<void(const records&, const records&)>& check) {
    crash_simulator::recording recorded(crash_simulator::read_folder("."));
    change();
    recorded.stop();
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path states = here / "cut";
    std::filesystem::create_directory(states);
    const std::size_t tried = recorded.for_each_cut_state(64, 2026, [&](const folder_image& state) {
      std::filesystem::current_path(states);
      crash_simulator::write_folder(".", state);
      records kept;
      if (!store_is_sound(kept)) ++unsound;
      check(opened_by_the_editor().shown, kept);
      std::filesystem::current_path(here);
    });
    std::filesystem::remove_all(states);
    return tried;
  }

  scratch_folder work{catalog_folder};
  std::size_t unsound = 0;
};

TEST_F(KeptPowerCut, ADeletedRecordIsInTheStoreWheneverItIsGoneFromTheCatalog) {
  std::size_t tried = 0;
  for (const auto& [size, number] : {std::pair{3, 2}, {1, 1}, {20, 20}}) {
    write_file("CD_D01.dat", catalog_bytes(size));
    std::filesystem::create_directory(STORE);
    const records before = opened_by_the_editor().shown;
    const std::vector<uint8_t> vanished = before.at(static_cast<std::size_t>(number - 1));
    delete_keeping(number, PLACE);
    const records after = opened_by_the_editor().shown;
    std::filesystem::remove_all(STORE);
    write_file("CD_D01.dat", catalog_bytes(size));
    std::filesystem::create_directory(STORE);

    tried += cut_everywhere([&] { delete_keeping(number, PLACE); },
                            [&](const records& shown, const records& kept) {
                              if (shown == before) return;
                              if (shown != after || !holds(kept, vanished)) ++unsound;
                            });
    std::filesystem::remove_all(STORE);
  }
  EXPECT_EQ(unsound, 0u) << "states that lost the record, or a catalog neither before nor after";
  std::printf("power cut states tried over deletions: %zu\n", tried);
}

TEST_F(KeptPowerCut, ARestoreLeavesTheRecordInTheCatalogOrInTheStore) {
  const std::vector<uint8_t> original = catalog_bytes(5, 1);
  write_file("CD_D01.dat", original);
  std::filesystem::create_directory(STORE);
  const records before_deletion = opened_by_the_editor().shown;
  delete_keeping(3, PLACE);
  const records deleted = opened_by_the_editor().shown;
  const std::vector<uint8_t> record = before_deletion.at(2);

  const std::size_t tried = cut_everywhere([&] { EXPECT_EQ(restore_newest(), 0); },
                                           [&](const records& shown, const records& kept) {
                                             if (shown == before_deletion)
                                               return;  // the restore is on the disk
                                             if (shown != deleted || !holds(kept, record))
                                               ++unsound;
                                           });
  EXPECT_EQ(read_file("CD_D01.dat"), original);
  EXPECT_EQ(unsound, 0u) << "states that lost the record, or a catalog neither before nor after";
  std::printf("power cut states tried over a restore: %zu\n", tried);
}

}  // namespace
