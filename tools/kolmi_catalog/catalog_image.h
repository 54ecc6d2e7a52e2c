// A catalog file read whole into memory, for the catalog tool: it never writes through this
// image, so looking at a catalog cannot damage it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/CD_EDIT.h"

struct catalog_image {
  std::vector<uint8_t> bytes;

  bool has_header() const { return bytes.size() >= static_cast<std::size_t>(LSC); }
  Cabecera header() const;  // only when has_header()
  // The count the header claims (Records + 1), widened so that a damaged count cannot overflow.
  int64_t claimed_records() const;
  // Records wholly inside the file, up to the claimed count.
  int64_t complete_records() const;
  CD_FILE record(int64_t index) const;  // 0-based, index < complete_records()
  const uint8_t* record_bytes(int64_t index) const;
  // Bytes behind the last claimed record.
  int64_t trailing_bytes() const;
};

// Reads the whole file; nullopt and *error when it cannot be read.
std::optional<catalog_image> read_catalog_image(const std::string& path, std::string* error);

// The platform (1 DOS, 2 Windows) and category a catalog file name stands for, when the name
// (without its folder) is one the editor makes: CD_D01.dat to CD_W15.dat.
struct catalog_identity {
  int16_t platform;
  int16_t category;
};
std::optional<catalog_identity> identity_from_file_name(const std::string& path);
