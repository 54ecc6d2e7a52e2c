// Reading and writing a record's fields by the table.
#include "catalog/record_fields.h"

#include "catalog/catalog_format.h"

namespace {

// Each name of field_id stands for the entry of that name.
constexpr bool named_as(field_id id, std::string_view name) {
  return record_field_of(id).name == name;
}
// record_field_of uses a field_id as a bare index into RECORD_FIELDS, so reordering either one
// alone would silently pick another field; these checks stop the build instead.
static_assert(named_as(field_id::Nombre, "Nombre") && named_as(field_id::N_Install, "N_Install") &&
              named_as(field_id::N_Exe, "N_Exe") && named_as(field_id::Dir_P, "Dir_P") &&
              named_as(field_id::N_Img, "N_Img") && named_as(field_id::Comentario, "Comentario"));
static_assert(named_as(field_id::T_Dibujo, "T_Dibujo") &&
              named_as(field_id::DOS_WINDOWS, "DOS_WINDOWS") &&
              named_as(field_id::Install, "Install") &&
              named_as(field_id::Ejecutable, "Ejecutable") &&
              named_as(field_id::Tipo_de_Programa, "Tipo_de_Programa"));
static_assert(named_as(field_id::Usar_VGA_COPY, "Usar_VGA_COPY") &&
              named_as(field_id::Usar_ARJ, "Usar_ARJ") &&
              named_as(field_id::Usar_ZIP, "Usar_ZIP") &&
              named_as(field_id::Usar_LHA, "Usar_LHA") &&
              named_as(field_id::Usar_XCopy, "Usar_XCopy") &&
              named_as(field_id::Usar_Install_P, "Usar_Install_P") &&
              named_as(field_id::Manual_Automatico, "Manual_Automatico") &&
              named_as(field_id::bit_7, "bit_7"));
// method_name is index 20 of 21 entries, so an entry added to the table's end without its field_id
// fails here.
static_assert(named_as(field_id::method, "method") &&
              named_as(field_id::method_name, "method_name") &&
              static_cast<std::size_t>(field_id::method_name) + 1 == RECORD_FIELDS.size());

// Only for fields lying in Typo or Alt_Install: any offset other than TYPO, a text's too, yields
// the Alt_Install byte.
uint8_t byte_of(const CD_FILE& record, const record_field& field) {
  return field.offset == record_field_layout::TYPO ? encode_typo(record.Typo)
                                                   : encode_alt_install(record.Alt_Install);
}

}  // namespace

unsigned bits_of(const CD_FILE& record, const record_field& field) {
  // With the byte 0x53, Tipo_de_Programa (bit 4, 4 bits) gives 5 and Install (bit 2, 1 bit) gives
  // 0.
  return (unsigned{byte_of(record, field)} >> field.bit) & largest_value(field);
}

void set_bits(CD_FILE& record, const record_field& field, unsigned value) {
  // Writing 3 to Tipo_de_Programa turns 0x53 into 0x33. A value too large loses its high bits: 18
  // is stored as 2.
  const uint8_t byte = with_bits(byte_of(record, field), field, value);
  // The same choice as in byte_of, so the changed byte goes back to the member it was read from.
  if (field.offset == record_field_layout::TYPO)
    record.Typo = decode_typo(byte);
  else
    record.Alt_Install = decode_alt_install(byte);
}
