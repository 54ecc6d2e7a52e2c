// app_icon ASSETS_FOLDER OUTPUT_FOLDER: writes the program's icon for the desktop's icon theme,
// kolmi-48.png, kolmi-128.png and kolmi-256.png, the same pictures as the Windows programs' icon
// file kolmi.ico, and the window's icon (the 48-pixel picture) as the source
// window_icon_pixels.cpp, which the program is built with.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/app_icon/app_icon.h"
#include "tools/icon_builder/art_files.h"

namespace {

// The PNG file of `square`, or nothing when it cannot be made.
std::vector<uint8_t> png_bytes(const app_icon::picture& square) {
  // A zeroed png_image with its version set is what libpng's simplified API requires before a
  // write; the remaining fields describe the buffer built below.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(square.side);
  image.height = static_cast<png_uint_32>(square.side);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba;
  // PNG_FORMAT_RGBA is a byte order in memory, so each word is taken apart by shifts, whatever the
  // machine's endianness: 0x80112233 becomes 11 22 33 80.
  for (const uint32_t pixel : square.argb)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                             static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
  png_alloc_size_t size = 0;
  // A macro that takes the image and size by name and runs the encoder without an output buffer,
  // just to learn the size. The row stride of 0 means rows packed without padding.
  if (png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr) == 0) return {};
  std::vector<uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr) == 0)
    return {};
  // The second call sets size to the bytes really written, so the vector is cut to match.
  png.resize(size);
  return png;
}

// Empty bytes count as a failure, because png_bytes reports its own failure that way; the file has
// been created or emptied by then.
bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

bool write_window_icon_source(const std::filesystem::path& path, const app_icon::picture& square) {
  std::ofstream out(path);
  out << "// Made by tools/app_icon from the art in assets/; edit the art, not this file.\n"
         "#include \"backends/sdl/window_icon.h\"\n\n"
         "const uint32_t window_icon_argb[WINDOW_ICON_SIDE * WINDOW_ICON_SIDE] = {";
  for (std::size_t i = 0; i < square.argb.size(); ++i) {
    // The longest word fills this exactly: a newline, three spaces, ten characters of hex and a
    // comma make 15, plus the terminating null.
    char word[16];
    std::snprintf(word, sizeof word, "%s0x%08X,", i % 8 == 0 ? "\n   " : " ",
                  static_cast<unsigned>(square.argb[i]));
    out << word;
  }
  out << "\n};\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: app_icon ASSETS_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path output = argv[2];
  try {
    const app_icon::picture icon = app_icon::icon_from_art(argv[1]);
    std::vector<app_icon::png_picture> pictures;
    for (const int side : app_icon::THEME_SIDES) {
      // With the 47-pixel art the factors are 1, 2 and 5, giving 47, 94 and 235 pixels inside the
      // squares.
      pictures.push_back({side, png_bytes(app_icon::on_square(icon, side))});
      const auto file = output / ("kolmi-" + std::to_string(side) + ".png");
      if (!write_file(file, pictures.back().png)) {
        std::fprintf(stderr, "app_icon: cannot write %s\n", file.string().c_str());
        return 1;
      }
    }
    const auto icon_file = output / "kolmi.ico";
    if (!write_file(icon_file, app_icon::windows_icon_file(pictures))) {
      std::fprintf(stderr, "app_icon: cannot write %s\n", icon_file.string().c_str());
      return 1;
    }
    const auto source = output / "window_icon_pixels.cpp";
    // The side must equal WINDOW_ICON_SIDE, which sizes the generated array: more pixels would not
    // compile, fewer would leave zeros at its end.
    if (!write_window_icon_source(source, app_icon::on_square(icon, app_icon::THEME_SIDES[0]))) {
      std::fprintf(stderr, "app_icon: cannot write %s\n", source.string().c_str());
      return 1;
    }
  } catch (const icon_builder::art_error& error) {
    std::fprintf(stderr, "app_icon: %s\n", error.what());
    return 1;
  }
  return 0;
}
