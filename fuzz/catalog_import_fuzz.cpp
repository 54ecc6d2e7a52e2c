// Arbitrary text as import data, JSON or CSV by the first byte, built into a catalog.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/kolmi_catalog/exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  const auto parsed = data[0] & 1 ? data_from_csv(text, &error) : data_from_json(text, &error);
  if (parsed && parsed->records.size() <= 64) build_catalog(*parsed, {1, 3}, &error);
  return 0;
}
