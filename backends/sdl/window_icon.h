// The window's icon: the program's desktop icon at 48 x 48 pixels, 0xAARRGGBB words row by row,
// built from the art by tools/app_icon.
#pragma once

#include <cstdint>

constexpr int WINDOW_ICON_SIDE = 48;
extern const uint32_t window_icon_argb[WINDOW_ICON_SIDE * WINDOW_ICON_SIDE];
