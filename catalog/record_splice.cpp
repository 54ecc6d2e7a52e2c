// One record spliced into or out of a catalog as a replacement of its whole content.
#include "catalog/record_splice.h"

#include <iterator>

namespace {

// The old bytes of the catalog from `offset` to its end, or none when it ends before.
catalog_piece rest_of_file_from(int64_t offset, int64_t length) {
  return {nullptr, offset, length > offset ? length - offset : 0};
}

int64_t counted_records(const header_bytes& header) {
  return records_in_file(decode_header(header));
}

}  // namespace

bool catalog_splice_in(catalog_file* file, int64_t slot, const record_bytes& record,
                       const header_bytes& header) {
  const int64_t length = file != nullptr ? catalog_file_length(file) : -1;
  const int64_t end_of_records = slot_offset(counted_records(header));
  if (length < 0 || end_of_records > INT32_MAX) return false;
  const catalog_piece pieces[] = {
      {header.data(), 0, LSC},
      {nullptr, LSC, slot_offset(slot) - LSC},
      {record.data(), 0, LSJ},
      {nullptr, slot_offset(slot), end_of_records - LSJ - slot_offset(slot)},
      rest_of_file_from(end_of_records, length),
  };
  return catalog_file_replace(file, pieces, std::size(pieces));
}

bool catalog_splice_out(catalog_file* file, int64_t slot, const header_bytes& header) {
  const int64_t length = file != nullptr ? catalog_file_length(file) : -1;
  const int64_t last_counted = slot_offset(counted_records(header));  // the former last slot
  if (length < last_counted + LSJ) return false;
  const catalog_piece pieces[] = {
      {header.data(), 0, LSC},
      {nullptr, LSC, slot_offset(slot) - LSC},
      {nullptr, slot_offset(slot + 1), last_counted + LSJ - slot_offset(slot + 1)},
      rest_of_file_from(last_counted, length),
  };
  return catalog_file_replace(file, pieces, std::size(pieces));
}
