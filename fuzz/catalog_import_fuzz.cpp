// Arbitrary bytes as import data, read the way the import reads them, then built into a catalog:
// the first byte chooses the format (JSON, CSV, a workbook) and the character set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int format = data[0] % 3;
  const auto encoding = static_cast<text_encoding>((data[0] / 3) % 3);
  std::string error;
  std::optional<catalog_data> parsed;
  if (format == 2) {
    parsed = data_from_xlsx(bytes, &error);
  } else if (const auto text = text_as_utf8(std::string(bytes), encoding, &error)) {
    parsed = format == 1 ? data_from_csv(*text, &error) : data_from_json(*text, &error);
  }
  if (parsed && parsed->records.size() <= 64) build_catalog(*parsed, {1, 3}, &error);
  return 0;
}
