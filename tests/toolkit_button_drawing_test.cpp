// Raised and pressed drawing of rectangular and round buttons, and the size of saved areas.
#include <gtest/gtest.h>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

constexpr unsigned char FACE = 10, LIGHT = 20, SHADOW = 30, BACKGROUND = 7, MARK = 77;

// A 61 x 41 button with a three-pixel bevel, away from the screen edges.
Make_Boton rectangle_button(unsigned char orientation, unsigned char bevel = 3) {
  return {100, 100, 140, 160, FACE, LIGHT, SHADOW, bevel, orientation, 0, 0};
}

// Light and shadow of the four sides of a rectangular button.
struct side_colors {
  int top, left, bottom, right;
};

std::vector<region> sides(const Make_Boton& b, side_colors c, int face) {
  const int L = b.Left, T = b.Up, R = b.Right, B = b.Down, a = b.Ab;
  const int o = a >= 2 ? 1 : 0;
  return {
      {"top bevel", L + a + 1, T + o, R - a - 1, T + a, c.top},
      {"left bevel", L + o, T + a + 1, L + a, B - a - 1, c.left},
      {"bottom bevel", L + a + 1, B - a, R - a - 1, B - o, c.bottom},
      {"right bevel", R - a, T + a + 1, R - o, B - a - 1, c.right},
      // the face, but for its top-left pixel, which carries a marker in some tests
      {"face", L + a + 2, T + a + 2, R - a - 1, B - a - 1, face},
  };
}

std::vector<region> outline(const Make_Boton& b, int color) {
  return {{"outline top", b.Left, b.Up, b.Right, b.Up, color},
          {"outline bottom", b.Left, b.Down, b.Right, b.Down, color},
          {"outline left", b.Left, b.Up, b.Left, b.Down, color},
          {"outline right", b.Right, b.Up, b.Right, b.Down, color}};
}

void expect_regions(const std::vector<region>& regions) {
  for (const region& r : regions) EXPECT_TRUE(region_holds(r));
}

class ButtonDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    start_screen();
    fill_screen(BACKGROUND);
  }
};

TEST_F(ButtonDrawing, RaisedRectangleLightsTheTopLeftUnlessMirrored) {
  struct orientation_case {
    unsigned char Pb;
    side_colors expected;
  };
  const orientation_case cases[] = {
      {0, {LIGHT, LIGHT, SHADOW, SHADOW}},
      {1, {LIGHT, LIGHT, SHADOW, SHADOW}},
      {7, {LIGHT, LIGHT, SHADOW, SHADOW}},
      {2, {LIGHT, SHADOW, SHADOW, LIGHT}},  // mirrored: light on the top and the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Pb " << int{c.Pb});
    fill_screen(BACKGROUND);
    const Make_Boton b = rectangle_button(c.Pb);
    Imprime_Boton(1, b);
    expect_regions(sides(b, c.expected, FACE));
    expect_regions(outline(b, NEGRO));
    // Nothing outside the button's rectangle is touched.
    EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND),
              SCREEN_WIDTH * SCREEN_HEIGHT - 61 * 41);
  }
}

TEST_F(ButtonDrawing, OnlyBevelsOfTwoPixelsOrMoreGetTheBlackOutline) {
  const Make_Boton thin = rectangle_button(1, 1);
  Imprime_Boton(1, thin);
  expect_regions(sides(thin, {LIGHT, LIGHT, SHADOW, SHADOW}, FACE));
  EXPECT_EQ(count_color(thin.Left, thin.Up, thin.Right, thin.Down, NEGRO), 0);
  EXPECT_EQ(getpixel(130, 100), LIGHT);  // the outer line is the bevel itself
  EXPECT_EQ(getpixel(130, 140), SHADOW);

  fill_screen(BACKGROUND);
  const Make_Boton two = rectangle_button(1, 2);
  Imprime_Boton(1, two);
  expect_regions(outline(two, NEGRO));
  expect_regions(sides(two, {LIGHT, LIGHT, SHADOW, SHADOW}, FACE));
}

TEST_F(ButtonDrawing, RedrawWithoutFaceRenewsTheFrameAndKeepsWhatTheFaceShows) {
  const Make_Boton b = rectangle_button(1);
  Imprime_Boton(1, b);
  putpixel(104, 104, MARK);  // a caption on the face
  putpixel(156, 136, MARK);
  setfillstyle(SOLID_FILL, 99);
  bar(100, 100, 160, 103);  // something painted over the top bevel
  Imprime_Boton(0, b);
  EXPECT_EQ(getpixel(104, 104), MARK);
  EXPECT_EQ(getpixel(156, 136), MARK);
  EXPECT_EQ(getpixel(130, 120), FACE);
  EXPECT_EQ(count_color(100, 100, 160, 140, 99), 0);
  expect_regions(outline(b, NEGRO));
}

// A round button: centre (300, 200), radius 30, four rings.
Make_Boton round_button(unsigned char orientation) {
  return {200, 300, -1, 30, FACE, LIGHT, SHADOW, 4, orientation, 0, 0};
}

TEST_F(ButtonDrawing, RoundButtonSplitsItsRingsBetweenLightAndShadow) {
  struct ring_case {
    unsigned char Pb;
    int top, left, bottom, right;  // colour of the second ring at each quarter
  };
  const ring_case cases[] = {
      {0, LIGHT, LIGHT, SHADOW, SHADOW},  // light from 60 to 240 degrees
      {1, SHADOW, LIGHT, LIGHT, SHADOW},  // light from 120 to 300 degrees
      {2, SHADOW, LIGHT, LIGHT, SHADOW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Pb " << int{c.Pb});
    fill_screen(BACKGROUND);
    Imprime_Boton(1, round_button(c.Pb));
    EXPECT_EQ(getpixel(300, 200 - 29), c.top);
    EXPECT_EQ(getpixel(300 - 29, 200), c.left);
    EXPECT_EQ(getpixel(300, 200 + 29), c.bottom);
    EXPECT_EQ(getpixel(300 + 29, 200), c.right);
    // The outline lies on the circumference; the disc fills the inside of the rings.
    for (auto [x, y] : {std::pair{330, 200}, {270, 200}, {300, 170}, {300, 230}})
      EXPECT_EQ(getpixel(x, y), NEGRO) << x << ", " << y;
    EXPECT_TRUE(region_holds({"disc", 290, 190, 310, 210, FACE}));
    EXPECT_EQ(getpixel(300 + 25, 200), FACE);
    // Nothing outside the circle's square is touched.
    EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND) -
                  count_color(270, 170, 330, 230, BACKGROUND),
              SCREEN_WIDTH * SCREEN_HEIGHT - 61 * 61);
  }
}

// Only Pb 2 mirrors a rectangle; a circle turns for any Pb but 0, so 1 and 2 draw alike.
TEST_F(ButtonDrawing, OrientationsThatDrawTheSameButton) {
  struct same_case {
    const char* what;
    Make_Boton one, other;
  };
  const same_case cases[] = {
      {"rectangle, Pb 0 and 1", rectangle_button(0), rectangle_button(1)},
      {"circle, Pb 1 and 2", round_button(1), round_button(2)},
  };
  for (const same_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_screen(BACKGROUND);
    Imprime_Boton(1, c.one);
    const screen_copy one = copy_screen();
    fill_screen(BACKGROUND);
    Imprime_Boton(1, c.other);
    EXPECT_EQ(compare_screens(one, copy_screen()).count, 0);
  }
}

TEST_F(ButtonDrawing, RoundButtonWithoutFaceKeepsTheDisc) {
  const Make_Boton b = round_button(0);
  Imprime_Boton(1, b);
  putpixel(300, 200, MARK);
  Imprime_Boton(0, b);
  EXPECT_EQ(getpixel(300, 200), MARK);
}

// The face carries a marker in its top-left pixel, so its movement can be seen.
class ButtonPress : public ButtonDrawing {
 protected:
  void draw_with_marked_face(const Make_Boton& b) {
    Imprime_Boton(1, b);
    putpixel(b.Left + b.Ab + 1, b.Up + b.Ab + 1, MARK);
  }
};

TEST_F(ButtonPress, FaceMovingPressSinksTheFaceTowardsTheShadow) {
  struct press_case {
    unsigned char Pb;
    int marker_x, marker_y;  // where the face's top-left pixel goes
  };
  // a = 3: the face moves a - 1 = 2 down, and 2 right or, mirrored, 3 left.
  const press_case cases[] = {{1, 100 + 6, 100 + 6}, {2, 100 + 1, 100 + 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Pb " << int{c.Pb});
    fill_screen(BACKGROUND);
    const Make_Boton b = rectangle_button(c.Pb);
    draw_with_marked_face(b);
    const screen_copy raised = copy_screen();
    True_Push = 1;
    Push = 1;
    Imprime_Boton_i(b);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(getpixel(c.marker_x, c.marker_y), MARK);
    EXPECT_EQ(getpixel(130, 101), SHADOW);  // the lit bevel turns dark
    // The moved face is 49 pixels wide and 29 high and lies inside the button.
    const difference d = compare_screens(raised, copy_screen());
    EXPECT_GE(d.left, 100);
    EXPECT_LE(d.right, 160);
    EXPECT_GE(d.top, 100);
    EXPECT_LE(d.bottom, 140);

    Deprime_Image(b);
    EXPECT_EQ(arrow, nullptr);
    EXPECT_EQ(getpixel(104, 104), MARK);
    Push = 0;
    Imprime_Boton(0, b);
    EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0) << "the release leaves a trace";
  }
}

TEST_F(ButtonPress, ColourSwapPressSwapsTheBevelsAndSavesNothing) {
  const Make_Boton b = rectangle_button(1);
  draw_with_marked_face(b);
  const screen_copy raised = copy_screen();
  True_Push = 0;
  Push = 1;
  Imprime_Boton_i(b);
  EXPECT_EQ(arrow, nullptr);
  expect_regions(sides(b, {SHADOW, SHADOW, LIGHT, LIGHT}, FACE));
  EXPECT_EQ(getpixel(104, 104), MARK);
  expect_regions(outline(b, NEGRO));
  Deprime_Image(b);  // nothing saved: nothing to put back
  Imprime_Boton(0, b);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
}

TEST_F(ButtonPress, NoMemoryForTheFaceFallsBackToTheColourSwap) {
  const Make_Boton b = rectangle_button(2);
  draw_with_marked_face(b);
  True_Push = 1;
  Push = 1;
  memory_fail_after(0);
  Imprime_Boton_i(b);
  memory_fail_after(-1);
  EXPECT_EQ(Push, 0);
  EXPECT_EQ(arrow, nullptr);
  // Mirrored: the first bevel (top and right) takes the shadow, the second the light.
  expect_regions(sides(b, {SHADOW, LIGHT, LIGHT, SHADOW}, FACE));
  EXPECT_EQ(getpixel(104, 104), MARK);
}

TEST_F(ButtonPress, OnePixelBevelKeepsTheFaceInPlaceWhilePressed) {
  const Make_Boton b = rectangle_button(1, 1);
  draw_with_marked_face(b);
  const screen_copy raised = copy_screen();
  True_Push = 1;
  Push = 1;
  Imprime_Boton_i(b);
  const difference d = compare_screens(raised, copy_screen());
  // Only the first bevel changed: its top row and left column.
  EXPECT_EQ(count_color(100, 100, 160, 100, SHADOW), 61);
  EXPECT_EQ(count_color(100, 100, 100, 140, SHADOW), 41);
  EXPECT_EQ(getpixel(102, 102), MARK);
  EXPECT_LE(d.right, 160);
  EXPECT_LE(d.bottom, 140);
  for (int y = 102; y <= 138; ++y)
    for (int x = 102; x <= 158; ++x)
      ASSERT_EQ(getpixel(x, y), pixel_of(raised, x, y)) << x << ", " << y;
  Deprime_Image(b);
}

TEST_F(ButtonPress, RoundButtonPressRedrawsTheRingsAndSavesNothing) {
  const Make_Boton b = round_button(0);
  Imprime_Boton(1, b);
  putpixel(300, 200, MARK);
  const screen_copy raised = copy_screen();
  True_Push = 1;
  Push = 1;
  Imprime_Boton_i(b);
  EXPECT_EQ(arrow, nullptr);
  EXPECT_EQ(Push, 1);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
  Push = 0;
}

TEST(VelImagesize, CountsTheBytesOfAnAreaWhicheverCornerComesFirst) {
  struct size_case {
    int left, top, right, bottom;
    uint32_t bytes;
  };
  const size_case cases[] = {
      {0, 0, 22, 22, 533},      {22, 22, 0, 0, 533}, {0, 22, 22, 0, 533},
      {581, 36, 629, 84, 2405}, {5, 5, 5, 5, 5},     {0, 0, 639, 479, 307204},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vel_imagesize(c.left, c.top, c.right, c.bottom), c.bytes)
        << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom;
  EXPECT_EQ(Vel_imagesize(10, 20, 40, 30), imagesize(10, 20, 40, 30));
}

}  // namespace
