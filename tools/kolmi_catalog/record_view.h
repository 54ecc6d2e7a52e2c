// A program record as the catalog tool shows and exchanges it: texts in UTF-8, bits by name.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "editor/CD_EDIT.h"
#include "editor/catalog_format.h"
#include "gfx/cp437.h"

// The six installation methods, in the order the editor numbers them.
struct install_method {
  int digit;              // the editor's choice, 1 to 6
  int bit;                // the bit of Alt_Install it sets
  const char* list_text;  // as the record list shows it
  const char* name;       // as the legend on the screen names it
};
extern const std::array<install_method, 6> install_methods;

// The method the editor reads from the bits: the first set bit by the editor's precedence.
std::optional<install_method> method_of(const Alt_Install_bits& bits);
// Bits 0 to 5 of Alt_Install that are set.
int method_bits_set(const Alt_Install_bits& bits);
// The text of the list's "Inst" column ("NO I" also when no method bit is set).
const char* method_list_text(const Alt_Install_bits& bits);

// A text field up to its terminator, or its whole width when it has none, in UTF-8.
template <std::size_t Width>
std::string field_utf8(const char (&field)[Width]) {
  return cp437_to_utf8(field_text<Width>(field).c_str());
}

struct record_view {
  std::string name, installer, executable, directory, picture;
  std::array<std::string, COMMENT_LINES> comment;
};
record_view view_of(const CD_FILE& record);
