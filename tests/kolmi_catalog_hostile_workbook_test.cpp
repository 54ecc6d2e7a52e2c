// Workbooks made to harm the reader rather than to carry a catalog: each is refused with a line
// that says why, and none is read further than its refusal needs.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/handmade_workbook.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/zip_container.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

using kolmi_catalog_fixture::editor_like_catalog;
using test_support::SHEET_HEAD;
using test_support::SHEET_TAIL;
using test_support::workbook_parts;
using test_support::workbook_with_rows;

// The members of a zip container held in memory, by name.
std::map<std::string, std::string> members_of(const std::string& container) {
  zip_error_t fault;
  zip_error_init(&fault);
  zip_source_t* source = zip_source_buffer_create(container.data(), container.size(), 0, &fault);
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(
      zip_open_from_source(source, ZIP_RDONLY, &fault), zip_discard);
  zip_error_fini(&fault);
  std::map<std::string, std::string> members;
  if (!archive) return members;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    members[stat.name] = std::move(bytes);
  }
  return members;
}

// A zip container of the members, deflated, as a spreadsheet writes one.
std::string container_of(const std::map<std::string, std::string>& members) {
  std::vector<test_support::packed_part> parts;
  for (const auto& [name, bytes] : members) parts.push_back(test_support::packed(name, bytes));
  return test_support::zip_container(parts);
}

// A real export of the fixture with one of its parts given other bytes, or with a part added
// (its texts are inline, so it has no shared texts of its own).
std::string export_with_part(const std::string& name, const std::string& bytes) {
  const catalog_image catalog = editor_like_catalog();
  std::string error;
  const auto workbook = export_xlsx({{"", &catalog}}, false, &error);
  EXPECT_TRUE(workbook) << error;
  auto members = members_of(*workbook);
  members[name] = bytes;
  return container_of(members);
}

std::string refusal_of(const std::string& workbook) {
  std::string error;
  const auto data = data_from_xlsx(workbook, &error);
  EXPECT_FALSE(data) << "read a workbook that should be refused";
  return error;
}

}  // namespace

// An export taken apart and put together again still reads: the cases below differ from it only
// in the part they plant.
TEST(KolmiCatalogHostileWorkbook, TheUntouchedExportReadsThroughTheTestsOwnContainer) {
  const catalog_image catalog = editor_like_catalog();
  std::string error;
  const auto workbook = export_xlsx({{"", &catalog}}, false, &error);
  ASSERT_TRUE(workbook) << error;
  EXPECT_TRUE(data_from_xlsx(container_of(members_of(*workbook)), &error)) << error;
}

// A part that declares a document type is refused at the declaration: neither an entity that
// grows without bound, nor one naming a file outside the workbook, nor one standing for a cell
// is ever expanded.
TEST(KolmiCatalogHostileWorkbook, APartDeclaringADocumentTypeIsRefused) {
  const std::string laughs =
      "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
  const struct {
    const char* part;
    std::string bytes;
  } cases[] = {
      {"xl/sharedStrings.xml",
       "<?xml version=\"1.0\"?>" + laughs +
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<si><t>&c;</t></si></sst>"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY outside SYSTEM \"file:///etc/passwd\">]>"
       "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&outside;</t></is></c></row>"
       "</sheetData></worksheet>"},
      {"xl/workbook.xml", "<!DOCTYPE workbook><workbook/>"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.part);
    std::string error;
    EXPECT_FALSE(data_from_xlsx(export_with_part(one.part, one.bytes), &error));
    EXPECT_EQ(error, std::string("not a workbook: ") + one.part +
                         " declares a document type (DOCTYPE), which no workbook part has");
  }
}

// An entity that no declaration defines, standing alone for a cell's text, is no text: the part is
// refused as broken XML, and the import writes nothing.
TEST(KolmiCatalogHostileWorkbook, ACellOfAnUndeclaredEntityIsRefusedAndNothingIsWritten) {
  const std::string workbook = workbook_with_rows(
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>&outside;</t></is></c></row>");
  EXPECT_EQ(refusal_of(workbook),
            "not a workbook: xl/worksheets/sheet1.xml: line 1: undefined entity");

  const test_support::scratch_folder scratch("kolmi_catalog_entity_cell");
  const std::filesystem::path data = scratch.root() / "entity.xlsx";
  std::ofstream(data, std::ios::binary) << workbook;
  const std::filesystem::path target = scratch.root() / "CD_D01.dat";
  testing::internal::CaptureStderr();
  EXPECT_EQ(import_command(kolmi_catalog_fixture::importing(target.string(), data.string())),
            EXIT_FOUND_PROBLEMS);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("undefined entity"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A packed megabyte that unpacks to a gigabyte is refused as soon as what it unpacks passes what
// a catalog's workbook can hold, in the memory of a few blocks: a part larger than a catalog's
// worksheet at once by the size its container declares, and where the container lies about it,
// by the bytes unpacked, a cell, a shared text or a piece of markup longer than any of a
// catalog's as soon as it is.
TEST(KolmiCatalogHostileWorkbook, AZipBombIsRefusedAtASmallBoundedCostInMemory) {
  constexpr uint64_t GIBIBYTE = uint64_t{1} << 30;
  const std::string CELL = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>";
  const std::string CELL_END = "</t></is></c></row>";
  const struct {
    const char* what;
    std::string head, tail;
    bool shared_bomb;
    bool lies_about_its_size;
    std::string refusal;
  } cases[] = {
      {"one cell of blanks", SHEET_HEAD + CELL, CELL_END + SHEET_TAIL, false, true,
       "not a catalog's workbook: record 1: Nombre: cell A2 holds more than 65536 bytes, more "
       "than any cell of a catalog"},
      {"one shared text of blanks",
       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>",
       "</t></si></sst>", true, true,
       "not a catalog's workbook: xl/sharedStrings.xml: text 0 holds more than 65536 bytes, more "
       "than any cell of a catalog"},
      {"a comment of blanks", SHEET_HEAD + "<!--", "-->" + SHEET_TAIL, false, true,
       "not a catalog's workbook: xl/worksheets/sheet1.xml holds markup longer or deeper than a "
       "catalog's workbook has"},
      {"blanks between the rows", SHEET_HEAD, SHEET_TAIL, false, false,
       "not a catalog's workbook: xl/worksheets/sheet1.xml unpacks to more than 512 MiB, more "
       "than a catalog's workbook holds"},
      {"blanks between the rows, declared as a kilobyte", SHEET_HEAD, SHEET_TAIL, false, true,
       "not a catalog's workbook: xl/worksheets/sheet1.xml unpacks to more than 512 MiB, more "
       "than a catalog's workbook holds"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    test_support::packed_part bomb =
        test_support::packed_repeating("", one.head, ' ', GIBIBYTE, one.tail);
    if (one.lies_about_its_size) bomb.size = 1024;
    std::vector<test_support::packed_part> parts;
    if (one.shared_bomb) {
      parts = workbook_parts(test_support::packed(
          "", SHEET_HEAD + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>" + SHEET_TAIL));
      bomb.name = "xl/sharedStrings.xml";
      parts.push_back(std::move(bomb));
    } else {
      parts = workbook_parts(std::move(bomb));
    }
    const std::string workbook = test_support::zip_container(parts);
    EXPECT_LT(workbook.size(), std::size_t{2} << 20);
    const std::size_t before = test_support::peak_memory_bytes();
    EXPECT_EQ(refusal_of(workbook), one.refusal);
    EXPECT_LT(test_support::peak_memory_bytes() - before, std::size_t{64} << 20);
  }
}

// A container is refused before its directory is read when it counts more parts than any
// workbook has, and when two of its parts share a name, where which of them is meant is unknown.
TEST(KolmiCatalogHostileWorkbook, AContainerOfTooManyPartsOrOfAPartNamedTwiceIsRefused) {
  auto many = workbook_parts(test_support::packed(
      "", SHEET_HEAD + "<row><c t=\"inlineStr\"><is><t>Uno</t></is></c></row>" + SHEET_TAIL));
  for (int i = 0; i < 5000; ++i)
    many.push_back(test_support::packed("xl/media/image" + std::to_string(i) + ".png", ""));
  EXPECT_EQ(refusal_of(test_support::zip_container(many)),
            "not a catalog's workbook: its container counts 5003 parts, more than the 4096 any "
            "workbook has");

  auto twice = workbook_parts(test_support::packed(
      "", SHEET_HEAD + "<row><c t=\"inlineStr\"><is><t>Uno</t></is></c></row>" + SHEET_TAIL));
  twice.push_back(test_support::packed(
      "xl/worksheets/sheet1.xml",
      SHEET_HEAD + "<row><c t=\"inlineStr\"><is><t>Otro</t></is></c></row>" + SHEET_TAIL));
  EXPECT_EQ(refusal_of(test_support::zip_container(twice)),
            "not a workbook: it holds two parts named xl/worksheets/sheet1.xml, and which of them "
            "is meant is not known");
}

// Cells whose values cannot stand for what their type says are refused, naming the cell or the
// record and field: a number no whole number of a catalog's can be, or a shared text named by
// something other than the number of one the workbook holds.
TEST(KolmiCatalogHostileWorkbook, CellsThatCannotMeanWhatTheirTypeSaysAreRefused) {
  const std::string shared = "<si><t>Uno</t></si>";
  const struct {
    const char* cells;
    const char* refusal;
  } cases[] = {
      {"<c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><v>1e300</v></c>",
       "record 1: Tipo_de_Programa: must be a whole number"},
      {"<c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><v>-9.3e18</v></c>",
       "record 1: Tipo_de_Programa: must be a whole number"},
      {"<c r=\"A2\" t=\"s\"><v>primero</v></c>",
       "not a workbook: record 1: Nombre: cell A2 names its text by \"primero\", which is no "
       "number"},
      {"<c r=\"A2\" t=\"s\"><v>-1</v></c>",
       "not a workbook: record 1: Nombre: cell A2 names its text by \"-1\", which is no number"},
      {"<c r=\"A2\" t=\"s\"><v></v></c>",
       "not a workbook: record 1: Nombre: cell A2 names its text by \"\", which is no number"},
      {"<c r=\"A2\" t=\"s\"><v>1</v></c>",
       "not a workbook: record 1: Nombre: cell A2 names text 1, which xl/sharedStrings.xml does "
       "not hold"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.cells);
    EXPECT_EQ(
        refusal_of(workbook_with_rows(std::string("<row r=\"2\">") + one.cells + "</row>", shared)),
        one.refusal);
  }
  // A number in a text column is its text as the workbook writes it, however large.
  std::string error;
  const auto data = data_from_xlsx(
      workbook_with_rows(
          "<row r=\"2\"><c r=\"A2\"><v>1e300</v></c><c r=\"B2\"><v>5.0</v></c></row>"),
      &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->records.at(0).Nombre, "1e300");
  EXPECT_EQ(data->records.at(0).Tipo_de_Programa, 5);
}
