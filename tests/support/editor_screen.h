// The editor screen built the way start-up builds it (graphics, layout, buttons, mouse, icons),
// for the scenario tests, the key benchmark and the key fuzz target. It links nothing beyond the
// program's own library, so the benchmark and the fuzz target can use it without GoogleTest.
#pragma once

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "app/SUPERVGA.h"
#include "machine/graphics/graphics.h"
#include "machine/graphics/palette.h"
#include "icons/CD_ICONS.h"
#include "layout/KOLMI2.h"

namespace editor_test {

// Builds the whole editor screen in the back end in use, and shows the icon file's colours at
// once where start-up fades them in. False when graphics mode or the button table fails.
inline bool build_editor_screen() {
  int driver = DETECT, mode = 0;
  registerfarbgifont(small_font);
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) return false;
  if (Fichero_kolmi2(LAYOUT_BUTTON_TABLE) != 1) return false;
  Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
  Imprime_Secuencia(1);
  Fichero_kolmi2(LAYOUT_CAPTIONS);
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  Inicializa_Iconos();
  Coloca_Iconos_Dos_Windows();
  Coloca_Iconos(1);
  video_bios_set_dac_block(0, 256, dac);
  True_Push = 1;
  return true;
}

}  // namespace editor_test
