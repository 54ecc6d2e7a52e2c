// The editor itself: it opens the catalog of the chosen category and platform and answers every
// event of the button sequence until the user leaves.
#include <cstdio>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/deleted_records.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"
#include "icons/CD_ICONS.h"

namespace {

constexpr int EDITOR_SEQUENCE = 1;
constexpr int WINDOWS_BUTTON = 1;
constexpr int DOS_BUTTON = 2;
constexpr int PLATFORM_MARK_COLOUR = 251;
constexpr int UNMARK = -1;
constexpr int16_t CATEGORY_COUNT = 15;
constexpr int16_t FIRST_COLUMN = 1;
constexpr int16_t LAST_COLUMN = 8;
constexpr int16_t PAGE_RECORDS = 11;
// Below this sum of top line and row a page up would pass the first record.
constexpr int PAGE_UP_MIN_SUM = 28;

// Events of the dispatcher that are not buttons.
constexpr int EVENT_ORDINARY_KEY = -2;
constexpr int EVENT_EXTENDED_KEY = -1;

struct loop_state {
  int16_t Curr_Item = 1;  // the category on the icon; opened only by the icon button
  int16_t ok = 0;
};
loop_state state;

void show_panels() {
  Muestra_Informacion();
  Muestra_Comentario();
}

void reset_list_position() {
  CurrTopLineKolmi = 1;
  CurrRowKolmi = 1;
  CurrColKolmi = 1;
}

void show_opened_catalog() {
  PrintWholeScreenKolmi();
  GetLineKolmi();
  PrintLineKolmi2();
  EditCursorKolmi(0);
}

// The catalog now chosen takes the place of the open one; false when another program owns it,
// and then the editor stays where it was.
bool reopen_catalog() {
  if (!switch_catalog()) return false;
  reset_list_position();
  show_opened_catalog();
  show_panels();
  return true;
}

// --- The cell cursor and paging ---------------------------------------------------------------

void column_left() {
  CurrColKolmi = CurrColKolmi <= FIRST_COLUMN ? LAST_COLUMN : int16_t(CurrColKolmi - 1);
}
void column_right() {
  CurrColKolmi = CurrColKolmi >= LAST_COLUMN ? FIRST_COLUMN : int16_t(CurrColKolmi + 1);
}
void column_first() {
  CurrColKolmi = FIRST_COLUMN;
}
void column_last() {
  CurrColKolmi = LAST_COLUMN;
}

void record_up() {
  Mueve_Arriba_Kolmi();
  show_panels();
}

void record_down() {
  Mueve_Abajo_Kolmi();
  show_panels();
}

void show_new_page() {
  PrintWholeScreenKolmi();
  GetLineKolmi();
  PrintLineKolmi2();
  show_panels();
}

void page_up() {
  if (CurrTopLineKolmi + CurrRowKolmi > PAGE_UP_MIN_SUM) {
    CurrTopLineKolmi = static_cast<int16_t>(CurrTopLineKolmi - PAGE_RECORDS);
  } else {
    CurrTopLineKolmi = 1;
    CurrRowKolmi = 1;
  }
  if (CurrTopLineKolmi < 1) {
    CurrTopLineKolmi = 1;
    CurrRowKolmi = 1;
  }
  show_new_page();
}

// Counted in 32 bits, so that a page down near the largest record number cannot wrap the
// 16-bit top line round to a negative number.
void page_down() {
  const int32_t top = CurrTopLineKolmi + PAGE_RECORDS;
  const int32_t last = editable_record_count();
  if (top + CurrRowKolmi - 1 > last) {
    CurrTopLineKolmi = static_cast<int16_t>(last);
    CurrRowKolmi = 1;
  } else {
    CurrTopLineKolmi = static_cast<int16_t>(top);
  }
  show_new_page();
}

struct extended_key_action {
  int code;
  void (*action)();
};
const extended_key_action extended_key_actions[] = {
    {SC_LEFT, column_left},  {SC_SHIFT_TAB, column_left}, {SC_RIGHT, column_right},
    {SC_HOME, column_first}, {SC_END, column_last},       {SC_UP, record_up},
    {SC_DOWN, record_down},  {SC_PGUP, page_up},          {SC_PGDN, page_down},
};

void extended_key() {
  EditCursorKolmi(1);
  const int code = getch();
  for (const extended_key_action& key : extended_key_actions) {
    if (key.code == code) {
      key.action();
      break;
    }
  }
  EditCursorKolmi(0);
}

// Printable keys and the line ends start an edit of the cell; Enter starts it with nothing
// typed yet, the others are handed on as the first key of the input.
bool starts_edit(int key) {
  return (key >= 32 && key <= 126) || (key >= KEY_LINE_FEED && key <= KEY_ENTER);
}

void ordinary_key() {
  const int key = getch();
  if (key == KEY_TAB) {
    EditCursorKolmi(1);
    column_right();
    EditCursorKolmi(0);
  } else if (starts_edit(key)) {
    if (key != KEY_ENTER) ungetch(key);
    Edit_Item_Kolmi();
    EditCursorKolmi(0);
  }
}

// --- The buttons ------------------------------------------------------------------------------

void switch_platform(int16_t platform, int old_button, int new_button) {
  Items_for = platform;
  if (!reopen_catalog()) return;
  Imprime_Bordes(EDITOR_SEQUENCE, old_button, UNMARK);
  Imprime_Bordes(EDITOR_SEQUENCE, new_button, PLATFORM_MARK_COLOUR);
}

void show_windows() {
  switch_platform(2, DOS_BUTTON, WINDOWS_BUTTON);
}
void show_dos() {
  switch_platform(1, WINDOWS_BUTTON, DOS_BUTTON);
}

void previous_category_icon() {
  if (--state.Curr_Item <= 0) state.Curr_Item = CATEGORY_COUNT;
  Coloca_Iconos(state.Curr_Item);
}

void next_category_icon() {
  if (++state.Curr_Item > CATEGORY_COUNT) state.Curr_Item = 1;
  Coloca_Iconos(state.Curr_Item);
}

void credits() {}
void leave() {
  state.ok = 1;
}

void add_record() {
  AddRecordKolmi();
  show_panels();
}

// A record that could not be kept is told of once the screen shows the catalog after the
// deletion, panels and all.
void delete_record() {
  DeleteRecordKolmi();
  show_panels();
  tell_once_if_records_not_kept();
}

void edit_comment() {
  Editar_Comentario();
}

void open_category_on_icon() {
  Item_select = state.Curr_Item;
  reopen_catalog();
}

// Buttons 1 to 10 of the editor's sequence, in order.
void (*const button_actions[])() = {
    show_windows, show_dos,   previous_category_icon, next_category_icon, credits,
    leave,        add_record, delete_record,          edit_comment,       open_category_on_icon,
};
constexpr int BUTTON_COUNT = sizeof button_actions / sizeof button_actions[0];

void dispatch(int event) {
  if (event == EVENT_ORDINARY_KEY)
    ordinary_key();
  else if (event == EVENT_EXTENDED_KEY)
    extended_key();
  else if (event >= 1 && event <= BUTTON_COUNT)
    button_actions[event - 1]();
}

}  // namespace

void Inicializa_Apertura() {
  reset_list_position();
  Abre_Ficha_Kolmi();
  show_opened_catalog();
}

void Menu_de_Edicion() {
  state = loop_state{};
  Imprime_Bordes(EDITOR_SEQUENCE, DOS_BUTTON, PLATFORM_MARK_COLOUR);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Inicializa_Apertura();
  show_panels();

  while (state.ok == 0) {
    dispatch(Comprueba_Secuencia(EDITOR_SEQUENCE));
    // A closed window or a signal leaves as the exit button does, once the keys typed before it
    // have been answered; any edit under way has already ended and been written, because getch
    // answers Esc once no key is left.
    if (quit_requested() && !kbhit()) leave();
  }
  close_catalog_file();
}
