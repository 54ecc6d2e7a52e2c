// The editor's start-up and shut-down, in order, and their fatal failures.
#include "app/PRUEBA_B.h"

#include <cstdlib>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "app/SUPERVGA.h"
#include "editor/CD_EDIT.h"
#include "machine/console.h"
#include "machine/failure_line.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/graphics/palette.h"
#include "icons/CD_ICONS.h"
#include "layout/KOLMI2.h"

namespace {

constexpr int SUPERVGA_640x480x256 = 2;
constexpr char ANIMATED_POINTER = 'd';
constexpr int BUTTON_TABLE_FAILURE_EXIT_CODE = 112;
// The range the pointer may move over: its 22 x 22 box stays almost whole on the screen.
constexpr int POINTER_RIGHT = 618, POINTER_BOTTOM = 460;

// The font is registered while the screen is still in text mode, so its message is readable;
// the prompt is the library's own, in English.
[[noreturn]] void font_registration_failed(int errorcode) {
  write_failure_line("small font", grapherrormsg(errorcode));
  print_stdout("Graphics error: %s\n", grapherrormsg(errorcode));
  print_stdout("Press any key to halt:");
  const std::string text = std::string("Graphics error: ") + grapherrormsg(errorcode);
  if (!failure_shown_in_message_box(text.c_str())) getch();
  std::exit(1);
}

// The back end noted why the display could not be opened.
[[noreturn]] void graphics_start_failed(int errorcode) {
  write_noted_failure_line("display", "no display could be opened");
  print_stdout("Graphics error: %s\n", grapherrormsg(errorcode));
  print_stdout("Presione una tecla para finalizar:");
  const std::string text = std::string("Graphics error: ") + grapherrormsg(errorcode);
  if (!failure_shown_in_message_box(text.c_str())) getch();
  std::exit(1);
}

// The panel is drawn while every colour is still black, so the screen stays dark until a key;
// the mouse is not started yet, so only a key ends the wait.
[[noreturn]] void button_table_failed() {
  constexpr const char* TEXT = "\n\rError en la CARGA DE BOTONES";
  write_failure_line("button table", "out of memory");
  Fichero_kolmi2(PANEL_BUTTONS_NOT_LOADED);
  if (!failure_shown_in_message_box(TEXT)) Espera_Tecla_o_Raton();
  closegraph();
  cputs(TEXT);
  std::exit(BUTTON_TABLE_FAILURE_EXIT_CODE);
}

// No wait: where the console is not seen, the box is the one place that tells the failure.
[[noreturn]] void pointer_images_failed() {
  constexpr const char* TEXT = "Memoria_Insuficiente para el RATON\n\r";
  closegraph();
  write_failure_line("pointer images", "out of memory");
  cputs(TEXT);
  failure_shown_in_message_box(TEXT);
  std::exit(1);
}

// Every colour black before anything is drawn: the screen is built unseen and then faded in.
void black_out_palette() {
  for (unsigned char& component : dac) component = 0;
  video_bios_set_dac_block(0, 256, dac);
}

void say_farewell() {
  cputs("Gracias por utilizar mi Software\n\r");
  cputs("                                  Ardovin\n\r");
  cputs("\n\r");
}

}  // namespace

int DetectVGA256() { return SUPERVGA_640x480x256; }

void InicializaSVGA() {
  int GraphDriver = DETECT;
  int GraphMode = 0;
  installuserdriver("Svga256", DetectVGA256);
  registerfarbgidriver(SVGA256_driver);
  const int font = registerfarbgifont(small_font);
  if (font < 0) font_registration_failed(font);
  initgraph(&GraphDriver, &GraphMode, "");
  const int ErrorCode = graphresult();
  if (ErrorCode != grOk) graphics_start_failed(ErrorCode);
}

int kolmi_main() {
  InicializaSVGA();
  black_out_palette();

  if (Fichero_kolmi2(LAYOUT_BUTTON_TABLE) != 1) button_table_failed();
  Fichero_kolmi2(LAYOUT_STATIC_FRAMES);
  Imprime_Secuencia(1);
  Fichero_kolmi2(LAYOUT_CAPTIONS);

  PunteroRaton = ANIMATED_POINTER;
  inicializa_raton_grafico(0, 0, POINTER_RIGHT, POINTER_BOTTOM);
  if (PunteroRaton != ANIMATED_POINTER) pointer_images_failed();

  Inicializa_Iconos();
  Coloca_Iconos_Dos_Windows();
  Coloca_Iconos(1);

  ENCIENDE_PANTALLA(dac);
  True_Push = 1;
  Menu_de_Edicion();

  APAGA_PANTALLA(dac);
  closegraph();
  Libera_Raton_Animado();
  say_farewell();
  return 0;
}
