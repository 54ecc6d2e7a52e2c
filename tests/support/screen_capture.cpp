// Snapshots read back as palette indices through a DAC that gives every index its own colour.
#include "tests/support/screen_capture.h"

#include <array>

#include "machine/graphics/graphics.h"
#include "machine/graphics/palette.h"
#include "tests/support/png_file.h"

namespace screen_capture {

// Red carries the index's low six bits and green its top two, each as a 6-bit DAC value.
void load_identifying_dac() {
  std::array<uint8_t, DAC_BYTES> table{};
  for (int i = 0; i < 256; ++i) {
    table[std::size_t(3 * i)] = static_cast<uint8_t>(i & 63);
    table[std::size_t(3 * i + 1)] = static_cast<uint8_t>(i >> 6);
  }
  video_bios_set_dac_block(0, 256, table.data());
}

screen_copy indices_of_snapshot(const std::string& path) {
  const test_support::picture shot = test_support::read_png(path);
  if (shot.width != SCREEN_WIDTH || shot.height != SCREEN_HEIGHT) return {};
  std::array<int, 256> six_bit_of{};
  for (int v = 0; v < 64; ++v) six_bit_of[std::size_t((v * 255 + 31) / 63)] = v;
  screen_copy indices(shot.rgb.size() / 3);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] =
        static_cast<uint8_t>(six_bit_of[shot.rgb[3 * i]] + 64 * six_bit_of[shot.rgb[3 * i + 1]]);
  return indices;
}

int pixel_of(const screen_copy& indices, int x, int y) {
  return indices[static_cast<std::size_t>(y) * SCREEN_WIDTH + static_cast<std::size_t>(x)];
}

}  // namespace screen_capture
