// The drawing primitives and their clipping.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/graphics_mode.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// Every test begins on a cleared screen in graphics mode. The assertion in SetUp is fatal, so a
// mode that cannot be entered keeps the test body from running and failing on each pixel.
class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    ASSERT_EQ(enter_graphics_mode(), grOk);
  }

  // Scans the whole screen rather than the area drawn, so a stray pixel anywhere changes the set.
  // A colour must therefore be used for one purpose in a test, and colour 0 would return the
  // background.
  static pixel_set pixels_of(unsigned color) {
    pixel_set found;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x)
        if (getpixel(x, y) == color) found.insert({x, y});
    return found;
  }
};

TEST_F(Primitives, BarFillsItsInclusiveRectangleWithoutOutline) {
  // The pen differs from the fill so that an outline, if one were drawn, would show up as colour
  // 9.
  setcolor(9);
  setfillstyle(SOLID_FILL, 7);
  bar(10, 20, 14, 22);
  // Both ends count: columns 10 to 14 are five and rows 20 to 22 are three.
  EXPECT_EQ(pixels_of(7).size(), 5u * 3u);
  EXPECT_TRUE(pixels_of(9).empty());
  EXPECT_EQ(getpixel(10, 20), 7u);
  EXPECT_EQ(getpixel(14, 22), 7u);
  EXPECT_EQ(getpixel(15, 22), 0u);
  EXPECT_EQ(getpixel(14, 23), 0u);
}

TEST_F(Primitives, BarWithTheEmptyPatternPaintsTheBackground) {
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 9, 9);
  setfillstyle(EMPTY_FILL, 7);
  bar(2, 2, 4, 4);
  EXPECT_EQ(getpixel(3, 3), 0u);
  EXPECT_EQ(getpixel(5, 5), 7u);
  // The empty bar takes 3 by 3 pixels out of the 10 by 10 square, which shows that it paints over
  // what was there instead of leaving it.
  EXPECT_EQ(pixels_of(7).size(), 100u - 9u);
}

TEST_F(Primitives, RectangleIsTheInclusiveOutlineInThePenColour) {
  setcolor(12);
  rectangle(100, 50, 103, 52);
  // A box of 4 by 3 pixels has 12, less the two inside at (101, 51) and (102, 51), which leaves
  // these ten.
  const pixel_set expected = {{100, 50}, {101, 50}, {102, 50}, {103, 50}, {100, 51},
                              {103, 51}, {100, 52}, {101, 52}, {102, 52}, {103, 52}};
  EXPECT_EQ(pixels_of(12), expected);
}

TEST_F(Primitives, ShapesOverTheEdgesAreClipped) {
  setcolor(3);
  setfillstyle(SOLID_FILL, 3);
  bar(-20, -20, 700, 2);
  // Of the rows -20 to 2 only 0, 1 and 2 are on the screen, each at its full width of 640.
  EXPECT_EQ(pixels_of(3).size(), 640u * 3u);
  rectangle(630, 470, 660, 490);
  line(-1000, 479, 1000, 479);
  circle(639, 479, 40);
  EXPECT_EQ(getpixel(639, 479), 3u);
  putpixel(640, 0, 5);
  putpixel(0, -1, 5);
  // The whole screen is searched because an unclipped x of 640 could come out as column 0 of the
  // next row in a linear frame.
  EXPECT_TRUE(pixels_of(5).empty());
  EXPECT_EQ(getpixel(-1, -1), 0u);
}

TEST_F(Primitives, LineCoversTheSamePixelsFromEitherEnd) {
  // One line for each kind of slope: shallow, steep, vertical, horizontal and exactly diagonal.
  // Some run right to left or upwards as given.
  const int ends[][4] = {{0, 0, 17, 5}, {3, 40, 9, 2}, {50, 50, 50, 60}, {20, 9, 1, 9}, {7, 7, 27, 27}};
  for (const auto& e : ends) {
    headless::reset();
    enter_graphics_mode();
    setcolor(1);
    line(e[0], e[1], e[2], e[3]);
    const pixel_set forward = pixels_of(1);
    // The pen colour is not set again, so the second line relies on cleardevice leaving it as it
    // was.
    cleardevice();
    line(e[2], e[3], e[0], e[1]);
    EXPECT_EQ(pixels_of(1), forward) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
    EXPECT_TRUE(forward.count({e[0], e[1]}) && forward.count({e[2], e[3]}));
    const int dx = std::abs(e[2] - e[0]), dy = std::abs(e[3] - e[1]);
    // One pixel for each step along the longer axis, with both ends: (0, 0) to (17, 5) takes 18.
    EXPECT_EQ(forward.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
  }
}

// The seven-vertex bevel of a raised button: the top and left strip with its diagonal ends.
TEST_F(Primitives, FillpolyFillsTheBevelAndOutlinesItInThePenColour) {
  const int left = 100, top = 100, right = 140, bottom = 120, width = 3;
  // The points are (100, 100), (140, 100), (137, 103), (103, 103), (103, 117), (100, 120) and the
  // first again, so the caller closes the outline and the count of seven includes the repeat.
  const int bevel[] = {left, top, right, top, right - width, top + width, left + width, top + width,
                       left + width, bottom - width, left, bottom, left, top};
  setcolor(20);
  setfillstyle(SOLID_FILL, 21);
  fillpoly(7, bevel);
  // Every pixel of the strip is painted, in the outline or the fill colour.
  for (int y = top; y <= top + width; ++y)
    for (int x = left + (y - top); x <= right - (y - top); ++x) EXPECT_NE(getpixel(x, y), 0u) << x << "," << y;
  // The left strip shortens by one pixel at each end per column: at x = 102 it runs from y = 102
  // to 118.
  for (int x = left; x <= left + width; ++x)
    for (int y = top + (x - left); y <= bottom - (x - left); ++y) EXPECT_NE(getpixel(x, y), 0u) << x << "," << y;
  // The interior of a wide enough strip is fill, its edges outline, and nothing leaks out.
  EXPECT_EQ(getpixel(left + 10, top + 1), 21u);
  EXPECT_EQ(getpixel(left + 10, top), 20u);
  EXPECT_EQ(getpixel(left + 10, top + width), 20u);
  EXPECT_EQ(getpixel(left + width + 1, top + width + 1), 0u);
  // The slanted ends must not be squared off: in row 101 the strip stops at x = 139, and in column
  // 101 at y = 119.
  EXPECT_EQ(getpixel(right, top + 1), 0u);
  EXPECT_EQ(getpixel(left + 1, bottom), 0u);
}

TEST_F(Primitives, CircleIsSymmetricAndItsRadiiTileWithoutGaps) {
  const int cx = 300, cy = 200;
  for (int r = 1; r <= 30; ++r) {
    cleardevice();
    setcolor(1);
    circle(cx, cy, r);
    const pixel_set ring = pixels_of(1);
    for (const auto& [x, y] : ring) {
      const int dx = x - cx, dy = y - cy;
      // Mirrors across both axes and both diagonals. As each pixel of the ring is tested, these
      // together prove all eight octants alike.
      for (const auto& [mx, my] : {std::pair{-dx, dy}, {dx, -dy}, {dy, dx}, {-dy, -dx}})
        EXPECT_TRUE(ring.count({cx + mx, cy + my})) << "r " << r << " at " << dx << "," << dy;
    }
    EXPECT_TRUE(ring.count({cx + r, cy}) && ring.count({cx, cy - r}));
    // The ring is a single pixel thick on the axis; for r = 1 the inner neighbour is the centre,
    // which has to stay empty.
    EXPECT_FALSE(ring.count({cx + r + 1, cy}) || ring.count({cx + r - 1, cy}));
  }
  // The rings of radii 1..30 around a disc of radius 0 paint every pixel inside radius 30 once.
  cleardevice();
  for (int r = 0; r <= 30; ++r) {
    // Neighbouring rings alternate between two colours, neither of them 0, so a gap between rings
    // still reads as background.
    setcolor(r % 2 == 0 ? 2 : 3);
    circle(cx, cy, r);
  }
  // The corner (21, 21) is about 29.7 from the centre, so this square fits just inside the largest
  // ring.
  for (int dy = -21; dy <= 21; ++dy)
    for (int dx = -21; dx <= 21; ++dx) EXPECT_NE(getpixel(cx + dx, cy + dy), 0u) << dx << "," << dy;
}

TEST_F(Primitives, ArcsRunCounterClockwiseAndWrapThroughZero) {
  const int cx = 320, cy = 240, r = 20;
  setcolor(4);
  arc(cx, cy, 60, 240, r);  // upper left half
  EXPECT_EQ(getpixel(cx, cy - r), 4u);   // 90 degrees
  EXPECT_EQ(getpixel(cx - r, cy), 4u);   // 180
  EXPECT_EQ(getpixel(cx + r, cy), 0u);   // 0
  EXPECT_EQ(getpixel(cx, cy + r), 0u);   // 270
  setcolor(5);
  // The two arcs share their end angles, so this one may repaint end pixels of the first; the
  // checks on single pixels keep away from 60 and 240 degrees.
  arc(cx, cy, 240, 60, r);  // the rest, through 0
  EXPECT_EQ(getpixel(cx + r, cy), 5u);
  EXPECT_EQ(getpixel(cx, cy + r), 5u);
  EXPECT_EQ(getpixel(cx, cy - r), 4u);
  // The two halves make the whole circle.
  const pixel_set both = [&] {
    pixel_set s = pixels_of(4);
    // A pixel has one colour, so the two sets cannot overlap and the merge loses nothing. Equality
    // with the circle then means that arcs choose the same pixels as circle does.
    s.merge(pixels_of(5));
    return s;
  }();
  cleardevice();
  setcolor(6);
  circle(cx, cy, r);
  EXPECT_EQ(pixels_of(6), both);
}

TEST_F(Primitives, FullPiesliceIsAFilledDiscWithItsOutline) {
  const int cx = 200, cy = 150, r = 12;
  setcolor(8);
  setfillstyle(SOLID_FILL, 9);
  pieslice(cx, cy, 0, 360, r);
  EXPECT_EQ(getpixel(cx, cy), 9u);
  // The fill reaches right up to the outline: radius 11 is fill, 12 is outline and 13 is
  // background.
  EXPECT_EQ(getpixel(cx + r - 1, cy), 9u);
  EXPECT_EQ(getpixel(cx + r, cy), 8u);
  EXPECT_EQ(getpixel(cx, cy - r), 8u);
  EXPECT_EQ(getpixel(cx + r + 1, cy), 0u);
  // No radii are drawn for a whole turn.
  EXPECT_EQ(getpixel(cx + 5, cy), 9u);
}

TEST_F(Primitives, StylesReadBackAsSetAndAnUnknownFillPatternIsRefused) {
  fillsettingstype fill{};
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, SOLID_FILL);  // as initgraph leaves it: solid in the highest colour
  EXPECT_EQ(fill.color, 255);
  EXPECT_EQ(getcolor(), 255);
  setfillstyle(EMPTY_FILL, 253);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  getfillsettings(&fill);
  linesettingstype line_style{};
  getlinesettings(&line_style);
  EXPECT_EQ(fill.pattern, EMPTY_FILL);
  EXPECT_EQ(fill.color, 253);
  EXPECT_EQ(line_style.linestyle, SOLID_LINE);
  // The pattern reads back as given even though the line style is solid.
  EXPECT_EQ(line_style.upattern, 1u);
  EXPECT_EQ(line_style.thickness, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 7);
  setfillstyle(5, 9);
  EXPECT_EQ(graphresult(), grError);
  // A bar of one pixel shows which style is in force: colour 7 means that the refused call changed
  // neither the pattern nor the colour.
  bar(0, 0, 0, 0);
  EXPECT_EQ(getpixel(0, 0), 7u);
}

}  // namespace
