// The catalog header `Cabecera` and the program record `CD_FILE` as the programs hold them in
// memory: packed to the file's layout, so that a field's place in the struct is its place in the
// file. The storage code still writes Records little-endian and the bit-field bytes from bit 0
// upward whatever the host does with them in memory (catalog_format.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct Cabecera {
  char Nombre_del_Programa[70];
  char Comentario_Inicial[70];
  char VerHi;
  char VerLow;
  char Register;
  int32_t Records;  // number of records minus one: the index of the last slot in use
} __attribute__((packed));

struct Typo_bits {
  unsigned char T_Dibujo : 1;
  unsigned char DOS_WINDOWS : 1;
  unsigned char Install : 1;
  unsigned char Ejecutable : 1;
  unsigned char Tipo_de_Programa : 4;
};

struct Alt_Install_bits {
  unsigned char Usar_VGA_COPY : 1;
  unsigned char Usar_ARJ : 1;
  unsigned char Usar_ZIP : 1;
  unsigned char Usar_LHA : 1;  // the editor's choice 6, "No Instalable"
  unsigned char Usar_XCopy : 1;
  unsigned char Usar_Install_P : 1;
  unsigned char Manual_Automatico : 1;
  unsigned char unused_bit_7 : 1;  // never set nor cleared by the editor; named so it survives a read
};

constexpr int COMMENT_LINES = 32;
constexpr int COMMENT_LINE_BYTES = 36;

struct CD_FILE {
  Typo_bits Typo;
  char Nombre[27];
  char Comentario[COMMENT_LINES][COMMENT_LINE_BYTES];
  char N_Img[9];
  char Dir_P[51];
  Alt_Install_bits Alt_Install;
  char N_Install[9];
  char N_Exe[9];
} __attribute__((packed));

static_assert(sizeof(Cabecera) == 147);
static_assert(offsetof(Cabecera, VerHi) == 140 && offsetof(Cabecera, Records) == 143);
static_assert(sizeof(Typo_bits) == 1 && sizeof(Alt_Install_bits) == 1);
static_assert(sizeof(CD_FILE) == 1259);
static_assert(offsetof(CD_FILE, Nombre) == 1 && offsetof(CD_FILE, Comentario) == 28);
static_assert(offsetof(CD_FILE, N_Img) == 1180 && offsetof(CD_FILE, Dir_P) == 1189);
static_assert(offsetof(CD_FILE, Alt_Install) == 1240 && offsetof(CD_FILE, N_Install) == 1241);
static_assert(offsetof(CD_FILE, N_Exe) == 1250);

constexpr int32_t LSC = 147;   // header length
constexpr int32_t LSJ = 1259;  // record length
