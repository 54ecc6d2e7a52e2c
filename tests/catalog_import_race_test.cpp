// An import started while an editor starts, at random moments of its run: whatever the timing,
// no edit is lost. Either the import comes first and the editor edits the imported catalog, or
// the editor has the catalog and the import is refused, or the import replaces the catalog after
// the editor has let it go. An editor that cannot have the catalog because the import holds it
// ends saying so, having edited nothing. The lost edit itself is seen too where the system lets
// the test keep a look at the old file (file_watch.h): an edit that reaches it after a successful
// import has ended went into a file that no longer has the catalog's name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "tests/support/catalog_exchange.h"
#include "tests/support/file_watch.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int RUNS = 300;
constexpr int LATEST_IMPORT_MS = 60;

// What the catalog can hold at the end: the old record, the imported one, each with or without
// the editor's new name.
struct outcome {
  std::string name, executable;
};

// The name of the first record in the watched file.
std::string first_name_in(const test_support::file_watch& file) {
  return file.read(147 + 1, 26).c_str();
}

outcome final_record(const fs::path& catalog) {
  std::string error;
  const auto image = read_catalog_image(catalog.string(), &error);
  if (!image || image->complete_records() != 1) return {"<unreadable: " + error + ">", ""};
  const record_view view = view_of(image->record(0));
  return {view.name, view.executable};
}

void place_old_catalog(const fs::path& catalog) {
  catalog_data data;
  data.records.emplace_back().Nombre = "Viejo";
  data.records.back().N_Exe = "VIEJO";
  std::string error;
  ASSERT_TRUE(install_catalog_file(catalog.string(), build_catalog(data, {1, 1}, &error).value(),
                                   true, &error))
      << error;
}

}  // namespace

TEST(CatalogImportRace, EditorAndImportAtRandomOffsetsLoseNoEdit) {
  const test_support::scratch_folder scratch({.with_icon_file = true});
  const fs::path& folder = scratch.root();
  const fs::path catalog = folder / "CD_D01.dat", script = folder / "script.txt";
  std::ofstream(script) << "text Editado\nkey enter\nkey alt+s\n";
  std::ofstream(folder / "data.json")
      << R"({"records":[{"Nombre":"Importado","N_Exe":"IMP"}]})";
  const fs::path tool =
      fs::path(KOLMI_BINARY_DIR) / ("kolmi-catalog" + std::string(KOLMI_EXECUTABLE_SUFFIX));

  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> offset_ms(0, LATEST_IMPORT_MS);
  int runs = 0, import_first = 0, editor_held = 0, import_after = 0, editor_refused = 0;
  for (int run = 0; run < RUNS; ++run, ++runs) {
    place_old_catalog(catalog);
    const int offset = offset_ms(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", import after " + std::to_string(offset) + " ms");

    // A look that stays with the old file when the catalog's name moves to a new one.
    const test_support::file_watch old_file(catalog);
    program_runner::running_program editor(
        folder, {"KOLMI_BACKEND=headless", "KOLMI_SCRIPT=" + script.string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(offset));
    program_runner::running_program import(
        folder, {}, {tool.string(), "import", "CD_D01.dat", "--from", "data.json", "--force"});
    while (import.still_running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::string old_file_when_imported = first_name_in(old_file);
    const program_runner::finished imported = import.wait();
    const program_runner::finished edited = editor.wait();
    const std::string old_file_at_end = first_name_in(old_file);
    if (imported.exit_code == 0 && old_file.available()) {
      EXPECT_EQ(old_file_at_end, old_file_when_imported)
          << "the editor went on writing the catalog the import had replaced";
    }

    const outcome end = final_record(catalog);
    if (edited.exit_code != 0) {
      // The editor could not have the catalog: it says so and edited nothing. (Who held it is
      // named when the holder is still there to be asked; an import may be gone by then.)
      ASSERT_EQ(edited.exit_code, 1) << edited.standard_error;
      EXPECT_NE(edited.standard_error.find("CD_D01.dat: in use by"), std::string::npos)
          << edited.standard_error;
      EXPECT_EQ(imported.exit_code, 0) << imported.standard_error;
      EXPECT_EQ(end.name, "Importado");
      ++editor_refused;
    } else if (imported.exit_code != 0) {
      // The editor had the catalog: the import was refused, and said so. (Where the system
      // cannot replace a file that is open, the import lets the catalog go for the moment of the
      // rename, and an editor starting then takes it over.)
      ASSERT_EQ(imported.exit_code, 2) << imported.standard_error;
      const bool told_open =
          imported.standard_error.find("CD_D01.dat: is open in ") != std::string::npos;
      const bool taken_over =
          imported.standard_error.find("another program took it over") != std::string::npos;
      EXPECT_TRUE(told_open || taken_over) << imported.standard_error;
      EXPECT_EQ(end.name, "ViejoEditado");  // typing adds to the end of the name
      EXPECT_EQ(end.executable, "VIEJO");
      ++editor_held;
    } else if (end.name == "ImportadoEditado") {  // the editor edited the imported catalog
      EXPECT_EQ(end.executable, "IMP");
      ++import_first;
    } else {
      // The import replaced the catalog after the editor had written its edit and let it go.
      EXPECT_EQ(end.name, "Importado");
      ++import_after;
    }
    if (HasFailure()) break;
  }
  std::printf(
      "%d runs: import first %d, editor held the catalog %d, import after the editor %d, "
      "editor refused %d\n",
      runs, import_first, editor_held, import_after, editor_refused);
}
