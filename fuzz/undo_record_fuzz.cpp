// Undo records as an open may find them beside a catalog: the input's first two bytes choose how
// much of the rest is the catalog, the others are the record's fields behind its magic, closed
// with the checksum they need to be read at all. A record that checks is compared with the catalog
// and played back over a copy of it, which must stay within what the record's ranges cover.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "catalog/private/undo_record.h"

namespace {

constexpr std::array<uint8_t, 8> MAGIC = {'K', 'O', 'L', 'M', 'I', 'U', 'N', '2'};
constexpr std::size_t LARGEST_CATALOG = 1 << 16;

// The record's own checksum (FNV-1a), so that the fuzzer's fields get past it.
uint64_t checksum(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t catalog_size = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  std::vector<uint8_t> catalog(data + 2, data + 2 + catalog_size);
  std::vector<uint8_t> record(MAGIC.begin(), MAGIC.end());
  record.insert(record.end(), data + 2 + catalog_size, data + size);
  const uint64_t sum = checksum(record);
  for (int i = 0; i < 8; ++i) record.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  if (!undo_record_checks(record)) return 0;

  const auto read = [&](int64_t offset, uint8_t* bytes, std::size_t count) {
    if (offset < 0 || static_cast<uint64_t>(offset) + count > catalog.size()) return false;
    std::copy_n(catalog.begin() + offset, count, bytes);
    return true;
  };
  undo_record_agrees(record, "CD_D01.dat", static_cast<int64_t>(catalog.size()), read);
  std::vector<uint8_t> restored = catalog;
  const auto restore = [&](int64_t offset, const uint8_t* bytes, std::size_t count) {
    if (offset < 0 || static_cast<uint64_t>(offset) + count > LARGEST_CATALOG) return false;
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    if (restored.size() < end) restored.resize(end);
    std::copy_n(bytes, count, restored.begin() + offset);
    return true;
  };
  int64_t old_length = 0;
  restore_undo_record(record, restore, &old_length);
  return 0;
}
