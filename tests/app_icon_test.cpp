// The program's icon: one picture at every size of the icon theme and as the window's icon,
// the grey around the disc clear and the disc itself, its grey shine included, opaque.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/window_icon.h"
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

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Windows programs show the theme's pictures: the icon file's directory names each size and
// points at exactly that size's PNG file, one after the other.
TEST(DesktopIcon, TheWindowsIconFileHoldsTheThemesPicturesAtTheirSizes) {
  const std::string folder = std::string(KOLMI_BINARY_DIR) + "/desktop_icons/";
  const std::vector<uint8_t> icon = file_bytes(folder + "kolmi.ico");
  const auto u16 = [&](std::size_t at) { return icon.at(at) | icon.at(at + 1) << 8; };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16;
  };
  ASSERT_GE(icon.size(), 6u);
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1) << "an icon, not a cursor";
  ASSERT_EQ(u16(4), 3);
  constexpr int SIDES[] = {48, 128, 256};
  std::size_t next = 6 + 3 * 16;
  for (std::size_t i = 0; i < 3; ++i) {
    const int side = SIDES[i];
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(icon.at(entry), side % 256) << side << ": width";
    EXPECT_EQ(icon.at(entry + 1), side % 256) << side << ": height";
    EXPECT_EQ(u16(entry + 4), 1) << side << ": planes";
    EXPECT_EQ(u16(entry + 6), 32) << side << ": bits a pixel";
    const std::size_t size = u32(entry + 8), offset = u32(entry + 12);
    EXPECT_EQ(offset, next) << side;
    ASSERT_LE(offset + size, icon.size()) << side;
    EXPECT_EQ(std::vector<uint8_t>(icon.begin() + static_cast<std::ptrdiff_t>(offset),
                                   icon.begin() + static_cast<std::ptrdiff_t>(offset + size)),
              file_bytes(folder + "kolmi-" + std::to_string(side) + ".png"))
        << side << ": the theme's picture";
    next = offset + size;
  }
  EXPECT_EQ(next, icon.size());
}

}  // namespace
