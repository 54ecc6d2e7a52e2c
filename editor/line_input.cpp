// The one-line editor of the list cells: typing appends at the end of the text, Backspace takes
// the last character away, Enter, Esc or an extended key end the input.
#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/edit_support.h"
#include "editor/record_list_geometry.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"

namespace {

// Before the first change the caret is drawn in the cell's own blue, so it shows only once the
// user has typed; from then on it is drawn in index 4, which the palette leaves black.
constexpr int FIRST_CARET_COLOUR = AZUL;
constexpr int CARET_COLOUR = 4;

struct line_input {
  char* s1;
  int lmax, cc, cf, X0, y;
  int ls;
  screen_rect cell;  // the place that is cleared before each redraw, where the text stays
};

void draw_caret(const line_input& in, int colour) {
  setcolor(colour);
  draw_text_in(in.cell, in.X0 + textwidth(in.s1), in.y, CP437("■"));
}

void draw_text(const line_input& in) {
  setcolor(in.cf);
  setfillstyle(SOLID_FILL, in.cf);
  Borra_Campo_Visual(CurrColKolmi);
  setcolor(in.cc);
  draw_text_in(in.cell, in.X0, in.y, in.s1);
}

void redraw_with_caret(const line_input& in) {
  draw_text(in);
  draw_caret(in, CARET_COLOUR);
  setcolor(in.cc);
}

// After an append the caret stays away once the text is full: nothing more can be typed.
void redraw_after_append(const line_input& in) {
  if (in.ls < in.lmax)
    redraw_with_caret(in);
  else
    draw_text(in);
}

bool accepted(int key, int numalp) {
  if (numalp == 0) return key >= 32 && key <= 254;
  return key >= '0' && key <= '9';
}

void remove_trailing_blanks(char* s) {
  for (std::size_t end = std::strlen(s); end > 0 && s[end - 1] == ' '; --end) s[end - 1] = '\0';
}

}  // namespace

int InputCadenaG_T4(char* s, int numalp, int lmax, int cc, int cf, int X0, int Y0, int RoW) {
  const screen_rect cell = place_rect(CurrColKolmi, CurrRowKolmi);
  line_input in{s, lmax, cc, cf, X0, Y0 + 12 * RoW, static_cast<int>(std::strlen(s)), cell};
  draw_text(in);
  if (in.ls < lmax) draw_caret(in, FIRST_CARET_COLOUR);

  // A quit request makes getch answer Esc, which ends the input keeping what was typed.
  bool ok = false;
  while (!ok) {
    const int c = getch();
    ok = c == KEY_ENTER || c == KEY_EXTENDED;
    if (c == KEY_BACKSPACE && in.ls > 0) {
      s[--in.ls] = '\0';
      redraw_with_caret(in);
    } else if (accepted(c, numalp) && in.ls < lmax) {
      s[in.ls++] = static_cast<char>(c);
      s[in.ls] = '\0';
      redraw_after_append(in);
    } else if (c == KEY_ESC) {
      ok = true;
    } else {
      // Refused keys, and also Enter and extended keys, which end the input with this beep.
      BEEP();
    }
  }
  remove_trailing_blanks(s);
  discard_waiting_keys();
  return in.ls;
}
