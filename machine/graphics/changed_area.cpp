// Merging the rectangles that drawing calls change, so a present sends few and small ones.
#include "machine/graphics/changed_area.h"

#include <algorithm>
#include <cstdint>

namespace {

bool is_empty(const pixel_rect& r) {
  return r.width <= 0 || r.height <= 0;
}

// Two rectangles whose union has at most this many pixels more than the two together become one:
// sending a few spare pixels costs less than another transfer to the window.
constexpr int64_t MERGE_WASTE_PIXELS = 1024;

int64_t area_of(const pixel_rect& r) {
  return is_empty(r) ? 0 : int64_t{r.width} * r.height;
}

int64_t waste_of_union(const pixel_rect& a, const pixel_rect& b) {
  return area_of(united(a, b)) - area_of(a) - area_of(b);
}

void remove_at(changed_area& area, int index) {
  area.rects[index] = area.rects[area.count - 1];
  --area.count;
}

// With the list full, the new rectangle joins the one it wastes least with, unless two held
// ones waste less together; then those become one and the new rectangle takes the freed place.
void add_to_full_list(changed_area& area, const pixel_rect& r) {
  int nearest = 0;
  for (int i = 1; i < area.count; ++i)
    if (waste_of_union(area.rects[i], r) < waste_of_union(area.rects[nearest], r)) nearest = i;
  int pair_a = 0, pair_b = 1;
  for (int a = 0; a < area.count; ++a)
    for (int b = a + 1; b < area.count; ++b)
      if (waste_of_union(area.rects[a], area.rects[b]) <
          waste_of_union(area.rects[pair_a], area.rects[pair_b])) {
        pair_a = a;
        pair_b = b;
      }
  if (waste_of_union(area.rects[nearest], r) <=
      waste_of_union(area.rects[pair_a], area.rects[pair_b])) {
    area.rects[nearest] = united(area.rects[nearest], r);
    return;
  }
  area.rects[pair_a] = united(area.rects[pair_a], area.rects[pair_b]);
  area.rects[pair_b] = r;
}

}  // namespace

pixel_rect united(const pixel_rect& a, const pixel_rect& b) {
  if (is_empty(a)) return b;
  if (is_empty(b)) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

pixel_rect clipped_to_screen(const pixel_rect& r) {
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.width, SCREEN_WIDTH);
  const int bottom = std::min(r.y + r.height, SCREEN_HEIGHT);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

void add_changed_rect(changed_area& area, pixel_rect r) {
  r = clipped_to_screen(r);
  if (is_empty(r)) return;
  // A merge can make the rectangle reach others, so look again after each.
  for (int i = 0; i < area.count;) {
    if (waste_of_union(area.rects[i], r) <= MERGE_WASTE_PIXELS) {
      r = united(area.rects[i], r);
      remove_at(area, i);
      i = 0;
    } else {
      ++i;
    }
  }
  if (area.count == MAX_CHANGED_RECTS)
    add_to_full_list(area, r);
  else
    area.rects[area.count++] = r;
}

changed_area whole_screen_area() {
  changed_area whole;
  whole.rects[0] = WHOLE_SCREEN;
  whole.count = 1;
  return whole;
}
