// The texts of a record's fields, code page 437 bytes up to their terminator, written as UTF-8
// in the form each exchange format quotes its texts in: one table a format says what each byte
// becomes, as every byte of every field of a catalog goes through it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class text_quoting {
  none,
  json,  // inside a JSON string: " and \ escaped
  csv,   // inside a quoted CSV value: " doubled
};

// The most bytes put_field_text writes for a field of `width` bytes.
constexpr std::size_t field_text_room(std::size_t width) {
  return 6 * width + 8;
}

// Writes the field at `to`, which has field_text_room(width) bytes of room; returns the end.
char* put_field_text(char* to, const char* field, std::size_t width, text_quoting quoting);

// Whether the field's text starts with a character a spreadsheet would take for the start of a
// formula, or with an apostrophe (see the CSV export).
bool field_needs_formula_guard(const char* field);

// Two lower-case hexadecimal digits a byte.
char* put_hex(char* to, const uint8_t* bytes, std::size_t count);
