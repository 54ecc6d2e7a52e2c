// An import never changes a value without a word: every import ends with a summary of what it
// changed, --dry-run tells each change and writes nothing, a value a spreadsheet changed by
// itself is refused unless taken on purpose, and records of another catalog are refused or made
// the catalog's own.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/exchange/spreadsheet_reformat.h"

namespace {

using json = nlohmann::ordered_json;
using kolmi_catalog_fixture::capture;
using kolmi_catalog_fixture::captured;
using kolmi_catalog_fixture::editor_like_catalog;
using kolmi_catalog_fixture::importing;
using kolmi_catalog_fixture::lines_of;

std::vector<uint8_t> file_bytes(const std::string& file) {
  std::string error;
  const auto image = read_catalog_image(file, &error);
  EXPECT_TRUE(image) << error;
  return image ? image->bytes : std::vector<uint8_t>{};
}

// The editor's catalog as CD_D05.dat in a folder, with its raw JSON export to edit.
struct exported_catalog {
  test_support::scratch_folder scratch{"kolmi_catalog_import_changes"};
  std::string file = scratch.write("CD_D05.dat", [] {
    const catalog_image catalog = editor_like_catalog();
    return std::string(catalog.bytes.begin(), catalog.bytes.end());
  }());
  json data = json::parse(export_json(editor_like_catalog(), true));
};

}  // namespace

// Each edit of an export is told by --dry-run, one line a field, an added or a removed record,
// with nothing written; the import then writes it and ends with the same summary.
TEST(KolmiCatalogImportChanges, EveryImportSaysWhatItChangesAndADryRunWritesNothing) {
  const struct edit {
    const char* what;
    std::function<void(json& records)> change;
    std::vector<std::string> lines;  // after the file's name and ": "
    std::string summary;             // after "imported " or "would import "
  } edits[] = {
      {"nothing",
       [](json&) {},
       {},
       "7 records: 0 changed (0 fields), 0 added, 0 removed, 7 as "
       "they were"},
      {"a name",
       [](json& records) { records[1]["Nombre"] = "Otro"; },
       {"record 2: Nombre: \"Programa ñandú\" -> \"Otro\""},
       "7 records: 1 changed (1 field), 0 added, 0 removed, 6 as they were"},
      {"a comment line and a flag",
       [](json& records) {
         records[0]["Comentario"][2] = "Nueva";
         records[0]["Typo"]["Ejecutable"] = true;
       },
       {"record 1: Ejecutable: false -> true",
        "record 1: Comentario_3: \"                                  \" -> \"Nueva\""},
       "7 records: 1 changed (2 fields), 0 added, 0 removed, 6 as they were"},
      {"a record removed",
       [](json& records) { records.erase(2); },
       {"record 3 before: removed \"Programa ñandú\""},
       "6 records: 0 changed (0 fields), 0 added, 1 removed, 6 as they were"},
      {"a record added, and one after it renumbered to move it before it",
       [](json& records) {
         records.push_back({{"Nombre", "Nuevo"}});
         records[4]["number"] = 1;
       },
       {"record 8: added \"Nuevo\""},
       "8 records: 0 changed (0 fields), 1 added, 0 removed, 7 as they were"},
      {"the bytes behind a text's end, in raw data",
       [](json& records) {
         std::string raw = records[5]["raw"];
         raw[2 * 25] = 'f';  // in Nombre, behind its terminator
         records[5]["raw"] = raw;
       },
       {"record 6: the bytes behind its texts' ends"},
       "7 records: 1 changed (1 field), 0 added, 0 removed, 6 as they were"},
  };
  for (const edit& one : edits) {
    SCOPED_TRACE(one.what);
    exported_catalog catalog;
    one.change(catalog.data["records"]);
    const std::string data = catalog.scratch.write("edited.json", catalog.data.dump());
    const std::vector<uint8_t> before = file_bytes(catalog.file);

    import_options options = importing(catalog.file, data);
    options.dry_run = true;
    const captured dry = capture([&] { return import_command(options); });
    EXPECT_EQ(dry.status, EXIT_OK) << dry.err;
    std::vector<std::string> expected;
    for (const std::string& line : one.lines) expected.push_back(catalog.file + ": " + line);
    expected.push_back(catalog.file + ": would import " + one.summary + "; nothing written");
    EXPECT_EQ(lines_of(dry.out), expected);
    EXPECT_EQ(file_bytes(catalog.file), before);

    const captured done =
        capture([&] { return import_command(importing(catalog.file, data, true)); });
    EXPECT_EQ(done.status, EXIT_OK) << done.err;
    EXPECT_EQ(done.out, catalog.file + ": imported " + one.summary + "\n");
    EXPECT_EQ(one.lines.empty(), file_bytes(catalog.file) == before);
  }
}

// The forms a spreadsheet gives a text by itself are told from the user's own edits.
TEST(KolmiCatalogImportChanges, TheChangesASpreadsheetMakesByItselfAreToldFromEdits) {
  const struct pair {
    const char *before, *after;
    bool by_a_spreadsheet;
  } pairs[] = {
      {"007", "7", true},
      {"0012", "12", true},
      {"1e5", "100000", true},
      {"1E5", "100000", true},
      {"12", "12.0", true},
      {"3,50", "3.5", true},
      {"12345678901234567890", "1.23457E+19", true},
      {"1/2", "2027/01/02", true},
      {"1/2", "01/02/2027", true},
      {"1/2", "1-Feb", true},
      {"1/2", "45293", true},
      {"12:30", "12:30:00", true},
      {"12:30", "0.520833333", true},
      {"2024-01-02", "2024-01-02 00:00:00", true},
      {"TRUE", "true", true},
      {"True", "TRUE", true},
      {"falso", "FALSE", true},
      {" blancos ", "blancos", true},
      {"NA", "", true},
      {"None", "", true},
      {"'x", "x", true},
      {"1/2/3", "2003/01/02", true},
      {"=SUMA(1;2)", "'=SUMA(1;2)", true},
      // Edits of the user's: another number, another date, the other flag, a text made longer.
      {"007", "008", false},
      {"12", "13", false},
      {"7", "07", false},
      {"1/2", "3/4", false},
      {"TRUE", "FALSE", false},
      {"3.5", "3,5x", false},
      {"Juego", "JUEGO", false},
      {"1.2", "2024-01-02", false},
      {"", "7", false},
      {"Nada", "", false},
      {"x", "'x", false},
      {"-", "'--", false},
  };
  for (const pair& one : pairs) {
    SCOPED_TRACE(std::string(one.before) + " -> " + one.after);
    EXPECT_EQ(spreadsheet_reformat(one.before, one.after).has_value(), one.by_a_spreadsheet);
  }
}

// Such a change is refused, naming the record, the field, the old and new values and what the
// spreadsheet did, with nothing written, until the user takes it with its option.
TEST(KolmiCatalogImportChanges, AChangeASpreadsheetMadeIsRefusedUnlessTaken) {
  exported_catalog catalog;
  json& records = catalog.data["records"];
  records[0]["N_Exe"] = "007";
  records[2]["Comentario"][1] = "1/2";
  const std::string first = catalog.scratch.write("first.json", catalog.data.dump());
  ASSERT_EQ(capture([&] { return import_command(importing(catalog.file, first, true)); }).status,
            EXIT_OK);
  const std::vector<uint8_t> before = file_bytes(catalog.file);
  records[0]["N_Exe"] = "7";
  records[2]["Comentario"][1] = "2027/01/02";
  records[0]["N_Install"] = "NUEVO";  // the user's own edits, which pass without a word
  records[2]["Dir_P"] = "1/2";
  const std::string data = catalog.scratch.write("edited.json", catalog.data.dump());

  const captured refused =
      capture([&] { return import_command(importing(catalog.file, data, true)); });
  EXPECT_EQ(refused.status, EXIT_FOUND_PROBLEMS);
  EXPECT_EQ(
      refused.err,
      "kolmi-catalog: " + data +
          ": record 1: N_Exe: \"007\" would become \"7\": a "
          "spreadsheet drops the zeros in front of a text it takes for a number\n"
          "kolmi-catalog: " +
          data +
          ": record 3: Comentario_2: \"1/2\" would become "
          "\"2027/01/02\": a spreadsheet makes a date or a time of a text that looks like one\n"
          "kolmi-catalog: " +
          data +
          ": 2 values look changed by a spreadsheet, not by you; "
          "nothing was written. Open the data with its columns as text (see the guide, "
          "\"Spreadsheets\"), or give --accept-spreadsheet-changes to take the new values as "
          "they are\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(file_bytes(catalog.file), before);

  import_options taking = importing(catalog.file, data, true);
  taking.accept_spreadsheet_changes = true;
  const captured taken = capture([&] { return import_command(taking); });
  EXPECT_EQ(taken.status, EXIT_OK) << taken.err;
  EXPECT_EQ(taken.out, catalog.file +
                           ": imported 7 records: 2 changed (4 fields), 0 added, 0 "
                           "removed, 5 as they were\n");
  std::string error;
  EXPECT_STREQ(read_catalog_image(catalog.file, &error)->record(0).N_Exe, "7");
}

// An export of one catalog imported into another is refused, naming the platform and category
// its records have and the catalog's; with --retarget they become the catalog's, and check finds
// nothing wrong.
TEST(KolmiCatalogImportChanges, RecordsOfAnotherCatalogAreRefusedOrMadeItsOwn) {
  const test_support::scratch_folder scratch("kolmi_catalog_retarget");
  const std::string data = scratch.write("juegos.json", export_json(editor_like_catalog(), false));
  const std::string target = scratch.path("CD_W02.dat");
  const captured refused = capture([&] { return import_command(importing(target, data)); });
  EXPECT_EQ(refused.status, EXIT_FOUND_PROBLEMS);
  EXPECT_EQ(refused.err, "kolmi-catalog: " + data +
                             ": record 1: Typo: DOS, category 5, where this catalog is Windows, "
                             "category 2 (a record of another catalog); give --retarget to make "
                             "such records this catalog's\n");
  EXPECT_FALSE(std::filesystem::exists(target));

  import_options retargeting = importing(target, data);
  retargeting.retarget = true;
  const captured taken = capture([&] { return import_command(retargeting); });
  EXPECT_EQ(taken.status, EXIT_OK) << taken.err;
  EXPECT_EQ(taken.err, "");
  const captured checked = capture([&] { return check_command({target}); });
  EXPECT_EQ(checked.status, EXIT_OK) << checked.out;
  std::string error;
  const auto written = read_catalog_image(target, &error);
  ASSERT_TRUE(written) << error;
  for (int64_t index = 0; index < written->complete_records(); ++index) {
    EXPECT_EQ(written->bytes[static_cast<std::size_t>(LSC + index * LSJ)] & 0xF2, 2 * 16 + 2);
    EXPECT_STREQ(written->record(index).Nombre, editor_like_catalog().record(index).Nombre);
  }
}
