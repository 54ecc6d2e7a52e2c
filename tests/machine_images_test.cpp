// getimage, putimage and imagesize.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/graphics_mode.h"

namespace {

// Saves screen areas with getimage, puts them back with putimage and checks the buffer's size and
// layout and the clipping at the screen's edges. The fixture fills the screen with (x * 7 + y *
// 13) % 256 and pattern() computes the same value, so both formulas have to change together.
// Neighbouring pixels differ, by 7 along a row and 13 down a column, which makes a shift by one
// pixel visible.
class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    enter_graphics_mode();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(x, y, (x * 7 + y * 13) % 256);
  }
  static unsigned pattern(int x, int y) { return static_cast<unsigned>((x * 7 + y * 13) % 256); }
};

TEST_F(Images, SizeIsWidthTimesHeightPlusTheHeader) {
  EXPECT_EQ(imagesize(0, 0, 0, 0), 5u);
  // Both corners belong to the area: 31 - 10 + 1 = 22 columns and 41 - 20 + 1 = 22 rows.
  EXPECT_EQ(imagesize(10, 20, 31, 41), 22u * 22u + 4u);
  EXPECT_EQ(imagesize(0, 0, 639, 479), 640u * 480u + 4u);
}

TEST_F(Images, HeaderHoldsWidthAndHeightLessOneAsLittleEndianWords) {
  // A width of 300 needs both bytes of its word: 299 is 256 + 43, stored as 43 and then 1.
  std::vector<uint8_t> buffer(imagesize(0, 0, 299, 1));
  getimage(0, 0, 299, 1, buffer.data());
  EXPECT_EQ(buffer[0], 299 & 0xFF);
  EXPECT_EQ(buffer[1], 299 >> 8);
  EXPECT_EQ(buffer[2], 1);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(buffer[4], pattern(0, 0));
  EXPECT_EQ(buffer[4 + 300], pattern(0, 1));
}

TEST_F(Images, RoundTripRestoresTheAreaAndMovesIt) {
  std::vector<uint8_t> saved(imagesize(100, 100, 121, 121));
  getimage(100, 100, 121, 121, saved.data());
  setfillstyle(SOLID_FILL, 1);
  // The bar is larger than the saved area, so colour 1 must remain just outside it after the
  // putimage.
  bar(90, 90, 130, 130);
  putimage(100, 100, saved.data(), COPY_PUT);
  for (int y = 100; y <= 121; ++y)
    for (int x = 100; x <= 121; ++x) ASSERT_EQ(getpixel(x, y), pattern(x, y)) << x << "," << y;
  EXPECT_EQ(getpixel(99, 100), 1u);
  EXPECT_EQ(getpixel(122, 121), 1u);
  putimage(300, 10, saved.data(), COPY_PUT);
  EXPECT_EQ(getpixel(300, 10), pattern(100, 100));
  EXPECT_EQ(getpixel(321, 31), pattern(121, 121));
}

// The pointer's 22 x 22 box at y 460 reaches row 481: the rows below the screen are neither
// read nor written, and nothing outside the exact-size buffer is touched (run under ASan).
TEST_F(Images, AreaHangingOverTheBottomEdgeStaysInsideBufferAndScreen) {
  const unsigned size = imagesize(618, 460, 639, 481);
  // make_unique zeroes the array, so a row that getimage skips still reads 0.
  auto saved = std::make_unique<uint8_t[]>(size);
  getimage(618, 460, 639, 481, saved.get());
  EXPECT_EQ(saved[4], pattern(618, 460));
  EXPECT_EQ(saved[4 + 19 * 22 + 21], pattern(639, 479));
  EXPECT_EQ(saved[4 + 20 * 22], 0u);  // row 480 is off the screen
  setfillstyle(SOLID_FILL, 2);
  bar(600, 440, 639, 479);
  putimage(618, 460, saved.get(), COPY_PUT);
  EXPECT_EQ(getpixel(639, 479), pattern(639, 479));
  EXPECT_EQ(getpixel(617, 479), 2u);
}

TEST_F(Images, AreasOverEveryEdgeAreClipped) {
  const int areas[][4] = {{-5, -5, 4, 4}, {630, -3, 649, 5}, {-8, 470, 3, 489}, {635, 475, 650, 490}};
  for (const auto& a : areas) {
    std::vector<uint8_t> saved(imagesize(a[0], a[1], a[2], a[3]));
    getimage(a[0], a[1], a[2], a[3], saved.data());
    setfillstyle(SOLID_FILL, 3);
    bar(a[0], a[1], a[2], a[3]);
    // For the area from (-5, -5), 10 pixels wide, screen pixel (0, 0) comes from byte 4 + 5 * 10 +
    // 5 = 59: clipping has to skip the hidden rows and columns in the buffer too.
    putimage(a[0], a[1], saved.data(), COPY_PUT);
    for (int y = std::max(a[1], 0); y <= std::min(a[3], 479); ++y)
      for (int x = std::max(a[0], 0); x <= std::min(a[2], 639); ++x)
        ASSERT_EQ(getpixel(x, y), pattern(x, y)) << x << "," << y;
  }
}

}  // namespace
