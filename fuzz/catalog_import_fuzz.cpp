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
  // What the JSON reader takes must be JSON to the full parser too: the reader passes over, unread,
  // what it has no use for.
  if (parsed && format == 0) {
    std::string_view json = *text;
    if (json.starts_with("\xEF\xBB\xBF")) json.remove_prefix(3);
    simdjson::dom::parser full;
    simdjson::dom::element document;
    if (full.parse(json.data(), json.size()).get(document) != simdjson::SUCCESS) std::abort();
  }
  if (parsed && parsed->records.size() <= 64) build_catalog(*parsed, {1, 3}, &error);
  return 0;
}
