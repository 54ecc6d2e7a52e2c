// Helpers of the toolkit and layout tests: a fresh graphics screen, whole-screen copies and
// regions that must hold one colour.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/screen.h"
#include "tests/support/screen_capture.h"

namespace toolkit_test {

using screen_capture::pixel_of;
using screen_capture::screen_copy;

// The pointer buffers a mouse start allocated, whatever the pointer mode.
inline void release_pointer_buffers() {
  for (unsigned char** buffer : {&P_Raton1, &P_Raton2, &P_Raton3, &P_Raton4, &Pantalla}) {
    farfree(*buffer);
    *buffer = nullptr;
  }
}

// The animated pointer's four frames, which start-up fills from the icon file: frame k (1 to 4)
// painted in colour 10 k, with one transparent pixel at row 5, column 7.
constexpr int POINTER_TRANSPARENT_COLOUR = 253;
inline void fill_pointer_frames() {
  unsigned char* frames[] = {P_Raton1, P_Raton2, P_Raton3, P_Raton4};
  for (int k = 0; k < 4; ++k) {
    ASSERT_NE(frames[k], nullptr);
    std::memset(frames[k], 10 * (k + 1), 484);
    frames[k][5 * 20 + 7] = POINTER_TRANSPARENT_COLOUR;
  }
}

// The headless back end with graphics on and every toolkit global as at load.
inline void start_screen() {
  headless::reset();
  memory_fail_after(-1);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  True_Push = 0;
  Push = 0;
  farfree(arrow);
  arrow = nullptr;
  raton = 0;
  PunteroRaton = 0;
  x_raton = 50;
  y_raton = 50;
  std::memset(dir_raton, 0, sizeof dir_raton);
  release_pointer_buffers();
}

inline screen_copy copy_screen() {
  const auto& pixels = video_memory().pixels;
  return screen_copy(&pixels[0][0], &pixels[0][0] + SCREEN_WIDTH * SCREEN_HEIGHT);
}

inline void fill_screen(int color) {
  setfillstyle(SOLID_FILL, color);
  bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
}

// Where two screens differ, as the bounding box of the differing pixels; empty when equal.
struct difference {
  int count = 0;
  int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
};
inline difference compare_screens(const screen_copy& a, const screen_copy& b) {
  difference d;
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
      if (a[i] == b[i]) continue;
      ++d.count;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x);
      d.bottom = std::max(d.bottom, y);
    }
  return d;
}

// One rectangle (inclusive) of the screen that must hold one colour throughout.
struct region {
  const char* what;
  int left, top, right, bottom;
  int color;
};

inline ::testing::AssertionResult region_holds(const region& r) {
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (static_cast<int>(getpixel(x, y)) != r.color)
        return ::testing::AssertionFailure() << r.what << ": pixel (" << x << ", " << y << ") is "
                                             << getpixel(x, y) << ", not " << r.color;
  return ::testing::AssertionSuccess();
}

inline int count_color(int left, int top, int right, int bottom, int color) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += static_cast<int>(getpixel(x, y)) == color;
  return n;
}

// Every field of a descriptor, each named where it differs.
inline void expect_same_button(const Make_Boton& got, const Make_Boton& want,
                               const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(got.Up, want.Up);
  EXPECT_EQ(got.Left, want.Left);
  EXPECT_EQ(got.Down, want.Down);
  EXPECT_EQ(got.Right, want.Right);
  EXPECT_EQ(got.Cdf, want.Cdf);
  EXPECT_EQ(got.Cb1, want.Cb1);
  EXPECT_EQ(got.Cb2, want.Cb2);
  EXPECT_EQ(got.Ab, want.Ab);
  EXPECT_EQ(got.Pb, want.Pb);
  EXPECT_EQ(got.Isc, want.Isc);
  EXPECT_EQ(got.Sc, want.Sc);
}

}  // namespace toolkit_test
