#include "editor/edit_support.h"

#include "editor/CD_EDIT.h"
#include "editor/catalog_storage.h"
#include "gfx/keyboard.h"

void discard_waiting_keys() {
  // Under a quit request getch answers Esc for as long as it is asked; the program is leaving,
  // so the draining stops there.
  while (kbhit() && !quit_requested()) getch();
}

void store_current_record() {
  PutLineKolmi();
  catalog_make_durable();
  GetLineKolmi();
}
