// Byte images of the catalog header and of a program record, built field by field.
#include "catalog/catalog_format.h"

#include <cstring>

namespace {

// Byte positions of the fields on disk; the static checks of CD_EDIT.h hold the structs to the
// same numbers, but the transfers below never rely on the structs' memory image.
constexpr std::size_t HEADER_NAME = 0, HEADER_COMMENT = 70, HEADER_VER_HI = 140,
                      HEADER_VER_LOW = 141, HEADER_REGISTER = 142, HEADER_RECORDS = 143;
// The positions leave no gaps: the comment block ends at 28 + 32 * 36 = 1180, where N_Img begins,
// and N_Exe ends at 1250 + 9 = 1259, which is LSJ.
constexpr std::size_t RECORD_TYPO = 0, RECORD_NOMBRE = 1, RECORD_COMENTARIO = 28,
                      RECORD_N_IMG = 1180, RECORD_DIR_P = 1189, RECORD_ALT_INSTALL = 1240,
                      RECORD_N_INSTALL = 1241, RECORD_N_EXE = 1250;

// The array reference lets the compiler take the width from the field itself, so all N bytes are
// copied, including those after a terminator, and none is added. The caller must supply a buffer
// reaching at least to at + N.
template <std::size_t N>
void put_field(uint8_t* bytes, std::size_t at, const char (&field)[N]) {
  std::memcpy(bytes + at, field, N);
}
template <std::size_t N>
void get_field(const uint8_t* bytes, std::size_t at, char (&field)[N]) {
  std::memcpy(field, bytes + at, N);
}

// Masking before the shift keeps a value above 1 from spilling into neighbouring flags.
uint8_t bit(unsigned value, int position) { return static_cast<uint8_t>((value & 1u) << position); }
unsigned char bit_of(uint8_t byte, int position) {
  return static_cast<unsigned char>((byte >> position) & 1u);
}

}  // namespace

// The category fills the high four bits: T_Dibujo and Install set with category 5 give 0x01 | 0x04
// | 0x50 = 0x55.
uint8_t encode_typo(const Typo_bits& typo) {
  return static_cast<uint8_t>(bit(typo.T_Dibujo, 0) | bit(typo.DOS_WINDOWS, 1) |
                              bit(typo.Install, 2) | bit(typo.Ejecutable, 3) |
                              ((typo.Tipo_de_Programa & 0x0Fu) << 4));
}

Typo_bits decode_typo(uint8_t byte) {
  Typo_bits typo{};
  typo.T_Dibujo = bit_of(byte, 0) & 1u;
  typo.DOS_WINDOWS = bit_of(byte, 1) & 1u;
  typo.Install = bit_of(byte, 2) & 1u;
  typo.Ejecutable = bit_of(byte, 3) & 1u;
  const unsigned category = byte >> 4;
  typo.Tipo_de_Programa = category & 0x0Fu;
  return typo;
}

// Bit 7 is carried along too, so decoding a byte and encoding it again yields the same byte.
uint8_t encode_alt_install(const Alt_Install_bits& alt) {
  return static_cast<uint8_t>(bit(alt.Usar_VGA_COPY, 0) | bit(alt.Usar_ARJ, 1) |
                              bit(alt.Usar_ZIP, 2) | bit(alt.Usar_LHA, 3) |
                              bit(alt.Usar_XCopy, 4) | bit(alt.Usar_Install_P, 5) |
                              bit(alt.Manual_Automatico, 6) | bit(alt.unused_bit_7, 7));
}

Alt_Install_bits decode_alt_install(uint8_t byte) {
  Alt_Install_bits alt{};
  alt.Usar_VGA_COPY = bit_of(byte, 0) & 1u;
  alt.Usar_ARJ = bit_of(byte, 1) & 1u;
  alt.Usar_ZIP = bit_of(byte, 2) & 1u;
  alt.Usar_LHA = bit_of(byte, 3) & 1u;
  alt.Usar_XCopy = bit_of(byte, 4) & 1u;
  alt.Usar_Install_P = bit_of(byte, 5) & 1u;
  alt.Manual_Automatico = bit_of(byte, 6) & 1u;
  alt.unused_bit_7 = bit_of(byte, 7) & 1u;
  return alt;
}

header_bytes encode_header(const Cabecera& header) {
  header_bytes bytes{};
  put_field(bytes.data(), HEADER_NAME, header.Nombre_del_Programa);
  put_field(bytes.data(), HEADER_COMMENT, header.Comentario_Inicial);
  bytes[HEADER_VER_HI] = static_cast<uint8_t>(header.VerHi);
  bytes[HEADER_VER_LOW] = static_cast<uint8_t>(header.VerLow);
  bytes[HEADER_REGISTER] = static_cast<uint8_t>(header.Register);
  // Going through unsigned keeps the bit pattern of a negative value: -1, the count of a catalog
  // with no records, becomes FF FF FF FF.
  const auto count = static_cast<uint32_t>(header.Records);
  // Lowest byte first: 300 (0x12C) is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[HEADER_RECORDS + i] = static_cast<uint8_t>(count >> (8 * i));
  return bytes;
}

// Accepts any 147 bytes without judging them; a negative or oversized Records comes through as
// stored, so callers must compare it with the file's length.
Cabecera decode_header(const header_bytes& bytes) {
  Cabecera header{};
  get_field(bytes.data(), HEADER_NAME, header.Nombre_del_Programa);
  get_field(bytes.data(), HEADER_COMMENT, header.Comentario_Inicial);
  header.VerHi = static_cast<char>(bytes[HEADER_VER_HI]);
  header.VerLow = static_cast<char>(bytes[HEADER_VER_LOW]);
  header.Register = static_cast<char>(bytes[HEADER_REGISTER]);
  uint32_t count = 0;
  // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more would
  // otherwise be shifted into the sign bit of an int.
  for (int i = 0; i < 4; ++i) count |= uint32_t{bytes[HEADER_RECORDS + i]} << (8 * i);
  header.Records = static_cast<int32_t>(count);
  return header;
}

// The fields together write all LSJ bytes, so the caller's buffer needs no clearing first.
void encode_record(const CD_FILE& record, uint8_t* bytes) {
  bytes[RECORD_TYPO] = encode_typo(record.Typo);
  put_field(bytes, RECORD_NOMBRE, record.Nombre);
  for (int line = 0; line < COMMENT_LINES; ++line)
    put_field(bytes, RECORD_COMENTARIO + static_cast<std::size_t>(line) * COMMENT_LINE_BYTES,
              record.Comentario[line]);
  put_field(bytes, RECORD_N_IMG, record.N_Img);
  put_field(bytes, RECORD_DIR_P, record.Dir_P);
  bytes[RECORD_ALT_INSTALL] = encode_alt_install(record.Alt_Install);
  put_field(bytes, RECORD_N_INSTALL, record.N_Install);
  put_field(bytes, RECORD_N_EXE, record.N_Exe);
}

record_bytes encode_record(const CD_FILE& record) {
  record_bytes bytes{};
  encode_record(record, bytes.data());
  return bytes;
}

// Needs LSJ readable bytes. Text fields arrive raw and may lack a terminator, so read them through
// field_text rather than as C strings.
CD_FILE decode_record(const uint8_t* bytes) {
  CD_FILE record{};
  record.Typo = decode_typo(bytes[RECORD_TYPO]);
  get_field(bytes, RECORD_NOMBRE, record.Nombre);
  for (int line = 0; line < COMMENT_LINES; ++line)
    get_field(bytes, RECORD_COMENTARIO + static_cast<std::size_t>(line) * COMMENT_LINE_BYTES,
              record.Comentario[line]);
  get_field(bytes, RECORD_N_IMG, record.N_Img);
  get_field(bytes, RECORD_DIR_P, record.Dir_P);
  record.Alt_Install = decode_alt_install(bytes[RECORD_ALT_INSTALL]);
  get_field(bytes, RECORD_N_INSTALL, record.N_Install);
  get_field(bytes, RECORD_N_EXE, record.N_Exe);
  return record;
}
