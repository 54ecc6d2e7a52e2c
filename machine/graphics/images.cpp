// Saved screen areas: a 4-byte header (width - 1, height - 1 as little-endian 16-bit words)
// followed by the pixels row by row. Only the part of the area on the screen is read or
// written; buffer bytes for pixels off the screen are set to 0 by getimage and skipped by
// putimage, so an area that hangs over an edge is safe both ways.
#include <algorithm>
#include <cstring>

#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

namespace {

void put_word(uint8_t* at, unsigned value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

unsigned get_word(const uint8_t* at) { return at[0] | (static_cast<unsigned>(at[1]) << 8); }

struct area {
  int left, top, width, height;
};

area normalized(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {left, top, right - left + 1, bottom - top + 1};
}

// Copies the on-screen part of `where`, row by row, as `copy(screen_row, buffer_row, count)`.
template <typename Copy>
void for_visible_rows(area where, Copy copy) {
  const int x_from = std::max(where.left, 0);
  const int x_to = std::min(where.left + where.width, SCREEN_WIDTH);  // exclusive
  if (x_from >= x_to) return;
  for (int row = 0; row < where.height; ++row) {
    const int y = where.top + row;
    if (y < 0 || y >= SCREEN_HEIGHT) continue;
    copy(&video_memory().pixels[y][x_from],
         static_cast<std::size_t>(row) * static_cast<std::size_t>(where.width) +
             static_cast<std::size_t>(x_from - where.left),
         static_cast<std::size_t>(x_to - x_from));
  }
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  const area a = normalized(left, top, right, bottom);
  return static_cast<unsigned>(a.width) * static_cast<unsigned>(a.height) + 4;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (bitmap == nullptr) return;
  const area where = normalized(left, top, right, bottom);
  auto* out = static_cast<uint8_t*>(bitmap);
  put_word(out, static_cast<unsigned>(where.width - 1));
  put_word(out + 2, static_cast<unsigned>(where.height - 1));
  uint8_t* pixels = out + 4;
  std::memset(pixels, 0, static_cast<std::size_t>(where.width) * static_cast<std::size_t>(where.height));
  for_visible_rows(where, [&](uint8_t* screen_row, std::size_t offset, std::size_t count) {
    std::memcpy(pixels + offset, screen_row, count);
  });
}

// Copy mode is the only one the program uses; other modes draw nothing.
void putimage(int left, int top, const void* bitmap, int op) {
  if (bitmap == nullptr || op != COPY_PUT) return;
  const auto* in = static_cast<const uint8_t*>(bitmap);
  const area where{left, top, static_cast<int>(get_word(in)) + 1, static_cast<int>(get_word(in + 2)) + 1};
  const uint8_t* pixels = in + 4;
  for_visible_rows(where, [&](uint8_t* screen_row, std::size_t offset, std::size_t count) {
    std::memcpy(screen_row, pixels + offset, count);
  });
  add_changed_rect(video_memory().changed, {where.left, where.top, where.width, where.height});
}
