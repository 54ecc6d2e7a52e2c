// The editor's state where every storage test and the catalog benchmark begin, apart from the
// test framework so that the benchmarks can start there too.
#pragma once

#include "editor/CD_EDIT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

// A fresh headless screen in the editor's text style, the DOS catalog of category 1 chosen and
// the list at its start.
inline void start_editor_state() {
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Items_for = 1;
  Item_select = 1;
  CurrTopLineKolmi = CurrRowKolmi = CurrColKolmi = 1;
}
