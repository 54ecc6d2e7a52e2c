// The fields of a program record in one table: where each lies in the record's bytes, what the
// editor takes into it, and the name it goes by in exchanged data. The editor's field editing,
// the catalog tool's checks and repairs, and its CSV, JSON and workbook readers and writers all
// know a record's fields from here alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/header_and_record.h"

enum class field_kind {
  text,          // a terminated text of code page 437 bytes
  comment_line,  // the comment's 32 lines, each such a text, one after another
  number,        // a small number in some bits of a byte: the category
  flag,          // one bit of a byte
  method,        // the installation method's digit, read from the method bits of Alt_Install
  method_name,   // the same method by the name the legend beside the list gives it
};

// What the editor's own input takes into a field.
enum class editor_input {
  characters,  // its line input: character codes 32 to 254, at most `most` of them
  digits,      // its line input: "0" to "9", at most `most` of them
  comment,     // its comment editor: character codes 32 to 254, at most `most` on a line
  none,        // nothing: the editor sets it itself (platform, category, blanking) or never
};

// The objects of a record's JSON that hold a field: the record's own, or one inside it, by the
// names of FIELD_GROUP_NAMES.
enum class field_group { record, Typo, Alt_Install, method };
inline constexpr std::array<std::string_view, 4> FIELD_GROUP_NAMES = {"", "Typo", "Alt_Install",
                                                                      "method"};

struct record_field {
  std::string_view name;    // its column in CSV and workbooks; the comment's lines add _1 to _32
  std::string_view member;  // its member in its group's JSON object
  field_group group;
  field_kind kind;
  std::size_t offset;  // its first byte in the record: the text's, the comment's first line's
  std::size_t width;   // a text's bytes, its terminator included (a comment line's); else 1
  unsigned bit;        // a flag's bit, a number's lowest bit, in the byte at `offset`
  unsigned bits;       // how many bits a flag (1), a number or the method's bits take
  editor_input input;
  std::size_t most;    // the most characters or digits the editor's input takes
  std::size_t column;  // its place among the columns of CSV and workbooks, from 1 (`number` is 0)
};

// The table's entries by their names; RECORD_FIELDS holds them in this order, which is the order
// of JSON's members: the texts, the comment, then the bits of Typo and of Alt_Install, then the
// method.
enum class field_id : std::size_t {
  Nombre, N_Install, N_Exe, Dir_P, N_Img, Comentario,
  T_Dibujo, DOS_WINDOWS, Install, Ejecutable, Tipo_de_Programa,
  Usar_VGA_COPY, Usar_ARJ, Usar_ZIP, Usar_LHA, Usar_XCopy, Usar_Install_P, Manual_Automatico, bit_7,
  method, method_name,
};

namespace record_field_layout {

constexpr std::size_t TYPO = offsetof(CD_FILE, Typo), ALT_INSTALL = offsetof(CD_FILE, Alt_Install);
constexpr std::size_t LINE = COMMENT_LINE_BYTES;
constexpr std::size_t COMMENT_COLUMN = 21;  // Comentario_1; the 32 lines take 21 to 52

constexpr record_field text(std::string_view name, std::size_t offset, std::size_t width,
                            std::size_t most, std::size_t column) {
  return {name, name, field_group::record, field_kind::text, offset, width, 0, 0,
          editor_input::characters, most, column};
}
constexpr record_field flag(std::string_view name, field_group group, std::size_t offset,
                            unsigned bit, editor_input input, std::size_t column) {
  return {name, name, group, field_kind::flag, offset, 1, bit, 1, input,
          input == editor_input::digits ? 1u : 0u, column};
}

}  // namespace record_field_layout

// Of the flags, the editor takes T_Dibujo and Ejecutable as one digit (odd: set); it sets the
// platform and the category only when it blanks a record, Install never, and the method bits only
// through the method's digit. Dir_P has room for 50 characters, of which the editor takes 40.
inline constexpr std::array<record_field, 21> RECORD_FIELDS = [] {
  using namespace record_field_layout;
  constexpr auto Typo = field_group::Typo, Alt = field_group::Alt_Install;
  constexpr auto none = editor_input::none, digit = editor_input::digits;
  return std::array<record_field, 21>{{
      text("Nombre", offsetof(CD_FILE, Nombre), sizeof(CD_FILE::Nombre), 26, 1),
      text("N_Install", offsetof(CD_FILE, N_Install), sizeof(CD_FILE::N_Install), 8, 2),
      text("N_Exe", offsetof(CD_FILE, N_Exe), sizeof(CD_FILE::N_Exe), 8, 3),
      text("Dir_P", offsetof(CD_FILE, Dir_P), sizeof(CD_FILE::Dir_P), 40, 6),
      text("N_Img", offsetof(CD_FILE, N_Img), sizeof(CD_FILE::N_Img), 8, 7),
      {"Comentario", "Comentario", field_group::record, field_kind::comment_line,
       offsetof(CD_FILE, Comentario), LINE, 0, 0, editor_input::comment, LINE - 1, COMMENT_COLUMN},
      flag("T_Dibujo", Typo, TYPO, 0, digit, 9),
      flag("DOS_WINDOWS", Typo, TYPO, 1, none, 10),
      flag("Install", Typo, TYPO, 2, none, 11),
      flag("Ejecutable", Typo, TYPO, 3, digit, 12),
      {"Tipo_de_Programa", "Tipo_de_Programa", Typo, field_kind::number, TYPO, 1, 4, 4, none, 0, 8},
      flag("Usar_VGA_COPY", Alt, ALT_INSTALL, 0, none, 13),
      flag("Usar_ARJ", Alt, ALT_INSTALL, 1, none, 14),
      flag("Usar_ZIP", Alt, ALT_INSTALL, 2, none, 15),
      flag("Usar_LHA", Alt, ALT_INSTALL, 3, none, 16),
      flag("Usar_XCopy", Alt, ALT_INSTALL, 4, none, 17),
      flag("Usar_Install_P", Alt, ALT_INSTALL, 5, none, 18),
      flag("Manual_Automatico", Alt, ALT_INSTALL, 6, none, 19),
      flag("bit_7", Alt, ALT_INSTALL, 7, none, 20),
      {"method", "digit", field_group::method, field_kind::method, ALT_INSTALL, 1, 0, 6, digit,
       1, 4},
      {"method_name", "name", field_group::method, field_kind::method_name, ALT_INSTALL, 1, 0, 6,
       none, 0, 5},
  }};
}();

constexpr const record_field& record_field_of(field_id id) {
  return RECORD_FIELDS[static_cast<std::size_t>(id)];
}

// The columns a field takes in CSV and workbooks: one a comment line, else one.
constexpr std::size_t columns_of(const record_field& field) {
  return field.kind == field_kind::comment_line ? COMMENT_LINES : 1;
}

// The columns of CSV and workbooks: `number`, then those of the fields.
inline constexpr std::size_t TABLE_COLUMNS = [] {
  std::size_t count = 1;
  for (const record_field& field : RECORD_FIELDS) count += columns_of(field);
  return count;
}();

// The fields in the order of their columns, by their index in RECORD_FIELDS.
inline constexpr std::array<std::size_t, RECORD_FIELDS.size()> FIELDS_BY_COLUMN = [] {
  std::array<std::size_t, RECORD_FIELDS.size()> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t i = 1; i < order.size(); ++i)  // too few to need more than insertion
    for (std::size_t j = i;
         j > 0 && RECORD_FIELDS[order[j]].column < RECORD_FIELDS[order[j - 1]].column; --j)
      std::swap(order[j], order[j - 1]);
  return order;
}();

// Each field's columns follow the one before without a gap, from column 1 to the last: no two
// fields share a column, and none is left out.
static_assert([] {
  std::size_t next = 1;
  for (const std::size_t index : FIELDS_BY_COLUMN) {
    if (RECORD_FIELDS[index].column != next) return false;
    next += columns_of(RECORD_FIELDS[index]);
  }
  return next == TABLE_COLUMNS;
}());
static_assert([] {
  for (std::size_t i = 0; i < RECORD_FIELDS.size(); ++i)
    if (RECORD_FIELDS[i].kind == field_kind::text &&
        RECORD_FIELDS[i].most >= RECORD_FIELDS[i].width)
      return false;  // a text's terminator needs its byte
  return true;
}());

// The text of a text field, or line `line` (from 0) of the comment: `field.width` bytes inside
// the record, the fields lying in CD_FILE where they lie in the file.
inline char* text_in(CD_FILE& record, const record_field& field, std::size_t line = 0) {
  return reinterpret_cast<char*>(&record) + field.offset + line * field.width;
}
inline const char* text_in(const CD_FILE& record, const record_field& field, std::size_t line = 0) {
  return reinterpret_cast<const char*>(&record) + field.offset + line * field.width;
}

// The largest value a number's bits hold.
constexpr unsigned largest_value(const record_field& field) { return (1u << field.bits) - 1; }

// The value of a flag (0 or 1) or of a number, read from its byte as the file holds it; and the
// same written, the byte's other bits kept.
unsigned bits_of(const CD_FILE& record, const record_field& field);
void set_bits(CD_FILE& record, const record_field& field, unsigned value);

// The same read from a record's LSJ bytes as they lie in the file.
inline const char* text_in(const uint8_t* record, const record_field& field, std::size_t line = 0) {
  return reinterpret_cast<const char*>(record + field.offset + line * field.width);
}
inline unsigned bits_in(const uint8_t* record, const record_field& field) {
  return (unsigned{record[field.offset]} >> field.bit) & largest_value(field);
}
// `byte` with a flag's or a number's bits holding `value`, its other bits kept.
constexpr uint8_t with_bits(uint8_t byte, const record_field& field, unsigned value) {
  const unsigned mask = largest_value(field) << field.bit;
  return static_cast<uint8_t>((byte & ~mask) | ((value << field.bit) & mask));
}
