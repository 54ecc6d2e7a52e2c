// A catalog as lines of text, one a field.
#include "tools/kolmi_catalog/versions/catalog_text.h"

#include <algorithm>

#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/record_view.h"
#include "tools/kolmi_catalog/versions/catalog_diff.h"

std::string catalog_text(const catalog_image& image) {
  if (!image.has_header())
    return "note: " + std::to_string(image.bytes.size()) +
           " bytes, fewer than a catalog's 147-byte header\n";
  std::string out;
  for (const named_value& value : header_values(image.header()))
    out += "header: " + value.field + ": " + value_text(value.value) + "\n";
  // A damaged count counts no record the file holds; the records it holds are shown.
  int64_t records = image.complete_records();
  if (records < image.claimed_records() || image.claimed_records() < 1) {
    records = image.whole_records();
    out += "note: the header counts " + std::to_string(image.claimed_records()) +
           " records; the file holds " + std::to_string(records) + " whole ones\n";
  }
  for (int64_t index = 0; index < records; ++index) {
    const uint8_t* record = image.record_bytes(index);
    out += "record: " + as_on_screen(field_utf8(image.record(index).Nombre)) + "\n";
    // What the editor sets only when it blanks a record (the platform, the category, Install)
    // comes first: the three lines of context a line diff shows above a change to the texts
    // then start below the record's own line, which names the change's hunk.
    std::vector<named_value> values = record_values(record, has_several_methods(record));
    std::stable_partition(values.begin(), values.end(), [](const named_value& value) {
      return value.of_record->group == field_group::Typo &&
             value.of_record->input == editor_input::none;
    });
    for (const named_value& value : values)
      out += "  " + value.field + ": " + value_text(value.value) + "\n";
  }
  return out;
}
