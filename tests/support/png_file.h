// PNG files read back as 8-bit RGB: the snapshots a script takes and the pictures the tools draw.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, row after row

  bool empty() const { return rgb.empty(); }
  std::array<int, 3> at(int x, int y) const;
};

// The picture in the file; empty, with a test failure added, when it cannot be read.
picture read_png(const std::string& path);

// A picture with its transparency: one 0xAARRGGBB word a pixel.
struct argb_picture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// The picture in the file with its alpha; empty when it cannot be read.
argb_picture read_argb_png(const std::string& path);

// True when the two pictures have one size and agree on every pixel of the rectangle.
bool same_area(const picture& a, const picture& b, int left, int top, int right, int bottom);

}  // namespace test_support
