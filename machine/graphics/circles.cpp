// Circles, arcs and pie slices. Angles are degrees counter-clockwise from 3 o'clock.
//
// Pixel rules, chosen so that shapes of consecutive radii tile the plane without gaps or
// overlaps (the rings of a round button then read as solid bands):
//  - the circle of radius r is every pixel whose distance from the centre rounds to r,
//    that is (2r - 1)^2 <= 4(dx^2 + dy^2) < (2r + 1)^2; radius 0 is the centre pixel alone;
//  - a disc of radius r is every pixel whose distance rounds to r or less;
//  - an arc from s to e is the pixels of its circle whose centre's angle lies in [s, e]; when
//    s > e the arc runs from s through 360 (= 0) on to e; a sweep of 360 or more is the circle.
// Each rule depends only on |dx| and |dy| (and the angle), so every shape is symmetric and the
// same call always draws the same pixels.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

namespace {

constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

// A direction on the screen as x right, y up, exact for the multiples of 90 degrees.
struct direction {
  double x, y;
  static direction of(int degrees) {
    switch (degrees) {
      case 0: return {1, 0};
      case 90: return {0, 1};
      case 180: return {-1, 0};
      case 270: return {0, -1};
      default: return {std::cos(degrees * RADIANS_PER_DEGREE), std::sin(degrees * RADIANS_PER_DEGREE)};
    }
  }
};

// How far v lies counter-clockwise of u (the sign of their cross product), with a margin that
// keeps a pixel exactly on a limit inside the range.
double turn(direction u, direction v) { return u.x * v.y - u.y * v.x; }
constexpr double ON_LIMIT_MARGIN = 1e-9;

struct angle_range {
  bool whole_turn;
  int start;  // 0..359
  int end;    // 0..359
  direction from, to;
  bool wide;  // more than half a turn

  static angle_range of(int stangle, int endangle) {
    angle_range r{};
    r.whole_turn = std::abs(endangle - stangle) >= 360;
    r.start = ((stangle % 360) + 360) % 360;
    r.end = ((endangle % 360) + 360) % 360;
    r.from = direction::of(r.start);
    r.to = direction::of(r.end);
    r.wide = ((r.end - r.start + 360) % 360) > 180;
    return r;
  }

  bool holds(int dx, int dy) const {
    if (whole_turn || (dx == 0 && dy == 0)) return true;
    const direction p{static_cast<double>(dx), -static_cast<double>(dy)};
    const double margin = ON_LIMIT_MARGIN * (std::abs(p.x) + std::abs(p.y));
    if (!wide) return turn(from, p) >= -margin && turn(p, to) >= -margin;
    // More than half a turn: everything but the pixels strictly inside the rest of the turn.
    return !(turn(to, p) > margin && turn(p, from) > margin);
  }
};

long long squared(long long v) { return v * v; }

// The largest d >= 0 with d * d <= v, or -1 for a negative v.
int integer_sqrt(long long v) {
  if (v < 0) return -1;
  auto d = static_cast<long long>(std::sqrt(static_cast<double>(v)));
  while (d * d > v) --d;
  while ((d + 1) * (d + 1) <= v) ++d;
  return static_cast<int>(d);
}

// Row dy of the disc of `radius` spans dx in [-reach, reach]: 4(dx^2 + dy^2) < (2r + 1)^2.
int disc_reach(int dy, int radius) {
  const long long limit = squared(2LL * radius + 1) - 1 - 4 * squared(dy);  // 4 dx^2 <= limit
  return limit < 0 ? -1 : integer_sqrt(limit / 4);
}

// The circle's row dy spans |dx| in [inner, outer]: outside the disc of radius - 1, inside the
// disc of radius.
template <typename Plot>
void for_each_circle_pixel(int radius, Plot plot) {
  for (int dy = -radius; dy <= radius; ++dy) {
    const int outer = disc_reach(dy, radius);
    const int inner = disc_reach(dy, radius - 1) + 1;
    for (int dx = inner; dx <= outer; ++dx) {
      plot(dx, dy);
      if (dx != 0) plot(-dx, dy);
    }
  }
}

void draw_arc(int x, int y, const angle_range& range, int radius) {
  if (radius < 0) return;
  const uint8_t color = current_drawing_state().color;
  if (radius == 0) {
    plot_clipped(x, y, color);
    return;
  }
  for_each_circle_pixel(radius, [&](int dx, int dy) {
    if (range.holds(dx, dy)) plot_clipped(x + dx, y + dy, color);
  });
}

void fill_sector(int x, int y, const angle_range& range, int radius) {
  const uint8_t color = fill_paint_color();
  for (int dy = -radius; dy <= radius; ++dy) {
    const int reach = disc_reach(dy, radius);
    if (range.whole_turn) {
      fill_row_clipped(y + dy, x - reach, x + reach, color);
      continue;
    }
    for (int dx = -reach; dx <= reach; ++dx)
      if (range.holds(dx, dy)) plot_clipped(x + dx, y + dy, color);
  }
}

}  // namespace

void circle(int x, int y, int radius) {
  const drawing_call call;
  draw_arc(x, y, angle_range::of(0, 360), radius);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  const drawing_call call;
  draw_arc(x, y, angle_range::of(stangle, endangle), radius);
}

// The sector is filled with the fill style, then outlined in the pen colour: its arc, and for
// anything less than a whole turn the two radii to the arc's ends.
void pieslice(int x, int y, int stangle, int endangle, int radius) {
  if (radius < 0) return;
  const drawing_call call;
  const angle_range range = angle_range::of(stangle, endangle);
  fill_sector(x, y, range, radius);
  draw_arc(x, y, range, radius);
  if (range.whole_turn) return;
  for (const int angle : {range.start, range.end}) {
    const double radians = angle * RADIANS_PER_DEGREE;
    line(x, y, x + static_cast<int>(std::lround(radius * std::cos(radians))),
         y - static_cast<int>(std::lround(radius * std::sin(radians))));
  }
}
