// Reading the palette file and the text pixel grids of the art.
#include "tools/icon_builder/art_files.h"

#include <fstream>
#include <sstream>
#include <string>

namespace icon_builder {

namespace {

// The first colour the icon file carries; the program shows no other entries.
constexpr int FIRST_ART_INDEX = 240;

std::string where(const std::filesystem::path& path, int line_number) {
  return path.string() + ":" + std::to_string(line_number) + ": ";
}

// Callers get a stream that is already open; a file that cannot be opened ends in art_error,
// without a line number.
std::ifstream open_art(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw art_error(path.string() + ": cannot be opened");
  return in;
}

// A '#' counts only as the first character after blanks, so a grid row cannot begin with that
// letter. The '\r' makes an empty line with a Windows ending blank as well.
bool is_comment_or_blank(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

palette_file read_palette_file(const std::filesystem::path& path) {
  std::ifstream in = open_art(path);
  palette_file palette;
  std::string line;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    if (is_comment_or_blank(line)) continue;
    std::istringstream fields(line);
    int index = -1;
    char letter = 0;
    int red = -1, green = -1, blue = -1;
    // Reading a char skips the blanks before it, and one failed field makes the later ones fail,
    // so a single test covers all five. Text after blue is not looked at.
    fields >> index >> letter >> red >> green >> blue;
    if (!fields)
      throw art_error(where(path, line_number) + "expected: index letter red green blue");
    // The lower bound also keeps index 0 out of the table, which leaves 0 free to mean a letter
    // not yet taken.
    if (index < FIRST_ART_INDEX || index > 255)
      throw art_error(where(path, line_number) + "the art may only use entries 240 to 255");
    for (int component : {red, green, blue})
      if (component < 0 || component > 255)
        throw art_error(where(path, line_number) + "colour components run from 0 to 255");
    auto& slot = palette.index_of_letter[static_cast<uint8_t>(letter)];
    if (slot != 0) throw art_error(where(path, line_number) + "letter used twice: " + letter);
    slot = static_cast<uint8_t>(index);
    // Three bytes an entry: index 241 fills bytes 723 to 725.
    const auto at = static_cast<std::size_t>(index * 3);
    palette.rgb[at] = static_cast<uint8_t>(red);
    palette.rgb[at + 1] = static_cast<uint8_t>(green);
    palette.rgb[at + 2] = static_cast<uint8_t>(blue);
  }
  return palette;
}

indexed_picture read_pixel_grid(const std::filesystem::path& path, const palette_file& palette,
                                int width, int height) {
  std::ifstream in = open_art(path);
  indexed_picture grid{width, height, {}};
  grid.pixels.reserve(static_cast<std::size_t>(width * height));
  std::string line;
  int rows = 0;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    // The carriage return of a Windows line ending must go before the width is compared, or each
    // row would be one letter too long.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_comment_or_blank(line)) continue;
    // Only rows of pixels are counted, while line_number counts comments and blanks too, so
    // messages point at the real line.
    if (++rows > height)
      throw art_error(where(path, line_number) + "more than " + std::to_string(height) + " rows");
    if (static_cast<int>(line.size()) != width)
      throw art_error(where(path, line_number) + "a row must be " + std::to_string(width) +
                      " letters, this one is " + std::to_string(line.size()));
    for (std::size_t column = 0; column < line.size(); ++column) {
      // The cast keeps a char above 127 from becoming a negative subscript where char is signed.
      const uint8_t index = palette.index_of_letter[static_cast<uint8_t>(line[column])];
      if (index == 0)
        throw art_error(where(path, line_number) + "column " + std::to_string(column + 1) + ": '" +
                        line[column] + "' is no letter of the palette");
      grid.pixels.push_back(index);
    }
  }
  // Surplus rows were refused in the loop, so this catches a grid that ends early, even an empty
  // file.
  if (rows != height)
    throw art_error(path.string() + ": " + std::to_string(rows) + " rows, expected " +
                    std::to_string(height));
  return grid;
}

}  // namespace icon_builder
