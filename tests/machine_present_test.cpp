// When frames are presented, and the keyboard of the text screen.
#include <gtest/gtest.h>

#include <string>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/graphics/palette.h"
#include "machine/sound.h"
#include "tests/support/graphics_mode.h"
#include "tests/support/standard_input_pipe.h"

namespace {

class Presents : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    enter_graphics_mode();
    present_if_changed();
    shown = headless::present_count();
  }
  unsigned shown = 0;
};

TEST_F(Presents, OnlyChangesArePresentedAtMostOncePerRefresh) {
  present_if_changed();
  EXPECT_EQ(headless::present_count(), shown);  // nothing changed
  delay(20);
  putpixel(1, 1, 1);
  present_if_changed();
  EXPECT_EQ(headless::present_count(), shown + 1);
  putpixel(2, 2, 2);
  present_if_changed();  // the same refresh: wait for the next
  EXPECT_EQ(headless::present_count(), shown + 1);
  delay(50);  // a delay shows what was drawn once the next refresh has come, and only once
  EXPECT_EQ(headless::present_count(), shown + 2);
  present_if_changed();
  EXPECT_EQ(headless::present_count(), shown + 2);
  delay(20);
  vga_dac_write_index(0);
  vga_dac_write(1);  // a palette change is a change too
  present_if_changed();
  EXPECT_EQ(headless::present_count(), shown + 3);
}

TEST_F(Presents, ReadsPresentBeforeTheyWaitAndNothingIsPresentedInTextMode) {
  delay(20);
  putpixel(3, 3, 3);
  headless::key(desktop_key::enter);
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(headless::present_count(), shown + 1);
  closegraph();
  putpixel(4, 4, 4);
  delay(20);
  present_if_changed();
  EXPECT_EQ(headless::present_count(), shown + 1);
}

// The text screen's keyboard: bytes typed on standard input become keys, and the end of the
// input asks the program to end, so a text-mode prompt never waits for ever.
TEST(TextModeKeyboard, BytesBecomeKeysAndTheEndOfInputIsAQuit) {
  headless::reset();
  {
    test_support::standard_input_pipe input;
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(input.write("a\n\x7f\x1b\xc3\xb1"));  // a, Enter, Backspace, Esc, ñ
    pump_text_mode_keyboard(100);
    input.close_writer();
    EXPECT_FALSE(quit_requested());
    pump_text_mode_keyboard(100);
  }
  EXPECT_TRUE(quit_requested());
  for (const int code : {int{'a'}, 13, 8, 27, 164}) EXPECT_EQ(getch(), code);
  EXPECT_EQ(getch(), 27);
}

}  // namespace
