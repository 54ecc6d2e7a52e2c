// The undo record that protects a patch in place of a catalog, the same bytes on every system so
// that a folder moved after a crash is still put right: the magic, the catalog's file name, its
// length before the patch, the number of ranges, each range's offset and length with the bytes it
// held before and the bytes the patch writes, then a checksum of everything before it. A record
// that does not check is one whose writing was cut, before the catalog was touched; one that
// checks is played back only over the catalog it belongs to: one of that name and of a length
// the patch could have left, whose ranges each hold, byte by byte, what they held before or what
// the patch wrote, as a patch cut short or rolled back half way leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"

// The largest record there is to read: the patches of a catalog cover a record and its header,
// and none, old and new bytes together, more than twice what the largest catalog holds (a header
// and 32767 records), which this is well above.
constexpr std::size_t MOST_UNDO_RECORD_BYTES = std::size_t{96} << 20;

// Reads `count` bytes of the catalog at `offset`; false when it cannot.
using catalog_byte_reader = std::function<bool(int64_t offset, uint8_t* bytes, std::size_t count)>;
// Writes `count` bytes back at `offset`; false when it cannot.
using catalog_byte_writer =
    std::function<bool(int64_t offset, const uint8_t* bytes, std::size_t count)>;

// The record for `patches` of the catalog named `name` (its file name, without a folder), of
// `length` bytes, keeping the old bytes each range covers; false when they cannot be read or the
// record would be larger than MOST_UNDO_RECORD_BYTES.
bool build_undo_record(const std::string& name, const catalog_patch* patches, std::size_t count,
                       int64_t length, const catalog_byte_reader& read_old,
                       std::vector<uint8_t>& record);

bool undo_record_checks(const std::vector<uint8_t>& record);

// Whether a checked record belongs to the catalog named `name` that is `length` bytes long now,
// whose bytes `read` gives.
bool undo_record_agrees(const std::vector<uint8_t>& record, const std::string& name, int64_t length,
                        const catalog_byte_reader& read);

// Writes the old bytes of a checked record back through `restore` and gives the file's length
// before the patch; false when a write fails.
bool restore_undo_record(const std::vector<uint8_t>& record, const catalog_byte_writer& restore,
                         int64_t* old_length);
