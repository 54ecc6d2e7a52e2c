// Entering graphics mode and its failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/screen.h"

namespace {

// Switches graphics mode on with initgraph and off with closegraph or restorecrtmode, and checks
// the result codes, error texts and drawing settings on the way. The outcome of initgraph is read
// through graphresult, which clears it, so a test that needs the code twice keeps it in a
// variable. The mode, the screen and the settings are shared machine state, so the fixture resets
// the back end before each test.
int detect_calls = 0;
int detect_svga() {
  ++detect_calls;
  return 2;
}

class GraphicsMode : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    // This counter belongs to the test file, so headless::reset() does not clear it.
    detect_calls = 0;
  }
};

TEST_F(GraphicsMode, RegistrationAndInitgraphEnterTheOneModeOnAClearedScreen) {
  // A pixel set beforehand makes the later zero at (10, 10) show that the screen was really
  // cleared.
  video_memory().pixels[10][10] = 7;
  installuserdriver("Svga256", detect_svga);
  EXPECT_GE(registerfarbgidriver(SVGA256_driver), 0);
  EXPECT_EQ(registerfarbgifont(small_font), SMALL_FONT);
  // mode starts at 0 and ends as 2, the number detect_svga returns: with DETECT, initgraph asks
  // the installed function once and stores its answer.
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(detect_calls, 1);
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(graphics_mode_on());
  EXPECT_EQ(getpixel(10, 10), 0u);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  closegraph();
  EXPECT_FALSE(graphics_mode_on());
}

TEST_F(GraphicsMode, NoDisplayIsAFailureWithItsText) {
  headless::fail_display(true);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  const int result = graphresult();
  EXPECT_EQ(result, grNotDetected);
  EXPECT_STREQ(grapherrormsg(result), "Graphics hardware not detected");
  EXPECT_EQ(graphresult(), grOk);  // reading the result clears it
  EXPECT_FALSE(graphics_mode_on());
}

TEST_F(GraphicsMode, WithoutAChosenBackEndThereIsNoDisplay) {
  use_backend(no_display_backend());
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  // The failure is also written over DETECT in the caller's variable, besides being left for
  // graphresult.
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_FALSE(graphics_mode_on());
}

TEST_F(GraphicsMode, FontRegistrationCanFail) {
  headless::fail_font_registration(true);
  const int result = registerfarbgifont(small_font);
  EXPECT_LT(result, 0);
  EXPECT_STREQ(grapherrormsg(result), "Invalid font file");
  headless::fail_font_registration(false);
  EXPECT_EQ(registerfarbgifont(small_font), SMALL_FONT);
  // With the forced failure switched off, this block is refused for its content.
  static const unsigned char not_a_font[64] = {};
  EXPECT_LT(registerfarbgifont(not_a_font), 0);
}

TEST_F(GraphicsMode, ErrorTextsAreTheOldLibrarysOwn) {
  const struct {
    int code;
    const char* text;
  } texts[] = {{grOk, "No error"},
               {grNoInitGraph, "(BGI) graphics not installed"},
               {grNotDetected, "Graphics hardware not detected"},
               {grFileNotFound, "Device driver file not found"},
               {grInvalidFont, "Invalid font file"},
               {-99, "Graphics error"}};
  for (const auto& t : texts) EXPECT_STREQ(grapherrormsg(t.code), t.text) << t.code;
}

// Sets no style or colour itself, so a leftover one shows in the returned copy of the screen.
std::vector<uint8_t> text_drawn_in_current_style() {
  cleardevice();
  outtextxy(100, 100, "Ab");
  std::vector<uint8_t> pixels(sizeof video_memory().pixels);
  std::memcpy(pixels.data(), video_memory().pixels, pixels.size());
  return pixels;
}

// Each run and each test starts from the same settings, whatever the previous one left.
TEST_F(GraphicsMode, InitgraphAndResetPutEveryDrawingSettingBack) {
  int driver = DETECT, mode = 0;
  const std::function<void()> resets[] = {
      [&] { initgraph(&driver, &mode, ""); },
      [&] {
        headless::reset();
        initgraph(&driver, &mode, "");
      },
  };
  initgraph(&driver, &mode, "");
  const int width = textwidth("Ab");
  const std::vector<uint8_t> reference = text_drawn_in_current_style();
  for (std::size_t i = 0; i < std::size(resets); ++i) {
    // Direction, size and colour are all changed before each reset. The width alone would not
    // reveal a colour left at 3, so the drawn pixels are compared too.
    settextstyle(SMALL_FONT, VERT_DIR, 6);
    setcolor(3);
    resets[i]();
    EXPECT_EQ(textwidth("Ab"), width) << i;
    EXPECT_TRUE(text_drawn_in_current_style() == reference) << i;
  }
}

TEST_F(GraphicsMode, RestorecrtmodeLeavesGraphicsModeToo) {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  restorecrtmode();
  EXPECT_FALSE(graphics_mode_on());
}

}  // namespace
