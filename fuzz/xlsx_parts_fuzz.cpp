// Workbooks built from the fuzzer's bytes, read as the import reads them: the bytes choose the
// parts a container holds (two of one name, an absolute target, no shared texts), the header
// row's columns, and each cell's reference, type and value, with now and then a piece of raw
// markup in between (the rare choices take the high values, as bytes that run out give lows); a
// workbook the reader takes is built into a catalog, and that catalog's raw JSON export must read
// back to the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/catalog_round_trip.h"
#include "tests/support/zip_container.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/table.h"

namespace {

const char* const CELL_TYPES[] = {nullptr, "s", "b", "n", "str", "inlineStr", "e", "d", "x"};
const char* const NUMBERS[] = {"3",     "3.0", "-1",  "1e300", "-9.3e18", "1E5", "0.5",
                               "32767", "NaN", "inf", "",      "07",      "1,5", "9e15"};

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

class workbook_maker {
 public:
  explicit workbook_maker(FuzzedDataProvider& bytes) : bytes_(bytes) {}

  std::string container() {
    const std::string sheet = sheet_part();
    std::vector<test_support::packed_part> parts = {
        part("xl/workbook.xml",
             "<workbook xmlns:r=\"r\"><sheets><sheet name=\"catalog\" r:id=\"rId1\"/></sheets>"
             "</workbook>"),
        part("xl/_rels/workbook.xml.rels",
             std::string("<Relationships><Relationship Id=\"rId1\" Target=\"") +
                 (bytes_.ConsumeBool() ? "/xl/" : "") + "worksheets/sheet1.xml\"/>" +
                 "</Relationships>"),
        part("xl/worksheets/sheet1.xml", sheet)};
    if (!shared_.empty() || bytes_.ConsumeBool()) {
      std::string texts = "<sst>";
      for (const std::string& text : shared_) texts += "<si><t>" + escaped(text) + "</t></si>";
      parts.push_back(part("xl/sharedStrings.xml", texts + raw_markup() + "</sst>"));
    }
    if (bytes_.ConsumeIntegralInRange(0, 15) == 15)
      parts.push_back(
          part(parts[bytes_.ConsumeIntegralInRange<std::size_t>(0, parts.size() - 1)].name,
               bytes_.ConsumeRandomLengthString(64)));
    return test_support::zip_container(parts);
  }

 private:
  test_support::packed_part part(const std::string& name, const std::string& xml) {
    return bytes_.ConsumeIntegralInRange(0, 7) == 7 ? test_support::packed(name, xml)
                                                    : test_support::stored(name, xml);
  }

  // Now and then a few bytes of markup as they come, to reach the XML parser's refusals.
  std::string raw_markup() {
    return bytes_.ConsumeIntegralInRange(0, 31) == 31 ? bytes_.ConsumeRandomLengthString(32) : "";
  }

  std::string text() {
    std::string value = bytes_.ConsumeRandomLengthString(48);
    if (bytes_.ConsumeIntegralInRange(0, 7) == 7) value += "_x000A_";
    return value;
  }

  // The header's columns: known ones, each once, in an order the bytes choose; now and then one
  // the import does not know, or one named twice.
  std::string column_name(std::size_t column) {
    const std::vector<table_column>& known = table_columns(true);
    if (column == 0) first_column_ = bytes_.ConsumeIntegralInRange<std::size_t>(0, known.size());
    switch (bytes_.ConsumeIntegralInRange(0, 15)) {
      case 15:
        return text();
      case 14:
        return known[first_column_ % known.size()].name;
      default: {
        const std::size_t pick = (first_column_ + column) % (known.size() + 1);
        return pick < known.size() ? known[pick].name : file_column.name;
      }
    }
  }

  std::string reference(std::size_t column, std::size_t row) {
    switch (bytes_.ConsumeIntegralInRange(0, 5)) {
      case 4:
        return "";
      case 5:
        return " r=\"" + escaped(bytes_.ConsumeRandomLengthString(8)) + "\"";
      default: {
        std::string letters;
        for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26)
          letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
        return " r=\"" + letters + std::to_string(row) + "\"";
      }
    }
  }

  std::string cell(const char* type, std::size_t column, bool header) {
    const std::string kind = type ? type : "";
    if (header || kind == "inlineStr") {
      const std::string value = escaped(header ? column_name(column) : text());
      return bytes_.ConsumeBool() ? "<is><t>" + value + "</t></is>"
                                  : "<is><r><t>" + value + "</t></r><rPh><t>x</t></rPh></is>";
    }
    std::string value;
    if (kind == "s") {
      if (bytes_.ConsumeIntegralInRange(0, 15) == 15) {
        value = escaped(bytes_.ConsumeRandomLengthString(6));
      } else {
        shared_.push_back(text());
        value = std::to_string(shared_.size() - 1 + bytes_.ConsumeIntegralInRange(0, 1));
      }
    } else if (kind == "b") {
      value = bytes_.PickValueInArray({"0", "1", "TRUE", ""});
    } else if (kind == "n" || kind.empty()) {
      value = bytes_.PickValueInArray(NUMBERS);
    } else {
      value = escaped(text());
    }
    return "<v>" + value + "</v>";
  }

  std::string sheet_part() {
    std::string sheet = "<worksheet><sheetData>";
    const auto columns = bytes_.ConsumeIntegralInRange<std::size_t>(1, 10);
    const auto rows = bytes_.ConsumeIntegralInRange<std::size_t>(1, 8);
    for (std::size_t row = 1; row <= rows; ++row) {
      sheet += "<row" + (bytes_.ConsumeBool() ? " r=\"" + std::to_string(row) + "\"" : "") + ">";
      for (std::size_t column = 0; column < columns; ++column) {
        const char* type = row == 1 ? "inlineStr" : bytes_.PickValueInArray(CELL_TYPES);
        sheet += "<c" + reference(column, row) +
                 (type ? std::string(" t=\"") + type + "\"" : std::string()) + ">" +
                 cell(type, column, row == 1) + "</c>" + raw_markup();
      }
      sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
  }

  FuzzedDataProvider& bytes_;
  std::vector<std::string> shared_;
  std::size_t first_column_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider bytes(data, size);
  const std::string workbook = workbook_maker(bytes).container();
  std::string error;
  const auto read = data_from_xlsx(workbook, &error);
  if (!read) return 0;
  const auto catalog = built(*read, &error);
  if (!catalog) return 0;
  if (!comes_back_through_raw_json(*catalog)) std::abort();
  return 0;
}
