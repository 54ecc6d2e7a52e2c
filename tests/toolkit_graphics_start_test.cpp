// The toolkit's own way into graphics mode, and the halt when the graphics library refuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"

namespace {

TEST(GraphicsStart, InitializeEntersGraphicsMode) {
  headless::reset();
  Initialize(DETECT, 0);
  EXPECT_TRUE(graphics_mode_on());
  closegraph();
}

// The exit handler tells, on the error stream that death tests read, what the program printed
// and whether the key was read before the program ended.
void report_at_exit() {
  std::fputs(headless::console_bytes().c_str(), stderr);
  std::fputs(headless::steps_left() == 0 ? "|key read" : "|no key", stderr);
}

TEST(GraphicsStart, RefusalShowsTheLibrarysTextWaitsForAKeyAndHalts) {
  EXPECT_EXIT(
      {
        headless::reset();
        headless::fail_display(true);
        headless::load_script("text x\n");
        std::atexit(report_at_exit);
        Initialize(DETECT, 0);
      },
      ::testing::ExitedWithCode(1),
      "^kolmi: display: Graphics hardware not detected\n"
      "Graphics error: Graphics hardware not detected\nPress any key to halt:\\|key read$");
}

}  // namespace
