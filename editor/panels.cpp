// The information panel (which catalog is open, where the cursor stands) and the comment panel.
#include <cstdio>
#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/comment_panel.h"
#include "editor/screen_rect.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"

namespace {

// Index 0 stands for every number outside 1 to 15; only the real names start with a space.
const char* const category_names[] = {
    "ERROR", " Juegos",  " P.Texto", CP437(" Música"), " Dibujo", " Utild.", " Base D", " Hoja C",
    " Red",  " Lenguaj", " Scanner", " News",          " Compr",  " Videos", " Varios", " CD's",
};
constexpr int CATEGORY_COUNT = 15;

const char* category_name(int category) {
  return category >= 1 && category <= CATEGORY_COUNT ? category_names[category] : category_names[0];
}

const char* platform_suffix() {
  return Items_for == 1 ? ", DOS" : ", WINDOWS";
}

// Its texts stay inside the bar, which is cleared on every redraw: a record count of five digits
// is wider than the bar.
constexpr screen_rect INFORMATION_BAR = {13, 388, 182, 434};

void position_line(char* line, std::size_t size, const char* format) {
  std::snprintf(line, size, format, CurrRowKolmi, static_cast<long>(current_record_number()),
                static_cast<long>(CD_cabecera.Records) + 1);
}

}  // namespace

void Muestra_Informacion() {
  setcolor(NEGRO);
  setfillstyle(SOLID_FILL, NEGRO);
  bar(INFORMATION_BAR.left, INFORMATION_BAR.top, INFORMATION_BAR.right, INFORMATION_BAR.bottom);
  setcolor(BLANCO);

  char line[80];
  std::snprintf(line, sizeof line, "Modulo:%s%s", category_name(Item_select), platform_suffix());
  draw_text_in(INFORMATION_BAR, 15, 390, line);

  position_line(line, sizeof line, "Linea %02d.  Reg %ld / %ld");
  // Five-digit numbers make the line wider than the bar, and a cut-off count reads as another
  // number: closing up the slash makes every count of a catalog fit.
  if (textwidth(line) > INFORMATION_BAR.right - 15 + 1)
    position_line(line, sizeof line, "Linea %02d.  Reg %ld/%ld");
  draw_text_in(INFORMATION_BAR, 15, 400, line);
}

void draw_comment_line(int line, int background) {
  const screen_rect line_bar = comment_line_bar(line);
  setcolor(background);
  setfillstyle(SOLID_FILL, background);
  bar(line_bar.left, line_bar.top, line_bar.right, line_bar.bottom);
  setcolor(BLANCO);
  // A line read from a file may fill all its bytes without a terminator; the next line's bytes
  // are not part of it.
  char text[COMMENT_LINE_BYTES + 1];
  std::memcpy(text, Kolmi1.Comentario[line], COMMENT_LINE_BYTES);
  text[COMMENT_LINE_BYTES] = '\0';
  draw_text_in(line_bar, line_bar.left, line_bar.top, text);
}

void Muestra_Comentario() {
  for (int line = 0; line < COMMENT_LINES; ++line) draw_comment_line(line, NEGRO);
}
