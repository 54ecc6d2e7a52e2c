// A program record as the catalog tool shows and exchanges it: texts in UTF-8, bits by name.
#pragma once

#include <array>
#include <string>

#include "catalog/header_and_record.h"
#include "catalog/catalog_format.h"
#include "catalog/install_methods.h"
#include "machine/cp437.h"

// Bits 0 to 5 of Alt_Install that are set.
int method_bits_set(const Alt_Install_bits& bits);

// Appends the text of a field of `width` bytes, up to its terminator or its whole width when it
// has none, in UTF-8 (by the table of field_text.h).
void append_field_utf8(std::string& out, const char* field, std::size_t width);

std::string field_utf8(const char* field, std::size_t width);
template <std::size_t Width>
std::string field_utf8(const char (&field)[Width]) {
  return field_utf8(field, Width);
}

struct record_view {
  std::string name, installer, executable, directory, picture;
  std::array<std::string, COMMENT_LINES> comment;
};
record_view view_of(const CD_FILE& record);

// The text with its control bytes as the glyphs the screen shows for them (a tab as ○), so that
// it never splits a line or a column nor reaches a terminal as its commands.
std::string as_on_screen(const std::string& utf8);
// The record's texts so.
record_view screen_view_of(const CD_FILE& record);
