// The colours the layout tool draws with, read from the icon file.
#include "tools/kolmi_layout/interface_palette.h"

#include <cstdio>

#include "platform/regular_file.h"

namespace {

constexpr int FIRST_INTERFACE_ENTRY = 240;
constexpr int PCX_MANUFACTURER = 10;
constexpr long PCX_PIXELS_OFFSET = 128;

struct rgb8 {
  uint8_t red, green, blue;
};

// Entries 240 to 255 of the icon file, in 8-bit values: the colour scheme of docs/palette.md,
// kept equal to the built icon file by a test.
constexpr rgb8 INTERFACE_COLOURS[16] = {
    {0, 0, 0},        // 240 NEGRO: outlines, the title bar, the wells
    {224, 36, 36},    // 241 hot-key marks
    {72, 96, 168},    // 242 shadow of the column headings
    {40, 168, 64},    // 243
    {16, 100, 40},    // 244
    {72, 200, 236},   // 245
    {240, 196, 140},  // 246
    {152, 64, 188},   // 247
    {132, 28, 28},    // 248
    {156, 96, 40},    // 249 UNKNOW
    {16, 40, 168},    // 250 AZUL: the comment area and the panels
    {252, 216, 40},   // 251 the platform mark, the title's second pass, the message panels
    {108, 148, 240},  // 252
    {192, 192, 192},  // 253 GRIS_CLARO: background and button faces
    {108, 108, 116},  // 254 bevel shadows
    {255, 255, 255},  // 255 BLANCO: texts and bevel lights
};

uint8_t to_dac(int eight_bits) {
  return static_cast<uint8_t>(eight_bits >> 2);
}

// The next byte of the icon file; past its end the program reads 255.
uint8_t next_byte(FILE* file) {
  const int c = std::fgetc(file);
  return c == EOF ? uint8_t{255} : static_cast<uint8_t>(c);
}

int16_t next_word(FILE* file) {
  const int low = next_byte(file);
  const int high = next_byte(file);
  return static_cast<int16_t>(low | (high << 8));
}

void skip_pixel_data(FILE* file, int width, int height) {
  for (int alto = height; alto >= 1; --alto) {
    int ancho = width;
    while (ancho >= 1) {
      const uint8_t byte = next_byte(file);
      if (byte > 0xC0) {
        next_byte(file);
        ancho -= byte & 0x3F;
      } else {
        --ancho;
      }
    }
  }
}

}  // namespace

dac_table built_in_interface_palette() {
  dac_table dac{};
  for (int i = 0; i < 16; ++i) {
    uint8_t* entry = &dac[static_cast<std::size_t>((FIRST_INTERFACE_ENTRY + i) * 3)];
    entry[0] = to_dac(INTERFACE_COLOURS[i].red);
    entry[1] = to_dac(INTERFACE_COLOURS[i].green);
    entry[2] = to_dac(INTERFACE_COLOURS[i].blue);
  }
  return dac;
}

std::optional<dac_table> icon_file_palette(const std::string& path, std::string* error) {
  std::string why;
  FILE* file = open_regular_file(path.c_str(), "rb", &why);
  if (file == nullptr) {
    *error = "cannot open the icon file " + path + ": " + why;
    return std::nullopt;
  }
  if (next_byte(file) != PCX_MANUFACTURER) {
    std::fclose(file);
    *error = path + " is not an icon file: its first byte is not 10";
    return std::nullopt;
  }
  std::fseek(file, 4, SEEK_SET);
  const int16_t x1 = next_word(file), y1 = next_word(file);
  const int16_t x2 = next_word(file), y2 = next_word(file);
  std::fseek(file, PCX_PIXELS_OFFSET, SEEK_SET);
  skip_pixel_data(file, x2 - x1 + 1, y2 - y1 + 1);
  next_byte(file);  // the palette marker
  dac_table dac{};
  for (int i = 0; i < 256 * 3; ++i) {
    const uint8_t value = next_byte(file);
    if (i >= FIRST_INTERFACE_ENTRY * 3) dac[static_cast<std::size_t>(i)] = to_dac(value);
  }
  std::fclose(file);
  return dac;
}
