// Start-up without memory for the button table: its panel is drawn on the black screen and held
// until a key, which the not yet started mouse cannot replace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "app/PRUEBA_B.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/screen.h"
#include "layout/KOLMI2.h"

namespace {

// At exit, on the error stream that death tests read: the console text, then what the screen
// and the display showed and whether the script was used up.
void report_at_exit() {
  const auto& pixels = video_memory().pixels;
  const bool panel_112_drawn = pixels[PANEL_TOP][PANEL_LEFT] == NEGRO &&
                               pixels[PANEL_TOP + 3][PANEL_LEFT + 10] == 251 &&
                               pixels[PANEL_TOP + 8][PANEL_LEFT + 8] == GRIS_CLARO;
  bool display_black = true;
  for (const auto& dac : headless::retrace_dacs())
    for (uint8_t component : dac) display_black = display_black && component == 0;
  for (int i = 0; i < DAC_BYTES; ++i) display_black = display_black && vga_dac()[i] == 0;
  std::fprintf(stderr, "%s|panel %s|%s|%s|%s", headless::console_bytes().c_str(),
               panel_112_drawn ? "drawn" : "not drawn", display_black ? "black" : "lit",
               graphics_mode_on() ? "graphics" : "text mode",
               headless::steps_left() == 0 ? "script used up" : "steps left");
}

TEST(StartupFailures, NoMemoryForTheButtonsShowsPanel112UnseenUntilAKeyAndEnds112) {
  // The mouse is not started yet, so a click does not end the wait; only the key does.
  EXPECT_EXIT(
      {
        headless::reset();
        headless::load_script("click 300 240\npause 500\ntext x\n");
        std::atexit(report_at_exit);
        memory_fail_after(0);
        kolmi_main();
      },
      ::testing::ExitedWithCode(112),
      "^kolmi: button table: out of memory\n\n\rError en la CARGA DE BOTONES\\|panel drawn\\|black\\|text mode\\|script used up$");
}

}  // namespace
