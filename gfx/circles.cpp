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

#include "gfx/graphics.h"
#include "gfx/graphics_state.h"

namespace {

constexpr double degrees_per_radian = 57.29577951308232;
constexpr double angle_tolerance_degrees = 1e-9;

struct angle_range {
  bool whole_turn;
  int start;  // 0..359
  int end;    // 0..359

  static angle_range of(int stangle, int endangle) {
    const bool whole = std::abs(endangle - stangle) >= 360;
    return {whole, ((stangle % 360) + 360) % 360, ((endangle % 360) + 360) % 360};
  }

  bool holds(int dx, int dy) const {
    if (whole_turn || (dx == 0 && dy == 0)) return true;
    double angle = std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * degrees_per_radian;
    if (angle < 0) angle += 360.0;
    const auto at_least = [](double a, int limit) { return a >= limit - angle_tolerance_degrees; };
    const auto at_most = [](double a, int limit) {
      // 360 and 0 are the same direction, so a limit of 0 also holds angles just below 360.
      return a <= limit + angle_tolerance_degrees || (limit == 0 && a >= 360.0 - angle_tolerance_degrees);
    };
    if (start <= end) return at_least(angle, start) && at_most(angle, end);
    return at_least(angle, start) || at_most(angle, end);
  }
};

long long squared(long long v) { return v * v; }

bool on_circle(int dx, int dy, int radius) {
  const long long four_d2 = 4 * (squared(dx) + squared(dy));
  return four_d2 >= squared(2LL * radius - 1) && four_d2 < squared(2LL * radius + 1);
}

bool in_disc(int dx, int dy, int radius) {
  return 4 * (squared(dx) + squared(dy)) < squared(2LL * radius + 1);
}

template <typename Keep>
void plot_each(int x, int y, int radius, uint8_t color, Keep keep) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (keep(dx, dy)) plot_clipped(x + dx, y + dy, color);
}

void draw_arc(int x, int y, angle_range range, int radius) {
  if (radius < 0) return;
  if (radius == 0) {
    plot_clipped(x, y, current_drawing_state().color);
    return;
  }
  plot_each(x, y, radius, current_drawing_state().color,
            [&](int dx, int dy) { return on_circle(dx, dy, radius) && range.holds(dx, dy); });
}

}  // namespace

void circle(int x, int y, int radius) { draw_arc(x, y, angle_range::of(0, 360), radius); }

void arc(int x, int y, int stangle, int endangle, int radius) {
  draw_arc(x, y, angle_range::of(stangle, endangle), radius);
}

// The sector is filled with the fill style, then outlined in the pen colour: its arc, and for
// anything less than a whole turn the two radii to the arc's ends.
void pieslice(int x, int y, int stangle, int endangle, int radius) {
  if (radius < 0) return;
  const angle_range range = angle_range::of(stangle, endangle);
  plot_each(x, y, radius, fill_paint_color(),
            [&](int dx, int dy) { return in_disc(dx, dy, radius) && range.holds(dx, dy); });
  draw_arc(x, y, range, radius);
  if (range.whole_turn) return;
  for (const int angle : {range.start, range.end}) {
    const double radians = angle / degrees_per_radian;
    line(x, y, x + static_cast<int>(std::lround(radius * std::cos(radians))),
         y - static_cast<int>(std::lround(radius * std::sin(radians))));
  }
}
