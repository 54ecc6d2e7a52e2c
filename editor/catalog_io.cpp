// Checked, durable transfers of whole records and the block moves of the catalog file.
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "catalog/catalog_file.h"
#include "catalog/record_splice.h"

namespace {

// Set by an open whose header claims records the file does not hold; the first write puts the
// true count on the disk along with it.
bool header_untrue = false;

bool read_at(int64_t offset, uint8_t* bytes, std::size_t count) {
  return Kolmi != nullptr && catalog_file_read_at(Kolmi, offset, bytes, count);
}

// A replacement carries the header it is given, so a count found untrue is true again after it.
bool replaced(bool done) {
  if (done) header_untrue = false;
  return done;
}

}  // namespace

bool catalog_read_header(Cabecera& header) {
  header_bytes bytes;
  if (!read_at(0, bytes.data(), bytes.size())) return false;
  header = decode_header(bytes);
  return true;
}

bool catalog_read_slot_bytes(int64_t slot, record_bytes& bytes) {
  return read_at(slot_offset(slot), bytes.data(), bytes.size());
}

bool catalog_read_slot(int64_t slot, CD_FILE& record) {
  record_bytes bytes;
  if (!catalog_read_slot_bytes(slot, bytes)) return false;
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

bool catalog_insert_slot(int64_t slot, const CD_FILE& record, const Cabecera& header) {
  return replaced(catalog_splice_in(Kolmi, slot, encode_record(record), encode_header(header)));
}

bool catalog_delete_slot(int64_t slot, const Cabecera& header) {
  return replaced(catalog_splice_out(Kolmi, slot, encode_header(header)));
}

void catalog_count_is_untrue() {
  header_untrue = true;
}
