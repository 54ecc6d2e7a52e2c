// When frames are presented, and the keyboard of the text screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "gfx/backend.h"
#include "gfx/graphics.h"
#include "gfx/headless/headless.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "gfx/sound.h"
#include "tests/support/graphics_mode.h"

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
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const int saved_stdin = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);
  const std::string typed = "a\n\x7f\x1b\xc3\xb1";  // a, Enter, Backspace, Esc, ñ
  ASSERT_EQ(write(pipe_ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  pump_text_mode_keyboard(100);
  close(pipe_ends[1]);
  EXPECT_FALSE(quit_requested());
  pump_text_mode_keyboard(100);
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  close(pipe_ends[0]);
  EXPECT_TRUE(quit_requested());
  for (const int code : {int{'a'}, 13, 8, 27, 164}) EXPECT_EQ(getch(), code);
  EXPECT_EQ(getch(), 27);
}

}  // namespace
