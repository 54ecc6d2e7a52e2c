#include "app/PRUEBA_B.h"

#include <cstdlib>

#include "app/SUPERVGA.h"
#include "gfx/console.h"
#include "gfx/graphics.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"

namespace {

constexpr int SUPERVGA_640x480x256 = 2;

// The font is registered while the screen is still in text mode, so its message is readable;
// the prompt is the library's own, in English.
[[noreturn]] void font_registration_failed(int errorcode) {
  print_stdout("Graphics error: %s\n", grapherrormsg(errorcode));
  print_stdout("Press any key to halt:");
  getch();
  std::exit(1);
}

[[noreturn]] void graphics_start_failed(int errorcode) {
  print_stdout("Graphics error: %s\n", grapherrormsg(errorcode));
  print_stdout("Presione una tecla para finalizar:");
  getch();
  std::exit(1);
}

// Every colour black before anything is drawn: the screen is built unseen and then faded in.
void black_out_palette() {
  for (unsigned char& component : dac) component = 0;
  video_bios_set_dac_block(0, 256, dac);
}

// Stands where the editor's main loop runs until the user leaves: a window close or a signal
// is the only way out for now.
void wait_for_quit_request() {
  while (!quit_requested()) getch();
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
  // The button table (layout mode 0) is built here; failure C ends the program.
  // The static frames and title (mode 1), sequence 1 and the captions and frames (mode 2).
  // The mouse starts here with the animated pointer; failure D ends the program.
  // The icon file is loaded here and the platform and category icons placed.
  ENCIENDE_PANTALLA(dac);
  // True_Push is set and the editor's main loop runs here.
  wait_for_quit_request();

  APAGA_PANTALLA(dac);
  closegraph();
  // The animated pointer's images are released here.
  say_farewell();
  return 0;
}
