// The programs people edit catalogs with, none of them written here: pandas and openpyxl (with
// Debian's Python), LibreOffice's Calc with its default CSV import and with its columns taken as
// text, gnumeric's ssconvert. Each opens an export of a catalog whose texts look like numbers,
// dates, flags and formulas, saves it, and the import into that catalog either gives back every
// byte (and the one edit made) or refuses, naming the record, the field and what the program
// did. None is taken without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/spreadsheet_programs.h"
#include "tools/kolmi_catalog/exchange/table.h"

namespace fs = std::filesystem;

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::capture;
using kolmi_catalog_fixture::captured;
using kolmi_catalog_fixture::importing;
using kolmi_catalog_fixture::lookalike_catalog;

// The columns of a CSV export, each read as text, as LibreOffice's CSV filter takes them.
std::string every_column_as_text() {
  std::string formats;
  const std::size_t columns = table_columns(false).size();
  for (std::size_t column = 1; column <= columns; ++column)
    formats += (column > 1 ? "/" : "") + std::to_string(column) + "/2";
  return formats;
}

// Python programs that open the export and save it, as a user's script would. Each takes the
// export and the file to write.
const char* const PANDAS_EXCEL_AS_TEXT =
    "import sys, pandas\n"
    "frame = pandas.read_excel(sys.argv[1], dtype=str, keep_default_na=False)\n"
    "frame.loc[1, 'Nombre'] = 'Editado'\n"
    "frame.to_excel(sys.argv[2], index=False, sheet_name='catalog')\n";
const char* const PANDAS_EXCEL =
    "import sys, pandas\n"
    "pandas.read_excel(sys.argv[1]).to_excel(sys.argv[2], index=False, sheet_name='catalog')\n";
const char* const PANDAS_CSV_AS_TEXT =
    "import sys, pandas\n"
    "pandas.read_csv(sys.argv[1], dtype=str, keep_default_na=False).to_csv(sys.argv[2], "
    "index=False)\n";
const char* const PANDAS_CSV =
    "import sys, pandas\n"
    "pandas.read_csv(sys.argv[1]).to_csv(sys.argv[2], index=False)\n";
const char* const OPENPYXL_EDIT =
    "import sys, openpyxl\n"
    "book = openpyxl.load_workbook(sys.argv[1])\n"
    "book.active['B3'] = 'Editado'\n"
    "book.save(sys.argv[2])\n";
// True and 12 typed into text columns, as Python values, and a formula retyped as it was.
const char* const OPENPYXL_TYPED =
    "import sys, openpyxl\n"
    "book = openpyxl.load_workbook(sys.argv[1])\n"
    "for row in book.active.iter_rows(min_row=2):\n"
    "    name = row[1]\n"
    "    if name.value == 'True': name.value = True\n"
    "    if name.value == '12': name.value = 12\n"
    "    if name.value == '=SUMA(1;2)': name.value = '=SUMA(1;2)'\n"
    "book.save(sys.argv[2])\n";

struct client_case {
  const char* what;
  const char* format;  // of the export the program opens
  // The program's work on `exported`, into a file in `folder`; the file to import.
  std::function<fs::path(const fs::path& exported, const fs::path& folder)> run;
  bool comes_back;      // every byte, else a refusal
  bool edits_record_2;  // its name becomes "Editado"
};

fs::path with_python(const char* script, const fs::path& exported, const fs::path& folder,
                     const char* extension) {
  const fs::path saved = folder / (std::string("saved.") + extension);
  std::string said;
  EXPECT_TRUE(test_support::run_python(
      script, "'" + exported.string() + "' '" + saved.string() + "'", folder, &said))
      << said;
  return saved;
}

}  // namespace

TEST(KolmiCatalogClients, EachProgramsSaveComesBackWholeOrIsRefusedSayingWhy) {
  const test_support::scratch_folder scratch("kolmi_catalog_clients");
  const fs::path profile = scratch.root() / "profile";
  const catalog_image catalog = lookalike_catalog();
  const std::string office_csv = "44,34,76,1";
  const client_case cases[] = {
      {"pandas, a workbook read as text, one name edited", "xlsx",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(PANDAS_EXCEL_AS_TEXT, exported, folder, "xlsx");
       },
       true, true},
      {"pandas, a workbook read as it reads one by default", "xlsx",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(PANDAS_EXCEL, exported, folder, "xlsx");
       },
       false, false},
      {"pandas, CSV read as text", "csv",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(PANDAS_CSV_AS_TEXT, exported, folder, "csv");
       },
       true, false},
      {"pandas, CSV read as it reads one by default", "csv",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(PANDAS_CSV, exported, folder, "csv");
       },
       false, false},
      {"openpyxl, one cell edited", "xlsx",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(OPENPYXL_EDIT, exported, folder, "xlsx");
       },
       true, true},
      {"openpyxl, True, 12 and a formula typed into text cells", "xlsx",
       [](const fs::path& exported, const fs::path& folder) {
         return with_python(OPENPYXL_TYPED, exported, folder, "xlsx");
       },
       false, false},
      {"LibreOffice, CSV by its default import, saved as CSV", "csv",
       [&](const fs::path& exported, const fs::path& folder) {
         return test_support::office_convert(profile, exported,
                                             "csv:Text - txt - csv (StarCalc):" + office_csv,
                                             office_csv, folder);
       },
       false, false},
      {"LibreOffice, CSV by its default import, saved as a workbook", "csv",
       [&](const fs::path& exported, const fs::path& folder) {
         return test_support::office_convert(profile, exported, "xlsx:Calc MS Excel 2007 XML",
                                             office_csv, folder);
       },
       false, false},
      {"LibreOffice, CSV with every column taken as text, saved as CSV", "csv",
       [&](const fs::path& exported, const fs::path& folder) {
         return test_support::office_convert(profile, exported,
                                             "csv:Text - txt - csv (StarCalc):" + office_csv,
                                             office_csv + "," + every_column_as_text(), folder);
       },
       true, false},
      {"gnumeric, CSV by its default import, saved as CSV", "csv",
       [](const fs::path& exported, const fs::path& folder) {
         const fs::path saved = folder / "saved.csv";
         EXPECT_TRUE(test_support::gnumeric_convert(exported, saved))
             << program_runner::read_file(folder / "ssconvert.log");
         return saved;
       },
       false, false},
      {"gnumeric, a workbook saved as a workbook", "xlsx",
       [](const fs::path& exported, const fs::path& folder) {
         const fs::path saved = folder / "saved.xlsx";
         EXPECT_TRUE(test_support::gnumeric_convert(exported, saved))
             << program_runner::read_file(folder / "ssconvert.log");
         return saved;
       },
       true, false},
  };
  int number = 0;
  for (const client_case& one : cases) {
    SCOPED_TRACE(one.what);
    const fs::path folder = scratch.root() / ("case " + std::to_string(++number));
    fs::create_directories(folder / "saved");
    const std::string target = (folder / "CD_D05.dat").string();
    std::ofstream(target, std::ios::binary)
        .write(reinterpret_cast<const char*>(catalog.bytes.data()),
               static_cast<std::streamsize>(catalog.bytes.size()));
    export_options exporting = kolmi_catalog_fixture::exporting(target, one.format);
    exporting.output = (folder / (std::string("juegos.") + one.format)).string();
    ASSERT_EQ(capture([&] { return export_command(exporting); }).status, EXIT_OK);

    const fs::path saved = one.run(*exporting.output, folder / "saved");
    ASSERT_TRUE(fs::exists(saved)) << program_runner::read_file(folder / "saved" / "soffice.log");
    const captured imported =
        capture([&] { return import_command(importing(target, saved.string(), true)); });
    std::string error;
    const auto after = read_catalog_image(target, &error);
    ASSERT_TRUE(after) << error;
    if (one.comes_back) {
      EXPECT_EQ(imported.status, EXIT_OK) << imported.err;
      catalog_image expected = catalog;
      if (one.edits_record_2) {
        CD_FILE edited = expected.record(1);
        std::snprintf(edited.Nombre, sizeof edited.Nombre, "Editado");
        const record_bytes bytes = encode_record(edited);
        std::copy(bytes.begin(), bytes.end(), expected.bytes.begin() + LSC + LSJ);
      }
      EXPECT_EQ(after->bytes, expected.bytes);
      EXPECT_NE(imported.out.find(one.edits_record_2 ? ": 1 changed (1 field)" : ": 0 changed"),
                std::string::npos)
          << imported.out;
    } else {
      EXPECT_EQ(imported.status, EXIT_FOUND_PROBLEMS) << imported.out;
      EXPECT_TRUE(imported.err.find(": record ") != std::string::npos &&
                  imported.err.find("a spreadsheet ") != std::string::npos)
          << imported.err;
      EXPECT_EQ(after->bytes, catalog.bytes);
    }
  }
}
