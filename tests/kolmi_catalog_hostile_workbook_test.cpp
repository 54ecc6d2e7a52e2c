// Workbooks made to harm the reader rather than to carry a catalog: each is refused with a line
// that says why, and none is read further than its refusal needs.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <string>

#include "tests/kolmi_catalog_fixture.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

using kolmi_catalog_fixture::editor_like_catalog;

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
  zip_error_t fault;
  zip_error_init(&fault);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &fault);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &fault);
  for (const auto& [name, bytes] : members) {
    zip_source_t* member = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), member, ZIP_FL_ENC_UTF_8);
  }
  zip_close(archive);
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  std::string container(static_cast<std::size_t>(size), '\0');
  zip_source_read(target, container.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&fault);
  return container;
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
