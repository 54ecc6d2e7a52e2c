// Writing and checking the undo record of a catalog patch, byte for byte alike on every system.
#include "catalog/private/undo_record.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint8_t, 8> UNDO_MAGIC = {'K', 'O', 'L', 'M', 'I', 'U', 'N', 'D'};
constexpr std::size_t UNDO_FIXED_BYTES = UNDO_MAGIC.size() + 16;

void put_u64(std::vector<uint8_t>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t get_u64(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

uint64_t checksum(const uint8_t* bytes, std::size_t count) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

}  // namespace

bool build_undo_record(const catalog_patch* patches, std::size_t count, int64_t length,
                       const catalog_byte_reader& read_old, std::vector<uint8_t>& record) {
  record.assign(UNDO_MAGIC.begin(), UNDO_MAGIC.end());
  put_u64(record, static_cast<uint64_t>(length));
  put_u64(record, count);
  for (std::size_t i = 0; i < count; ++i) {
    const int64_t kept = std::clamp<int64_t>(length - patches[i].offset, 0,
                                             static_cast<int64_t>(patches[i].count));
    put_u64(record, static_cast<uint64_t>(patches[i].offset));
    put_u64(record, static_cast<uint64_t>(kept));
    const std::size_t at = record.size();
    record.resize(at + static_cast<std::size_t>(kept));
    if (!read_old(patches[i].offset, record.data() + at, static_cast<std::size_t>(kept)))
      return false;
  }
  put_u64(record, checksum(record.data(), record.size()));
  return true;
}

bool undo_record_checks(const std::vector<uint8_t>& record) {
  if (record.size() < UNDO_FIXED_BYTES + 8 ||
      !std::equal(UNDO_MAGIC.begin(), UNDO_MAGIC.end(), record.begin()))
    return false;
  const std::size_t body = record.size() - 8;
  return checksum(record.data(), body) == get_u64(record.data() + body);
}

bool restore_undo_record(const std::vector<uint8_t>& record, const catalog_byte_writer& restore,
                         int64_t* old_length) {
  const std::size_t body = record.size() - 8;
  *old_length = static_cast<int64_t>(get_u64(record.data() + UNDO_MAGIC.size()));
  uint64_t ranges = get_u64(record.data() + UNDO_MAGIC.size() + 8);
  std::size_t at = UNDO_FIXED_BYTES;
  for (; ranges > 0; --ranges) {
    if (at + 16 > body) return false;
    const auto offset = static_cast<int64_t>(get_u64(record.data() + at));
    const uint64_t kept = get_u64(record.data() + at + 8);
    at += 16;
    if (kept > body - at) return false;
    if (!restore(offset, record.data() + at, kept)) return false;
    at += kept;
  }
  return true;
}
