// Editing the cell under the cursor in place: the five texts of the record, the install method
// as one digit, and the two yes/no flags as one digit each.
#include <cstdlib>
#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/edit_support.h"
#include "catalog/install_methods.h"

namespace {

enum class cell_kind { text, install_method, executable_flag, picture_flag };

struct text_field {
  char* text;
  std::size_t width;  // bytes of the field, terminator included
};

template <std::size_t N>
text_field field_of(char (&field)[N]) {
  return {field, N};
}

struct column_edit {
  cell_kind kind;
  text_field (*field)();  // text columns only
  int numalp;             // 0: any character 32 to 254; otherwise digits only
  int lmax;
  int X0, Y0;
  bool on_list_row;  // the cell moves with the cursor's row; the fields below the list do not
};

// Columns 1 to 8 of the cursor, in order.
const column_edit column_edits[] = {
    {cell_kind::text, [] { return field_of(Kolmi1.Nombre); }, 0, 26, 8, 98, true},
    {cell_kind::text, [] { return field_of(Kolmi1.N_Install); }, 0, 8, 175, 98, true},
    {cell_kind::text, [] { return field_of(Kolmi1.N_Exe); }, 0, 8, 233, 98, true},
    {cell_kind::install_method, nullptr, 1, 1, 291, 98, true},
    {cell_kind::executable_flag, nullptr, 1, 1, 321, 98, true},
    {cell_kind::picture_flag, nullptr, 1, 1, 353, 98, true},
    {cell_kind::text, [] { return field_of(Kolmi1.Dir_P); }, 0, 40, 123, 338, false},
    {cell_kind::text, [] { return field_of(Kolmi1.N_Img); }, 0, 8, 123, 358, false},
};
constexpr int COLUMN_COUNT = 8;

// With no method bit set the cell starts empty rather than with a digit: a digit typed on it
// then lands at once, and Enter or Esc alone leave the record as it was, where a starting "6"
// would quietly set the "No Instalable" bit.
void install_digit_text(char* buffer) {
  const install_method* method = install_method_of(Kolmi1.Alt_Install);
  buffer[0] = method ? static_cast<char>('0' + method->digit) : '\0';
  buffer[1] = '\0';
}

void store_install_digit(const char* buffer) {
  auto bits = static_cast<uint8_t>(encode_alt_install(Kolmi1.Alt_Install) & ~INSTALL_METHOD_BITS);
  const int digit = static_cast<int>(std::atol(buffer));
  for (const install_method& method : INSTALL_METHODS)
    if (method.digit == digit) bits = static_cast<uint8_t>(bits | 1u << method.bit);
  Kolmi1.Alt_Install = decode_alt_install(bits);
}

void flag_text(char* buffer, bool set) {
  buffer[0] = set ? '1' : '0';
  buffer[1] = '\0';
}

// Odd numbers mean yes.
unsigned char flag_from(const char* buffer) {
  return static_cast<unsigned char>(std::atol(buffer) & 1);
}

// A field read from a file may lack its terminator; the editor needs one inside the field.
void terminate_within(text_field field) {
  if (strnlen(field.text, field.width) == field.width) field.text[field.width - 1] = '\0';
}

void edit_column(const column_edit& column) {
  const int RoW = column.on_list_row ? CurrRowKolmi - 1 : 0;
  auto input = [&](char* s) {
    InputCadenaG_T4(s, column.numalp, column.lmax, BLANCO, AZUL, column.X0, column.Y0, RoW);
  };
  char buffer[80];
  switch (column.kind) {
    case cell_kind::text: {
      const text_field field = column.field();
      terminate_within(field);
      input(field.text);
      break;
    }
    case cell_kind::install_method:
      install_digit_text(buffer);
      input(buffer);
      store_install_digit(buffer);
      break;
    case cell_kind::executable_flag:
      flag_text(buffer, Kolmi1.Typo.Ejecutable != 0);
      input(buffer);
      Kolmi1.Typo.Ejecutable = flag_from(buffer) & 1u;
      break;
    case cell_kind::picture_flag:
      flag_text(buffer, Kolmi1.Typo.T_Dibujo != 0);
      input(buffer);
      Kolmi1.Typo.T_Dibujo = flag_from(buffer) & 1u;
      break;
  }
}

}  // namespace

void Edit_Item_Kolmi() {
  if (CurrColKolmi >= 1 && CurrColKolmi <= COLUMN_COUNT)
    edit_column(column_edits[CurrColKolmi - 1]);
  // Written whatever the user did, Esc and no change included: the cell on the screen and the
  // record in the file never disagree.
  store_current_record();
  PrintLineKolmi();
  PrintLineKolmi2();
}
