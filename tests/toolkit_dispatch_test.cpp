// The dispatcher: hot keys and clicks matched against a sequence, the press animation, and the
// keys handed back to the caller.
#include <gtest/gtest.h>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"
#include "machine/memory.h"
#include "machine/mouse/mouse.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

std::string click(int x, int y, const char* button = "left") {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress " + button +
         "\nrelease " + button + "\n";
}

// Sequence 1: five buttons; sequence 2: none.
//   1 'A' at (100, 100)-(160, 140)      2 Alt+S at (200, 100)-(260, 140)
//   3 'A' again at (300, 100)-(360, 140) 4 'R', round, centre (40, 300), radius 50
//   5 no hot key, (190, 90)-(270, 150), under button 2
void build_table() {
  Libera_Memoria();
  Secuencias = 2;
  n_Botones_Secuencia = static_cast<int16_t*>(farmalloc(2 * sizeof(int16_t)));
  n_Botones_Secuencia[0] = 5;
  n_Botones_Secuencia[1] = 0;
  Botones = static_cast<Make_Boton*>(farcalloc(5, sizeof(Make_Boton)));
  Botones[0] = {100, 100, 140, 160, 253, 255, 254, 3, 1, 'A', 0};
  Botones[1] = {100, 200, 140, 260, 253, 255, 254, 3, 1, 0, SC_ALT_S};
  Botones[2] = {100, 300, 140, 360, 253, 255, 254, 3, 1, 'A', 0};
  Botones[3] = {300, 40, -1, 50, 253, 255, 254, 3, 0, 'R', 0};
  Botones[4] = {90, 190, 150, 270, 253, 255, 254, 2, 1, 0, 0};
  memoria_asignada = 1;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    start_screen();
    build_table();
    Imprime_Secuencia(1);
    True_Push = 1;
  }
  void TearDown() override {
    Libera_Memoria();
    release_pointer_buffers();
  }

  // Starts the mouse as the editor does, after a script that uses it has been loaded, with
  // pointer frames of known colours where the editor would load them from its icon file.
  static void start_mouse() {
    PunteroRaton = 'd';
    inicializa_raton_grafico(0, 0, 618, 460);
    ASSERT_NE(raton, 0);
    fill_pointer_frames();
  }
};

TEST_F(Dispatch, HotKeysChooseTheirButtonAndUnclaimedKeysComeBack) {
  struct key_case {
    const char* script;
    int event;
    int next_read;  // what getch returns afterwards; -1: nothing is waiting
  };
  const key_case cases[] = {
      {"text a", 1, -1},  // lower case matches the upper-case hot key
      {"text A", 1, -1},           {"key alt+s", 2, -1},
      {"text r", 4, -1},  // a round button answers its hot key
      {"text z", -2, 'z'},         {"key enter", -2, KEY_ENTER},
      {"key f1", -1, SC_F1},  // the scan code comes back, not the 0 before it
      {"key alt+a", -1, SC_ALT_A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    headless::reset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_TRUE(headless::load_script(std::string(c.script) + "\n"));
    EXPECT_EQ(Comprueba_Secuencia(1), c.event);
    if (c.next_read < 0) {
      EXPECT_FALSE(kbhit());
    } else {
      ASSERT_TRUE(kbhit());
      EXPECT_EQ(getch(), c.next_read);
    }
  }
}

TEST_F(Dispatch, FirstButtonWithTheKeyWins) {
  ASSERT_TRUE(headless::load_script("text a\ntext A\n"));
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
}

TEST_F(Dispatch, HotKeyHoldsThePressFiftyMillisecondsAndLeavesTheButtonRaised) {
  const screen_copy raised = copy_screen();
  ASSERT_TRUE(headless::load_script("text a\n"));
  const uint64_t before_ms = headless::clock_ms();
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
  EXPECT_GE(headless::clock_ms() - before_ms, 50u);
  EXPECT_EQ(Push, 0);
  EXPECT_EQ(arrow, nullptr);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
}

TEST_F(Dispatch, PressWithoutMemoryForTheFaceStillChoosesTheButton) {
  const screen_copy raised = copy_screen();
  ASSERT_TRUE(headless::load_script("text a\n"));
  memory_fail_after(0);
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
  memory_fail_after(-1);
  EXPECT_EQ(Push, 0);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
}

TEST_F(Dispatch, ClickBoundsAreInclusive) {
  struct click_case {
    int x, y, event;
  };
  const click_case cases[] = {
      {100, 100, 1}, {160, 140, 1},  // the Left/Up and Right/Down corners
      {99, 120, 0},  {161, 120, 0}, {130, 99, 0},
      {130, 141, 0}, {230, 120, 2},  // over buttons 2 and 5: the first in the table
      {265, 145, 5}, {45, 300, 0},   // inside the round button, which clicks never hit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    headless::reset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_TRUE(headless::load_script(click(c.x, c.y)));
    start_mouse();
    EXPECT_EQ(Comprueba_Secuencia(1), c.event);
  }
}

TEST_F(Dispatch, RightClickChoosesLikeALeftClick) {
  ASSERT_TRUE(headless::load_script(click(130, 120, "right")));
  start_mouse();
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
}

TEST_F(Dispatch, ClickHoldsThePressUntilTheButtonIsLetGo) {
  const test_support::scratch_folder folder;
  const std::string held = folder.path("held.png");
  screen_capture::load_identifying_dac();
  const screen_copy raised = copy_screen();
  ASSERT_TRUE(headless::load_script("mouse 130 120\npress left\npause 300\nsnapshot " + held +
                                    "\nrelease left\n"));
  start_mouse();
  const uint64_t before_ms = headless::clock_ms();
  EXPECT_EQ(Comprueba_Secuencia(1), 1);
  EXPECT_GE(headless::clock_ms() - before_ms, 300u);
  EXPECT_EQ(headless::steps_left(), 0u);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);

  // While held, button 1 (100, 100)-(160, 140), Ab 3, shows its pressed look and no pointer:
  // the lit top bevel in the shadow colour, and the face sunk two pixels down and right, so the
  // shadowed bevel keeps only its outer line of raised colour.
  const screen_copy shown = screen_capture::indices_of_snapshot(held);
  ASSERT_FALSE(shown.empty());
  const difference d = compare_screens(raised, shown);
  EXPECT_GE(d.left, 100);
  EXPECT_LE(d.right, 160);
  EXPECT_GE(d.top, 100);
  EXPECT_LE(d.bottom, 140);
  EXPECT_EQ(pixel_of(shown, 130, 102), 254);
  EXPECT_EQ(pixel_of(shown, 130, 138), 253) << "the face covers the inner bottom bevel";
  EXPECT_EQ(pixel_of(shown, 130, 139), 254) << "the outer bottom bevel line stays raised";
}

TEST_F(Dispatch, ClickOnNoButtonReturnsAtOnceWhileStillHeld) {
  ASSERT_TRUE(
      headless::load_script("mouse 10 10\npress left\npause 100\npause 100\nrelease left\n"));
  start_mouse();
  EXPECT_EQ(Comprueba_Secuencia(1), 0);
  EXPECT_EQ(Comprueba_Secuencia(1), 0);
  EXPECT_GT(headless::steps_left(), 0u);
}

TEST_F(Dispatch, EmptySequenceHandsEveryKeyBackAndIgnoresClicks) {
  ASSERT_TRUE(headless::load_script("text a\nkey alt+s\n" + click(130, 120)));
  start_mouse();
  EXPECT_EQ(Comprueba_Secuencia(2), -2);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(Comprueba_Secuencia(2), -1);
  EXPECT_EQ(getch(), SC_ALT_S);
  EXPECT_EQ(Comprueba_Secuencia(2), 0);
}

TEST_F(Dispatch, QuitRequestEndsTheWaitWithEscHandedBack) {
  headless::quit();
  EXPECT_EQ(Comprueba_Secuencia(1), -2);
  EXPECT_EQ(getch(), KEY_ESC);
}

TEST_F(Dispatch, QuitWhileAButtonIsHeldEndsThePress) {
  ASSERT_TRUE(headless::load_script("mouse 130 120\npress left\npause 1\n"));
  start_mouse();
  EXPECT_EQ(Comprueba_Secuencia(1), 1);  // the script ends with the button held
}

}  // namespace
