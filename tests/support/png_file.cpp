// Reading PNG files back with libpng's simplified interface.
#include "tests/support/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

namespace test_support {

// Pixels lie row after row, so in a picture 10 wide (2, 1) is pixel 12 and its red is byte 36. The
// caller keeps x and y inside the picture.
std::array<int, 3> picture::at(int x, int y) const {
  const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  picture result;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path;
    return result;
  }
  // Set between the two libpng calls, since the buffer size and the decoding both follow it: grey,
  // palette or 16-bit files all come out as three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  result.width = int(image.width);
  result.height = int(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  // With no background given, libpng blends transparent pixels onto what the buffer holds, here
  // the zeros from resize, which is black.
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path;
    // The size was filled in already; clearing it too keeps a failed read from looking like a
    // picture.
    result = {};
  }
  return result;
}

argb_picture read_argb_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  argb_picture result{int(image.width), int(image.height),
                      std::vector<uint32_t>(std::size_t{image.width} * image.height)};
  if (!png_image_finish_read(&image, nullptr, result.argb.data(), 0, nullptr)) return {};
  return result;
}

bool same_area(const picture& a, const picture& b, int left, int top, int right, int bottom) {
  if (a.width != b.width || a.height != b.height || a.empty()) return false;
  for (int y = top; y <= bottom; ++y) {
    const std::size_t from = (std::size_t(y) * std::size_t(a.width) + std::size_t(left)) * 3;
    // The right and bottom edges belong to the rectangle: left 10 and right 19 compare 10 pixels,
    // 30 bytes.
    const std::size_t count = std::size_t(right - left + 1) * 3;
    if (!std::equal(a.rgb.begin() + long(from), a.rgb.begin() + long(from + count),
                    b.rgb.begin() + long(from)))
      return false;
  }
  return true;
}

}  // namespace test_support
