// Writing, checking and playing back the undo record of a catalog patch, byte for byte alike on
// every system.
#include "catalog/private/undo_record.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array<uint8_t, 8> UNDO_MAGIC = {'K', 'O', 'L', 'M', 'I', 'U', 'N', '2'};
constexpr std::size_t CHECKSUM_BYTES = 8;
// Beyond this a file name is no catalog's.
constexpr uint64_t MOST_NAME_BYTES = 4096;

void put_u64(std::vector<uint8_t>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t checksum(const uint8_t* bytes, std::size_t count) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// A record's fields read in order, every one checked against the bytes that are left.
class record_reader {
 public:
  record_reader(const uint8_t* bytes, std::size_t count) : at_(bytes), left_(count) {}
  std::optional<uint64_t> u64() {
    if (left_ < 8) return std::nullopt;
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at_[i];
    skip(8);
    return value;
  }
  const uint8_t* bytes(uint64_t count) {
    if (count > left_) return nullptr;
    const uint8_t* start = at_;
    skip(static_cast<std::size_t>(count));
    return start;
  }
  bool at_end() const { return left_ == 0; }

 private:
  void skip(std::size_t count) {
    at_ += count;
    left_ -= count;
  }
  const uint8_t* at_;
  std::size_t left_;
};

struct undo_range {
  int64_t offset;
  std::size_t count;         // bytes the patch writes
  std::size_t kept;          // of them, those the file held before (the rest lay past its end)
  const uint8_t* old_bytes;  // `kept` bytes
  const uint8_t* new_bytes;  // `count` bytes
};

struct parsed_record {
  std::string name;
  int64_t old_length = 0;
  std::vector<undo_range> ranges;
};

// The fields of a checked record; nullopt for one whose fields do not fit it.
std::optional<parsed_record> parse(const std::vector<uint8_t>& record) {
  if (record.size() < UNDO_MAGIC.size() + CHECKSUM_BYTES) return std::nullopt;
  record_reader in(record.data() + UNDO_MAGIC.size(),
                   record.size() - UNDO_MAGIC.size() - CHECKSUM_BYTES);
  parsed_record parsed;
  const auto name_bytes = in.u64();
  if (!name_bytes || *name_bytes > MOST_NAME_BYTES) return std::nullopt;
  const uint8_t* name = in.bytes(*name_bytes);
  const auto old_length = in.u64();
  const auto ranges = in.u64();
  if (name == nullptr || !old_length || !ranges || *old_length > INT64_MAX) return std::nullopt;
  parsed.name.assign(name, name + *name_bytes);
  parsed.old_length = static_cast<int64_t>(*old_length);
  for (uint64_t i = 0; i < *ranges; ++i) {
    const auto offset = in.u64();
    const auto count = in.u64();
    const auto kept = in.u64();
    if (!offset || !count || !kept || *kept > *count || *offset > INT64_MAX - *count)
      return std::nullopt;
    const uint8_t* old_bytes = in.bytes(*kept);
    const uint8_t* new_bytes = in.bytes(*count);
    if (old_bytes == nullptr || new_bytes == nullptr) return std::nullopt;
    parsed.ranges.push_back({static_cast<int64_t>(*offset), static_cast<std::size_t>(*count),
                             static_cast<std::size_t>(*kept), old_bytes, new_bytes});
  }
  if (!in.at_end()) return std::nullopt;
  return parsed;
}

// The length the patch leaves the file, whole.
int64_t patched_length(const parsed_record& parsed) {
  int64_t length = parsed.old_length;
  for (const undo_range& range : parsed.ranges)
    length = std::max(length, range.offset + static_cast<int64_t>(range.count));
  return length;
}

// Each byte of the range in the file as it is now is old or new. Past the old end of the file a
// byte the patch did not reach yet reads as a hole, zero.
bool range_agrees(const undo_range& range, int64_t length, const catalog_byte_reader& read) {
  const int64_t present =
      std::clamp<int64_t>(length - range.offset, 0, static_cast<int64_t>(range.count));
  std::vector<uint8_t> now(static_cast<std::size_t>(present));
  if (!now.empty() && !read(range.offset, now.data(), now.size())) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const bool is_new = now[i] == range.new_bytes[i];
    const bool is_old = i < range.kept ? now[i] == range.old_bytes[i] : now[i] == 0;
    if (!is_new && !is_old) return false;
  }
  return true;
}

}  // namespace

bool build_undo_record(const std::string& name, const catalog_patch* patches, std::size_t count,
                       int64_t length, const catalog_byte_reader& read_old,
                       std::vector<uint8_t>& record) {
  record.assign(UNDO_MAGIC.begin(), UNDO_MAGIC.end());
  put_u64(record, name.size());
  record.insert(record.end(), name.begin(), name.end());
  put_u64(record, static_cast<uint64_t>(length));
  put_u64(record, count);
  for (std::size_t i = 0; i < count; ++i) {
    const catalog_patch& patch = patches[i];
    const int64_t kept =
        std::clamp<int64_t>(length - patch.offset, 0, static_cast<int64_t>(patch.count));
    if (record.size() + 24 + static_cast<std::size_t>(kept) + patch.count + CHECKSUM_BYTES >
        MOST_UNDO_RECORD_BYTES)
      return false;
    put_u64(record, static_cast<uint64_t>(patch.offset));
    put_u64(record, patch.count);
    put_u64(record, static_cast<uint64_t>(kept));
    const std::size_t at = record.size();
    record.resize(at + static_cast<std::size_t>(kept));
    if (!read_old(patch.offset, record.data() + at, static_cast<std::size_t>(kept))) return false;
    record.insert(record.end(), patch.bytes, patch.bytes + patch.count);
  }
  put_u64(record, checksum(record.data(), record.size()));
  return true;
}

bool undo_record_checks(const std::vector<uint8_t>& record) {
  if (record.size() < UNDO_MAGIC.size() + CHECKSUM_BYTES ||
      !std::equal(UNDO_MAGIC.begin(), UNDO_MAGIC.end(), record.begin()))
    return false;
  const std::size_t body = record.size() - CHECKSUM_BYTES;
  record_reader sum(record.data() + body, CHECKSUM_BYTES);
  return checksum(record.data(), body) == sum.u64() && parse(record).has_value();
}

bool undo_record_agrees(const std::vector<uint8_t>& record, const std::string& name, int64_t length,
                        const catalog_byte_reader& read) {
  const std::optional<parsed_record> parsed = parse(record);
  if (!parsed || parsed->name != name || length < 0) return false;
  // A patch that grows the file may leave any length between the old and the new end.
  if (length < parsed->old_length || length > patched_length(*parsed)) return false;
  return std::all_of(parsed->ranges.begin(), parsed->ranges.end(),
                     [&](const undo_range& range) { return range_agrees(range, length, read); });
}

bool restore_undo_record(const std::vector<uint8_t>& record, const catalog_byte_writer& restore,
                         int64_t* old_length) {
  const std::optional<parsed_record> parsed = parse(record);
  if (!parsed) return false;
  *old_length = parsed->old_length;
  for (const undo_range& range : parsed->ranges)
    if (range.kept > 0 && !restore(range.offset, range.old_bytes, range.kept)) return false;
  return true;
}
