// The catalog file's byte images: the header and a program record as they lie on disk,
// independent of the host's byte order and of how its compiler packs bit-fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "catalog/header_and_record.h"

using header_bytes = std::array<uint8_t, LSC>;
using record_bytes = std::array<uint8_t, LSJ>;

// Records as a signed 32-bit little-endian value; the bit-field bytes Typo and Alt_Install with
// their members from bit 0 upward.
header_bytes encode_header(const Cabecera& header);
Cabecera decode_header(const header_bytes& bytes);
void encode_record(const CD_FILE& record, uint8_t* bytes);  // LSJ bytes
record_bytes encode_record(const CD_FILE& record);
CD_FILE decode_record(const uint8_t* bytes);  // LSJ bytes

uint8_t encode_typo(const Typo_bits& typo);
Typo_bits decode_typo(uint8_t byte);
uint8_t encode_alt_install(const Alt_Install_bits& alt);
Alt_Install_bits decode_alt_install(uint8_t byte);

// Where slot `slot` (record number slot + 1) starts in the file.
constexpr int64_t slot_offset(int64_t slot) { return LSC + slot * LSJ; }

// The count of records a header says its file holds, and the least file length that holds them.
constexpr int64_t records_in_file(const Cabecera& header) { return int64_t{header.Records} + 1; }
constexpr int64_t bytes_needed_for(int64_t records) { return LSC + records * LSJ; }

// A text field as a terminated text that ends inside the field: a field whose bytes hold no
// terminator ends at its own width, so nothing past the field is ever read.
template <std::size_t Width>
struct field_text {
  char text[Width + 1];
  explicit field_text(const char (&field)[Width]) {
    std::size_t i = 0;
    for (; i < Width && field[i] != '\0'; ++i) text[i] = field[i];
    text[i] = '\0';
  }
  const char* c_str() const { return text; }
};
