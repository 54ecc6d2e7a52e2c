// Reading Hershey .jhf files, and the geometry of their glyphs.
#include "tools/font_builder/hershey.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace font_builder {

namespace {

// Coordinates are letters relative to 'R'; " R" lifts the pen.
constexpr int COORDINATE_ORIGIN = 'R';

// The search starts from infinity so that the first point replaces it. A glyph without strokes
// keeps it: plus infinity for left and top, minus infinity for right and bottom, which
// fitted_to_row passes through unchanged.
double extreme(const glyph& g, bool want_x, bool want_max) {
  double best =
      want_max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  for (const auto& s : g.strokes)
    for (const auto& p : s) {
      const double v = want_x ? p.x : p.y;
      best = want_max ? std::max(best, v) : std::min(best, v);
    }
  return best;
}

// Characters 5 to 7 hold the vertex count and the pairs start at 8. The count includes the first
// pair, which gives the side edges, and the pen lifts. With count 3, the data MWRMRV gives edges
// -5 and 5 and one stroke from (0, -5) to (0, 4).
glyph parse_record(const std::string& record, const std::string& where) {
  if (record.size() < 10) throw std::runtime_error(where + ": glyph record too short");
  int vertex_count = 0;
  try {
    vertex_count = std::stoi(record.substr(5, 3));
  } catch (const std::exception&) {
    throw std::runtime_error(where + ": bad vertex count");
  }
  const std::string data = record.substr(8);
  if (vertex_count < 1 || data.size() < static_cast<std::size_t>(2 * vertex_count))
    throw std::runtime_error(where + ": glyph data shorter than its vertex count");
  glyph g;
  g.left = data[0] - COORDINATE_ORIGIN;
  g.right = data[1] - COORDINATE_ORIGIN;
  stroke current;
  for (int i = 1; i < vertex_count; ++i) {
    const char cx = data[2 * i];
    const char cy = data[2 * i + 1];
    if (cx == ' ' && cy == 'R') {
      // Empty strokes are never stored, even for two lifts in a row; extent_of reads the first
      // point of a stroke without checking.
      if (!current.empty()) g.strokes.push_back(current);
      current.clear();
      continue;
    }
    current.push_back(
        {static_cast<double>(cx - COORDINATE_ORIGIN), static_cast<double>(cy - COORDINATE_ORIGIN)});
  }
  if (!current.empty()) g.strokes.push_back(current);
  return g;
}

}  // namespace

double glyph::ink_left() const {
  return extreme(*this, true, false);
}
double glyph::ink_right() const {
  return extreme(*this, true, true);
}
double glyph::ink_top() const {
  return extreme(*this, false, false);
}
double glyph::ink_bottom() const {
  return extreme(*this, false, true);
}

hershey_set read_jhf(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open");
  hershey_set set;
  std::string line;
  std::string record;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped only between records; inside one, spaces may be data and must be
    // kept.
    if (record.empty() && line.find_first_not_of(' ') == std::string::npos) continue;
    // Long glyphs continue on the next lines; the vertex count says where a record ends.
    record += line;
    int vertex_count = 0;
    try {
      // The count is read again after each added line, as the record is still growing. A first
      // line shorter than five characters makes substr throw, which ends up as the same error as a
      // bad number.
      vertex_count = std::stoi(record.substr(5, 3));
    } catch (const std::exception&) {
      throw std::runtime_error(path + ":" + std::to_string(line_number) + ": bad glyph header");
    }
    // A count of 40 needs 8 + 80 = 88 characters before the record is complete.
    if (record.size() >= 8 + 2 * static_cast<std::size_t>(vertex_count)) {
      set.push_back(parse_record(record, path + ":" + std::to_string(line_number)));
      record.clear();
    }
  }
  if (!record.empty()) throw std::runtime_error(path + ": last glyph is cut short");
  return set;
}

glyph moved(glyph g, double dx, double dy) {
  g.left += dx;
  g.right += dx;
  for (auto& s : g.strokes)
    for (auto& p : s) p = {p.x + dx, p.y + dy};
  return g;
}

// The point `about` stays fixed. Scaling y by 16/21 about 9 takes a capital's top from -12 to -7
// and leaves its baseline alone. A negative factor_x would put left beyond right.
glyph scaled(glyph g, double factor_x, double factor_y, point about) {
  g.left = about.x + (g.left - about.x) * factor_x;
  g.right = about.x + (g.right - about.x) * factor_x;
  for (auto& s : g.strokes)
    for (auto& p : s)
      p = {about.x + (p.x - about.x) * factor_x, about.y + (p.y - about.y) * factor_y};
  return g;
}

// The edges need no change because the turn is about their middle. With axis_y 2, y -12 goes to 16
// and y 9 to -5.
glyph turned_half(glyph g, double axis_y) {
  const double centre_x = (g.left + g.right) / 2;
  for (auto& s : g.strokes)
    for (auto& p : s) p = {2 * centre_x - p.x, 2 * axis_y - p.y};
  return g;
}

// The advance covers both glyphs rather than adding their widths, so callers move one aside first.
glyph merged(glyph a, const glyph& b) {
  a.left = std::min(a.left, b.left);
  a.right = std::max(a.right, b.right);
  a.strokes.insert(a.strokes.end(), b.strokes.begin(), b.strokes.end());
  return a;
}

glyph from_strokes(double left, double right, std::vector<stroke> strokes) {
  glyph g;
  g.left = left;
  g.right = right;
  g.strokes = std::move(strokes);
  return g;
}

}  // namespace font_builder
