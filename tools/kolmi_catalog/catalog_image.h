// A catalog file read into memory, for the catalog tool: it never writes through this image, so
// looking at a catalog cannot damage it. Only as many bytes as a catalog can hold are read,
// whatever the file's header claims or its size: a sparse file of terabytes costs no more
// memory than the largest catalog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/header_and_record.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_names.h"

// The most records the editor's list can address, and the most bytes a catalog can have: its
// header and that many records.
constexpr int64_t MOST_CATALOG_RECORDS = 32767;
constexpr int64_t MOST_CATALOG_BYTES = int64_t{LSC} + MOST_CATALOG_RECORDS * LSJ;

struct catalog_image {
  std::vector<uint8_t> bytes;  // the file's first bytes, at most MOST_CATALOG_BYTES
  int64_t unread_bytes = 0;    // the file's bytes behind those, never read
  // Side files the catalog's open found beside it and left as they are, each with why.
  std::vector<std::string> side_files_left{};

  bool has_header() const { return bytes.size() >= static_cast<std::size_t>(LSC); }
  Cabecera header() const;  // only when has_header()
  // The count the header claims (Records + 1), widened so that a damaged count cannot overflow.
  int64_t claimed_records() const;
  // Records wholly inside the file, up to the claimed count.
  int64_t complete_records() const;
  // Records wholly inside the bytes read, whatever the count, and the bytes of a record cut
  // short behind them (0 when the file ends with a whole record).
  int64_t whole_records() const;
  int64_t cut_record_bytes() const;
  CD_FILE record(int64_t index) const;  // 0-based, index < complete_records()
  const uint8_t* record_bytes(int64_t index) const;
  // Bytes read behind the last claimed record (unread_bytes come on top).
  int64_t trailing_bytes() const;
};

// Reads the catalog, up to MOST_CATALOG_BYTES; nullopt and *error when it cannot be read or is no
// regular file (a FIFO, a device, a folder, a socket).
std::optional<catalog_image> read_catalog_image(const std::string& path, std::string* error);
// The same through a catalog this process owns.
std::optional<catalog_image> read_catalog_image(catalog_file* file, std::string* error);
