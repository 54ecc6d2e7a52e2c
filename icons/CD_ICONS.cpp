// Loading the icon file and placing the icons and the category images on the screen.
#include "icons/CD_ICONS.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "machine/console.h"
#include "machine/cp437.h"
#include "platform/data_files.h"
#include "machine/failure_line.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"
#include "machine/graphics/program_palette.h"
#include "platform/regular_file.h"
#include "icons/icon_file_decoder.h"
#include "layout/KOLMI2.h"

unsigned char* Icono = nullptr;

// The icon shown for each category, 1 to 15, and for "no category".
const unsigned char Icon_inx[16] = {0, 2, 1, 3, 8, 12, 13, 10, 9, 7, 14, 16, 15, 4, 6, 5};

namespace {

constexpr const char* ICON_FILE_NAME = "Kolmi2.IMG";
// The icons reach the screen without their last row and column.
constexpr int ICON_DRAWN_SIDE = 46;
constexpr int ICON_TOP = 37;
constexpr int CATEGORY_ICON_LEFT = 454;
constexpr int DOS_ICON_LEFT = 524;
constexpr int WINDOWS_ICON_LEFT = 584;

struct loader_failure {
  char panel;
  void (*leave_graphics)();
  const char* console_text;
};

const loader_failure NO_MEMORY = {PANEL_NO_MEMORY, closegraph,
                                  CP437("No se encontró memoria suficiente")};
const loader_failure NO_FILE = {PANEL_FILE_NOT_OPENED, restorecrtmode,
                                CP437("No se encontró el archivo de iconos")};
const loader_failure DAMAGED_FILE = {PANEL_ICON_FILE_DAMAGED, restorecrtmode,
                                     CP437("El archivo de iconos, esta dañado")};

// The panel is drawn while the palette is still black; the user ends the dark wait with a key
// or a click (or the OK of the box that tells the failure where there is one), and the reason
// follows on the text screen. The line on standard error comes first, so that the user of a
// dark window learns what it waits for.
[[noreturn]] void fail(const loader_failure& failure, const std::string& file,
                       const std::string& reason) {
  write_failure_line(file, reason);
  Fichero_kolmi2(failure.panel);
  if (!failure_shown_in_message_box(failure.console_text)) Espera_Tecla_o_Raton();
  failure.leave_graphics();
  cputs(failure.console_text);
  std::exit(1);
}

// The colours that frame statements name by their constant rather than by number.
struct colour_name {
  int colour;
  const char* name;
};
constexpr colour_name COLOUR_NAMES[] = {
    {NEGRO, "NEGRO"},           {UNKNOW, "UNKNOW"}, {AZUL, "AZUL"},
    {GRIS_CLARO, "GRIS_CLARO"}, {BLANCO, "BLANCO"},
};

void put_button_image_pixel(int x, int y, int colour) {
  putpixel(x, y, colour);
}

void draw_icon(int icon, int left) {
  if (Icono == nullptr) return;  // nothing is loaded yet
  const unsigned char* pixels = Icono + icon * ICON_BYTES;
  for (int r = 0; r < ICON_DRAWN_SIDE; ++r)
    for (int q = 0; q < ICON_DRAWN_SIDE; ++q)
      putpixel(left + q, ICON_TOP + r, pixels[r * ICON_SIDE + q]);
}

}  // namespace

void Inicializa_Iconos() {
  // A second load starts again from an empty store, as the first one did.
  farfree(Icono);
  Icono = static_cast<unsigned char*>(farcalloc(ICON_STORE_BYTES, 1));
  if (Icono == nullptr) fail(NO_MEMORY, "icon store", "out of memory");

  const std::string file_name = data_file_to_read(ICON_FILE_NAME);
  // A FIFO or a device of that name would hang the load or never end: it counts as no file.
  std::string why;
  std::FILE* handle = open_regular_file(file_name.c_str(), "rb", &why);
  if (handle == nullptr) fail(NO_FILE, file_name, why);
  icon_byte_stream file(handle);
  const icon_file_targets targets = {
      Icono, {P_Raton1, P_Raton2, P_Raton3, P_Raton4}, put_button_image_pixel, dac};
  const icon_file_result result = decode_icon_file(file, targets);
  std::fclose(handle);
  if (result == icon_file_result::damaged)
    fail(DAMAGED_FILE, file_name, "damaged: not a picture this program can read");
}

void Coloca_Iconos_Dos_Windows() {
  draw_icon(DOS_ICON, DOS_ICON_LEFT);
  draw_icon(WINDOWS_ICON, WINDOWS_ICON_LEFT);
}

void Coloca_Iconos(int Start_Icon) {
  // The table has an entry for categories 1 to 15 and for "no category" (16).
  if (Start_Icon < 1 || Start_Icon > 16) return;
  draw_icon(Icon_inx[Start_Icon - 1], CATEGORY_ICON_LEFT);
}

void Mete(FILE* P_R, int Color) {
  char statement[40];
  const colour_name* named =
      std::find_if(std::begin(COLOUR_NAMES), std::end(COLOUR_NAMES),
                   [Color](const colour_name& c) { return c.colour == Color; });
  if (named != std::end(COLOUR_NAMES))
    std::snprintf(statement, sizeof statement, "*P_Ratonx++ = %s", named->name);
  else
    std::snprintf(statement, sizeof statement, "*P_Ratonx++ = %d", Color);
  std::fprintf(P_R, "%-24s; ", statement);
}
