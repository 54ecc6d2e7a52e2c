// The header and the blank record a catalog starts with.
#include "catalog/blank_record.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char BLANK_COMMENT_LINE[] = "                                  ";  // 34 spaces
static_assert(sizeof BLANK_COMMENT_LINE == 35);

}  // namespace

// The menu program expects the control characters between the words of the two texts.
void write_creation_values(Cabecera& header) {
  std::snprintf(header.Nombre_del_Programa, sizeof header.Nombre_del_Programa,
                "%c %c %c - ZEFRAL - %c %c", 13, 10, 7, 13, 10);
  std::snprintf(header.Comentario_Inicial, sizeof header.Comentario_Inicial, "Ardovin %c %c %c %c",
                13, 10, 7, 26);
  header.VerHi = 1;
  header.VerLow = 0;
  header.Register = 1;
}

void blank_record(CD_FILE& record, int16_t platform, int16_t category) {
  record.Typo.T_Dibujo = 0;
  record.Typo.DOS_WINDOWS = platform == 1 ? 0 : 1;
  record.Typo.Install = 0;
  record.Typo.Ejecutable = 0;
  record.Typo.Tipo_de_Programa = static_cast<unsigned char>(category) & 0x0Fu;
  record.Nombre[0] = '\0';
  for (auto& line : record.Comentario)
    std::memcpy(line, BLANK_COMMENT_LINE, sizeof BLANK_COMMENT_LINE);
  record.N_Img[0] = '\0';
  record.Dir_P[0] = '\0';
  // The installation method bits 0 to 5 go; Manual_Automatico and bit 7 stay.
  record.Alt_Install.Usar_VGA_COPY = 0;
  record.Alt_Install.Usar_ARJ = 0;
  record.Alt_Install.Usar_ZIP = 0;
  record.Alt_Install.Usar_LHA = 0;
  record.Alt_Install.Usar_XCopy = 0;
  record.Alt_Install.Usar_Install_P = 0;
  record.N_Install[0] = '\0';
  record.N_Exe[0] = '\0';
}

Cabecera new_catalog_header() {
  Cabecera header{};
  write_creation_values(header);
  header.Records = 0;
  return header;
}

CD_FILE new_blank_record(int16_t platform, int16_t category) {
  CD_FILE record{};
  blank_record(record, platform, category);
  return record;
}
