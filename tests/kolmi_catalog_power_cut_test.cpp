// Power cuts at every moment of the catalog tool's writes: an import over a catalog or into a new
// one, and a repair in place. Every state the disk could be left in reads, through the tool and
// through the editor, as the catalog before the command or as the catalog after it, and the first
// open finishes or removes whatever the cut left beside the catalog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "editor/catalog_storage.h"
#include "backends/headless/headless.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/crash_simulator.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/catalog_image.h"

using namespace catalog_fixture;
using crash_simulator::folder_image;

namespace {

constexpr const char* CATALOG = "CD_D01.dat";
constexpr const char* KEPT_ORIGINAL = "CD_D01.dat.damaged";

std::optional<std::vector<uint8_t>> read_by_the_tool() {
  return kolmi_catalog_fixture::read_by_the_tool(CATALOG);
}

// Beside the catalog the folder holds at most the original a repair keeps, whole.
bool only_the_catalog_is_left(const std::vector<uint8_t>& original) {
  return kolmi_catalog_fixture::only_the_catalog_is_left(CATALOG, KEPT_ORIGINAL, original);
}

struct command {
  std::string what;
  std::vector<uint8_t> catalog;  // empty: there is none yet
  int (*run)(const std::string& data);
};

int import_over(const std::string& data) {
  import_options options;
  options.file = CATALOG;
  options.from = data;
  options.force = true;
  return import_command(options);
}
int import_new(const std::string& data) {
  import_options options;
  options.file = CATALOG;
  options.from = data;
  return import_command(options);
}
int repair_in_place(const std::string&) {
  testing::internal::CaptureStdout();
  const int status = repair_command(CATALOG, std::nullopt);
  testing::internal::GetCapturedStdout();
  return status;
}

std::vector<uint8_t> overstated(int held, int claimed, int cut_bytes = 0) {
  std::vector<uint8_t> bytes = catalog_bytes(held + (cut_bytes > 0 ? 1 : 0));
  bytes.resize(bytes.size() - (cut_bytes > 0 ? LSJ - cut_bytes : 0));
  const header_bytes header = encode_header(header_for(claimed));
  std::copy(header.begin(), header.end(), bytes.begin());
  return bytes;
}

class KolmiCatalogPowerCut : public ::testing::Test {
 protected:
  void TearDown() override { close_catalog(); }

  // Runs the command with every step of the disk recorded, then checks each state a cut could
  // leave; returns how many were tried.
  std::size_t cut_everywhere(const command& c, std::size_t states_per_moment) {
    const test_support::scratch_folder data_folder("kolmi_catalog_power_cut_data");
    const std::string data = data_folder.write(
        "data.json", R"({"records":[{"Nombre":"Uno"},{"Nombre":"Dos","N_Exe":"DOS"},{}]})");
    scratch_folder work{catalog_folder};
    const auto place_catalog = [&] {
      if (!c.catalog.empty()) write_file(CATALOG, c.catalog);
    };
    // Before: the editor's view of the untouched catalog, read from a copy (the editor would
    // create a missing catalog, the tool's view creates nothing).
    const std::filesystem::path states = work.root() / "cut";
    std::filesystem::create_directory(states);
    std::filesystem::current_path(states);
    place_catalog();
    const std::optional<std::vector<uint8_t>> bytes_before = read_by_the_tool();
    const opened_catalog before = opened_by_the_editor();
    std::filesystem::remove(CATALOG);
    std::filesystem::current_path(work.root());

    place_catalog();
    crash_simulator::recording recorded(crash_simulator::read_folder("."));
    EXPECT_NE(c.run(data), EXIT_USAGE) << c.what;  // repair names what it leaves, with status 1
    recorded.stop();
    const std::optional<std::vector<uint8_t>> bytes_after = read_by_the_tool();
    const opened_catalog after = opened_by_the_editor();
    EXPECT_FALSE(after.damaged) << c.what;
    EXPECT_NE(bytes_before, bytes_after) << c.what << ": the command changed nothing";

    // The command's change is durable when it ends: a cut right then finds it.
    std::filesystem::current_path(states);
    crash_simulator::write_folder(".", recorded.durable_state());
    EXPECT_EQ(read_by_the_tool(), bytes_after) << c.what << ": a cut right after it undid it";
    std::filesystem::current_path(work.root());

    std::size_t unsound = 0;
    const std::size_t tried =
        recorded.for_each_cut_state(states_per_moment, 2026, [&](const folder_image& state) {
          std::filesystem::current_path(states);
          // The tool's look first: it finds the old catalog or the new one, never a mixture,
          // and leaves nothing but the catalog and a whole kept original.
          crash_simulator::write_folder(".", state);
          const auto bytes = read_by_the_tool();
          const bool tool_sound = (bytes == bytes_before || bytes == bytes_after) &&
                                  (!bytes || only_the_catalog_is_left(c.catalog));
          // Then the editor's open of the same state, which also creates a missing catalog.
          crash_simulator::write_folder(".", state);
          const opened_catalog shown = opened_by_the_editor();
          const bool editor_sound =
              (shown == before || shown == after) && only_the_catalog_is_left(c.catalog);
          if (!tool_sound || !editor_sound) ++unsound;
          std::filesystem::current_path(work.root());
        });
    EXPECT_EQ(unsound, 0u) << c.what << ": states neither before nor after, of " << tried;
    return tried;
  }
};

TEST_F(KolmiCatalogPowerCut, EveryStateReadsAsBeforeOrAsAfterTheCommand) {
  const command commands[] = {
      {"import over 20 records", catalog_bytes(20), import_over},
      {"import over 2000 records", catalog_bytes(2000), import_over},
      {"import into a new catalog", {}, import_new},
      {"repair of an overstated count", overstated(20, 40), repair_in_place},
      {"repair of a cut last record", overstated(20, 21, 300), repair_in_place},
  };
  std::size_t tried = 0;
  for (const command& c : commands)
    tried += cut_everywhere(c, c.catalog.size() > 1'000'000 ? 12 : 256);
  std::printf("power cut states tried for the tool: %zu, in %zu commands\n", tried,
              std::size(commands));
  EXPECT_GT(tried, 1000u);
}

}  // namespace
