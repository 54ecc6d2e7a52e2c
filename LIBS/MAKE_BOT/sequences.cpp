// The sequence tables, their start and release, and the drawing of sequences and highlight frames.
#include <cstdlib>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"

Make_Boton* Botones = nullptr;
int16_t Secuencias = 0;
int16_t* n_Botones_Secuencia = nullptr;
unsigned char memoria_asignada = 0;

// A sequence number outside the tables (or tables not built) is taken as an empty sequence, so
// that no call reads beyond them.
int buttons_in_sequence(int Sec_num) {
  if (Botones == nullptr || n_Botones_Secuencia == nullptr) return 0;
  if (Sec_num < 1 || Sec_num > Secuencias) return 0;
  return n_Botones_Secuencia[Sec_num - 1];
}

int P_Sec(int numero) {
  int first = 0;
  if (n_Botones_Secuencia == nullptr) return first;
  for (int k = 0; k < numero && k < Secuencias; ++k) first += n_Botones_Secuencia[k];
  return first;
}

void Imprime_Secuencia(int Sec_num) {
  const int psec = P_Sec(Sec_num - 1);
  for (int i = 0; i < buttons_in_sequence(Sec_num); ++i) Imprime_Boton(1, Botones[psec + i]);
}

void Imprime_Bordes(int Sec_num, int Boton, int Color) {
  const int psec = P_Sec(Sec_num - 1);
  if (Boton < 1 || Boton > buttons_in_sequence(Sec_num)) return;
  const Make_Boton b = Botones[psec + Boton - 1];
  if (Color < 0) {
    Imprime_Boton(0, b);
    return;
  }
  if (b.Down < 0) {
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(Color);
    setfillstyle(SOLID_FILL, Color);
    for (int i = 0; i < b.Ab; ++i) circle(b.Left, b.Up, b.Right - i);
    if (b.Ab >= 2) {
      setcolor(NEGRO);
      setfillstyle(EMPTY_FILL, b.Cdf);
      circle(b.Left, b.Up, b.Right);
    }
    return;
  }
  // The top-right and bottom-left bevels together cover the whole frame in either orientation;
  // a copy with Pb 2 and both bevel colours set to the mark draws exactly those two.
  Make_Boton frame = b;
  frame.Pb = 2;
  frame.Cb1 = static_cast<unsigned char>(Color);
  frame.Cb2 = static_cast<unsigned char>(Color);
  Imprime_Boton(0, frame);
}

void Libera_Memoria() {
  if (memoria_asignada != 1) return;
  farfree(n_Botones_Secuencia);
  farfree(Botones);
  n_Botones_Secuencia = nullptr;
  Botones = nullptr;
  memoria_asignada = 0;
}

bool start_button_table() {
  static bool released_at_exit = false;
  if (!released_at_exit) {
    std::atexit(Libera_Memoria);
    released_at_exit = true;
  }
  Libera_Memoria();
  n_Botones_Secuencia = nullptr;
  Botones = static_cast<Make_Boton*>(farcalloc(1, sizeof(Make_Boton)));
  if (Botones == nullptr) return false;
  memoria_asignada = 1;
  return true;
}
