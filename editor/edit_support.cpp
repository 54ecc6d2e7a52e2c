// The steps every editor of the record ends with.
#include "editor/edit_support.h"

#include "editor/CD_EDIT.h"
#include "machine/keyboard/keyboard.h"

// Under a quit request kbhit still answers only for keys really typed, so this ends.
void discard_waiting_keys() {
  while (kbhit()) getch();
}

void store_current_record() {
  PutLineKolmi();
  GetLineKolmi();
}
