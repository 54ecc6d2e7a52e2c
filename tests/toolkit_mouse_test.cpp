// The mouse start for the graphics screen, the pointer modes with their buffers and shapes, and
// the wait for the buttons to be let go.
#include <gtest/gtest.h>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

// Starts the mouse under the pointer mode put in PunteroRaton beforehand ('d' with allocated
// buffers, 1 with a mask shape in dir_raton, 0 with neither) and compares the toolkit's globals
// with the driver's state. The mode and the headless mouse have to be in place before
// inicializa_raton_grafico, which leaves raton at 0 when it finds no driver. Those globals outlive
// a test, so the fixture gives the buffers back after each one.
bool dir_raton_is_empty() {
  for (uint16_t word : dir_raton)
    if (word != 0) return false;
  return true;
}

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override { start_screen(); }
  void TearDown() override { release_pointer_buffers(); }
};

TEST_F(Mouse, AnimatedModeKeepsItsBuffersAndHidesTheDriverCursor) {
  headless::attach_mouse();
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  EXPECT_NE(raton, 0);
  EXPECT_EQ(PunteroRaton, 'd');
  for (unsigned char* buffer : {P_Raton1, P_Raton2, P_Raton3, P_Raton4, Pantalla})
    EXPECT_NE(buffer, nullptr);
  EXPECT_FALSE(mouse_driver_cursor().visible);
  EXPECT_TRUE(dir_raton_is_empty());
  // The driver holds the kept position; the recorded x is half of it.
  int buttons = -1, x = -1, y = -1;
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(buttons, 0);
  // The start passes the kept 50, 50 to the driver but records x as 50 / 2 = 25; y is recorded
  // undivided.
  EXPECT_EQ(x_raton, 25);
  EXPECT_EQ(y_raton, 50);
}

TEST_F(Mouse, PointerStaysInsideTheRangeGiven) {
  headless::attach_mouse();
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  // Beyond both limits, so each axis has to stop at its own: x at 618, y at 460.
  mouse_device_motion(639, 479);
  int buttons = 0, x = 0, y = 0;
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(x, 618);
  EXPECT_EQ(y, 460);
}

TEST_F(Mouse, NoMemoryForAnyPointerBufferFallsBackToTheMaskPointer) {
  // Five requests: four frames and the save-under buffer; each one in turn fails.
  for (int successes = 0; successes < 5; ++successes) {
    SCOPED_TRACE(testing::Message() << successes << " requests succeed");
    // The fallback changes PunteroRaton to 1, so each round sets the screen, the mouse and the
    // mode again. With successes = 4 all the frames are obtained and only the save-under buffer is
    // refused.
    start_screen();
    headless::attach_mouse();
    PunteroRaton = 'd';
    memory_fail_after(successes);
    inicializa_raton_grafico(0, 0, 618, 460);
    memory_fail_after(-1);
    EXPECT_EQ(PunteroRaton, 1);
    // One word per row: words 0 to 15 are the screen mask, 16 to 31 the cursor mask.
    EXPECT_EQ(dir_raton[0], 0x007F);
    EXPECT_EQ(dir_raton[15], 0x800F);
    EXPECT_EQ(dir_raton[16], 0x0000);
    EXPECT_EQ(dir_raton[24], 0x3E70);
    EXPECT_EQ(dir_raton[31], 0x0000);
    const driver_cursor cursor = mouse_driver_cursor();
    EXPECT_FALSE(cursor.visible);
    ASSERT_NE(cursor.masks, nullptr);
    EXPECT_EQ(cursor.masks[1], 0x00FF);
    EXPECT_EQ(cursor.masks[17], 0x7E00);
    EXPECT_EQ(cursor.hot_x, 0);
    EXPECT_EQ(cursor.hot_y, 0);
    release_pointer_buffers();
  }
}

TEST_F(Mouse, WithoutADriverNothingIsAllocatedOrRecorded) {
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  EXPECT_EQ(raton, 0);
  EXPECT_EQ(PunteroRaton, 'd');
  EXPECT_EQ(P_Raton1, nullptr);
  EXPECT_EQ(Pantalla, nullptr);
  EXPECT_EQ(x_raton, 50);
  EXPECT_EQ(y_raton, 50);
}

TEST_F(Mouse, MaskShapeLoadsOnlyInTheMaskMode) {
  for (char mode : {'d', '\0'}) {
    PunteroRaton = mode;
    Carga_Puntero();
    EXPECT_TRUE(dir_raton_is_empty()) << int{mode};
  }
  // Mode 1 comes last because it fills the table, which the checks for the other modes need empty.
  PunteroRaton = 1;
  Carga_Puntero();
  EXPECT_EQ(dir_raton[10], 0xF810);
  EXPECT_EQ(dir_raton[26], 0x0244);
  for (int i = 32; i < 64; ++i) EXPECT_EQ(dir_raton[i], 0) << i;
}

TEST_F(Mouse, DriverPointerModeShowsNoShapeOfItsOwn) {
  headless::attach_mouse();
  PunteroRaton = 0;
  inicializa_raton_grafico(0, 0, 618, 460);
  EXPECT_EQ(PunteroRaton, 0);
  EXPECT_EQ(P_Raton1, nullptr);
  EXPECT_TRUE(dir_raton_is_empty());
  EXPECT_FALSE(mouse_driver_cursor().visible);
}

TEST_F(Mouse, ReleaseFreesTheBuffersOnlyInTheAnimatedMode) {
  PunteroRaton = 'd';
  ASSERT_EQ(Carga_Puntero_Animado(), 0);
  // The release goes by the current mode, not by the pointers: with the mode changed while buffers
  // are held, it frees nothing until 'd' is back.
  PunteroRaton = 1;
  Libera_Raton_Animado();
  EXPECT_NE(P_Raton1, nullptr);
  PunteroRaton = 'd';
  Libera_Raton_Animado();
  for (unsigned char* buffer : {P_Raton1, P_Raton2, P_Raton3, P_Raton4, Pantalla})
    EXPECT_EQ(buffer, nullptr);
  Libera_Raton_Animado();  // a second release finds nothing
}

TEST_F(Mouse, AnclarRatonWaitsUntilBothButtonsAreUp) {
  ASSERT_TRUE(headless::load_script(
      "press left\npress right\npause 20\nrelease left\npause 30\nrelease right\n"));
  PunteroRaton = 'd';
  inicializa_raton_grafico(0, 0, 618, 460);
  int buttons = 0, x = 0, y = 0;
  mouse_query(&buttons, &x, &y);
  ASSERT_NE(buttons, 0);
  // Letting go of the left button after 20 ms must not end the wait; the right one follows 30 ms
  // later, hence at least 50 ms and no steps left.
  Anclar_Raton();
  EXPECT_EQ(headless::steps_left(), 0u);
  EXPECT_GE(headless::clock_ms(), 50u) << "returned while a button was still down";
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(buttons, 0);
}

}  // namespace
