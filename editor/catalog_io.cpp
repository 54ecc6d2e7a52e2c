// Checked, durable transfers of whole records and the block moves of the catalog file.
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "catalog/catalog_file.h"

namespace {

// Set by an open whose header claims records the file does not hold; the first write puts the
// true count on the disk along with it.
bool header_untrue = false;

bool read_at(int64_t offset, uint8_t* bytes, std::size_t count) {
  return Kolmi != nullptr && catalog_file_read_at(Kolmi, offset, bytes, count);
}

// The old bytes of the catalog from `offset` to its end, or none when it ends before.
catalog_piece rest_of_file_from(int64_t offset, int64_t length) {
  return {nullptr, offset, length > offset ? length - offset : 0};
}

bool replace_with(const catalog_piece* pieces, std::size_t count) {
  if (!catalog_file_replace(Kolmi, pieces, count)) return false;
  header_untrue = false;
  return true;
}

}  // namespace

bool catalog_read_header(Cabecera& header) {
  header_bytes bytes;
  if (!read_at(0, bytes.data(), bytes.size())) return false;
  header = decode_header(bytes);
  return true;
}

bool catalog_read_slot(int64_t slot, CD_FILE& record) {
  record_bytes bytes;
  if (!read_at(slot_offset(slot), bytes.data(), bytes.size())) return false;
  record = decode_record(bytes.data());
  return true;
}

bool catalog_write_slot(int64_t slot, const CD_FILE& record) {
  if (Kolmi == nullptr || slot_offset(slot + 1) > INT32_MAX) return false;
  const record_bytes bytes = encode_record(record);
  const header_bytes header = encode_header(CD_cabecera);
  const catalog_patch patches[] = {{slot_offset(slot), bytes.data(), bytes.size()},
                                   {0, header.data(), header.size()}};
  if (!catalog_file_patch(Kolmi, patches, header_untrue ? 2 : 1)) return false;
  header_untrue = false;
  return true;
}

// Written as a new file and put in the old one's place: a copy of the file's bytes with the
// record spliced in, so a cut finds the catalog before or after, never a record moved halfway.
// The bytes behind the counted records stay where they were, as a shift in place leaves them.
bool catalog_insert_slot(int64_t slot, const CD_FILE& record, const Cabecera& header) {
  const int64_t length = Kolmi != nullptr ? catalog_file_length(Kolmi) : -1;
  const int64_t end_of_records = slot_offset(records_in_file(header));
  if (length < 0 || end_of_records > INT32_MAX) return false;
  const header_bytes header_image = encode_header(header);
  const record_bytes record_image = encode_record(record);
  const catalog_piece pieces[] = {
      {header_image.data(), 0, LSC},
      {nullptr, LSC, slot_offset(slot) - LSC},
      {record_image.data(), 0, LSJ},
      {nullptr, slot_offset(slot), end_of_records - LSJ - slot_offset(slot)},
      rest_of_file_from(end_of_records, length),
  };
  return replace_with(pieces, std::size(pieces));
}

bool catalog_delete_slot(int64_t slot, const Cabecera& header) {
  const int64_t length = Kolmi != nullptr ? catalog_file_length(Kolmi) : -1;
  const int64_t last_counted = slot_offset(records_in_file(header));  // the former last slot
  if (length < last_counted + LSJ) return false;
  const header_bytes header_image = encode_header(header);
  const catalog_piece pieces[] = {
      {header_image.data(), 0, LSC},
      {nullptr, LSC, slot_offset(slot) - LSC},
      {nullptr, slot_offset(slot + 1), last_counted + LSJ - slot_offset(slot + 1)},
      rest_of_file_from(last_counted, length),
  };
  return replace_with(pieces, std::size(pieces));
}

void catalog_count_is_untrue() {
  header_untrue = true;
}
