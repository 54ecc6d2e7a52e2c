// Reading back what a snapshot step of a script showed, as palette indices: the DAC is loaded
// with one distinct colour per index, so the PNG's colours name the indices again.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/palette.h"

namespace screen_capture {

inline void load_identifying_dac() {
  std::array<uint8_t, 768> dac{};
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i & 63);
    dac[3 * i + 1] = static_cast<uint8_t>(i >> 6);
  }
  video_bios_set_dac_block(0, 256, dac.data());
}

// The indices of a snapshot taken under load_identifying_dac; empty when it cannot be read.
inline std::vector<uint8_t> indices_of_snapshot(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::array<int, 256> six_bit_of{};
  six_bit_of.fill(-1);
  for (int v = 0; v < 64; ++v) six_bit_of[(v * 255 + 31) / 63] = v;
  std::vector<uint8_t> indices(rgb.size() / 3);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<uint8_t>(six_bit_of[rgb[3 * i]] + 64 * six_bit_of[rgb[3 * i + 1]]);
  return indices;
}

inline uint8_t at(const std::vector<uint8_t>& indices, int x, int y) {
  return indices[static_cast<std::size_t>(y) * SCREEN_WIDTH + static_cast<std::size_t>(x)];
}

}  // namespace screen_capture
