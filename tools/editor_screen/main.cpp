// kolmi-editor-screen: draws the editor screen as start-up builds it before the icons are placed
// (the frames and title, the ten buttons, the captions and the list frames) and writes it as a
// PNG through the interface colours of the icon file.
//
//   kolmi-editor-screen ICON_FILE OUT.png
#include <cstdio>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "layout/KOLMI2.h"
#include "tools/kolmi_layout/interface_palette.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kolmi-editor-screen ICON_FILE OUT.png\n");
    return 2;
  }
  std::string error;
  const auto dac = icon_file_palette(argv[1], &error);
  if (!dac) {
    std::fprintf(stderr, "kolmi-editor-screen: %s\n", error.c_str());
    return 1;
  }
  headless::reset();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  if (Fichero_kolmi2(LAYOUT_BUTTON_TABLE) != 1) {
    std::fprintf(stderr, "kolmi-editor-screen: no memory for the button table\n");
    return 1;
  }
  Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
  Imprime_Secuencia(1);
  Fichero_kolmi2(LAYOUT_CAPTIONS);
  if (!headless::write_png_with_palette(argv[2], dac->data())) {
    std::fprintf(stderr, "kolmi-editor-screen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
