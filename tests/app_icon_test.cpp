// The program's icon: one picture at every size of the icon theme and as the window's icon,
// the grey around the disc clear and the disc itself, its grey shine included, opaque.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfx/sdl/window_icon.h"
#include "tests/support/png_file.h"

namespace {

constexpr int ART_SIDE = 47;

struct rgba_picture {
  int side = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * side + x)]; }
};

// A square picture, or none.
rgba_picture read_rgba_png(const std::string& path) {
  test_support::argb_picture read = test_support::read_argb_png(path);
  if (read.width != read.height) return {};
  return {read.width, std::move(read.argb)};
}

TEST(DesktopIcon, EverySizeAndTheWindowsIconShowOnePicture) {
  const rgba_picture window{WINDOW_ICON_SIDE,
                            std::vector<uint32_t>(std::begin(window_icon_argb),
                                                  std::end(window_icon_argb))};
  for (const int side : {48, 128, 256}) {
    const std::string file = std::string(KOLMI_BINARY_DIR) + "/desktop_icons/kolmi-" +
                             std::to_string(side) + ".png";
    const rgba_picture icon = read_rgba_png(file);
    ASSERT_EQ(icon.side, side) << file;
    // Each pixel of the art is a square block, the picture centred on the square.
    const int factor = side / ART_SIDE, margin = (side - ART_SIDE * factor) / 2;
    for (int y = 0; y < ART_SIDE; ++y)
      for (int x = 0; x < ART_SIDE; ++x)
        ASSERT_EQ(icon.at(margin + x * factor + factor / 2, margin + y * factor + factor / 2),
                  window.at(x, y))
            << side << " at art pixel " << x << "," << y;
    EXPECT_EQ(icon.at(0, 0) >> 24, 0u) << side << ": the corner is clear";
    EXPECT_EQ(icon.at(side - 1, side - 1) >> 24, 0u) << side;
    EXPECT_EQ(icon.at(side / 2, side / 2) >> 24, 0xFFu) << side << ": the disc is opaque";
  }
}

TEST(DesktopIcon, OnlyTheGreyThatReachesTheEdgeIsClear) {
  constexpr uint32_t GREY = 0xFFC0C0C0u;
  int clear = 0, opaque_grey = 0;
  for (const uint32_t pixel : window_icon_argb) {
    clear += (pixel >> 24) == 0;
    opaque_grey += pixel == GREY;
  }
  EXPECT_GT(clear, 0);
  EXPECT_GT(opaque_grey, 0) << "the disc's grey shine must stay";
}

}  // namespace
