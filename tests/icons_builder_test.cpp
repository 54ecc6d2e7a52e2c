// The build step of the icon file: the art files, the PCX encoder checked by another reader
// (netpbm), and the icon file of the build, read by our decoder and by another encoder's file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "icons/CD_ICONS.h"
#include "icons/icon_file_decoder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"
#include "tools/icon_builder/art_files.h"
#include "tools/icon_builder/icon_sheet.h"
#include "tools/icon_builder/pcx_encoder.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;
using icon_builder::indexed_picture;

const fs::path ASSETS = fs::path(KOLMI_SOURCE_DIR) / "assets";

class IconBuilder : public ::testing::Test {
 protected:
  fs::path file(const std::string& name) const { return folder_ / name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
  }
  void write(const std::string& name, const bytes& content) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
  }

  const test_support::scratch_folder scratch_{{.prefix = "icons_builder_test"}};
  const fs::path folder_ = scratch_.root();
};

bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

// A binary PPM as netpbm writes it: "P6 width height 255" then red, green, blue a pixel.
struct rgb_picture {
  int width = 0, height = 0;
  bytes rgb;
};

rgb_picture read_ppm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  rgb_picture picture;
  int maximum = 0;
  in >> magic >> picture.width >> picture.height >> maximum;
  in.get();
  picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maximum, 255);
  return picture;
}

void write_ppm(const fs::path& path, int width, int height, const bytes& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

int run(const std::string& command) {
  return std::system(command.c_str());
}

struct loaded {
  bytes icons = bytes(ICON_STORE_BYTES, 0);
  std::array<bytes, 4> frames{bytes(400, 0), bytes(400, 0), bytes(400, 0), bytes(400, 0)};
  std::map<std::pair<int, int>, int> screen;
  bytes dac = bytes(768, 0);
  bool operator==(const loaded&) const = default;
};

std::map<std::pair<int, int>, int>* screen_being_written = nullptr;
void record_screen_pixel(int x, int y, int colour) {
  (*screen_being_written)[{x, y}] = colour;
}

loaded load(const bytes& file) {
  loaded out;
  screen_being_written = &out.screen;
  icon_file_targets targets{
      out.icons.data(),
      {out.frames[0].data(), out.frames[1].data(), out.frames[2].data(), out.frames[3].data()},
      record_screen_pixel,
      out.dac.data()};
  icon_byte_stream stream{std::span<const uint8_t>(file)};
  EXPECT_EQ(decode_icon_file(stream, targets), icon_file_result::loaded);
  return out;
}

TEST_F(IconBuilder, EncodedPictureReadsBackThroughNetpbm) {
  SKIP_WITHOUT(linux_programs);
  // An odd width with a row longer than two runs, colours that need a run to travel, and 0xC0.
  const int width = 131, height = 4;
  indexed_picture picture{width, height, bytes(width * height)};
  for (int x = 0; x < width; ++x) {
    picture.at(x, 0) = 250;
    picture.at(x, 1) = static_cast<uint8_t>(x % 3 == 0 ? 0xC0 : 0xC1 + x % 2);
    picture.at(x, 2) = static_cast<uint8_t>(x);
    picture.at(x, 3) = static_cast<uint8_t>(x < 64 ? 7 : 255);
  }
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i);
    palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<uint8_t>(i * 7);
  }
  const bytes pcx = icon_builder::encode_pcx(picture, palette);
  write("picture.pcx", pcx);

  EXPECT_EQ(pcx[0], 10);
  EXPECT_EQ(pcx[1], 5);
  EXPECT_EQ(pcx[2], 1);
  EXPECT_EQ(pcx[3], 8);
  EXPECT_EQ(pcx[65], 1);                   // one plane
  EXPECT_EQ(pcx[66] | pcx[67] << 8, 132);  // bytes per line, even
  ASSERT_EQ(pcx[pcx.size() - 769], 12);

  ASSERT_EQ(run("pcxtoppm " + file("picture.pcx").string() + " > " + file("picture.ppm").string() +
                " 2>/dev/null"),
            0);
  const rgb_picture decoded = read_ppm(file("picture.ppm"));
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(decoded.rgb[(y * width + x) * 3 + c], palette[picture.at(x, y) * 3 + c])
            << x << "," << y;
}

TEST_F(IconBuilder, FaultsInTheArtNameTheFileAndLine) {
  write("palette.txt", "# colours\n240 K 0 0 0 black\n255 W 255 255 255 white\n");
  const auto palette = icon_builder::read_palette_file(file("palette.txt"));
  EXPECT_EQ(palette.index_of_letter['W'], 255);
  EXPECT_EQ(palette.rgb[255 * 3], 255);

  struct art_case {
    const char* grid;
    const char* message;
  };
  const art_case cases[] = {
      {"KWK\nKW\n", "grid.txt:2: a row must be 3 letters"},
      {"KWK\nKXK\n", "grid.txt:2: column 2: 'X' is no letter of the palette"},
      {"# one row only\nKWK\n", "grid.txt: 1 rows, expected 2"},
      {"KWK\nKWK\nKWK\n", "grid.txt:3: more than 2 rows"},
  };
  for (const art_case& c : cases) {
    write("grid.txt", c.grid);
    try {
      icon_builder::read_pixel_grid(file("grid.txt"), palette, 3, 2);
      ADD_FAILURE() << c.grid;
    } catch (const icon_builder::art_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  for (const char* bad_palette :
       {"239 Q 0 0 0\n", "250 K 0 0 0\n251 K 1 1 1\n", "250 K 0 300 0\n", "250 K\n"}) {
    write("bad.txt", bad_palette);
    EXPECT_THROW(icon_builder::read_palette_file(file("bad.txt")), icon_builder::art_error)
        << bad_palette;
  }
}

indexed_picture art(const std::string& name, int width, int height) {
  return icon_builder::read_pixel_grid(
      ASSETS / name, icon_builder::read_palette_file(ASSETS / "palette.txt"), width, height);
}

// The icon file of the build, read the way the program reads it, holds each picture of the
// art where the program takes it from, and the palette of the art.
TEST(BuiltIconFile, HoldsTheArtWhereTheLoaderTakesIt) {
  const loaded result = load(read_file(fs::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG"));

  std::vector<fs::path> icon_files;
  for (const auto& entry : fs::directory_iterator(ASSETS / "icons"))
    icon_files.push_back(entry.path());
  std::sort(icon_files.begin(), icon_files.end());
  ASSERT_EQ(icon_files.size(), 18u);
  for (int icon = 0; icon < ICON_COUNT; ++icon) {
    const indexed_picture grid = art("icons/" + icon_files[icon].filename().string(), 47, 47);
    EXPECT_TRUE(std::equal(grid.pixels.begin(), grid.pixels.end(),
                           result.icons.begin() + icon * ICON_BYTES))
        << icon_files[icon];
  }
  for (int frame = 0; frame < 4; ++frame) {
    const indexed_picture grid = art("pointer/frame" + std::to_string(frame + 1) + ".txt", 20, 20);
    EXPECT_EQ(grid.pixels, result.frames[frame]) << "frame " << frame + 1;
    EXPECT_NE(grid.at(0, 0), 253) << "the hot spot of frame " << frame + 1 << " must be visible";
  }
  // The button images read on the screen the way their grids are drawn.
  const indexed_picture previous = art("buttons/previous.txt", 43, 19);
  const indexed_picture next = art("buttons/next.txt", 43, 18);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 43; ++x)
      ASSERT_EQ(result.screen.at({394 + x, 35 + y}), previous.at(x, y)) << x << "," << y;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 43; ++x)
      ASSERT_EQ(result.screen.at({396 + x, 67 + y}), next.at(x, y)) << x << "," << y;
  EXPECT_EQ(result.screen.size(), 43u * 19u + 43u * 18u);

  const auto palette = icon_builder::read_palette_file(ASSETS / "palette.txt");
  for (int i = 240 * 3; i < 768; ++i)
    EXPECT_EQ(result.dac[i], palette.rgb[i] >> 2) << "dac byte " << i;
}

TEST(BuiltIconFile, KeepsTheInterfaceColours) {
  const auto palette = icon_builder::read_palette_file(ASSETS / "palette.txt");
  auto colour = [&](int index) {
    return std::array<int, 3>{palette.rgb[index * 3], palette.rgb[index * 3 + 1],
                              palette.rgb[index * 3 + 2]};
  };
  EXPECT_EQ(colour(240), (std::array<int, 3>{0, 0, 0}));        // NEGRO
  EXPECT_EQ(colour(255), (std::array<int, 3>{255, 255, 255}));  // BLANCO
  EXPECT_EQ(colour(253)[0], colour(253)[2]);                    // GRIS_CLARO is a grey
  EXPECT_GT(colour(250)[2], 2 * colour(250)[0]);                // AZUL is a blue
  EXPECT_LT(colour(254)[0], colour(253)[0]);                    // the bevel shadow is darker
  for (int index = 240; index < 256; ++index)
    for (int other = index + 1; other < 256; ++other)
      EXPECT_NE(colour(index), colour(other)) << index << " " << other;
}

// The art laid into a PPM and encoded by netpbm's ppmtopcx, with the art's palette in the same
// order, loads exactly as our own file does: wherever the picture's corner lies, and also with
// its leftmost column and top row cut off (an odd width, written without padding), since every
// area is counted from the bottom-right corner.
TEST_F(IconBuilder, PictureFromAnotherEncoderLoadsLikeOurOwn) {
  SKIP_WITHOUT(linux_programs);
  const auto palette = icon_builder::read_palette_file(ASSETS / "palette.txt");
  const indexed_picture sheet = icon_builder::assemble_sheet(ASSETS, palette);
  auto write_sheet = [&](const std::string& name, int cut_left, int cut_top) {
    bytes rgb;
    for (int y = cut_top; y < sheet.height; ++y)
      for (int x = cut_left; x < sheet.width; ++x)
        for (int c = 0; c < 3; ++c) rgb.push_back(palette.rgb[sheet.at(x, y) * 3 + c]);
    write_ppm(file(name), sheet.width - cut_left, sheet.height - cut_top, rgb);
  };
  write_sheet("sheet.ppm", 0, 0);
  write_sheet("cut.ppm", 1, 1);
  // Entries below 240 get colours of their own, so that each colour of the art has one index.
  bytes palette_rgb(palette.rgb.begin(), palette.rgb.end());
  for (int i = 0; i < 240; ++i) {
    palette_rgb[i * 3] = static_cast<uint8_t>(i);
    palette_rgb[i * 3 + 1] = 1;
    palette_rgb[i * 3 + 2] = 1;
  }
  write_ppm(file("palette.ppm"), 256, 1, palette_rgb);

  const loaded own = load(read_file(fs::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG"));
  for (const std::string options : {"sheet.ppm", "-xpos=7 -ypos=-3 sheet.ppm", "cut.ppm"}) {
    ASSERT_EQ(run("cd " + folder_.string() + " && ppmtopcx -8bit -palette=palette.ppm " + options +
                  " > sheet.pcx 2>/dev/null"),
              0);
    const bytes pcx = read_file(file("sheet.pcx"));
    if (options == "cut.ppm") {
      EXPECT_EQ(pcx[66] | pcx[67] << 8, 319) << "bytes per line";
    }
    EXPECT_TRUE(load(pcx) == own) << options;
  }
}

}  // namespace
