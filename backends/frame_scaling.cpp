// Nearest-neighbour scaling of the palette-index screen into 32-bit window pixels, rectangle by
// rectangle: a present converts and writes only what changed.
#include "backends/frame_scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Rounds up for a numerator of zero or more and a positive denominator: 7 / 2 gives (7 + 1) / 2 =
// 4, and 8 / 2 gives 9 / 2 = 4.
int ceil_div(int64_t numerator, int64_t denominator) {
  return static_cast<int>((numerator + denominator - 1) / denominator);
}

// Takes window coordinates and subtracts the target's own corner, so a target may cover just a
// part of the window. With rect at (100, 50) and a pitch of 300, window pixel (110, 52) is 2 * 300
// + 10 = 610 pixels into the buffer.
uint32_t* row_of(const window_pixels& target, int window_x, int window_y) {
  return target.pixels +
         static_cast<std::ptrdiff_t>(window_y - target.rect.y) * target.pitch_pixels +
         (window_x - target.rect.x);
}

// One screen row of the area, each pixel `Scale` times across, then the row copied down to the
// `Scale` window rows it covers. The scale is a template argument so that the inner loop is
// unrolled for the scales windows use.
template <int Scale>
void draw_integer_scaled(const uint8_t* frame, const uint32_t* colours, const pixel_rect& area,
                         const picture_placement& placement, const window_pixels& target) {
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * Scale * sizeof(uint32_t);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const uint8_t* source = frame + static_cast<std::ptrdiff_t>(y) * SCREEN_WIDTH + area.x;
    const int window_y = placement.y + y * Scale;
    uint32_t* first = row_of(target, placement.x + area.x * Scale, window_y);
    uint32_t* out = first;
    for (int x = 0; x < area.width; ++x) {
      const uint32_t colour = colours[source[x]];
      for (int copy = 0; copy < Scale; ++copy) *out++ = colour;
    }
    // Starts at 1 because the loop above has already written the first of the Scale rows.
    for (int copy = 1; copy < Scale; ++copy)
      std::memcpy(row_of(target, placement.x + area.x * Scale, window_y + copy), first, row_bytes);
  }
}

// Works backwards from the window: each pixel in the shown rectangle looks up the screen pixel it
// falls on, rounded down. Because window_rect_of rounds its edges up, these lookups stay inside
// the area.
void draw_any_scale(const uint8_t* frame, const uint32_t* colours, const pixel_rect& area,
                    const picture_placement& placement, const window_pixels& target) {
  const pixel_rect shown = window_rect_of(placement, area);
  for (int window_y = shown.y; window_y < shown.y + shown.height; ++window_y) {
    const int y =
        static_cast<int>(int64_t{window_y - placement.y} * SCREEN_HEIGHT / placement.height);
    const uint8_t* source = frame + static_cast<std::ptrdiff_t>(y) * SCREEN_WIDTH;
    uint32_t* out = row_of(target, shown.x, window_y);
    for (int window_x = shown.x; window_x < shown.x + shown.width; ++window_x)
      *out++ = colours[source[int64_t{window_x - placement.x} * SCREEN_WIDTH / placement.width]];
  }
}

// A width or height of zero or less paints nothing, so fill_letterbox can pass empty bars without
// testing for them.
void fill_rect(const window_pixels& target, const pixel_rect& r, uint32_t colour) {
  for (int y = r.y; y < r.y + r.height; ++y) std::fill_n(row_of(target, r.x, y), r.width, colour);
}

// The scale when it is a whole number, else 0.
int integer_scale_of(const picture_placement& placement) {
  // Both sides must match exactly: 1280 x 960 gives 2, while 1280 x 959 gives 0 and takes the
  // general path.
  const int scale = placement.width / SCREEN_WIDTH;
  return scale > 0 && placement.width == scale * SCREEN_WIDTH &&
                 placement.height == scale * SCREEN_HEIGHT
             ? scale
             : 0;
}

}  // namespace

picture_placement place_picture(int window_width, int window_height) {
  // The tighter side decides: 1920 x 1080 gives min(3, 2) = 2, a picture of 1280 x 960 placed at
  // (320, 60). The result is 0 as soon as one side is smaller than the screen's.
  const int scale = std::min(window_width / SCREEN_WIDTH, window_height / SCREEN_HEIGHT);
  int width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
  // Compares the two aspect ratios by cross-multiplying, in 64 bits, to find which side limits the
  // picture. A 500 x 400 window has 240000 <= 256000, so the width limits it and the height
  // becomes 500 * 480 / 640 = 375.
  if (scale == 0 &&
      int64_t{window_width} * SCREEN_HEIGHT <= int64_t{window_height} * SCREEN_WIDTH) {
    width = window_width;
    height = static_cast<int>(int64_t{window_width} * SCREEN_HEIGHT / SCREEN_WIDTH);
  } else if (scale == 0) {
    height = window_height;
    width = static_cast<int>(int64_t{window_height} * SCREEN_WIDTH / SCREEN_HEIGHT);
  }
  // Rounding down can reach 0, as in a 1 x 1 window whose height comes to 480 / 640. The other
  // functions divide by these sizes, so neither may be 0.
  width = std::max(width, 1);
  height = std::max(height, 1);
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

void screen_point_of(const picture_placement& placement, int window_x, int window_y, int* x,
                     int* y) {
  // Undoes the placement, then scales back. With a 1280-wide picture at x 320, window x 325 gives
  // 5 * 640 / 1280 = 2. Points left of or above the picture become -1 and are clamped to 0.
  const int64_t across = int64_t{window_x - placement.x} * SCREEN_WIDTH;
  const int64_t down = int64_t{window_y - placement.y} * SCREEN_HEIGHT;
  *x = std::clamp(static_cast<int>(across >= 0 ? across / placement.width : -1), 0,
                  SCREEN_WIDTH - 1);
  *y = std::clamp(static_cast<int>(down >= 0 ? down / placement.height : -1), 0, SCREEN_HEIGHT - 1);
}

// Both edges round up by the same rule, so neighbouring areas meet without a gap or an overlap.
// When scaled down the result can be empty: at a width of 320, screen column 11 runs from
// ceil(5.5) = 6 to 6, as no window pixel samples it.
pixel_rect window_rect_of(const picture_placement& placement, const pixel_rect& area) {
  const int left = ceil_div(int64_t{area.x} * placement.width, SCREEN_WIDTH);
  const int right = ceil_div(int64_t{area.x + area.width} * placement.width, SCREEN_WIDTH);
  const int top = ceil_div(int64_t{area.y} * placement.height, SCREEN_HEIGHT);
  const int bottom = ceil_div(int64_t{area.y + area.height} * placement.height, SCREEN_HEIGHT);
  return {placement.x + left, placement.y + top, right - left, bottom - top};
}

void draw_scaled(const uint8_t* frame, const uint32_t* colours, const pixel_rect& area,
                 const picture_placement& placement, const window_pixels& target) {
  // Whole scales above 4 also take the general path, which picks the same pixels with a division
  // for each one.
  switch (integer_scale_of(placement)) {
    case 1:
      return draw_integer_scaled<1>(frame, colours, area, placement, target);
    case 2:
      return draw_integer_scaled<2>(frame, colours, area, placement, target);
    case 3:
      return draw_integer_scaled<3>(frame, colours, area, placement, target);
    case 4:
      return draw_integer_scaled<4>(frame, colours, area, placement, target);
    default:
      return draw_any_scale(frame, colours, area, placement, target);
  }
}

void fill_letterbox(const picture_placement& placement, uint32_t colour,
                    const window_pixels& target) {
  const pixel_rect window = target.rect;
  const int picture_bottom = placement.y + placement.height;
  const int picture_right = placement.x + placement.width;
  // The top and bottom bars span the whole window and the side bars just the picture's height, so
  // no pixel is painted twice. For the 1280 x 960 picture in 1920 x 1080 they are 60 rows each
  // above and below, and 320 columns at each side.
  fill_rect(target, {window.x, window.y, window.width, placement.y - window.y}, colour);
  fill_rect(target,
            {window.x, picture_bottom, window.width, window.y + window.height - picture_bottom},
            colour);
  fill_rect(target, {window.x, placement.y, placement.x - window.x, placement.height}, colour);
  fill_rect(target,
            {picture_right, placement.y, window.x + window.width - picture_right, placement.height},
            colour);
}
