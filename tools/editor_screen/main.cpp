// kolmi-editor-screen: draws the editor screen as start-up builds it before the icons are placed
// (the frames and title, the ten buttons, the captions and the list frames) and writes it as a
// PNG through the interface colours of the icon file.
//
//   kolmi-editor-screen ICON_FILE OUT.png
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "gfx/graphics.h"
#include "gfx/headless/headless.h"
#include "gfx/palette.h"
#include "layout/KOLMI2.h"

namespace {

constexpr std::size_t PCX_PALETTE_BYTES = 768;
constexpr unsigned char PCX_PALETTE_MARKER = 12;
constexpr int FIRST_INTERFACE_COLOR = 240;

// The palette at the end of a 256-colour PCX file, as 6-bit DAC values; entries below 240 stay
// black, as they do in the program.
bool read_interface_palette(const char* path, uint8_t* dac) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() < PCX_PALETTE_BYTES + 1) return false;
  const std::size_t start = bytes.size() - PCX_PALETTE_BYTES;
  if (bytes[start - 1] != PCX_PALETTE_MARKER) return false;
  for (std::size_t i = 3 * FIRST_INTERFACE_COLOR; i < PCX_PALETTE_BYTES; ++i)
    dac[i] = static_cast<uint8_t>(bytes[start + i] >> 2);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kolmi-editor-screen ICON_FILE OUT.png\n");
    return 2;
  }
  uint8_t dac[DAC_BYTES] = {};
  if (!read_interface_palette(argv[1], dac)) {
    std::fprintf(stderr, "kolmi-editor-screen: %s has no 256-colour palette\n", argv[1]);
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
  if (!headless::write_png_with_palette(argv[2], dac)) {
    std::fprintf(stderr, "kolmi-editor-screen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
