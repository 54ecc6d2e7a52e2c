// The panels of a failed read or write, shown until a key or a click answers them.
#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/catalog_storage.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/memory.h"
#include "layout/KOLMI2.h"

namespace {

// The key or the click that removes the panel is the panel's: the editor must not act on it.
void take_the_answer() {
  if (Espera_Tecla_o_Raton() == 0) {
    if (getch() == 0) getch();
    return;
  }
  Anclar_Raton();  // until the button is let go
}

// Without memory for the copy of the screen under it the panel could not be removed again, so
// then the beep alone tells of the failure.
template <typename Draw>
void show_panel_until_answered(Draw draw) {
  void* saved = farmalloc(Vel_imagesize(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM));
  if (saved != nullptr) {
    getimage(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, saved);
    draw();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  }
  BEEP();
  if (saved != nullptr) {
    take_the_answer();
    putimage(PANEL_LEFT, PANEL_TOP, saved, COPY_PUT);
    farfree(saved);
  }
}

}  // namespace

void report_write_failure() {
  show_panel_until_answered([] { Fichero_kolmi2(PANEL_WRITE_ERROR); });
}
void report_read_failure() {
  show_panel_until_answered([] { Fichero_kolmi2(PANEL_READ_ERROR); });
}
void report_catalog_notice(const char* first_line, const char* second_line) {
  show_panel_until_answered([=] { draw_message_panel(first_line, second_line); });
}
