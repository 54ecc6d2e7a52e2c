// What the exchange fuzz targets share: data built into a catalog as the import builds it, and
// the check that a catalog, exported as JSON with its raw bytes, reads back as the same catalog.
// One builder and one output serve every run: each reserves room for the largest catalog and its
// text, which would cost more than all the rest of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/exchange/exchange.h"

// The bytes of a DOS catalog of category 3 built from the records of `data`.
inline std::optional<std::vector<uint8_t>> built(const catalog_data& data, std::string* error) {
  static catalog_builder builder({1, 3});
  builder.clear();
  for (const record_data& record : data.records) builder.add(record);
  return builder.finish(data, error);
}

inline bool comes_back_through_raw_json(const std::vector<uint8_t>& catalog) {
  static std::string text;
  static text_output out([](std::string_view block) {
    text.append(block);
    return true;
  });
  text.clear();
  const catalog_image image{catalog};
  export_json({{"", &image}}, true, out);
  out.finish();
  text.reserve(text.size() + DATA_SPARE_ROOM);
  std::string error;
  const auto again = data_from_json(text, &error);
  return again && built(*again, &error) == catalog;
}
