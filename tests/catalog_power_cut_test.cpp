// Power cuts at every moment of the editor's changes to a catalog: every state the disk could be
// left in opens with every record as it was before the change or as it is after it, never a
// slot that holds parts of two records, and with nothing left beside the catalog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/catalog_storage.h"
#include "backends/headless/headless.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/crash_simulator.h"

using namespace catalog_fixture;
using crash_simulator::folder_image;

namespace {

using records = std::vector<std::vector<uint8_t>>;

struct change {
  std::string what;
  std::vector<uint8_t> catalog;  // empty: there is none yet
  int16_t top, row;              // the list position the change starts from
  void (*run)();
};

void insert() {
  AddRecordKolmi();
}
void delete_current() {
  DeleteRecordKolmi();
}
void edit_field() {
  std::snprintf(Kolmi1.Nombre, sizeof Kolmi1.Nombre, "NOMBRE NUEVO");
  PutLineKolmi();
}
void edit_comment() {
  for (auto& line : Kolmi1.Comentario) std::memset(line, 'c', sizeof line - 1);
  PutLineKolmi();
}
void open_new() {}

class PowerCut : public ::testing::Test {
 protected:
  void TearDown() override { close_catalog(); }

  // Makes the change with the disk's every step recorded, then checks each state a cut could
  // leave; returns how many were tried.
  std::size_t cut_everywhere(const change& c, std::size_t states_per_moment) {
    scratch_folder work{catalog_folder};
    if (!c.catalog.empty()) write_file("CD_D01.dat", c.catalog);
    const folder_image untouched = crash_simulator::read_folder(".");
    const records before = c.catalog.empty() ? records{} : opened_by_the_editor().shown;
    crash_simulator::recording recorded(untouched);
    if (!c.catalog.empty()) {
      start_editor_state();
      Abre_Ficha_Kolmi();
      CurrTopLineKolmi = c.top;
      CurrRowKolmi = c.row;
      GetLineKolmi();
      c.run();
    } else {
      Abre_Ficha_Kolmi();  // creates the catalog
    }
    close_catalog();
    recorded.stop();
    const opened_catalog after = opened_by_the_editor();
    EXPECT_FALSE(after.damaged) << c.what;
    EXPECT_NE(before, after.shown) << c.what << ": the change changed nothing";

    const std::filesystem::path states = work.root() / "cut";
    std::filesystem::create_directory(states);
    // The change is durable when it returns: a cut right then finds it.
    std::filesystem::current_path(states);
    crash_simulator::write_folder(".", recorded.durable_state());
    const opened_catalog durable = opened_by_the_editor();
    EXPECT_TRUE(durable.shown == after.shown && !durable.damaged)
        << c.what << ": a cut right after the change returned undid it";
    std::filesystem::current_path(work.root());
    std::size_t unsound = 0;
    const std::size_t tried =
        recorded.for_each_cut_state(states_per_moment, 2026, [&](const folder_image& state) {
          std::filesystem::current_path(states);
          crash_simulator::write_folder(".", state);
          const opened_catalog shown = opened_by_the_editor();
          const bool leftovers = crash_simulator::read_folder(".").files.size() != 1;
          // The change is whole or absent: the records of after come with the header of after.
          const bool as_after = shown.shown == after.shown && !shown.damaged;
          if ((shown.shown != before && !as_after) || leftovers) ++unsound;
          std::filesystem::current_path(work.root());
        });
    EXPECT_EQ(unsound, 0u) << c.what << ": states neither before nor after, of " << tried;
    return tried;
  }
};

TEST_F(PowerCut, EveryRecordIsAsBeforeOrAsAfterWhereverTheCutFalls) {
  std::vector<change> changes;
  for (int size : {1, 2, 20, 2000}) {
    const auto catalog = catalog_bytes(size);
    struct place {
      const char* name;
      int number;
    };
    const place places[] = {{"first", 1}, {"middle", (size + 1) / 2}, {"last", size}};
    for (const place& at : places) {
      if (size == 1 && at.number == 1 && std::strcmp(at.name, "first") != 0) continue;
      if (size == 2 && std::strcmp(at.name, "middle") == 0) continue;  // the first of two
      const int16_t top = static_cast<int16_t>(std::max(1, at.number - 18));
      const int16_t row = static_cast<int16_t>(at.number - top + 1);
      const std::string where = std::string(" at the ") + at.name + " of " + std::to_string(size);
      changes.push_back({"insertion" + where, catalog, top, row, insert});
      changes.push_back({"deletion" + where, catalog, top, row, delete_current});
    }
  }
  const auto twenty = catalog_bytes(20);
  changes.push_back({"field write", twenty, 1, 5, edit_field});
  changes.push_back({"comment write", twenty, 1, 5, edit_comment});
  auto overstated = catalog_bytes(20);
  overstated[143] = 40;  // the first write also makes the count true
  changes.push_back({"field write on an overstated count", overstated, 1, 20, edit_field});
  changes.push_back({"creation", {}, 1, 1, open_new});

  std::size_t tried = 0;
  for (const change& c : changes) {
    const std::size_t large = c.catalog.size() > 1'000'000;
    tried += cut_everywhere(c, large ? 12 : 256);
  }
  std::printf("power cut states tried: %zu, in %zu changes\n", tried, changes.size());
  EXPECT_GT(tried, 5000u);
}

}  // namespace
