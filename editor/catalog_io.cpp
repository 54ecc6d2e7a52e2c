#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/catalog_format.h"
#include "editor/catalog_storage.h"
#include "gfx/file_sync.h"

namespace {

// About a megabyte read at a time: large enough that reading a shift costs what reading its bytes
// in one go costs, small enough to stay in the cache between its read and its writes.
int64_t move_block_slots = 832;
int writes_left_before_failure = -1;
bool failing_write_is_torn = false;

// The system fills a file page by page and a killed process stops only between two pages, so a
// write that stays inside one page is whole or not made at all. 4096 bytes is the smallest page.
constexpr int64_t WRITE_PAGE_BYTES = 4096;

bool seek_to(int64_t offset) {
  return offset >= 0 && offset <= INT32_MAX && std::fseek(Kolmi, static_cast<long>(offset), SEEK_SET) == 0;
}

bool read_at(int64_t offset, uint8_t* bytes, std::size_t count) {
  return Kolmi != nullptr && seek_to(offset) && std::fread(bytes, 1, count, Kolmi) == count;
}

// One system write per call, so each write reaches the file at once and a failure is seen at the
// write that caused it.
bool write_at(int64_t offset, const uint8_t* bytes, std::size_t count) {
  if (Kolmi == nullptr || offset < 0 || offset + static_cast<int64_t>(count) > INT32_MAX) return false;
  if (writes_left_before_failure == 0) {
    // A torn write keeps the whole pages before its middle, as a stopped process leaves them.
    const int64_t torn_end = (offset + static_cast<int64_t>(count / 2)) / WRITE_PAGE_BYTES * WRITE_PAGE_BYTES;
    if (failing_write_is_torn && torn_end > offset)
      file_write_at(Kolmi, offset, bytes, static_cast<std::size_t>(torn_end - offset));
    failing_write_is_torn = false;
    return false;
  }
  if (writes_left_before_failure > 0) --writes_left_before_failure;
  return file_write_at(Kolmi, offset, bytes, count);
}

// Writes the bytes from their end back to their start, each write inside one page: at any moment
// the bytes above some place are new and those below it old, as a copy run backward leaves them.
bool write_backward_at(int64_t offset, const uint8_t* bytes, int64_t count) {
  int64_t end = offset + count;
  while (end > offset) {
    const int64_t start = std::max(offset, (end - 1) / WRITE_PAGE_BYTES * WRITE_PAGE_BYTES);
    if (!write_at(start, bytes + (start - offset), static_cast<std::size_t>(end - start))) return false;
    end = start;
  }
  return true;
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
  // the bottom block goes first, onto the slot given up. So every record stands whole in a
  // counted slot at any moment, at most one of them twice: a process stopped there, or a write
  // refused there, hides nothing. A write fills the file from its first byte upward and may stop
  // between two pages: moving down that order is the safe one, so a block goes in one write;
  // moving up it would overwrite a record before its copy above is made, so there a block goes
  // backward, a page at a time.
  int64_t remaining = last - first + 1;
  while (remaining > 0) {
    const int64_t count = std::min(move_block_slots, remaining);
    const int64_t from = step > 0 ? first + remaining - count : last - remaining + 1;
    const auto bytes = static_cast<std::size_t>(count * LSJ);
    if (!read_at(slot_offset(from), block.data(), bytes)) return false;
    const bool written = step > 0 ? write_backward_at(slot_offset(from + 1), block.data(), count * LSJ)
                                  : write_at(slot_offset(from - 1), block.data(), bytes);
    if (!written) return false;
    remaining -= count;
  }
  return true;
}

bool catalog_make_durable() { return Kolmi != nullptr && file_make_durable(Kolmi); }

void catalog_set_move_block_slots(int64_t slots) { move_block_slots = std::max<int64_t>(1, slots); }

void catalog_writes_fail_after(int successes, bool torn) {
  writes_left_before_failure = successes;
  failing_write_is_torn = torn;
}
