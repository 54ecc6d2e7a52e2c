// The catalog editor: the catalog file format and its storage, and the record editor (main
// loop, record list and cursor, field editing, information and comment panels, comment editor).
#pragma once

#include <cstddef>
#include <cstdint>

struct catalog_file;

// --- Catalog file format --------------------------------------------------------------------
// The structs are packed byte images of the file; the storage code writes Records little-endian
// and the bit-field bytes from bit 0 upward whatever the host does with them in memory.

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

// --- Catalog storage ------------------------------------------------------------------------
extern catalog_file* Kolmi;  // owned by this editor while open: no other program writes it
extern Cabecera CD_cabecera;
extern CD_FILE Kolmi1;
extern int16_t Items_for;    // 1 DOS, 2 Windows
extern int16_t Item_select;  // category 1 to 15

void Abre_Ficha_Kolmi();
// Opens the catalog of Items_for and Item_select in place of the open one, with the list at its
// start. When another program owns the new one, a panel says so and the open catalog stays, with
// its platform, category and list position: false.
bool switch_catalog();
// Closes the open catalog, giving up its ownership.
void close_catalog_file();
void Poner_a_cero_estructura_actual_C();
void GetLineKolmi();
void PutLineKolmi();
void AddRecordKolmi();
void DeleteRecordKolmi();

// --- Record list and cursor -----------------------------------------------------------------
extern int16_t CurrTopLineKolmi;
extern int16_t CurrRowKolmi;
extern int16_t CurrColKolmi;

constexpr int LIST_ROWS = 19;

// The record under the cursor, numbered from 1: CurrTopLineKolmi + CurrRowKolmi - 1, taken in
// 16 bits as the list position holds it, then widened.
int32_t current_record_number();
// The records the list can reach: Records + 1, but no more than the 32767 that a 16-bit list
// position addresses. Paging and movement clamp to it; records behind it stay in the file.
int32_t editable_record_count();

void Borra_Campo_Visual(int16_t Columna);
void PrintLineKolmi();
void PrintLineKolmi2();
void PrintWholeScreenKolmi();
void EditCursorKolmi(int16_t ShowHide);
void Mueve_Abajo_Kolmi();
void Mueve_Arriba_Kolmi();
void BEEP();

// --- Field editing --------------------------------------------------------------------------
void Edit_Item_Kolmi();
int InputCadenaG_T4(char* s, int numalp, int lmax, int cc, int cf, int X0, int Y0, int RoW);

// --- Panels and the comment editor ----------------------------------------------------------
void Muestra_Informacion();
void Muestra_Comentario();
int Editar_Comentario();

// --- Main loop ------------------------------------------------------------------------------
void Menu_de_Edicion();
void Inicializa_Apertura();
