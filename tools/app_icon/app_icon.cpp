// The desktop icon made from the art of the icon file, at every size the icon theme asks for.
#include "tools/app_icon/app_icon.h"

#include <algorithm>

#include "tools/icon_builder/art_files.h"

namespace app_icon {

namespace {

// Turns the palette-indexed art into a picture with alpha, enlarges it onto a square, and packs
// finished PNG files into a Windows icon file. The first step clears the background by a flood
// fill from the edges, so grey enclosed by the drawing stays opaque. The steps share no state: the
// caller passes each result on and supplies the PNG bytes, as nothing here encodes them.
constexpr int ART_SIDE = 47;
constexpr const char* ART_FILE = "icons/06_cds.txt";
constexpr uint8_t BACKGROUND = 253;  // GRIS_CLARO, the face the icons stand on
constexpr uint32_t TRANSPARENT = 0;

// The palette holds three bytes a colour, so index 2 starts at byte 6. Red, green and blue of 16,
// 32 and 48 give 0xFF102030.
uint32_t opaque(const icon_builder::palette_file& palette, uint8_t index) {
  const auto* rgb = &palette.rgb[3 * std::size_t{index}];
  return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The background pixels that a path of background pixels joins to the edge.
std::vector<bool> outside(const icon_builder::indexed_picture& art) {
  std::vector<bool> reached(art.pixels.size(), false);
  std::vector<std::pair<int, int>> to_visit;
  // One counter serves all four edges because the art is square.
  for (int i = 0; i < art.width; ++i)
    for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, art.height - 1}, std::pair{0, i},
                               std::pair{art.width - 1, i}})
      to_visit.emplace_back(x, y);
  while (!to_visit.empty()) {
    // Copies the pair, since pop_back destroys the element it came from.
    const auto [x, y] = to_visit.back();
    to_visit.pop_back();
    // Neighbours are pushed unchecked, so this test must come before the index is worked out.
    if (x < 0 || y < 0 || x >= art.width || y >= art.height) continue;
    const std::size_t at = static_cast<std::size_t>(y * art.width + x);
    // Skipping reached pixels makes the fill end. Only the four direct neighbours are followed, so
    // a diagonal line of drawing holds it back.
    if (reached[at] || art.at(x, y) != BACKGROUND) continue;
    reached[at] = true;
    to_visit.insert(to_visit.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return reached;
}

}  // namespace

picture icon_from_art(const std::filesystem::path& assets) {
  const auto palette = icon_builder::read_palette_file(assets / "palette.txt");
  const auto art = icon_builder::read_pixel_grid(assets / ART_FILE, palette, ART_SIDE, ART_SIDE);
  const std::vector<bool> clear = outside(art);
  picture icon{ART_SIDE, std::vector<uint32_t>(art.pixels.size())};
  for (std::size_t i = 0; i < art.pixels.size(); ++i)
    icon.argb[i] = clear[i] ? TRANSPARENT : opaque(palette, art.pixels[i]);
  return icon;
}

picture on_square(const picture& icon, int side) {
  // Whole division: for side 256 the factor is 256 / 47 = 5, the picture 235 wide and the margin
  // 21 / 2 = 10, which leaves 11 at the right and bottom.
  const int factor = std::max(1, side / icon.side);
  const int margin = (side - icon.side * factor) / 2;
  picture square{side, std::vector<uint32_t>(static_cast<std::size_t>(side * side), TRANSPARENT)};
  for (int y = 0; y < icon.side * factor && margin + y < side; ++y)
    for (int x = 0; x < icon.side * factor && margin + x < side; ++x)
      square.argb[static_cast<std::size_t>((margin + y) * side + margin + x)] =
          icon.argb[static_cast<std::size_t>((y / factor) * icon.side + x / factor)];
  return square;
}

std::vector<uint8_t> windows_icon_file(const std::vector<png_picture>& pictures) {
  constexpr std::size_t HEADER_BYTES = 6, ENTRY_BYTES = 16;
  std::vector<uint8_t> file;
  // Low byte first, as the format wants; put32 likewise writes the low half first.
  const auto put16 = [&](std::size_t value) {
    file.insert(file.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
  };
  const auto put32 = [&](std::size_t value) {
    put16(value & 0xFFFF);
    put16(value >> 16);
  };
  put16(0);  // reserved
  put16(1);  // an icon, not a cursor
  put16(pictures.size());
  // The first PNG follows the whole directory: with three pictures at 6 + 3 * 16 = 54.
  std::size_t offset = HEADER_BYTES + ENTRY_BYTES * pictures.size();
  for (const png_picture& picture : pictures) {
    const auto side = static_cast<uint8_t>(picture.side == 256 ? 0 : picture.side);
    file.insert(file.end(), {side, side, 0, 0});  // width, height, no palette, reserved
    put16(1);                                     // colour planes
    put16(32);                                    // bits a pixel
    put32(picture.png.size());
    put32(offset);
    offset += picture.png.size();
  }
  // Must keep the order of the directory, whose offsets were added up in it.
  for (const png_picture& picture : pictures)
    file.insert(file.end(), picture.png.begin(), picture.png.end());
  return file;
}

}  // namespace app_icon
