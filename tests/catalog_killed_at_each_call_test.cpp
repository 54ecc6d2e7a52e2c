// Every change the editor and the tool make to a catalog, ended at each of its system calls as a
// kill ends a program there (no call from that one on reaches the disk, and what the program held
// open is let go): every state left opens, through the tool and through the editor, with every
// record as it was before the change or as it is after it, and nothing is left beside the catalog
// once it has been opened.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "editor/catalog_storage.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/crash_simulator.h"
#include "tests/support/storage_faults.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/catalog_image.h"

using namespace catalog_fixture;
using crash_simulator::folder_image;

namespace {

constexpr const char* CATALOG = "CD_D01.dat";
constexpr const char* KEPT_ORIGINAL = "CD_D01.dat.damaged";

// The imports' data, in a folder of its own.
std::string data_file;

std::optional<std::vector<uint8_t>> read_by_the_tool() {
  return kolmi_catalog_fixture::read_by_the_tool(CATALOG);
}

// Beside the catalog the folder holds at most the original a repair keeps, whole.
bool only_the_catalog_is_left(const std::vector<uint8_t>& original) {
  return kolmi_catalog_fixture::only_the_catalog_is_left(CATALOG, KEPT_ORIGINAL, original);
}

struct change {
  std::string what;
  std::vector<uint8_t> catalog;  // empty: there is none yet
  // The editor's changes run on the catalog it has open (`editor_open`); the tool's own commands
  // and the bare layer open what they need themselves.
  bool editor_open;
  void (*run)();
  bool changes_content = true;  // false: what it finishes was never seen as changed
};

void create_catalog() {
  const auto bytes = catalog_bytes(1);
  catalog_file_close(catalog_file_create(CATALOG, bytes.data(), bytes.size()).file);
}
void write_record() {
  catalog_write_slot(4, numbered_record(900));
}
void insert_record() {
  Cabecera header = CD_cabecera;
  ++header.Records;
  catalog_insert_slot(2, numbered_record(901), header);
}
void delete_record() {
  Cabecera header = CD_cabecera;
  --header.Records;
  catalog_delete_slot(2, header);
}
// The tool's messages of the changes it could not finish are not this test's.
void import_to_catalog(bool over) {
  import_options options;
  options.file = CATALOG;
  options.from = data_file;
  options.force = over;
  testing::internal::CaptureStderr();
  import_command(options);
  testing::internal::GetCapturedStderr();
}
void import_over() {
  import_to_catalog(true);
}
void import_new() {
  import_to_catalog(false);
}
void repair_in_place() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  repair_command(CATALOG, std::nullopt);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}
void open_and_close() {
  catalog_file_close(catalog_file_open(CATALOG).file);
}

std::vector<uint8_t> overstated(int held, int claimed) {
  std::vector<uint8_t> bytes = catalog_bytes(held);
  const header_bytes header = encode_header(header_for(claimed));
  std::copy(header.begin(), header.end(), bytes.begin());
  return bytes;
}

class KilledAtEachCall : public ::testing::Test {
 protected:
  void TearDown() override { close_catalog(); }

  // The folder as the change starts.
  void place(const change& c) {
    crash_simulator::write_folder(".", start_);
    if (!c.catalog.empty()) write_file(CATALOG, c.catalog);
    if (c.editor_open) {
      start_editor_state();
      Abre_Ficha_Kolmi();
    }
  }

  // Runs the change ended before its call number `ending` (never, with INT_MAX); the calls it
  // made.
  int run_ended_at(const change& c, int ending) {
    place(c);
    int calls = 0;
    {
      test_support::process_ends_at_call end(ending);
      c.run();
      calls = end.calls();
    }
    // The editor's catalog was let go with the process; its memory goes now.
    if (c.editor_open) close_catalog();
    return calls;
  }

  // Ends the change at each of its calls in turn; how many states were checked.
  int end_everywhere(const change& c) {
    const int calls = run_ended_at(c, INT_MAX);
    const folder_image finished = crash_simulator::read_folder(".");
    crash_simulator::write_folder(".", finished);
    const auto bytes_after = read_by_the_tool();
    crash_simulator::write_folder(".", finished);
    const opened_catalog after = opened_by_the_editor();
    place(c);
    if (c.editor_open) close_catalog();
    const auto bytes_before = read_by_the_tool();
    place(c);
    if (c.editor_open) close_catalog();
    const opened_catalog before = opened_by_the_editor();
    if (c.changes_content) {
      EXPECT_NE(bytes_before, bytes_after) << c.what << ": the change changed nothing";
    }

    int unsound = 0;
    for (int ending = 0; ending < calls; ++ending) {
      run_ended_at(c, ending);
      const folder_image left = crash_simulator::read_folder(".");
      const auto bytes = read_by_the_tool();
      const bool tool_sound = (bytes == bytes_before || bytes == bytes_after) &&
                              (!bytes || only_the_catalog_is_left(c.catalog));
      crash_simulator::write_folder(".", left);
      const opened_catalog shown = opened_by_the_editor();
      const bool editor_sound =
          (shown == before || shown == after) && only_the_catalog_is_left(c.catalog);
      if (!tool_sound || !editor_sound) {
        ++unsound;
        ADD_FAILURE() << c.what << " ended before call " << ending << " of " << calls;
      }
    }
    EXPECT_EQ(unsound, 0) << c.what;
    return calls;
  }

  scratch_folder folder{catalog_folder};
  folder_image start_;
};

TEST_F(KilledAtEachCall, EveryStateOpensWithEveryRecordAsBeforeOrAsAfter) {
  const test_support::scratch_folder data_folder("kolmi_killed_data");
  data_file = data_folder.write("data.json", R"({"records":[{"Nombre":"Uno"},{"Nombre":"Dos"}]})");
  start_ = crash_simulator::read_folder(".");
  // A patch whose writes and rollback failed leaves its undo record for the next open.
  const auto twenty = catalog_bytes(20);
  const change changes[] = {
      {"creation", {}, false, create_catalog},
      {"a record written", twenty, true, write_record},
      {"a record written with the true count", overstated(20, 40), true, write_record},
      {"an insertion", twenty, true, insert_record},
      {"a deletion", twenty, true, delete_record},
      {"an import over a catalog", twenty, false, import_over},
      {"an import into a new catalog", {}, false, import_new},
      {"a repair in place", overstated(20, 40), false, repair_in_place},
  };
  int calls = 0;
  for (const change& c : changes) {
    const int made = end_everywhere(c);
    std::printf("%s: ended at each of %d calls\n", c.what.c_str(), made);
    calls += made;
  }

  // The recovery of a patch cut half way, itself ended at each of its calls.
  crash_simulator::write_folder(".", start_);
  write_file(CATALOG, twenty);
  {
    catalog_file* owner = catalog_file_open(CATALOG).file;
    test_support::storage_faults faults;
    faults.fail_writes_after(1, true);  // the undo record, then half the record
    const record_bytes record = encode_record(numbered_record(555));
    const catalog_patch patch = {slot_offset(3), record.data(), record.size()};
    EXPECT_FALSE(catalog_file_patch(owner, &patch, 1));
    catalog_file_close(owner);
  }
  const folder_image cut = crash_simulator::read_folder(".");
  ASSERT_EQ(cut.files.size(), 2u) << "no undo record was left";
  start_ = cut;
  calls += end_everywhere({"the recovery of a cut patch", {}, false, open_and_close, false});
  std::printf("killed at every call: %d calls in %zu changes\n", calls, std::size(changes) + 1);
}

}  // namespace
