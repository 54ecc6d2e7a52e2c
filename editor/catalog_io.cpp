#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/catalog_format.h"
#include "editor/catalog_storage.h"
#include "gfx/file_sync.h"

namespace {

// About a megabyte: large enough that a shift costs what copying its bytes costs, small enough
// to stay in the cache between its read and its write.
int64_t move_block_slots = 832;
int writes_left_before_failure = -1;

bool seek_to(int64_t offset) {
  return offset >= 0 && offset <= INT32_MAX && std::fseek(Kolmi, static_cast<long>(offset), SEEK_SET) == 0;
}

bool read_at(int64_t offset, uint8_t* bytes, std::size_t count) {
  return Kolmi != nullptr && seek_to(offset) && std::fread(bytes, 1, count, Kolmi) == count;
}

bool write_at(int64_t offset, const uint8_t* bytes, std::size_t count) {
  if (Kolmi == nullptr) return false;
  if (writes_left_before_failure == 0) return false;
  if (writes_left_before_failure > 0) --writes_left_before_failure;
  return seek_to(offset) && std::fwrite(bytes, 1, count, Kolmi) == count && std::fflush(Kolmi) == 0;
}

}  // namespace

bool catalog_read_header(Cabecera& header) {
  header_bytes bytes;
  if (!read_at(0, bytes.data(), bytes.size())) return false;
  header = decode_header(bytes);
  return true;
}

bool catalog_write_header(const Cabecera& header) {
  const header_bytes bytes = encode_header(header);
  return write_at(0, bytes.data(), bytes.size());
}

bool catalog_read_slot(int64_t slot, CD_FILE& record) {
  record_bytes bytes;
  if (!read_at(slot_offset(slot), bytes.data(), bytes.size())) return false;
  record = decode_record(bytes.data());
  return true;
}

bool catalog_write_slot(int64_t slot, const CD_FILE& record) {
  const record_bytes bytes = encode_record(record);
  return write_at(slot_offset(slot), bytes.data(), bytes.size());
}

bool catalog_move_slots(int64_t first, int64_t last, int step) {
  if (first > last) return true;
  std::vector<uint8_t> block(static_cast<std::size_t>(std::min(move_block_slots, last - first + 1) * LSJ));
  // Moving up, the top block goes first, onto the slot that already holds a copy; moving down,
  // the bottom block goes first, onto the slot given up. So between any two block writes every
  // record stands in a counted slot and at most one stands twice: a process stopped there, or a
  // write refused there, hides nothing.
  int64_t remaining = last - first + 1;
  while (remaining > 0) {
    const int64_t count = std::min(move_block_slots, remaining);
    const int64_t from = step > 0 ? first + remaining - count : last - remaining + 1;
    const auto bytes = static_cast<std::size_t>(count * LSJ);
    if (!read_at(slot_offset(from), block.data(), bytes)) return false;
    if (!write_at(slot_offset(from + step), block.data(), bytes)) return false;
    remaining -= count;
  }
  return true;
}

bool catalog_make_durable() { return Kolmi != nullptr && file_make_durable(Kolmi); }

void catalog_set_move_block_slots(int64_t slots) { move_block_slots = std::max<int64_t>(1, slots); }

void catalog_writes_fail_after(int successes) { writes_left_before_failure = successes; }
