// The blank record and the header that the editor writes into a new catalog.
#include <cstdio>
#include <cstring>

#include "editor/CD_EDIT.h"

namespace {

constexpr char BLANK_COMMENT_LINE[] = "                                  ";  // 34 spaces
static_assert(sizeof BLANK_COMMENT_LINE == 35);

// The signature and author texts every header the editor writes carries, with the control
// characters the menu program expects between their words.
void write_creation_header_values(Cabecera& header) {
  std::snprintf(header.Nombre_del_Programa, sizeof header.Nombre_del_Programa,
                "%c %c %c - ZEFRAL - %c %c", 13, 10, 7, 13, 10);
  std::snprintf(header.Comentario_Inicial, sizeof header.Comentario_Inicial, "Ardovin %c %c %c %c",
                13, 10, 7, 26);
  header.VerHi = 1;
  header.VerLow = 0;
  header.Register = 1;
}

}  // namespace

// Only the first byte of each text field and the first 35 bytes of each comment line are set:
// the bytes behind the terminators keep what the buffer held, as in every file the editor wrote.
void Poner_a_cero_estructura_actual_C() {
  write_creation_header_values(CD_cabecera);

  CD_FILE& record = Kolmi1;
  record.Typo.T_Dibujo = 0;
  record.Typo.DOS_WINDOWS = Items_for == 1 ? 0 : 1;
  record.Typo.Install = 0;
  record.Typo.Ejecutable = 0;
  record.Typo.Tipo_de_Programa = static_cast<unsigned char>(Item_select) & 0x0Fu;
  record.Nombre[0] = '\0';
  for (auto& line : record.Comentario) std::memcpy(line, BLANK_COMMENT_LINE, sizeof BLANK_COMMENT_LINE);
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
