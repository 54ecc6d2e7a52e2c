// A small encoder of 256-colour PCX pictures: one plane of 8 bits a pixel, run-length encoded,
// with the 768-byte palette at the end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/icon_builder/art_files.h"

namespace icon_builder {

constexpr uint8_t PCX_MANUFACTURER = 10;
constexpr uint8_t PCX_VERSION_WITH_PALETTE = 5;
constexpr uint8_t PCX_RUN_LENGTH_ENCODING = 1;
constexpr uint8_t PCX_PALETTE_MARKER = 12;
constexpr int PCX_HEADER_BYTES = 128;
constexpr int PCX_LONGEST_RUN = 63;

// Lines are padded to an even number of bytes, as the format asks; the padding is 0.
std::vector<uint8_t> encode_pcx(const indexed_picture& picture,
                                const std::array<uint8_t, 768>& palette_rgb);

}  // namespace icon_builder
