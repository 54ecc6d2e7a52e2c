// The comment editor: the 32 lines of the current record's comment rewritten in place inside
// the comment panel, in overwrite mode, and written to the catalog when the user leaves.
#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "catalog/record_fields.h"
#include "editor/CD_EDIT.h"
#include "editor/comment_panel.h"
#include "editor/edit_support.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"

namespace {

constexpr unsigned char CARET_COLOUR = 251;
constexpr int CARET_DROP = 2;  // the caret sits two pixels below the text top
// The byte behind the most characters a line takes is kept zero on every line the cursor visits.
constexpr int lmax = static_cast<int>(record_field_of(field_id::Comentario).most);
constexpr int LAST_LINE = COMMENT_LINES - 1;

struct comment_cursor {
  int Linea = 0;
  int Columna = 0;
  bool ok = false;
};

char* line_text(int line) {
  return Kolmi1.Comentario[line];
}
int line_length(int line) {
  return static_cast<int>(strnlen(line_text(line), COMMENT_LINE_BYTES));
}

void enter_line(comment_cursor& cursor, int line) {
  cursor.Linea = line;
  line_text(line)[lmax] = '\0';
}

void draw_current_line(const comment_cursor& cursor) {
  draw_comment_line(cursor.Linea, AZUL);
  if (cursor.Columna >= lmax) return;
  char Buffer[80];
  std::memcpy(Buffer, line_text(cursor.Linea), static_cast<std::size_t>(cursor.Columna));
  Buffer[cursor.Columna] = '\0';
  setcolor(CARET_COLOUR);
  const screen_rect line_bar = comment_line_bar(cursor.Linea);
  const int caret_x = line_bar.left + textwidth(Buffer);
  draw_text_in(line_bar, caret_x, line_bar.top + CARET_DROP, CP437("▄"));
}

// Up and Down keep the column only where the new line's text reaches past it.
void move_to_line(comment_cursor& cursor, int line) {
  draw_comment_line(cursor.Linea, NEGRO);
  enter_line(cursor, line);
  if (line_length(line) <= cursor.Columna) cursor.Columna = 0;
}

void next_line(comment_cursor& cursor) {
  if (cursor.Linea == LAST_LINE) return;
  draw_comment_line(cursor.Linea, NEGRO);
  enter_line(cursor, cursor.Linea + 1);
  cursor.Columna = 0;
}

void move_right(comment_cursor& cursor) {
  if (cursor.Columna < line_length(cursor.Linea)) ++cursor.Columna;
}

void move_left(comment_cursor& cursor) {
  if (cursor.Columna > 0) --cursor.Columna;
}

// Removes the character before the cursor and closes the gap: the rest of the text and its
// terminator move one place left; what lies behind the terminator stays where it is, because a
// character typed over the terminator later lets the text run on into it.
void delete_back(comment_cursor& cursor) {
  if (cursor.Columna == 0) return;
  --cursor.Columna;
  char* s = line_text(cursor.Linea) + cursor.Columna;
  std::memmove(s, s + 1, static_cast<std::size_t>(line_length(cursor.Linea) - cursor.Columna));
}

void overwrite(comment_cursor& cursor, int key) {
  if (cursor.Columna >= lmax) {
    BEEP();
    return;
  }
  line_text(cursor.Linea)[cursor.Columna++] = static_cast<char>(key);
}

void extended_key(comment_cursor& cursor, int code) {
  switch (code) {
    case SC_LEFT:
    case SC_SHIFT_TAB:
      move_left(cursor);
      break;
    case SC_RIGHT:
      move_right(cursor);
      break;
    case SC_UP:
      if (cursor.Linea > 0) move_to_line(cursor, cursor.Linea - 1);
      break;
    case SC_DOWN:
      if (cursor.Linea < LAST_LINE) move_to_line(cursor, cursor.Linea + 1);
      break;
    default:
      BEEP();
  }
}

void ordinary_key(comment_cursor& cursor, int key) {
  switch (key) {
    case KEY_ENTER:
      next_line(cursor);
      break;
    case KEY_BACKSPACE:
      delete_back(cursor);
      break;
    case KEY_ESC:
      cursor.ok = true;
      break;
    case KEY_TAB:
      move_right(cursor);
      break;
    default:
      if (key >= 32 && key <= 254)
        overwrite(cursor, key);
      else
        BEEP();
  }
}

}  // namespace

int Editar_Comentario() {
  comment_cursor cursor;
  enter_line(cursor, 0);
  // A quit request makes getch answer Esc, so the editor leaves through its own exit below and
  // the comment typed so far is written like any other.
  while (!cursor.ok) {
    draw_current_line(cursor);
    const int key = getch();
    if (key == KEY_EXTENDED)
      extended_key(cursor, getch());
    else
      ordinary_key(cursor, key);
  }
  discard_waiting_keys();
  draw_comment_line(cursor.Linea, NEGRO);
  store_current_record();
  // The panel shows the comment as read back: the same after a good write, the one the catalog
  // still holds after a failed one. Drawn whole, it also gives the line below the last one
  // edited back the top row that the current line's bar covered, where its accents stand.
  Muestra_Comentario();
  return 0;
}
