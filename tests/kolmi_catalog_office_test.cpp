// A real spreadsheet is the test of the spreadsheet formats: LibreOffice's headless Calc opens an
// export, saves it as a workbook and, for CSV, saves that back as CSV with its own choices of
// quoting, and the import gives back the catalog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/spreadsheet_programs.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace fs = std::filesystem;

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::editor_like_catalog;
using kolmi_catalog_fixture::lookalike_catalog;
using test_support::office_convert;

// The editor's catalog with names that a spreadsheet would run as formulas, which the CSV export
// guards.
catalog_image formula_like_catalog() {
  std::string error;
  // Going through the raw export and the importer gives an editable `catalog_data` that starts
  // with the editor's own records; the formula-like ones are appended behind them.
  catalog_data data = *data_from_json(export_json(editor_like_catalog(), true), &error);
  for (const char* name :
       {"=SUMA(1;2)", "=HYPERLINK(\"x\")", "+34 600", "-menos", "@arroba", "'comilla"}) {
    // The reference holds only until the next `emplace_back`, which may move the records, so it is
    // taken anew for each name.
    record_data& record = data.records.emplace_back();
    record.Nombre = name;
    record.Comentario = std::vector<std::string>{name, "- una lista"};
  }
  return catalog_image{built(data)};
}

}  // namespace

// Each trip exports a catalog, lets soffice save it as a workbook, imports the result and compares
// it with the catalog it began with. CSV trips take one more conversion, from that workbook back
// to CSV, so the import reads quoting that soffice chose.
TEST(KolmiCatalogOffice, ACatalogSavedByASpreadsheetComesBackWhole) {
  ASSERT_EQ(std::system("command -v soffice > /dev/null"), 0)
      << "soffice is missing: scripts/setup.sh installs libreoffice-calc-nogui";
  const test_support::scratch_folder scratch("kolmi_catalog_office");
  const fs::path profile = scratch.root() / "profile";
  const catalog_image editor_made = editor_like_catalog(), lookalikes = lookalike_catalog(),
                      formula_like = formula_like_catalog();
  struct trip {
    const char* what;
    const catalog_image* catalog;
    std::string format;
    char separator;
    // The first three are decimal codes: 44 is a comma, 59 a semicolon and 34 the double quote.
    // The first must agree with `separator`, which the export is written with.
    const char* csv_options;  // separator, quote, UTF-8, first line
  } trips[] = {
      {"CSV in the US style", &formula_like, "csv", ',', "44,34,76,1"},
      {"CSV in the European style", &formula_like, "csv", ';', "59,34,76,1"},
      {"a workbook", &lookalikes, "xlsx", ',', ""},
      {"a workbook of the catalog the editor made", &editor_made, "xlsx", ',', ""},
  };
  int number = 0;
  for (const trip& one : trips) {
    SCOPED_TRACE(one.what);
    // A folder for each trip keeps apart files of the same name: both CSV trips write catalog.csv.
    const fs::path folder = scratch.root() / ("trip " + std::to_string(++number));
    fs::create_directories(folder / "saved");
    const fs::path exported = folder / ("catalog." + one.format);
    std::string error;
    const bool raw = one.format == "xlsx";  // the bytes behind the texts' ends come back too
    if (raw) {
      const auto workbook = export_xlsx({{"", one.catalog}}, true, &error);
      ASSERT_TRUE(workbook) << error;
      // The temporary stream is closed at the end of this statement, so the whole workbook is on
      // disk before soffice opens it.
      std::ofstream(exported, std::ios::binary) << *workbook;
    } else {
      std::ofstream(exported, std::ios::binary)
          << export_csv(*one.catalog, false, {one.separator, false});
    }

    // Saving into a folder of its own matters for the workbook trips, where input and output are
    // both xlsx.
    const fs::path saved = office_convert(profile, exported, "xlsx:Calc MS Excel 2007 XML",
                                          one.csv_options, folder / "saved");
    ASSERT_TRUE(fs::exists(saved)) << program_runner::read_file(folder / "saved" / "soffice.log");
    std::optional<catalog_data> data;
    if (one.format == "csv") {
      fs::create_directories(folder / "back");
      // Here the options belong to the output filter; the input is a workbook and gets none.
      const fs::path back = office_convert(
          profile, saved, std::string("csv:Text - txt - csv (StarCalc):") + one.csv_options, "",
          folder / "back");
      ASSERT_TRUE(fs::exists(back)) << program_runner::read_file(folder / "back" / "soffice.log");
      // The import is not told which separator the trip used.
      data = data_from_csv(program_runner::read_file(back), &error);
    } else {
      data = data_from_xlsx(program_runner::read_file(saved), &error);
    }
    ASSERT_TRUE(data) << error;
    const catalog_image again{built(*data)};
    EXPECT_EQ(export_json(again, false), export_json(*one.catalog, false));
    if (raw) {
      // Bytes behind the last claimed record are left out of the expected value, and the rebuilt
      // catalog must be exactly that long.
      const auto counted =
          static_cast<std::ptrdiff_t>(bytes_needed_for(one.catalog->claimed_records()));
      EXPECT_EQ(again.bytes, std::vector<uint8_t>(one.catalog->bytes.begin(),
                                                  one.catalog->bytes.begin() + counted));
    }
  }
}
