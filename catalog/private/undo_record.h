// The undo record that protects a patch in place of a catalog, the same bytes on every system so
// that a folder moved after a crash is still put right: the magic, the file's length before the
// patch, the number of ranges, each range's offset, length and old bytes, then a checksum of
// everything before it. A record that does not check is one whose writing was cut, before the
// catalog was touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "catalog/catalog_file.h"

// Reads `count` bytes of the catalog at `offset`; false when it cannot.
using catalog_byte_reader = std::function<bool(int64_t offset, uint8_t* bytes, std::size_t count)>;
// Writes `count` bytes back at `offset`; false when it cannot.
using catalog_byte_writer =
    std::function<bool(int64_t offset, const uint8_t* bytes, std::size_t count)>;

// The record for `patches` of a file of `length` bytes, keeping the old bytes each range covers.
bool build_undo_record(const catalog_patch* patches, std::size_t count, int64_t length,
                       const catalog_byte_reader& read_old, std::vector<uint8_t>& record);

bool undo_record_checks(const std::vector<uint8_t>& record);

// Writes the old bytes of a checked record back through `restore` and gives the file's length
// before the patch; false when a write fails or the record's ranges do not fit it.
bool restore_undo_record(const std::vector<uint8_t>& record, const catalog_byte_writer& restore,
                         int64_t* old_length);
