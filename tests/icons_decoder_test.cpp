// The icon file decoder against a plain byte-by-byte reading of the file, and the cases where the
// reading rule is easy to get wrong: runs, 0xC0, spills past a row, the palette's place, files
// that end early and headers that claim huge pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "icons/CD_ICONS.h"
#include "icons/icon_file_decoder.h"

namespace {

using bytes = std::vector<uint8_t>;
using screen_pixels = std::map<std::pair<int, int>, int>;

struct loaded {
  bool damaged = false;
  bytes icons = bytes(ICON_STORE_BYTES, 0);
  std::array<bytes, 4> frames{bytes(400, 0), bytes(400, 0), bytes(400, 0), bytes(400, 0)};
  screen_pixels screen;
  bytes dac = bytes(768, 7);

  bool operator==(const loaded&) const = default;
};

// The straightforward reading: every pixel of the picture, one at a time, against the table of
// areas, each area filled in arrival order.
struct reference_area {
  int ancho_low, ancho_high, alto_low, alto_high;
};

loaded reference_decode(const bytes& file, bool frames_exist) {
  loaded out;
  std::size_t at = 0;
  auto read = [&]() -> uint8_t { return at < file.size() ? file[at++] : (++at, uint8_t{255}); };
  auto word = [&]() -> int16_t {
    const int low = read();
    return static_cast<int16_t>(static_cast<uint16_t>(low | (read() << 8)));
  };
  if (read() != 10) {
    out.damaged = true;
    return out;
  }
  word();
  read();
  const int x1 = word(), y1 = word(), x2 = word(), y2 = word();
  at = 128;
  std::vector<reference_area> icons;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 6; ++column)
      icons.push_back({272 - 48 * column, 318 - 48 * column, 152 - 48 * row, 198 - 48 * row});
  const reference_area frames[4] = {
      {180, 199, 12, 31}, {201, 220, 12, 31}, {180, 199, 33, 52}, {201, 220, 33, 52}};
  const reference_area previous{274, 316, 11, 29}, next{276, 318, 35, 52};
  int icon_count[18] = {}, frame_count[4] = {};
  auto inside = [](const reference_area& a, int ancho, int alto) {
    return ancho >= a.ancho_low && ancho <= a.ancho_high && alto >= a.alto_low &&
           alto <= a.alto_high;
  };
  auto place = [&](int ancho, int alto, uint8_t colour) {
    for (int k = 0; k < 18; ++k)
      if (inside(icons[k], ancho, alto)) out.icons[k * 2209 + icon_count[k]++] = colour;
    for (int k = 0; k < 4; ++k)
      if (frames_exist && inside(frames[k], ancho, alto)) out.frames[k][frame_count[k]++] = colour;
    if (inside(previous, ancho, alto)) out.screen[{ancho + 120, alto + 24}] = colour;
    if (inside(next, ancho, alto)) out.screen[{ancho + 120, alto + 32}] = colour;
  };
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  for (int alto = height; alto >= 1; --alto)
    for (int ancho = width; ancho >= 1;) {
      const uint8_t byte = read();
      if (byte > 192) {
        const int count = byte & 63;
        const uint8_t colour = read();
        for (int i = 0; i < count; ++i) place(ancho--, alto, colour);
      } else {
        place(ancho--, alto, byte);
      }
    }
  read();
  for (int i = 0; i < 768; ++i) {
    const uint8_t value = read();
    if (i >= 720) out.dac[i] = static_cast<uint8_t>(value >> 2);
  }
  return out;
}

screen_pixels* screen_being_written = nullptr;
void record_screen_pixel(int x, int y, int colour) {
  (*screen_being_written)[{x, y}] = colour;
}

loaded decode(const bytes& file, bool frames_exist = true) {
  loaded out;
  screen_being_written = &out.screen;
  icon_file_targets targets{out.icons.data(), {}, record_screen_pixel, out.dac.data()};
  if (frames_exist)
    for (int k = 0; k < 4; ++k) targets.frames[k] = out.frames[k].data();
  icon_byte_stream stream{std::span<const uint8_t>(file)};
  out.damaged = decode_icon_file(stream, targets) == icon_file_result::damaged;
  return out;
}

// A file of the given picture corners and pixel data, without palette unless it is in `data`.
bytes pcx_file(int x1, int y1, int x2, int y2, const bytes& data) {
  bytes file(128, 0);
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  const int corners[4] = {x1, y1, x2, y2};
  for (int i = 0; i < 4; ++i) {
    file[4 + 2 * i] = static_cast<uint8_t>(corners[i] & 0xFF);
    file[5 + 2 * i] = static_cast<uint8_t>((corners[i] >> 8) & 0xFF);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

bytes palette_with_marker(uint8_t first_value) {
  bytes out{12};
  for (int i = 0; i < 768; ++i) out.push_back(static_cast<uint8_t>(first_value + i));
  return out;
}

bytes concat(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 320-pixel row of colour 0 written as five runs of 63 and one of 5.
bytes blank_row() {
  return {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0};
}

bytes first_row_of_icon_0(const loaded& result) {
  return bytes(result.icons.begin(), result.icons.begin() + 6);
}

TEST(IconFileDecoder, RunsLiteralsAndSpillsAsTheByteRuleReadsThem) {
  // Rows 200 and 199 lie above the icons; the third row (alto 198) starts with icon 0 at its
  // third pixel (ancho 318). Bytes after the data read as runs of 63 of 255.
  struct decoding_case {
    const char* name;
    bytes third_row_start;
    bytes icon_0_first_pixels;
  };
  const decoding_case cases[] = {
      {"0xC1 is a run of one pixel", {0xC2, 0, 0xC1, 5, 9}, {5, 9, 255, 255, 255, 255}},
      {"0xC0 is a pixel of colour 192", {0xC2, 0, 0xC0, 0xC0, 3}, {192, 192, 3, 255, 255, 255}},
      {"a run covers the following pixels", {0xC2, 0, 0xC4, 6, 1}, {6, 6, 6, 6, 1, 255}},
      {"colours up to 192 are literal",
       {7, 8, 0xC0, 0x3F, 0xBF, 0},
       {0xC0, 0x3F, 0xBF, 0, 255, 255}},
  };
  for (const decoding_case& c : cases) {
    const bytes file =
        pcx_file(0, 0, 319, 199, concat(concat(blank_row(), blank_row()), c.third_row_start));
    EXPECT_EQ(first_row_of_icon_0(decode(file)), c.icon_0_first_pixels) << c.name;
  }

  // A run that reaches past the end of a row is cut there; the next row starts at its left end.
  bytes spilling_row = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};  // 378 pixels
  const bytes file =
      pcx_file(0, 0, 319, 199, concat(concat(spilling_row, blank_row()), {0xC2, 0, 0xC1, 5}));
  EXPECT_EQ(first_row_of_icon_0(decode(file)), (bytes{5, 255, 255, 255, 255, 255}));
}

TEST(IconFileDecoder, PaletteIsReadRightAfterTheLastDecodedPixel) {
  // A 2 x 1 picture. The marker is not checked; 240 to 255 are taken divided by 4, the rest left.
  const bytes literal_pixels = concat(pcx_file(0, 0, 1, 0, {1, 2}), palette_with_marker(0));
  const bytes run_past_the_row = concat(pcx_file(0, 0, 1, 0, {0xC5, 1}), palette_with_marker(0));
  const bytes odd_corners = concat(pcx_file(-5, 7, -4, 7, {0xC0, 0}), palette_with_marker(0));
  for (const bytes& file : {literal_pixels, run_past_the_row, odd_corners}) {
    const loaded result = decode(concat(file, {1, 2, 3}));
    EXPECT_FALSE(result.damaged);
    for (int i = 0; i < 768; ++i)
      ASSERT_EQ(result.dac[i], i < 720 ? 7 : static_cast<uint8_t>(i) >> 2) << "dac byte " << i;
  }
}

TEST(IconFileDecoder, FirstByteOtherThanTenIsDamagedAndStoresNothing) {
  for (const bytes& file : {bytes{}, bytes{11}, bytes{0x0B, 5, 1, 8}, bytes{255}}) {
    const loaded result = decode(file);
    EXPECT_TRUE(result.damaged);
    EXPECT_EQ(result.dac, bytes(768, 7));
    EXPECT_EQ(result.icons, bytes(ICON_STORE_BYTES, 0));
  }
}

TEST(IconFileDecoder, FileOfOnlyTheMarkLoadsAsAOnePixelPictureWithAWhitePalette) {
  // Every header word reads 0xFFFF, so the picture is 1 x 1 and no area is reached.
  const loaded result = decode({10});
  EXPECT_FALSE(result.damaged);
  EXPECT_EQ(result.icons, bytes(ICON_STORE_BYTES, 0));
  EXPECT_TRUE(result.screen.empty());
  for (int i = 720; i < 768; ++i) EXPECT_EQ(result.dac[i], 63);
}

TEST(IconFileDecoder, HugeClaimedPictureWithoutDataFillsEveryAreaWithWhite) {
  // Corners -32767 .. 32767: 65535 x 65535 pixels claimed, none present.
  const loaded result = decode(pcx_file(-32767, -32767, 32767, 32767, {}));
  // The store is larger than the 18 icons; its tail stays 0.
  bytes all_white(ICON_STORE_BYTES, 0);
  std::fill_n(all_white.begin(), ICON_COUNT * ICON_BYTES, 255);
  EXPECT_EQ(result.icons, all_white);
  for (const bytes& frame : result.frames) EXPECT_EQ(frame, bytes(400, 255));
  EXPECT_EQ(result.screen.size(), 43u * 19u + 43u * 18u);
  EXPECT_TRUE(std::all_of(result.screen.begin(), result.screen.end(),
                          [](const auto& pixel) { return pixel.second == 255; }));
}

TEST(IconFileDecoder, MissingFramesDropOnlyTheirPixels) {
  std::mt19937 random(5);
  bytes data;
  for (int i = 0; i < 40000; ++i) data.push_back(static_cast<uint8_t>(random()));
  const bytes file = pcx_file(0, 0, 319, 199, data);
  loaded with_frames = decode(file, true);
  const loaded without_frames = decode(file, false);
  EXPECT_NE(with_frames.frames[0], bytes(400, 0));
  EXPECT_EQ(without_frames.frames[0], bytes(400, 0));
  with_frames.frames = without_frames.frames;
  EXPECT_EQ(with_frames, without_frames);
}

// Random pictures of sizes around the used areas, data that ends anywhere (inside a run, inside
// the header, before or after the palette), with and without frames.
TEST(IconFileDecoder, AgreesWithTheByteByByteRuleOnShortAndOddFiles) {
  std::mt19937 random(1995);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int trial = 0; trial < 200; ++trial) {
    const int x1 = between(-3, 3), y1 = between(-3, 3);
    const int width = trial % 4 == 0 ? between(-2, 40) : between(300, 340);
    const int height = trial % 4 == 1 ? between(-2, 40) : between(190, 260);
    bytes data;
    const int length = between(0, trial % 3 == 0 ? 200 : 60000);
    while (static_cast<int>(data.size()) < length) {
      if (between(0, 2) == 0) {
        data.push_back(static_cast<uint8_t>(between(0, 192)));
      } else {
        data.push_back(static_cast<uint8_t>(between(193, 255)));
        data.push_back(static_cast<uint8_t>(between(240, 255)));
      }
    }
    bytes file = pcx_file(x1, y1, x1 + width - 1, y1 + height - 1, data);
    file.resize(std::min<std::size_t>(file.size(), static_cast<std::size_t>(between(1, 70000))));
    const bool frames_exist = trial % 2 == 0;
    ASSERT_EQ(decode(file, frames_exist), reference_decode(file, frames_exist))
        << "trial " << trial << ": " << width << " x " << height << ", " << file.size() << " bytes";
  }
}

TEST(IconFileDecoder, TallPictureEndingEarlyAgreesWithTheByteByByteRule) {
  std::mt19937 random(7);
  bytes data;
  for (int i = 0; i < 30000; ++i) data.push_back(static_cast<uint8_t>(random()));
  for (const bytes& file : {pcx_file(0, 0, 319, 1999, data), pcx_file(0, 0, 4000, 250, data)})
    EXPECT_EQ(decode(file), reference_decode(file, true));
}

}  // namespace
