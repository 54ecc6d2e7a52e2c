// Arbitrary bytes as import data, read the way the import reads them, then built into a catalog:
// the first byte chooses the format (JSON, CSV, a workbook) and the character set.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/catalog_exchange.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int format = data[0] % 3;
  const auto encoding = static_cast<text_encoding>((data[0] / 3) % 3);
  std::string error;
  std::optional<catalog_data> parsed;
  std::optional<std::string> text;
  if (format == 2) {
    parsed = data_from_xlsx(bytes, &error);
  } else if ((text = text_as_utf8(std::string(bytes), encoding, &error))) {
    parsed = format == 1 ? data_from_csv(*text, &error) : data_from_json(*text, &error);
  }
  // What the JSON reader takes, and what it refuses for what it holds, must be JSON to a parser
  // that reads the whole text into a tree; what it refuses as no JSON must not be: the reader
  // passes over, unread, what it has no use for.
  if (format == 0 && text) {
    std::string_view json = *text;
    if (json.starts_with("\xEF\xBB\xBF")) json.remove_prefix(3);
    simdjson::dom::parser full;
    simdjson::dom::element document;
    const bool is_json = full.parse(json.data(), json.size()).get(document) == simdjson::SUCCESS;
    const bool refused_as_no_json = !parsed && error.starts_with("not JSON: ");
    if (is_json == refused_as_no_json) std::abort();
  }
  if (parsed && parsed->records.size() <= 64) build_catalog(*parsed, {1, 3}, &error);
  return 0;
}
