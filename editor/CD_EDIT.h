// The catalog editor: the catalog storage over the catalog's header and record (whose format
// lives in catalog/), and the record editor (main loop, record list and cursor, field editing,
// information and comment panels, comment editor).
#pragma once

#include <cstdint>

#include "catalog/header_and_record.h"

struct catalog_file;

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
