// The button toolkit: button descriptors and their drawing, button sequences with hot keys and
// mouse hits, the mouse driver use with the animated pointer, the key-or-mouse wait, and the
// layout definition files.
#pragma once

#include <cstdint>
#include <cstdio>

// Palette indices of the interface.
constexpr unsigned char NEGRO = 240;
constexpr unsigned char UNKNOW = 249;
constexpr unsigned char AZUL = 250;
constexpr unsigned char GRIS_CLARO = 253;
constexpr unsigned char BLANCO = 255;

// One button or panel. Rectangular when Down is 0 or more; a negative Down makes it circular,
// with its centre at (Left, Up) and Right as its radius.
struct Make_Boton {
  int16_t Up;
  int16_t Left;
  int16_t Down;
  int16_t Right;
  unsigned char Cdf;  // face colour
  unsigned char Cb1;  // first bevel colour
  unsigned char Cb2;  // second bevel colour
  unsigned char Ab;   // bevel width, or number of rings
  unsigned char Pb;   // bevel orientation
  unsigned char Isc;  // hot-key character
  unsigned char Sc;   // hot-key scan code
};

// --- Drawing of descriptors ---------------------------------------------------------------
extern unsigned char True_Push;  // 1: a press moves the face
extern unsigned char Push;       // 1 while a press is shown
extern unsigned char* arrow;     // the face saved by a face-moving press, or null

void Imprime_Boton(int D_Bord, Make_Boton Bot_Imp);
void Imprime_Boton_i(Make_Boton Bot_Imp);
void Deprime_Image(Make_Boton Bot_Imp);
uint32_t Vel_imagesize(int left, int top, int right, int bottom);

// --- Sequences and dispatch ---------------------------------------------------------------
extern Make_Boton* Botones;
extern int16_t Secuencias;
extern int16_t* n_Botones_Secuencia;
extern unsigned char memoria_asignada;

int P_Sec(int numero);
// The count of a sequence; 0 for a number outside 1..Secuencias or before the tables exist.
int buttons_in_sequence(int Sec_num);
void Imprime_Secuencia(int Sec_num);
void Imprime_Bordes(int Sec_num, int Boton, int Color);
// 1..n: button chosen; 0: a click on no button; -1: an unclaimed extended key, its scan code
// pushed back; -2: an unclaimed ordinary key, pushed back.
int Comprueba_Secuencia(int Sec_num);

// --- Mouse -----------------------------------------------------------------------------------
extern unsigned char raton;         // driver present
extern char PunteroRaton;           // 'd' animated pointer, 1 mask pointer, 0 driver pointer
extern int16_t x_raton;
extern int16_t y_raton;
extern uint16_t dir_raton[64];
extern unsigned char* P_Raton1;
extern unsigned char* P_Raton2;
extern unsigned char* P_Raton3;
extern unsigned char* P_Raton4;
extern unsigned char* Pantalla;

void inicializa_raton_grafico(int x1, int y1, int x2, int y2);
void activa_raton();
void desactiva_raton();
void Anclar_Raton();
void Carga_Puntero();
int Carga_Puntero_Animado();
void Libera_Raton_Animado();

// --- Waits -----------------------------------------------------------------------------------
// 0: a key is waiting; 1: right button; 2: left button; 3: both.
int Espera_Tecla_o_Raton();
int Espera_TeclaRaton();

// --- Layout definition files -------------------------------------------------------------------
int carga_botones(char* f_datos);
int lee_objeto(FILE* fichero);
int Imprime_Estaticos(int Sec_st, char* file);
void despliega_datos();

// --- Graphics start for programs built on the toolkit ----------------------------------------
void Initialize(int GraphDriver, int GraphMode);
void ErrorOccurred(int errorcode);

// Releases Botones and n_Botones_Secuencia when they are allocated.
void Libera_Memoria();
// How every build of the button table begins: the table of an earlier build released (and, the
// first time, its release at the program's end arranged), then a zeroed block for one button.
// False when not even that block can be had; there is no table then.
bool start_button_table();
