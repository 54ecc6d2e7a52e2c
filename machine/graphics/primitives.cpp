// Pixels, lines, rectangles, bars and polygons. Coordinates are absolute screen pixels and
// every shape is clipped at the screen edges, pixel by pixel.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

namespace {

int floor_div(long long numerator, long long denominator) {
  long long q = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
  return static_cast<int>(q);
}

int ceil_div(long long numerator, long long denominator) {
  return -floor_div(-numerator, denominator);
}

}  // namespace

void putpixel(int x, int y, int color) {
  const drawing_call call;
  plot_clipped(x, y, static_cast<uint8_t>(color));
}

unsigned getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return 0;
  return video_memory().pixels[y][x];
}

// Bresenham's line, always walked from the same end (the one first along the major axis), so
// a line drawn from either end covers the same pixels and both end points.
void line(int x1, int y1, int x2, int y2) {
  const drawing_call call;
  const uint8_t color = current_drawing_state().color;
  if (y1 == y2) {
    fill_row_clipped(y1, std::min(x1, x2), std::max(x1, x2), color);
    return;
  }
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int step_y = y1 < y2 ? 1 : -1;
  int error = dx / 2;
  for (int x = x1, y = y1; x <= x2; ++x) {
    if (steep) {
      plot_clipped(y, x, color);
    } else {
      plot_clipped(x, y, color);
    }
    error -= dy;
    if (error < 0) {
      y += step_y;
      error += dx;
    }
  }
}

void rectangle(int left, int top, int right, int bottom) {
  const drawing_call call;
  line(left, top, right, top);
  line(left, bottom, right, bottom);
  line(left, top, left, bottom);
  line(right, top, right, bottom);
}

// Inclusive on all four sides, no outline. The empty pattern paints the background colour 0.
void bar(int left, int top, int right, int bottom) {
  const drawing_call call;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const uint8_t color = fill_paint_color();
  for (int y = std::max(top, 0); y <= std::min(bottom, SCREEN_HEIGHT - 1); ++y)
    fill_row_clipped(y, left, right, color);
}

// The interior is the set of pixels whose centres lie inside the polygon by the even-odd rule
// (an edge counts on a row when the row lies in [its lower y, its upper y)); then the closed
// outline is drawn over it in the pen colour, so the edges belong to the shape either way.
void fillpoly(int numpoints, const int* polypoints) {
  if (numpoints < 2 || polypoints == nullptr) return;
  const drawing_call call;
  const uint8_t fill = fill_paint_color();
  int y_min = polypoints[1];
  int y_max = polypoints[1];
  for (int i = 1; i < numpoints; ++i) {
    y_min = std::min(y_min, polypoints[2 * i + 1]);
    y_max = std::max(y_max, polypoints[2 * i + 1]);
  }
  struct crossing {
    long long numerator;  // x = numerator / denominator
    long long denominator;
  };
  std::vector<crossing> crossings;
  for (int y = std::max(y_min, 0); y <= std::min(y_max, SCREEN_HEIGHT - 1); ++y) {
    crossings.clear();
    for (int i = 0; i < numpoints; ++i) {
      const int j = (i + 1) % numpoints;
      long long x0 = polypoints[2 * i], y0 = polypoints[2 * i + 1];
      long long x1 = polypoints[2 * j], y1 = polypoints[2 * j + 1];
      if (y0 == y1) continue;
      if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
      }
      if (y < y0 || y >= y1) continue;
      crossings.push_back({x0 * (y1 - y0) + (y - y0) * (x1 - x0), y1 - y0});
    }
    std::sort(crossings.begin(), crossings.end(), [](const crossing& a, const crossing& b) {
      return a.numerator * b.denominator < b.numerator * a.denominator;
    });
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      fill_row_clipped(y, ceil_div(crossings[k].numerator, crossings[k].denominator),
                       floor_div(crossings[k + 1].numerator, crossings[k + 1].denominator), fill);
  }
  for (int i = 0; i < numpoints; ++i) {
    const int j = (i + 1) % numpoints;
    line(polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * j], polypoints[2 * j + 1]);
  }
}
