// The key-or-mouse wait: its results, the animated pointer it draws while the mouse moves, and
// the screen it leaves behind.
#include <gtest/gtest.h>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"
#include "machine/keyboard/keys.h"
#include "machine/mouse/mouse_device.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

// Every pixel of the screen differs from its neighbours, so a restore that is off shows.
void draw_pattern() {
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, 100 + (x * 7 + y * 13) % 120);
}

class Wait : public ::testing::Test {
 protected:
  void SetUp() override {
    start_screen();
    draw_pattern();
  }

  // Loads the script, then starts the mouse in the animated mode over the given range.
  void start_animated(const std::string& script, int right = 618, int bottom = 460) {
    ASSERT_TRUE(headless::load_script(script));
    headless::attach_mouse();
    PunteroRaton = 'd';
    inicializa_raton_grafico(0, 0, right, bottom);
    ASSERT_NE(raton, 0);
    fill_pointer_frames();
    screen_capture::load_identifying_dac();
  }

  void TearDown() override { release_pointer_buffers(); }

  std::string snapshot(int n) const {
    return snapshots.path("pointer_" + std::to_string(n) + ".png");
  }

  // The frame painted at (x, y) in snapshot n, or 0 when none is there.
  int frame_at(int n, int x, int y) const {
    const screen_copy s = screen_capture::indices_of_snapshot(snapshot(n));
    if (s.empty()) return -1;
    const int color = pixel_of(s, x + 1, y + 1);
    return color % 10 == 0 && color >= 10 && color <= 40 ? color / 10 : 0;
  }

  test_support::scratch_folder snapshots;
};

TEST_F(Wait, KeyEndsTheWaitAndStaysForTheCaller) {
  ASSERT_TRUE(headless::load_script("text q\n"));
  PunteroRaton = 'd';
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(getch(), 'q');
}

TEST_F(Wait, PushedBackCharacterAloneDoesNotEndTheWait) {
  ASSERT_TRUE(headless::load_script("pause 40\ntext q\n"));
  PunteroRaton = 'd';
  ungetch('x');
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(headless::steps_left(), 0u) << "the wait ended before the typed key";
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 'q');
}

TEST_F(Wait, ButtonsGiveTheirResultsBeforeAWaitingKey) {
  struct button_case {
    bool left, right, middle;
    int result;
  };
  const button_case cases[] = {
      {false, true, false, 1},
      {true, false, false, 2},
      {true, true, false, 3},
      {true, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.middle);
    start_screen();
    start_animated("");
    keyboard_text_input("k");
    mouse_device_buttons(c.left, c.right, c.middle);
    EXPECT_EQ(Espera_Tecla_o_Raton(), c.result);
    EXPECT_TRUE(bios_key_waiting()) << "the key was taken";
    EXPECT_EQ(getch(), 'k');
  }
}

TEST_F(Wait, HeldButtonEndsEveryWaitAtOnceAndKeepsAKeyTypedMeanwhile) {
  start_animated("press left\ntext k\nrelease left\n");
  EXPECT_EQ(Espera_Tecla_o_Raton(), 2);
  EXPECT_EQ(Espera_Tecla_o_Raton(), 2);  // takes the typed key, the button still down
  EXPECT_EQ(getch(), 'k');
}

TEST_F(Wait, MiddleButtonAloneDoesNotEndTheWait) {
  start_animated("press middle\npause 10\ntext k\n");
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(getch(), 'k');
}

TEST_F(Wait, FirstWaitAfterTheMouseStartDrawsThePointerWhereTheDriverHasIt) {
  const screen_copy before = copy_screen();
  start_animated("pause 1\nsnapshot " + snapshot(0) + "\ntext k\n");
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(frame_at(0, 50, 50), 1);
  EXPECT_EQ(x_raton, 50);
  EXPECT_EQ(y_raton, 50);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0) << "the pointer stayed behind";
}

TEST_F(Wait, FramesCycleOncePerMovementInThirteenSteps) {
  std::string script = "text k\n";  // a first wait takes up the movement of the mouse start
  for (int k = 1; k <= 15; ++k)
    script += "mouse " + std::to_string(100 + 3 * k) + " 200\nsnapshot " + snapshot(k) + "\n";
  script += "text k\n";
  start_animated(script);
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  getch();
  const screen_copy before = copy_screen();
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 3, 3, 2, 2, 1, 1};
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(frame_at(k, 100 + 3 * k, 200), expected[k - 1]) << k;
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0) << "the pointer left a trail";
}

TEST_F(Wait, PointerIsPaintedOverItsBackgroundExceptWhereTransparent) {
  start_animated("mouse 300 200\nsnapshot " + snapshot(20) + "\ntext k\n");
  const screen_copy before = copy_screen();
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  const screen_copy shown = screen_capture::indices_of_snapshot(snapshot(20));
  ASSERT_FALSE(shown.empty());
  for (int i = 0; i < 22; ++i)
    for (int j = 0; j < 22; ++j) {
      const bool painted = i < 20 && j < 20 && !(i == 5 && j == 7);
      ASSERT_EQ(pixel_of(shown, 300 + j, 200 + i),
                painted ? 10 : pixel_of(before, 300 + j, 200 + i))
          << "row " << i << ", column " << j;
    }
}

TEST_F(Wait, PointerAtTheScreenEdgeIsSavedAndRestoredOnScreenOnly) {
  // Each snapshot is taken by the key test that follows the look at the mouse that moved it.
  start_animated("mouse 618 460\nsnapshot " + snapshot(31) + "\nmouse 639 479\nsnapshot " +
                     snapshot(30) + "\ntext k\n",
                 639, 479);
  const screen_copy before = copy_screen();
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(pixel_of(screen_capture::indices_of_snapshot(snapshot(30)), 639, 479), 10);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
}

TEST_F(Wait, ClickWithoutMovementReturnsWithoutPainting) {
  start_animated("text k\nsnapshot " + snapshot(40) + "\npress left\npause 1\n");
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);  // takes up the movement of the mouse start
  getch();
  const screen_copy before = copy_screen();
  EXPECT_EQ(Espera_Tecla_o_Raton(), 2);
  EXPECT_EQ(compare_screens(before, screen_capture::indices_of_snapshot(snapshot(40))).count, 0);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
}

TEST_F(Wait, WithoutAMouseOnlyAKeyEndsTheWait) {
  ASSERT_TRUE(headless::load_script("text k\n"));
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  EXPECT_EQ(raton, 0);
  const screen_copy before = copy_screen();
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
}

TEST_F(Wait, DriverCursorWaitServesTheOtherPointerModes) {
  // Before the mouse start the mode is 0 and no driver is known: a key alone ends the wait.
  ASSERT_TRUE(headless::load_script("text k\nmouse 70 80\npress right\npause 1\n"));
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(getch(), 'k');
  inicializa_raton_grafico(0, 0, 618, 460);  // the driver pointer mode
  EXPECT_EQ(Espera_Tecla_o_Raton(), 1);
  EXPECT_EQ(x_raton, 70);
  EXPECT_EQ(y_raton, 80);
  EXPECT_FALSE(mouse_driver_cursor().visible);
}

TEST_F(Wait, QuitRequestEndsAWaitWithoutAMouse) {
  headless::quit();
  PunteroRaton = 'd';
  EXPECT_EQ(Espera_Tecla_o_Raton(), 0);
  EXPECT_EQ(getch(), KEY_ESC);
}

}  // namespace
