// Encoding the icon file's picture as a 256-colour PCX.
#include "tools/icon_builder/pcx_encoder.h"

#include <algorithm>

namespace icon_builder {

namespace {

// A byte with both top bits set is a run count, so a pixel of such a colour travels as a run.
constexpr uint8_t RUN_FLAGS = 0xC0;

void put_word(std::vector<uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

std::vector<uint8_t> header(int width, int height, int bytes_per_line) {
  std::vector<uint8_t> out(PCX_HEADER_BYTES, 0);
  out[0] = PCX_MANUFACTURER;
  out[1] = PCX_VERSION_WITH_PALETTE;
  out[2] = PCX_RUN_LENGTH_ENCODING;
  out[3] = 8;           // bits per pixel
  put_word(out, 4, 0);  // Xmin
  put_word(out, 6, 0);  // Ymin
  put_word(out, 8, width - 1);
  put_word(out, 10, height - 1);
  put_word(out, 12, 72);  // dots per inch, horizontal and vertical
  put_word(out, 14, 72);
  out[65] = 1;  // planes
  put_word(out, 66, bytes_per_line);
  put_word(out, 68, 1);  // the palette holds colours, not grey levels
  return out;
}

// Runs never reach past the end of a line: readers decode one line at a time.
void encode_line(std::vector<uint8_t>& out, const std::vector<uint8_t>& line) {
  for (std::size_t start = 0; start < line.size();) {
    const uint8_t value = line[start];
    std::size_t count = 1;
    while (start + count < line.size() && count < PCX_LONGEST_RUN && line[start + count] == value)
      ++count;
    if (count > 1 || value >= RUN_FLAGS) out.push_back(static_cast<uint8_t>(RUN_FLAGS | count));
    out.push_back(value);
    start += count;
  }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const indexed_picture& picture,
                                const std::array<uint8_t, 768>& palette_rgb) {
  const int bytes_per_line = picture.width + (picture.width & 1);
  std::vector<uint8_t> out = header(picture.width, picture.height, bytes_per_line);
  std::vector<uint8_t> line(static_cast<std::size_t>(bytes_per_line), 0);
  for (int y = 0; y < picture.height; ++y) {
    const auto row = picture.pixels.begin() + y * picture.width;
    std::copy(row, row + picture.width, line.begin());
    encode_line(out, line);
  }
  out.push_back(PCX_PALETTE_MARKER);
  out.insert(out.end(), palette_rgb.begin(), palette_rgb.end());
  return out;
}

}  // namespace icon_builder
