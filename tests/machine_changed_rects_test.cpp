// What a present sends: the rectangles the drawing calls changed, the driver's cursor where it
// was and is, the whole screen after a DAC change; and a window kept from those rectangles alone
// shows exactly the screen through the DAC, at every scale.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "machine/backend.h"
#include "backends/frame_scaling.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/screen.h"
#include "tests/support/graphics_mode.h"
#include "tests/support/random_drawing.h"

// Found by the test framework's comparisons of rectangle lists.
bool operator==(const pixel_rect& a, const pixel_rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const pixel_rect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

namespace {

std::vector<changed_area> presented_areas;
void record_and_present(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  presented_areas.push_back(changed);
  headless::back_end().present(pixels, dac, changed);
}

class ChangedRects : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    recording = headless::back_end();
    recording.present = record_and_present;
    use_backend(recording);
    headless::attach_mouse();
    enter_graphics_mode();
    mouse_reset();
    present_before_refresh();
    presented_areas.clear();
  }
  void TearDown() override { headless::reset(); }

  // The rectangles the next present sends.
  static std::vector<pixel_rect> sent() {
    presented_areas.clear();
    present_before_refresh();
    if (presented_areas.empty()) return {};
    const changed_area& area = presented_areas.back();
    return {area.rects, area.rects + area.count};
  }
  backend recording{};
};

// The smallest rectangle holding every pixel that differs between two screens.
pixel_rect bounds_of_difference(const std::vector<uint8_t>& before) {
  pixel_rect bounds{0, 0, 0, 0};
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x)
      if (before[y * SCREEN_WIDTH + x] != getpixel(x, y)) bounds = united(bounds, {x, y, 1, 1});
  return bounds;
}

// Each call, drawn in colour 9 on a black screen, reports exactly the rectangle of the pixels it
// changed: no pixel left out, none to spare, clipped at the screen's edges.
TEST_F(ChangedRects, EachDrawingCallSendsTheRectangleOfWhatItChanged) {
  std::vector<uint8_t> image(imagesize(0, 0, 29, 9), 9);
  image[0] = 29;
  image[1] = 0;
  image[2] = 9;
  image[3] = 0;
  const int polygon[] = {100, 100, 140, 90, 150, 130, 120, 160, 105, 140, 90, 120, 95, 105};
  struct call_case {
    const char* what;
    std::function<void()> draw;
  };
  const call_case cases[] = {
      {"a pixel", [] { putpixel(10, 20, 9); }},
      {"a steep line", [] { line(50, 300, 60, 200); }},
      {"a level line over the left edge", [] { line(-20, 7, 30, 7); }},
      {"a rectangle: four lines, one rectangle", [] { rectangle(200, 100, 300, 150); }},
      {"a bar over the bottom-right corner", [] { bar(600, 450, 700, 500); }},
      {"a polygon", [&] { fillpoly(7, polygon); }},
      {"a circle over the top edge", [] { circle(320, 5, 20); }},
      {"an arc", [] { arc(400, 300, 30, 120, 25); }},
      {"a pie slice", [] { pieslice(500, 200, 200, 300, 30); }},
      {"a horizontal text", [] { outtextxy(30, 400, "Programa de prueba"); }},
      {"a vertical text",
       [] {
         settextstyle(SMALL_FONT, VERT_DIR, 5);
         outtextxy(600, 100, "Vertical");
       }},
      {"an image hanging over the left edge", [&] { putimage(-10, 240, image.data(), COPY_PUT); }},
  };
  for (const call_case& c : cases) {
    cleardevice();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(9);
    setfillstyle(SOLID_FILL, 9);
    present_before_refresh();
    const std::vector<uint8_t> before(&video_memory().pixels[0][0],
                                      &video_memory().pixels[0][0] + SCREEN_WIDTH * SCREEN_HEIGHT);
    c.draw();
    const pixel_rect changed = bounds_of_difference(before);
    EXPECT_EQ(sent(), std::vector<pixel_rect>{changed}) << c.what;
  }
}

TEST_F(ChangedRects, FarApartChangesStayApartAndNearOnesBecomeOne) {
  putpixel(10, 10, 1);
  putpixel(600, 400, 1);
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{10, 10, 1, 1}, {600, 400, 1, 1}}));
  for (int row = 0; row < 11; ++row) line(100, 200 + row, 180, 200 + row);  // one cell's rows
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{100, 200, 81, 11}}));
  EXPECT_TRUE(sent().empty()) << "nothing changed, nothing presented";
}

TEST_F(ChangedRects, ManyScatteredChangesAreMergedIntoAFewThatHoldThemAll) {
  std::vector<pixel_rect> drawn;
  for (int i = 0; i < 40; ++i) {
    const int x = (i * 97) % 620, y = (i * 53) % 460;
    bar(x, y, x + 3, y + 3);
    drawn.push_back({x, y, 4, 4});
  }
  const std::vector<pixel_rect> rects = sent();
  ASSERT_LE(rects.size(), std::size_t{MAX_CHANGED_RECTS});
  for (const pixel_rect& d : drawn) {
    bool held = false;
    for (const pixel_rect& r : rects) held = held || united(r, d) == r;
    EXPECT_TRUE(held) << d << " is in no rectangle sent";
  }
}

TEST_F(ChangedRects, APaletteChangeSendsTheWholeScreen) {
  putpixel(10, 10, 1);
  vga_dac_write_index(3);
  vga_dac_write(40);
  EXPECT_EQ(sent(), std::vector<pixel_rect>{WHOLE_SCREEN});
  const uint8_t grey[] = {30, 30, 30};
  video_bios_set_dac_block(5, 1, grey);
  EXPECT_EQ(sent(), std::vector<pixel_rect>{WHOLE_SCREEN});
}

// The driver's cursor is not in video memory: a move sends its old and its new box, a hide the
// box it leaves.
TEST_F(ChangedRects, TheDriversCursorSendsWhereItWasAndWhereItIs) {
  mouse_device_motion(100, 100);
  mouse_show_cursor();
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{100, 100, 16, 16}}));
  mouse_device_motion(400, 300);
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{100, 100, 16, 16}, {400, 300, 16, 16}}));
  mouse_device_motion(632, 476);  // clipped at the corner
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{400, 300, 16, 16}, {632, 476, 8, 4}}));
  mouse_hide_cursor();
  EXPECT_EQ(sent(), (std::vector<pixel_rect>{{632, 476, 8, 4}}));
}

// The picture test: random sequences of everything that draws, fades and moves the cursor; at
// every present the window kept from the rectangles sent equals a redraw of the whole screen.
int window_scale = 1;
int presents_compared = 0;
int presents_differing = 0;
void present_and_compare(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  headless::back_end().present(pixels, dac, changed);
  ++presents_compared;
  if (headless::kept_window() != test_support::full_redraw(window_scale)) ++presents_differing;
}

TEST(KeptWindow, ShowsExactlyTheScreenThroughTheDacAfterAnySequenceAtEveryScale) {
  for (const int scale : {1, 2, 3}) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      headless::reset();
      backend comparing = headless::back_end();
      comparing.present = present_and_compare;
      use_backend(comparing);
      headless::attach_mouse();
      headless::keep_window(scale);
      window_scale = scale;
      presents_compared = presents_differing = 0;
      enter_graphics_mode();
      mouse_reset();
      std::mt19937 random(seed);
      for (int step = 0; step < 300; ++step) test_support::random_drawing_step(random);
      present_before_refresh();
      EXPECT_EQ(presents_differing, 0)
          << "scale " << scale << ", seed " << seed << ": of " << presents_compared << " presents";
      EXPECT_GT(presents_compared, 20) << "too few presents to compare";
    }
  }
  headless::reset();
}

TEST(PicturePlacement, TheLargestIntegerScaleCentredOrTheWholePictureScaledDown) {
  struct placement_case {
    int window_width, window_height;
    picture_placement expected;
  };
  const placement_case cases[] = {
      {640, 480, {0, 0, 640, 480}},         {1280, 960, {0, 0, 1280, 960}},
      {1400, 1000, {60, 20, 1280, 960}},    {2560, 1920, {0, 0, 2560, 1920}},
      {3840, 2160, {640, 120, 2560, 1920}}, {500, 400, {0, 12, 500, 375}},
      {640, 300, {120, 0, 400, 300}},       {1279, 959, {319, 239, 640, 480}},
  };
  for (const placement_case& c : cases) {
    const picture_placement p = place_picture(c.window_width, c.window_height);
    EXPECT_TRUE(p.x == c.expected.x && p.y == c.expected.y && p.width == c.expected.width &&
                p.height == c.expected.height)
        << c.window_width << " x " << c.window_height << ": " << p.x << ", " << p.y << ", "
        << p.width << " x " << p.height;
  }
}

}  // namespace
