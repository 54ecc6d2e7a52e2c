// One thing the user deleted or replaced, as the store of kept_store.h keeps it in a file of its
// own: a record the editor deleted, with the catalog and the number it had, or a whole catalog as
// it was before an import, a repair or a restore replaced it.
//
// The file is a few lines of text saying what it holds, a blank line, then the bytes:
//   kolmi kept 1
//   kind record                      (or: kind catalog)
//   time 2025-03-14T10:15:00.123Z    (UTC)
//   user ana
//   catalog /home/ana/catalogos/CD_D01.dat
//   platform 1
//   category 1
//   record 5                         (of a record: its number, from 1)
//   replaced-by import               (of a catalog: import, repair or restore)
//   bytes 1259
// Values are UTF-8, with '%' and the control characters written as %XX, so that any name of a
// file stays on its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class kept_kind { record, catalog };

struct kept_entry {
  kept_kind kind = kept_kind::record;
  std::string id;       // the entry's name in the store; given when it is kept
  int64_t time_ms = 0;  // when it was deleted or replaced: milliseconds since 1970, UTC
  std::string user;
  std::string catalog;         // the full path of the catalog it came from
  int16_t platform = 0;        // 1 DOS, 2 Windows; 0 when unknown
  int16_t category = 0;        // 1 to 15; 0 when unknown
  int32_t record_number = 0;   // of a record: its number in the catalog, from 1
  std::string replaced_by;     // of a catalog: what replaced it
  std::vector<uint8_t> bytes;  // the record's 1259 bytes, or the catalog's bytes
};

// The most bytes the lines before the payload may take; an entry is read no further to find them.
constexpr std::size_t MOST_KEPT_HEADER_BYTES = 16384;

std::vector<uint8_t> encode_kept_entry(const kept_entry& entry);

// What the lines at the start of an entry's file say, without its bytes: `start` is the file's
// first bytes (at most MOST_KEPT_HEADER_BYTES). Sets `payload_offset` to where the bytes begin
// and `payload_bytes` to how many there are. Nullopt and *error when the lines are no entry's.
std::optional<kept_entry> decode_kept_header(std::string_view start, std::size_t& payload_offset,
                                             std::size_t& payload_bytes, std::string* error);

// A time of kept_entry as the entry writes it (2025-03-14T10:15:00.123Z), and back; nullopt for
// a text that is no such time.
std::string utc_time_text(int64_t time_ms);
std::optional<int64_t> time_of_utc_text(std::string_view text);
