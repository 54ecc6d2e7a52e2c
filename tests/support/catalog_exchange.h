// The catalog tool's exchange as tests, benchmarks and fuzz targets use it: an export as one text,
// and the catalog of data read whole, both through the entry points the commands use (an export
// into a text_output, records built by a catalog_builder).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kolmi_catalog/exchange/exchange.h"

// The text an export hands on, gathered whole.
template <typename Export>
std::string exported_text(Export&& export_into) {
  std::string text;
  text_output out([&](std::string_view block) {
    text.append(block);
    return true;
  });
  export_into(out);
  out.finish();
  return text;
}

inline std::string export_json(const std::vector<named_catalog>& catalogs, bool raw) {
  return exported_text([&](text_output& out) { export_json(catalogs, raw, out); });
}
inline std::string export_csv(const std::vector<named_catalog>& catalogs, bool raw,
                              const csv_style& style = {}) {
  return exported_text([&](text_output& out) { export_csv(catalogs, raw, style, out); });
}
// One catalog, as data that names no file.
inline std::string export_json(const catalog_image& image, bool raw) {
  return export_json({{"", &image}}, raw);
}
inline std::string export_csv(const catalog_image& image, bool raw, const csv_style& style = {}) {
  return export_csv({{"", &image}}, raw, style);
}

// The catalog's bytes from the records of `data`, as an import builds them; nullopt and *error
// as it refuses them.
inline std::optional<std::vector<uint8_t>> build_catalog(const catalog_data& data,
                                                         const catalog_identity& identity,
                                                         std::string* error) {
  catalog_builder builder(identity);
  for (const record_data& record : data.records) builder.add(record);
  return builder.finish(data, error);
}
