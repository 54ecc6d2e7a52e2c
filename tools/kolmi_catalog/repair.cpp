// Mending a damaged catalog where mending loses nothing.
#include "tools/kolmi_catalog/repair.h"

#include <cstring>

#include "catalog/blank_record.h"
#include "catalog/catalog_format.h"
#include "catalog/text_fields.h"

namespace {

// Builds a mended copy of a catalog in memory and lists each change as a sentence. The count is
// settled first, then a missing record end is filled in, then texts are terminated, and the header
// is written last. Terminating walks every counted record, so the bytes must be complete by then.
std::string record_label(int64_t index) {
  return "record " + std::to_string(index + 1) + ": ";
}

// The records the mended catalog counts: all the file holds, a cut one included, when the count
// is negative or claims more; the count itself otherwise. A catalog always holds a record.
int64_t mended_count(const catalog_image& image, std::vector<std::string>& changes) {
  const int32_t records = image.header().Records;
  const int64_t claimed = image.claimed_records();
  // With 5 whole records and part of a sixth, 6 are held: a claim of 9 becomes 6, while a claim of
  // 4 stays and the bytes behind it are left alone.
  const int64_t held = image.whole_records() + (image.cut_record_bytes() > 0 ? 1 : 0);
  if (records >= 0 && claimed <= held) return claimed;
  const std::string was =
      records < 0 ? "the header's record count was negative (" + std::to_string(records) + ")"
                  : "the header counted " + std::to_string(claimed) + " records";
  if (held == 0) {
    changes.push_back(was +
                      " and the file held none; it now holds a blank one, as every "
                      "catalog does");
    return 1;
  }
  changes.push_back(was + "; it now counts the " + std::to_string(held) + " the file holds");
  return held;
}

std::vector<uint8_t> blank_record_bytes(const std::string& file_name) {
  const auto identity = identity_from_file_name(file_name);
  // Stays all zero when the file name tells no platform and category.
  CD_FILE blank{};
  if (identity) blank = new_blank_record(identity->platform, identity->category);
  const record_bytes bytes = encode_record(blank);
  return {bytes.begin(), bytes.end()};
}

void terminate_texts(std::vector<uint8_t>& bytes, int64_t count,
                     std::vector<std::string>& changes) {
  for (int64_t index = 0; index < count; ++index) {
    uint8_t* record = bytes.data() + slot_offset(index);
    for (const text_field& field : record_text_fields()) {
      uint8_t* text = record + field.offset;
      // A zero anywhere in the field ends its text. Without one the last byte is given up: a full
      // field of 13 bytes keeps 12.
      if (std::memchr(text, 0, field.width) != nullptr) continue;
      text[field.width - 1] = 0;
      changes.push_back(record_label(index) + field.name + " had no terminator in its " +
                        std::to_string(field.width) + " bytes; its last byte now ends it");
    }
  }
}

}  // namespace

std::optional<repaired_catalog> repair_catalog(const catalog_image& image,
                                               const std::string& file_name, std::string* error) {
  if (!image.has_header()) {
    *error = "shorter than its 147-byte header: there is nothing to mend from";
    return std::nullopt;
  }
  if (image.unread_bytes > 0) {
    *error = "longer than the largest catalog (" + std::to_string(MOST_CATALOG_BYTES) +
             " bytes): not a catalog to mend";
    return std::nullopt;
  }
  repaired_catalog out{image.bytes, {}};
  const int64_t count = mended_count(image, out.changes);
  const int64_t needed = bytes_needed_for(count);
  // At most one record can be lacking, since the count never exceeds what the file holds, a cut
  // record included, or is 1 for an empty file.
  if (static_cast<int64_t>(out.bytes.size()) < needed) {
    const int64_t cut_at = image.cut_record_bytes();
    const std::vector<uint8_t> blank = blank_record_bytes(file_name);
    // Only the blank's tail is added: a record cut after 40 bytes keeps those and takes the
    // blank's from offset 40. With nothing cut, the whole blank goes in.
    out.bytes.insert(out.bytes.end(), blank.begin() + cut_at, blank.end());
    if (cut_at > 0)
      out.changes.push_back(record_label(count - 1) + "was cut short after " +
                            std::to_string(cut_at) + " of its " + std::to_string(LSJ) +
                            " bytes; a blank record's bytes complete it");
  }
  terminate_texts(out.bytes, count, out.changes);

  Cabecera header = image.header();
  // The header stores one less than the number of records, so 6 are written as 5.
  header.Records = static_cast<int32_t>(count - 1);
  const header_bytes encoded = encode_header(header);
  std::memcpy(out.bytes.data(), encoded.data(), encoded.size());
  return out;
}
