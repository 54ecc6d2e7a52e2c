// The program's icon for the desktop (menus, the window's title bar, the task bar): the compact
// disc of the CDs category, from the art of the icon file, with the grey around it made clear.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app_icon {

// Square pictures, row by row from the top, one 0xAARRGGBB word a pixel.
struct picture {
  int side = 0;
  std::vector<uint32_t> argb;
};

// The art's picture at its own size (47 x 47) as an icon: the background that reaches the edge
// is transparent, the grey inside the disc stays.
picture icon_from_art(const std::filesystem::path& assets);

// `icon` on a transparent square of `side` pixels: scaled by the largest whole factor that fits,
// so every art pixel stays a square block, and centred.
picture on_square(const picture& icon, int side);

// The sizes the desktop's icon theme gets; the window's icon is the first.
constexpr int THEME_SIDES[] = {48, 128, 256};

// One picture of an icon file: its side and its PNG file's bytes.
struct png_picture {
  int side = 0;
  std::vector<uint8_t> png;
};

// The bytes of a Windows icon file (.ico) holding `pictures` as they are: a directory of one
// entry a picture (32 bits a pixel, a side of 256 written as 0), then the PNG files one after
// the other, which Windows reads at every size since Vista.
std::vector<uint8_t> windows_icon_file(const std::vector<png_picture>& pictures);

}  // namespace app_icon
