// The glyphs of code page 437 composed from the Hershey sets.
#include "tools/font_builder/code_page.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "machine/graphics/font_glyphs.h"

namespace font_builder {

namespace {

// Vertical zones of the font, in Hershey units.
constexpr double in_hershey_units(int quarter_units) {
  return static_cast<double>(quarter_units) / font_glyphs::UNITS_PER_HERSHEY_UNIT;
}
constexpr double CAP_TOP = in_hershey_units(font_glyphs::CAP_TOP);
constexpr double X_HEIGHT_TOP = in_hershey_units(font_glyphs::X_HEIGHT_TOP);
constexpr double BASELINE = in_hershey_units(font_glyphs::BASELINE);
constexpr double DESCENDER = in_hershey_units(font_glyphs::ROW_BOTTOM);
// Accented capitals are shortened to this top so that their accent fits inside the character
// row above them, as the text rows of the screen leave no room above a line.
constexpr double ACCENTED_CAP_TOP = -7;
// Where accents stand: over capitals and over small letters.
constexpr double CAP_ACCENT_TOP = in_hershey_units(font_glyphs::ROW_TOP);
constexpr double CAP_ACCENT_BOTTOM = -12;
constexpr double SMALL_ACCENT_TOP = -14;
constexpr double SMALL_ACCENT_BOTTOM = -11;

// Turning a capital-high sign about this height puts it from the x-height to the descender line,
// where the Spanish opening marks stand.
constexpr double UPSIDE_DOWN_AXIS = (CAP_TOP + DESCENDER) / 2;

enum class accent { acute, grave, circumflex, diaeresis, tilde, ring };

// Accent shapes centred on x 0, in a box from y 0 (top) to y 4 (bottom).
std::vector<stroke> accent_strokes(accent a) {
  switch (a) {
    case accent::acute:
      return {{{-1.5, 4}, {2, 0}}};
    case accent::grave:
      return {{{-2, 0}, {1.5, 4}}};
    case accent::circumflex:
      return {{{-3.5, 4}, {0, 0}, {3.5, 4}}};
    // Two single points, far enough apart to stay two at 4 pixels a letter.
    case accent::diaeresis:
      return {{{-3.5, 2}}, {{3.5, 2}}};
    case accent::tilde:
      return {{{-4.5, 3}, {-3, 1}, {-1, 1}, {1, 3}, {3, 3}, {4.5, 1}}};
    case accent::ring:
      return {{{0, 0}, {2, 1}, {2, 3}, {0, 4}, {-2, 3}, {-2, 1}, {0, 0}}};
  }
  return {};
}

bool is_capital(char c) {
  return c >= 'A' && c <= 'Z';
}

class composer {
 public:
  explicit composer(const hershey_sources& sources) : sources_(sources) {}

  glyph latin(char c) const { return pick(sources_.latin, c, "latin"); }
  glyph greek(char c) const { return pick(sources_.greek, c, "greek"); }
  glyph math(char c) const { return pick(sources_.math, c, "math"); }

  // A letter with an accent above it; capitals are shortened to make room.
  glyph accented(char base, accent a) const {
    glyph g = letter_without_dot(base);
    double top = SMALL_ACCENT_TOP;
    double bottom = SMALL_ACCENT_BOTTOM;
    if (is_capital(base)) {
      const double factor = (BASELINE - ACCENTED_CAP_TOP) / (BASELINE - CAP_TOP);
      g = scaled(g, 1, factor, {0, BASELINE});
      top = CAP_ACCENT_TOP;
      bottom = CAP_ACCENT_BOTTOM;
    }
    const double centre = std::round((g.ink_left() + g.ink_right()) / 2);
    auto strokes = accent_strokes(a);
    for (auto& s : strokes)
      for (auto& p : s) p = {centre + p.x, top + p.y * (bottom - top) / 4};
    g.strokes.insert(g.strokes.end(), strokes.begin(), strokes.end());
    return g;
  }

  glyph with_cedilla(char base) const {
    glyph g = latin(base);
    const double centre = std::round((g.ink_left() + g.ink_right()) / 2);
    g.strokes.push_back({{centre, BASELINE},
                         {centre, 12},
                         {centre + 2.5, 13},
                         {centre + 1.5, 15.5},
                         {centre - 2, 15.5}});
    return g;
  }

  // A small letter raised over a bar, as the ordinal signs are written.
  glyph ordinal(char base) const {
    glyph g = moved(scaled(latin(base), 0.8, 0.7, {0, BASELINE}), 0, -12);
    const double lo = g.ink_left();
    const double hi = g.ink_right();
    g.strokes.push_back({{lo, 1.5}, {hi, 1.5}});
    return g;
  }

  // A letter or digit shrunk and set with its baseline at `bottom`: the superscripts, and the
  // digits of the fractions.
  glyph superscript(char c, double factor_x, double factor_y, double bottom) const {
    glyph g = latin(c);
    g = scaled(g, factor_x, factor_y, {0, BASELINE});
    return moved(g, 0, bottom - BASELINE);
  }

  // One over the denominator, the digits small on either side of a slanted stroke.
  glyph fraction(char denominator) const {
    glyph one = superscript('1', 0.45, 0.45, -3);
    glyph lower = superscript(denominator, 0.45, 0.45, BASELINE);
    one = moved(one, -5, 0);
    lower = moved(lower, 5, 0);
    glyph g = merged(one, lower);
    g.strokes.push_back({{5, CAP_TOP}, {-5, BASELINE}});
    g.left = -11;
    g.right = 11;
    return g;
  }

 private:
  glyph pick(const hershey_set& set, char c, const char* name) const {
    const auto index = static_cast<std::size_t>(c - 32);
    if (c < 32 || index >= set.size())
      throw std::runtime_error(std::string("the ") + name + " set has no glyph for '" + c + "'");
    return set[index];
  }

  // i and j lose their dot before they take an accent.
  glyph letter_without_dot(char c) const {
    glyph g = latin(c);
    if (c != 'i' && c != 'j') return g;
    std::vector<stroke> kept;
    for (const auto& s : g.strokes) {
      bool above_x_height = true;
      for (const auto& p : s) above_x_height = above_x_height && p.y < X_HEIGHT_TOP;
      if (!above_x_height) kept.push_back(s);
    }
    g.strokes = kept;
    return g;
  }

  const hershey_sources& sources_;
};

glyph chevrons(bool pointing_left) {
  const double tip = pointing_left ? -2 : 2;
  const double back = -tip;
  std::vector<stroke> strokes;
  for (double offset : {-3.0, 3.0})
    strokes.push_back(
        {{offset + back * 1.5, -4}, {offset + tip * 1.5, 2}, {offset + back * 1.5, 8}});
  return from_strokes(-9, 9, strokes);
}

struct recipe {
  int code;
  glyph (*make)(const composer&);
};

// Each recipe says how one byte is drawn; the comment at the right names the character.
const recipe recipes[] = {
    {127, [](const composer&) {  // ⌂
       return from_strokes(-8, 8, {{{-6, 9}, {-6, -2}, {0, -8}, {6, -2}, {6, 9}, {-6, 9}}});
     }},
    {128, [](const composer& c) { return c.with_cedilla('C'); }},               // Ç
    {129, [](const composer& c) { return c.accented('u', accent::diaeresis); }},  // ü
    {130, [](const composer& c) { return c.accented('e', accent::acute); }},      // é
    {131, [](const composer& c) { return c.accented('a', accent::circumflex); }}, // â
    {132, [](const composer& c) { return c.accented('a', accent::diaeresis); }},  // ä
    {133, [](const composer& c) { return c.accented('a', accent::grave); }},      // à
    {134, [](const composer& c) { return c.accented('a', accent::ring); }},       // å
    {135, [](const composer& c) { return c.with_cedilla('c'); }},               // ç
    {136, [](const composer& c) { return c.accented('e', accent::circumflex); }}, // ê
    {137, [](const composer& c) { return c.accented('e', accent::diaeresis); }},  // ë
    {138, [](const composer& c) { return c.accented('e', accent::grave); }},      // è
    {139, [](const composer& c) { return c.accented('i', accent::diaeresis); }},  // ï
    {140, [](const composer& c) { return c.accented('i', accent::circumflex); }}, // î
    {141, [](const composer& c) { return c.accented('i', accent::grave); }},      // ì
    {142, [](const composer& c) { return c.accented('A', accent::diaeresis); }},  // Ä
    {143, [](const composer& c) { return c.accented('A', accent::ring); }},       // Å
    {144, [](const composer& c) { return c.accented('E', accent::acute); }},      // É
    {145, [](const composer& c) {  // æ: the a's stem is the e's left side
       return merged(c.latin('a'), moved(c.latin('e'), 12, 0));
     }},
    {146, [](const composer&) {  // Æ
       return from_strokes(-10, 11, {{{-9, 9}, {1, -12}, {10, -12}},
                                     {{1, -12}, {1, 9}, {10, 9}},
                                     {{1, -2}, {8, -2}},
                                     {{-5, 1}, {1, 1}}});
     }},
    {147, [](const composer& c) { return c.accented('o', accent::circumflex); }}, // ô
    {148, [](const composer& c) { return c.accented('o', accent::diaeresis); }},  // ö
    {149, [](const composer& c) { return c.accented('o', accent::grave); }},      // ò
    {150, [](const composer& c) { return c.accented('u', accent::circumflex); }}, // û
    {151, [](const composer& c) { return c.accented('u', accent::grave); }},      // ù
    {152, [](const composer& c) { return c.accented('y', accent::diaeresis); }},  // ÿ
    {153, [](const composer& c) { return c.accented('O', accent::diaeresis); }},  // Ö
    {154, [](const composer& c) { return c.accented('U', accent::diaeresis); }},  // Ü
    {155, [](const composer& c) {  // ¢
       glyph g = c.latin('c');
       g.strokes.push_back({{0, -9}, {0, 12}});
       return g;
     }},
    {156, [](const composer&) {  // £
       return from_strokes(-9, 9, {{{6, -9}, {5, -11}, {2, -12}, {0, -12}, {-2, -11}, {-3, -9},
                                    {-3, 5}, {-4, 8}, {-6, 9}, {7, 9}},
                                   {{-7, -1}, {3, -1}}});
     }},
    {157, [](const composer& c) {  // ¥
       glyph g = c.latin('Y');
       g.strokes.push_back({{-5, 1}, {5, 1}});
       g.strokes.push_back({{-5, 5}, {5, 5}});
       return g;
     }},
    {158, [](const composer& c) {  // ₧: P followed by a small t
       glyph p = scaled(c.latin('P'), 0.8, 1, {0, BASELINE});
       glyph t = moved(scaled(c.latin('t'), 0.7, 0.8, {0, BASELINE}), 10, 0);
       glyph g = merged(p, t);
       g.right = 15;
       return g;
     }},
    {159, [](const composer&) {  // ƒ
       return from_strokes(-8, 8, {{{6, -11}, {4, -12}, {2, -12}, {0, -10}, {-2, 12}, {-3, 15},
                                    {-5, 16}, {-7, 15}},
                                   {{-4, -4}, {4, -4}}});
     }},
    {160, [](const composer& c) { return c.accented('a', accent::acute); }},  // á
    {161, [](const composer& c) { return c.accented('i', accent::acute); }},  // í
    {162, [](const composer& c) { return c.accented('o', accent::acute); }},  // ó
    {163, [](const composer& c) { return c.accented('u', accent::acute); }},  // ú
    {164, [](const composer& c) { return c.accented('n', accent::tilde); }},  // ñ
    {165, [](const composer& c) { return c.accented('N', accent::tilde); }},  // Ñ
    {166, [](const composer& c) { return c.ordinal('a'); }},                  // ª
    {167, [](const composer& c) { return c.ordinal('o'); }},                  // º
    {168, [](const composer& c) { return turned_half(c.latin('?'), UPSIDE_DOWN_AXIS); }},  // ¿
    {169, [](const composer&) {  // ⌐
       return from_strokes(-9, 9, {{{-7, 5}, {-7, 1}, {7, 1}}});
     }},
    {170, [](const composer&) {  // ¬
       return from_strokes(-9, 9, {{{-7, 1}, {7, 1}, {7, 5}}});
     }},
    {171, [](const composer& c) { return c.fraction('2'); }},                 // ½
    {172, [](const composer& c) { return c.fraction('4'); }},                 // ¼
    {173, [](const composer& c) { return turned_half(c.latin('!'), UPSIDE_DOWN_AXIS); }},  // ¡
    {174, [](const composer&) { return chevrons(true); }},                    // «
    {175, [](const composer&) { return chevrons(false); }},                   // »
    {224, [](const composer& c) { return c.greek('a'); }},  // α
    {225, [](const composer& c) { return c.greek('b'); }},  // ß, drawn as the Greek beta
    {226, [](const composer& c) { return c.greek('C'); }},  // Γ
    {227, [](const composer& c) { return c.greek('p'); }},  // π
    {228, [](const composer& c) { return c.greek('R'); }},  // Σ
    {229, [](const composer& c) { return c.greek('r'); }},  // σ
    {230, [](const composer& c) { return c.greek('l'); }},  // µ
    {231, [](const composer& c) { return c.greek('s'); }},  // τ
    {232, [](const composer& c) { return c.greek('U'); }},  // Φ
    {233, [](const composer& c) { return c.greek('H'); }},  // Θ
    {234, [](const composer& c) { return c.greek('X'); }},  // Ω
    {235, [](const composer& c) { return c.greek('d'); }},  // δ
    {236, [](const composer& c) { return scaled(c.math('_'), 1, 1.6, {0, 1}); }},  // ∞, opened up
    {237, [](const composer& c) { return c.greek('u'); }},  // φ
    {238, [](const composer& c) { return c.greek('e'); }},  // ε
    {239, [](const composer& c) { return c.math('g'); }},   // ∩
    {240, [](const composer& c) { return c.math('@'); }},   // ≡
    {241, [](const composer& c) { return c.math('!'); }},   // ±
    {242, [](const composer& c) {  // ≥
       glyph g = scaled(c.latin('>'), 1, 0.75, {0, -9});
       g.strokes.push_back({{-8, 9}, {8, 9}});
       return g;
     }},
    {243, [](const composer& c) {  // ≤
       glyph g = scaled(c.latin('<'), 1, 0.75, {0, -9});
       g.strokes.push_back({{-8, 9}, {8, 9}});
       return g;
     }},
    {246, [](const composer& c) { return c.math('x'); }},  // ÷
    {247, [](const composer& c) {  // ≈
       const glyph tilde = c.latin('~');
       return merged(moved(tilde, 0, -4.5), moved(tilde, 0, 3.5));
     }},
    {248, [](const composer&) {  // °, a small ring that stays open at the editor's size
       return from_strokes(-6, 6, {{{0, -12}, {3, -9.5}, {0, -7}, {-3, -9.5}, {0, -12}}});
     }},
    {249, [](const composer&) {  // ∙, a bullet a little heavier than the middle dot
       return from_strokes(-5, 5, {{{-1.5, 0}, {1.5, 0}}, {{-1.5, 1.5}, {1.5, 1.5}}, {{-1.5, 3}, {1.5, 3}}});
     }},
    {250, [](const composer&) {  // ·
       return from_strokes(-4, 4, {{{-0.5, 1.5}, {0.5, 1.5}}});
     }},
    {251, [](const composer&) {  // √
       return from_strokes(-9, 9, {{{-7, 1}, {-4, -1}, {0, 8}, {5, -12}, {8, -12}}});
     }},
    {252, [](const composer& c) { return c.superscript('n', 0.6, 0.6, -3); }},  // ⁿ
    {253, [](const composer& c) { return c.superscript('2', 0.5, 0.5, -3); }},  // ²
};

// The tallest Hershey signs (brackets, bars) reach a unit above the row; they are pressed into it
// so that no text draws outside its line.
glyph fitted_to_row(const glyph& g) {
  const double top = g.ink_top();
  const double bottom = g.ink_bottom();
  const double fitted_top = std::max(top, CAP_ACCENT_TOP);
  const double fitted_bottom = std::min(bottom, DESCENDER);
  if (fitted_top == top && fitted_bottom == bottom) return g;
  glyph out = scaled(g, 1, (fitted_bottom - fitted_top) / (bottom - top), {0, top});
  return moved(out, 0, fitted_top - top);
}

}  // namespace

// A dot of punctuation: a small filled square standing on `bottom`, two pixels across at the
// editor's size, where the Hershey dot (a ring one unit round) rounds to a stray pixel or two.
// A half width of 0 makes it a short upright bar, as wide as the stem it stands under.
std::vector<stroke> square_dot(double centre_x, double bottom, double half_width = 1.4) {
  constexpr double height = 2.5;
  if (half_width == 0) return {{{centre_x, bottom - height}, {centre_x, bottom}}};
  return {{{centre_x - half_width, bottom - height}, {centre_x + half_width, bottom - height}},
          {{centre_x - half_width, bottom}, {centre_x + half_width, bottom}}};
}

struct extent {
  double lo_x, hi_x, lo_y, hi_y;
};

extent extent_of(const stroke& s) {
  extent e{s[0].x, s[0].x, s[0].y, s[0].y};
  for (const auto& p : s) {
    e.lo_x = std::min(e.lo_x, p.x);
    e.hi_x = std::max(e.hi_x, p.x);
    e.lo_y = std::min(e.lo_y, p.y);
    e.hi_y = std::max(e.hi_y, p.y);
  }
  return e;
}

bool is_dot(const stroke& s) {
  const extent e = extent_of(s);
  return e.hi_x - e.lo_x <= 2 && e.hi_y - e.lo_y <= 2;
}

point centre_of(const stroke& s) {
  const extent e = extent_of(s);
  return {(e.lo_x + e.hi_x) / 2, (e.lo_y + e.hi_y) / 2};
}

// The strokes of a glyph with its dots (strokes no bigger than 2 x 2 units) made square, those
// of the lower half standing on the baseline.
glyph with_square_dots(glyph g, double half_width = 1.4) {
  std::vector<stroke> out;
  for (const auto& s : g.strokes) {
    if (!is_dot(s)) {
      out.push_back(s);
      continue;
    }
    // The Hershey full stop and the colon's lower dot float above the baseline; they sit on it.
    const extent e = extent_of(s);
    const auto dot = square_dot((e.lo_x + e.hi_x) / 2, e.hi_y > 0 ? BASELINE : e.hi_y, half_width);
    out.insert(out.end(), dot.begin(), dot.end());
  }
  g.strokes = out;
  return g;
}

// ! and ?: the dot is a bar under the stem, in its column, and the stem ends a little higher so
// that a clear row stays between them at the editor's size.
glyph with_dot_under_stem(glyph g) {
  constexpr double stem_bottom = 1;
  for (auto& s : g.strokes)
    if (!is_dot(s))
      for (auto& p : s) p.y = std::min(p.y, stem_bottom);
  return with_square_dots(g, 0);
}

// i and j: the dot is one point over the stem, so that it keeps to the stem's column at every
// size rather than rounding to two pixels beside it.
glyph with_point_dot(glyph g) {
  for (auto& s : g.strokes)
    if (is_dot(s)) s = {centre_of(s)};
  return g;
}

// A few Latin glyphs are redrawn, because at the editor's size a letter is 4 pixels wide: the
// Hershey a (a bowl and a stem) reads as o there, so the a is two-storeyed; the dots of the
// punctuation are made square, and the comma is such a dot with a tail, so that it does not
// read as a full stop.
hershey_sources with_legible_latin(hershey_sources sources) {
  auto& latin = sources.latin;
  const auto at = [&](char c) -> glyph& { return latin.at(static_cast<std::size_t>(c - 32)); };
  at('a') = from_strokes(at('a').left, at('a').right,
                         {{{-5, -3}, {-3, -5}, {3, -5}, {5, -3}, {5, 9}},
                          {{5, 1}, {-3, 1}, {-5, 3}, {-5, 7}, {-3, 9}, {3, 9}, {5, 7}}});
  for (char c : {'.', ':'}) at(c) = with_square_dots(at(c));
  for (char c : {'!', '?'}) at(c) = with_dot_under_stem(at(c));
  for (char c : {'i', 'j'}) at(c) = with_point_dot(at(c));
  auto comma = [](double centre_x) {
    auto strokes = square_dot(centre_x, BASELINE);
    strokes.push_back({{centre_x + 1.4, BASELINE}, {centre_x - 1.4, BASELINE + 4}});
    return strokes;
  };
  // The Hershey tilde is a doubled stroke with hooked ends, which fills into a blot at the
  // editor's size; ours is one wave two rows high.
  at('~').strokes = {{{-8, 1.5}, {-5.5, -1}, {-3, -1}, {3, 2}, {5.5, 2}, {8, -0.5}}};
  at(',').strokes = comma(0);
  // The Hershey braces round to blots two pixels wide at the editor's size, the one hard to tell
  // from the other; ours are a stem one pixel wide with hooks at both ends and a point at its
  // middle, which keep their side at every size.
  at('{') = from_strokes(
      -7, 7,
      {{{5, -15}, {2, -15}, {-1, -12}, {-1, -3}, {-4, 0}, {-1, 3}, {-1, 12}, {2, 15}, {5, 15}}});
  at('}') = from_strokes(
      -7, 7,
      {{{-5, -15}, {-2, -15}, {1, -12}, {1, -3}, {4, 0}, {1, 3}, {1, 12}, {-2, 15}, {-5, 15}}});
  glyph semicolon = with_square_dots(at(';'));
  semicolon.strokes.resize(2);  // the upper dot, the first stroke of the Hershey sign
  const auto tail = comma(0);
  semicolon.strokes.insert(semicolon.strokes.end(), tail.begin(), tail.end());
  at(';') = semicolon;
  return sources;
}

code_page_glyphs compose_code_page(const hershey_sources& original) {
  constexpr std::size_t ascii_glyphs = 127 - 32;
  if (original.latin.size() < ascii_glyphs)
    throw std::runtime_error("the latin set has " + std::to_string(original.latin.size()) +
                             " glyphs, one for each of the 95 ASCII characters expected");
  const hershey_sources sources = with_legible_latin(original);
  const composer c(sources);
  code_page_glyphs glyphs;
  for (int code = 32; code < 127; ++code) glyphs[code] = c.latin(static_cast<char>(code));
  for (const auto& r : recipes) glyphs[r.code] = r.make(c);
  for (int code = 32; code < 255; ++code) {
    if (font_glyphs::is_cell_character(code)) continue;
    if (!glyphs[code]) throw std::runtime_error("no glyph for byte " + std::to_string(code));
    *glyphs[code] = fitted_to_row(*glyphs[code]);
  }
  return glyphs;
}

}  // namespace font_builder
