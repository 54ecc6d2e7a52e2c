// The mouse driver's requests and their defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "machine/sound.h"
#include "tests/support/graphics_mode.h"

namespace {

struct reading {
  int buttons, x, y;
};

reading query() {
  reading r{-1, -1, -1};
  mouse_query(&r.buttons, &r.x, &r.y);
  return r;
}

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    headless::stay_after_script(true);  // queries find the mouse as the test leaves it
  }
};

TEST_F(MouseDriver, AbsentMouseAnswersNoDriverAndNoButtons) {
  EXPECT_EQ(mouse_reset(), 0);
  mouse_device_buttons(true, true, false);
  mouse_show_cursor();
  EXPECT_EQ(query().buttons, 0);
  EXPECT_FALSE(mouse_driver_cursor().visible);
}

TEST_F(MouseDriver, ResetGivesTheDefaults) {
  headless::attach_mouse();
  mouse_set_x_range(10, 20);
  mouse_device_motion(15, 15);
  mouse_show_cursor();
  mouse_set_mickey_ratio(1, 1);
  EXPECT_EQ(mouse_reset(), 0xFF);
  const reading r = query();
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 240);
  EXPECT_FALSE(mouse_driver_cursor().visible);
  int h = 0, v = 0;
  mouse_driver_mickey_ratio(&h, &v);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(v, 16);
  mouse_device_motion(639, 479);
  EXPECT_EQ(query().x, 639);
  EXPECT_EQ(query().y, 479);
}

TEST_F(MouseDriver, PositionIsHeldInTheRanges) {
  headless::attach_mouse();
  mouse_reset();
  mouse_set_x_range(0, 618);
  mouse_set_y_range(460, 0);  // ends swapped
  const struct {
    int device_x, device_y, x, y;
  } cases[] = {{700, 479, 618, 460}, {-5, -5, 0, 0}, {618, 460, 618, 460}, {300, 200, 300, 200}};
  for (const auto& c : cases) {
    mouse_device_motion(c.device_x, c.device_y);
    const reading r = query();
    EXPECT_EQ(r.x, c.x) << c.device_x;
    EXPECT_EQ(r.y, c.y) << c.device_y;
  }
  mouse_set_position(1000, 100);  // the driver's own position, held in range too
  EXPECT_EQ(query().x, 618);
  mouse_set_x_range(0, 100);  // a narrower range pulls the position in
  EXPECT_EQ(query().x, 100);
}

TEST_F(MouseDriver, ButtonsAreBitsAndAQuitReleasesThem) {
  headless::attach_mouse();
  mouse_reset();
  const struct {
    bool left, right, middle;
    int bits;
  } cases[] = {{true, false, false, 1}, {false, true, false, 2}, {true, true, false, 3}, {false, false, true, 4}};
  for (const auto& c : cases) {
    mouse_device_buttons(c.left, c.right, c.middle);
    EXPECT_EQ(query().buttons, c.bits);
  }
  mouse_device_buttons(true, true, false);
  request_quit();
  EXPECT_EQ(query().buttons, 0);
}

// A tap whose press and release arrive between two queries, as one batch of desktop events, is
// seen as a press once, then as released.
TEST_F(MouseDriver, AClickShorterThanAQueryIsStillSeenOnce) {
  headless::attach_mouse();
  mouse_reset();
  mouse_device_buttons(true, false, false);
  mouse_device_buttons(false, false, false);
  EXPECT_EQ(query().buttons, MOUSE_LEFT_BUTTON);
  EXPECT_EQ(query().buttons, 0);

  mouse_device_buttons(false, true, false);  // held: reported as long as it is down
  EXPECT_EQ(query().buttons, MOUSE_RIGHT_BUTTON);
  EXPECT_EQ(query().buttons, MOUSE_RIGHT_BUTTON);
  mouse_device_buttons(false, false, false);
  EXPECT_EQ(query().buttons, 0);
}

// The pumps a test back end was asked for, with their time-outs.
std::vector<int> pump_timeouts_ms;
const backend& recording_backend() {
  static const backend recording{
      "recording", [] { return true; }, [] {}, [](const uint8_t*, const uint8_t*, const changed_area&) {},
      [](int timeout_ms) { pump_timeouts_ms.push_back(timeout_ms); }, [] {},
      [] { return uint64_t{0}; }, [](unsigned) {}, nullptr};
  return recording;
}

// The waits return at once while a button is down, so the editor queries without pause then: a
// query that has nothing new blocks on the desktop for a moment instead of spinning, and one
// with a change to tell, or with no button down, never blocks.
TEST_F(MouseDriver, AQueryWithAButtonHeldAndNothingNewWaitsForTheDesktop) {
  headless::attach_mouse();
  mouse_reset();
  use_backend(recording_backend());
  pump_timeouts_ms.clear();
  query();
  mouse_device_buttons(false, false, true);  // the middle button is never read
  query();
  query();
  EXPECT_EQ(pump_timeouts_ms, (std::vector<int>{0, 0}));

  mouse_device_buttons(true, false, false);
  pump_timeouts_ms.clear();
  EXPECT_EQ(query().buttons, MOUSE_LEFT_BUTTON);  // the press itself is told at once
  EXPECT_EQ(query().buttons, MOUSE_LEFT_BUTTON);
  mouse_device_buttons(false, true, false);
  EXPECT_EQ(query().buttons, MOUSE_RIGHT_BUTTON);
  EXPECT_EQ(query().buttons, MOUSE_RIGHT_BUTTON);
  ASSERT_EQ(pump_timeouts_ms.size(), 2u);
  EXPECT_GT(pump_timeouts_ms[0], 0);
  EXPECT_GT(pump_timeouts_ms[1], 0);
}

TEST_F(MouseDriver, ShowAndHideCountLikeTheDriver) {
  headless::attach_mouse();
  mouse_reset();
  EXPECT_FALSE(mouse_driver_cursor().visible);
  mouse_show_cursor();
  EXPECT_TRUE(mouse_driver_cursor().visible);
  mouse_show_cursor();  // the counter stops at 0
  mouse_hide_cursor();
  EXPECT_FALSE(mouse_driver_cursor().visible);
  mouse_hide_cursor();
  mouse_show_cursor();
  EXPECT_FALSE(mouse_driver_cursor().visible);
  mouse_show_cursor();
  EXPECT_TRUE(mouse_driver_cursor().visible);
}

// Every wait hides the cursor; a hide or a show that leaves it as it was shows nothing new, so a
// loop of waits (a button held) presents no frames.
TEST_F(MouseDriver, OnlyACursorThatAppearsOrGoesAwayIsPresented) {
  headless::attach_mouse();
  enter_graphics_mode();
  mouse_reset();
  const auto presents_after = [](void (*request)()) {
    delay(20);
    const unsigned before = headless::present_count();
    request();
    present_if_changed();
    return headless::present_count() - before;
  };
  EXPECT_EQ(presents_after(mouse_hide_cursor), 0u) << "hidden twice";
  EXPECT_EQ(presents_after(mouse_show_cursor), 0u) << "still hidden";
  EXPECT_EQ(presents_after(mouse_show_cursor), 1u) << "appears";
  EXPECT_EQ(presents_after(mouse_show_cursor), 0u) << "shown twice";
  EXPECT_EQ(presents_after(mouse_hide_cursor), 1u) << "goes away";
  EXPECT_EQ(presents_after(mouse_hide_cursor), 0u) << "hidden again";
}

TEST_F(MouseDriver, VisibleCursorIsDrawnOverTheShownFrameOnly) {
  headless::attach_mouse();
  enter_graphics_mode();
  mouse_reset();
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) {
    masks[i] = 0x0FFF;       // the four left columns are cleared...
    masks[16 + i] = 0x8000;  // ...and the first is then inverted to 255
  }
  mouse_set_graphics_cursor(1, 0, masks);
  mouse_device_motion(100, 50);
  putpixel(99, 50, 7);
  putpixel(100, 50, 7);
  putpixel(103, 50, 7);
  mouse_show_cursor();
  const uint8_t* shown = frame_as_shown();
  EXPECT_EQ(shown[50 * 640 + 99], 255);
  EXPECT_EQ(shown[50 * 640 + 100], 0);
  EXPECT_EQ(shown[50 * 640 + 103], 7);
  EXPECT_EQ(getpixel(99, 50), 7u);  // video memory itself is untouched
  mouse_device_motion(639, 479);   // a cursor over the corner is clipped
  shown = frame_as_shown();
  EXPECT_EQ(shown[479 * 640 + 638], 255);
}

}  // namespace
