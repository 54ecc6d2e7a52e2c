// Editing the cell under the cursor in place: the five texts of the record, the install method
// as one digit, and the two yes/no flags as one digit each.
#include <cstdlib>
#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/edit_support.h"
#include "catalog/install_methods.h"
#include "catalog/record_fields.h"

namespace {

struct column_edit {
  field_id field;
  int X0, Y0;
  bool on_list_row;  // the cell moves with the cursor's row; the fields below the list do not
};

// Columns 1 to 8 of the cursor, in order; what each takes, and how much, is its field's.
const column_edit column_edits[] = {
    {field_id::Nombre, 8, 98, true},      {field_id::N_Install, 175, 98, true},
    {field_id::N_Exe, 233, 98, true},     {field_id::method, 291, 98, true},
    {field_id::Ejecutable, 321, 98, true}, {field_id::T_Dibujo, 353, 98, true},
    {field_id::Dir_P, 123, 338, false},   {field_id::N_Img, 123, 358, false},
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
unsigned flag_from(const char* buffer) {
  return static_cast<unsigned>(std::atol(buffer) & 1);
}

// A field read from a file may lack its terminator; the editor needs one inside the field.
void terminate_within(char* text, std::size_t width) {
  if (strnlen(text, width) == width) text[width - 1] = '\0';
}

void edit_column(const column_edit& column) {
  const record_field& field = record_field_of(column.field);
  const int RoW = column.on_list_row ? CurrRowKolmi - 1 : 0;
  const int numalp = field.input == editor_input::digits ? 1 : 0;
  auto input = [&](char* s) {
    InputCadenaG_T4(s, numalp, static_cast<int>(field.most), BLANCO, AZUL, column.X0, column.Y0,
                    RoW);
  };
  char buffer[80];
  switch (field.kind) {
    case field_kind::text: {
      char* text = text_in(Kolmi1, field);
      terminate_within(text, field.width);
      input(text);
      break;
    }
    case field_kind::method:
      install_digit_text(buffer);
      input(buffer);
      store_install_digit(buffer);
      break;
    case field_kind::flag:
      flag_text(buffer, bits_of(Kolmi1, field) != 0);
      input(buffer);
      set_bits(Kolmi1, field, flag_from(buffer));
      break;
    default:
      break;  // no column edits the others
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
