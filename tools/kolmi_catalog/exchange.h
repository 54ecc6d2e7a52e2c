// Catalogs as data to exchange (JSON, CSV) and back into catalog bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

// The named bits of the two bit-field bytes, bit 0 first.
extern const std::array<const char*, 4> typo_flag_names;  // bits 0 to 3 of Typo
extern const std::array<const char*, 8> alt_install_names;

// One record as the data says it; what it leaves out takes the value of a blank record (or of
// its raw bytes, when it has them).
struct record_data {
  std::optional<std::string> Nombre, N_Install, N_Exe, Dir_P, N_Img;  // UTF-8
  std::optional<std::vector<std::string>> Comentario;                 // up to 32 lines
  std::array<std::optional<bool>, 4> typo_flags;
  std::optional<int> Tipo_de_Programa;
  std::array<std::optional<bool>, 8> alt_install;
  std::optional<int> method;  // the editor's choice, 1 to 6; 0 for none
  std::optional<std::vector<uint8_t>> raw;
};

struct catalog_data {
  std::optional<std::vector<uint8_t>> header_raw;
  std::optional<std::vector<uint8_t>> trailing_raw;  // bytes behind the last record
  std::vector<record_data> records;
};

std::string export_json(const catalog_image& image, bool raw);
std::string export_csv(const catalog_image& image, bool raw);

// Nullopt and *error (naming the record and the field) for data that is not what it should be.
std::optional<catalog_data> data_from_json(std::string_view text, std::string* error);
std::optional<catalog_data> data_from_csv(std::string_view text, std::string* error);

// The catalog's bytes: the editor's creation header with the count, then the records, each
// built from a blank record of `identity` with the data written over it and checked against
// the editor's limits.
std::optional<std::vector<uint8_t>> build_catalog(const catalog_data& data,
                                                  const catalog_identity& identity,
                                                  std::string* error);

std::string hex_of(const uint8_t* bytes, std::size_t count);
std::optional<std::vector<uint8_t>> bytes_of_hex(std::string_view hex);
