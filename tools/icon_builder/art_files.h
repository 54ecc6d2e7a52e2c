// Reading the art of the icon file: the palette file and the text pixel grids, one letter a
// pixel, each letter standing for one palette entry.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace icon_builder {

// A fault in the art, with the file and line it was found at.
struct art_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct palette_file {
  // The 256 colours of the picture, 8-bit red, green and blue; entries without a line are black.
  std::array<uint8_t, 768> rgb{};
  // The palette index each letter of the grids stands for; 0 for a letter with no colour.
  std::array<uint8_t, 256> index_of_letter{};
};

struct indexed_picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row from the top, one palette index a pixel

  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

palette_file read_palette_file(const std::filesystem::path& path);
// A grid of exactly `width` x `height` letters of the palette; lines starting with '#' are
// comments.
indexed_picture read_pixel_grid(const std::filesystem::path& path, const palette_file& palette,
                                int width, int height);

}  // namespace icon_builder
