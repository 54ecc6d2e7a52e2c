// The dispatcher: one user event matched against the buttons of a sequence, by hot key or by
// click, with the press animation of the chosen button.
#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"
#include "machine/sound.h"

namespace {

constexpr unsigned HOT_KEY_HOLD_MS = 50;
constexpr int EVENT_CLICK_ON_NO_BUTTON = 0;
constexpr int EVENT_EXTENDED_KEY = -1;
constexpr int EVENT_ORDINARY_KEY = -2;
// Read as a signed character, the byte 255 is the end-of-file value, which no hot key matches.
constexpr int KEY_READ_AS_END_OF_FILE = 255;

// Hot keys hold upper-case letters; only a to z are folded, as the run-time library does.
int upper_case(int key) {
  return key >= 'a' && key <= 'z' ? key - ('a' - 'A') : key;
}

bool hot_key_matches(const Make_Boton& b, int key, int key2) {
  if (key == KEY_READ_AS_END_OF_FILE) return false;
  return upper_case(key) == b.Isc && key2 == b.Sc;
}

// Pointer positions are never negative, so a round button (negative Down) is never hit.
bool click_hits(const Make_Boton& b) {
  return b.Left <= x_raton && x_raton <= b.Right && b.Up <= y_raton && y_raton <= b.Down;
}

void press(const Make_Boton& b, void (*hold)()) {
  Push = 1;
  Imprime_Boton_i(b);
  hold();
  if (Push == 1 && True_Push == 1) Deprime_Image(b);
  Push = 0;
  Imprime_Boton(0, b);  // the raised frame covers what the moved face left on the bevels
}

void hold_for_hot_key() {
  delay(HOT_KEY_HOLD_MS);
}

}  // namespace

int Comprueba_Secuencia(int Sec_num) {
  int key2 = 0;
  const int psec = P_Sec(Sec_num - 1);
  const int n = buttons_in_sequence(Sec_num);
  if (Espera_Tecla_o_Raton() == 0) {
    const int key = getch();
    if (key == KEY_EXTENDED) key2 = getch();
    for (int i = 0; i < n; ++i) {
      if (!hot_key_matches(Botones[psec + i], key, key2)) continue;
      press(Botones[psec + i], hold_for_hot_key);
      return i + 1;
    }
    if (key == KEY_EXTENDED) {
      ungetch(key2);
      return EVENT_EXTENDED_KEY;
    }
    ungetch(key);
    return EVENT_ORDINARY_KEY;
  }
  for (int i = 0; i < n; ++i) {
    if (!click_hits(Botones[psec + i])) continue;
    press(Botones[psec + i], Anclar_Raton);  // held until both mouse buttons are let go
    return i + 1;
  }
  return EVENT_CLICK_ON_NO_BUTTON;
}
