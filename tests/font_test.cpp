// The small font's cells, rows and widths in every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

namespace {

struct ink {
  int count = 0;
  int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
};

class SmallFont : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    setcolor(255);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  }

  static ink ink_on_screen() {
    ink found;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x)
        if (getpixel(x, y) != 0) {
          ++found.count;
          found.left = std::min(found.left, x);
          found.right = std::max(found.right, x);
          found.top = std::min(found.top, y);
          found.bottom = std::max(found.bottom, y);
        }
    return found;
  }

  static std::vector<uint8_t> screen_bytes() {
    std::vector<uint8_t> bytes;
    bytes.reserve(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) bytes.push_back(static_cast<uint8_t>(getpixel(x, y)));
    return bytes;
  }

  static ink drawn(int x, int y, const std::string& text) {
    cleardevice();
    outtextxy(x, y, text.c_str());
    return ink_on_screen();
  }
};

constexpr int sizes[] = {4, 5, 6};

TEST_F(SmallFont, EveryPrintableCodeDrawsInsideItsCellAndTheOthersDrawNothing) {
  for (int size : sizes) {
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    const int height = textheight("M");
    for (int code = 1; code < 256; ++code) {
      const std::string text(1, static_cast<char>(code));
      const ink seen = drawn(100, 100, text);
      SCOPED_TRACE("size " + std::to_string(size) + ", code " + std::to_string(code));
      if (code < 33 || code == 255) {
        EXPECT_EQ(seen.count, 0);
        continue;
      }
      ASSERT_GT(seen.count, 0);
      EXPECT_GE(seen.left, 100);
      EXPECT_LE(seen.right, 100 + textwidth(text.c_str()) - 1);
      EXPECT_GE(seen.top, 100);
      EXPECT_LE(seen.bottom, 100 + height - 1);
    }
  }
}

TEST_F(SmallFont, RowsAreElevenFourteenAndSeventeenPixelsWithCapitalsAndDescendersInside) {
  const int heights[] = {11, 14, 17};
  for (int i = 0; i < 3; ++i) {
    settextstyle(SMALL_FONT, HORIZ_DIR, sizes[i]);
    EXPECT_EQ(textheight("Ag"), heights[i]);
  }
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  const ink capitals = drawn(50, 98, "HOLA");
  const ink descenders = drawn(50, 98, "gjpqy");
  const ink accented = drawn(50, 98, CP437("ÑÉÅÜÇ"));
  EXPECT_EQ(capitals.top, 99);  // one free row over the capitals for the accents of capitals
  EXPECT_EQ(capitals.bottom, 106);
  EXPECT_EQ(descenders.bottom, 108);
  EXPECT_GE(accented.top, 98);
  EXPECT_LE(accented.bottom, 108);
}

TEST_F(SmallFont, TextWidthIsWhereTheNextCharacterStands) {
  const std::string texts[] = {
      "Procesador de textos Plus2",
      CP437("Año 1994: ¿Qué tal? ñÑ áéíóú ÇüÉ"),
      CP437("║ ═ ╬ ░▒▓ █▄▀ ■ αßπΣ ±≥≤ ÷≈°√ⁿ²"),
  };
  for (int direction : {HORIZ_DIR, VERT_DIR}) {
    for (int size : sizes) {
      settextstyle(SMALL_FONT, direction, size);
      for (const auto& text : texts) {
        SCOPED_TRACE(text + " size " + std::to_string(size) + " direction " +
                     std::to_string(direction));
        cleardevice();
        outtextxy(20, 20, text.c_str());
        const auto whole = screen_bytes();
        cleardevice();
        // Drawn in two pieces, the second where textwidth says the first ends (vertical text
        // runs upward, so the second piece stands above the first).
        for (std::size_t cut = 1; cut < text.size(); cut += 7) {
          cleardevice();
          const std::string head = text.substr(0, cut);
          const std::string tail = text.substr(cut);
          const int head_width = textwidth(head.c_str());
          const int tail_width = textwidth(tail.c_str());
          if (direction == HORIZ_DIR) {
            outtextxy(20, 20, head.c_str());
            outtextxy(20 + head_width, 20, tail.c_str());
          } else {
            outtextxy(20, 20 + tail_width, head.c_str());
            outtextxy(20, 20, tail.c_str());
          }
          ASSERT_EQ(screen_bytes(), whole) << "cut after " << cut;
        }
      }
    }
  }
}

TEST_F(SmallFont, TextWidthSumsTheCharactersAndSizesScaleInProportion) {
  const char* text = "Utilidad de introducción de datos";
  EXPECT_EQ(textwidth(""), 0);
  EXPECT_EQ(textwidth("ab"), textwidth("a") + textwidth("b"));
  const int at4 = textwidth(text);
  settextstyle(SMALL_FONT, HORIZ_DIR, 6);
  const int at6 = textwidth(text);
  EXPECT_NEAR(static_cast<double>(at6) / at4, 1.5, 0.08);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  EXPECT_NEAR(static_cast<double>(textwidth(text)) / at4, 1.25, 0.08);
}

TEST_F(SmallFont, VerticalTextIsTheHorizontalTextTurnedCounterClockwiseFromItsTopLeft) {
  const char* text = CP437("Tipos de instalación");
  const int width = textwidth(text);
  const int height = textheight(text);
  cleardevice();
  outtextxy(0, 0, text);
  const auto flat = screen_bytes();
  settextstyle(SMALL_FONT, VERT_DIR, 4);
  EXPECT_EQ(textwidth(text), width);
  cleardevice();
  outtextxy(300, 100, text);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(getpixel(300 + y, 100 + width - 1 - x), flat[y * SCREEN_WIDTH + x])
          << x << "," << y;
  EXPECT_EQ(
      ink_on_screen().count,
      static_cast<int>(std::count_if(flat.begin(), flat.end(), [](uint8_t v) { return v != 0; })));
}

TEST_F(SmallFont, InstallationLabelsStandLeftOfTheirPanel) {
  settextstyle(SMALL_FONT, VERT_DIR, 4);
  cleardevice();
  outtextxy(200, 390, "Tipos de");
  outtextxy(201, 391, "Tipos de");
  const ink first = ink_on_screen();
  cleardevice();
  outtextxy(210, 375, CP437("instalación"));
  outtextxy(211, 376, CP437("instalación"));
  const ink second = ink_on_screen();
  for (const ink& label : {first, second}) {
    EXPECT_LT(label.right, 226);  // the panel's left edge
    EXPECT_GE(label.top, 360);    // beside the panel, top to bottom
    EXPECT_LE(label.bottom, 442);
  }
  EXPECT_LT(first.left, second.left);  // read as two lines, left to right
}

TEST_F(SmallFont, ColumnHeadingsStandEachInItsOwnHeaderCell) {
  const char* headings = " Nombre                     N_Install  N_Exe    Inst EXE   Img";
  outtextxy(11, 71, headings);
  outtextxy(10, 70, headings);
  // The cells are bevelled panels two pixels deep, split at these columns.
  const int splits[] = {5, 172, 230, 288, 318, 350, 380};
  for (int split : splits)
    for (int x = split - 2; x <= split + 2; ++x)
      for (int y = 62; y <= 90; ++y) ASSERT_EQ(getpixel(x, y), 0u) << "ink at " << x << "," << y;
  for (std::size_t cell = 0; cell + 1 < std::size(splits); ++cell) {
    int count = 0;
    for (int x = splits[cell]; x <= splits[cell + 1]; ++x)
      for (int y = 62; y <= 90; ++y) count += getpixel(x, y) != 0;
    EXPECT_GT(count, 0) << "cell " << cell << " has no heading";
  }
  const ink all = ink_on_screen();
  EXPECT_GE(all.top, 64);
  EXPECT_LE(all.bottom, 88);
}

// A dot over a one-pixel stem reads as part of the letter only when it stands in the stem's own
// column with a clear row between: a dot shifted aside or touching the stem turns i into ì and !
// into a stem with a foot.
TEST_F(SmallFont, DotsStandInTheirStemsColumnOneClearRowAway) {
  struct dotted {
    char letter;
    bool dot_on_top;
  };
  const dotted letters[] = {{'i', true}, {'j', true}, {'!', false}, {'?', false}};
  for (int size : sizes) {
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    for (const auto& d : letters) {
      SCOPED_TRACE(std::string("size ") + std::to_string(size) + " '" + d.letter + "'");
      cleardevice();
      outtextxy(100, 100, std::string(1, d.letter).c_str());
      // The lit columns of each row, and the runs of consecutive lit rows.
      std::vector<std::vector<int>> columns(static_cast<std::size_t>(textheight("M")));
      for (std::size_t row = 0; row < columns.size(); ++row)
        for (int x = 100; x < 100 + textwidth("M"); ++x)
          if (getpixel(x, 100 + static_cast<int>(row)) != 0) columns[row].push_back(x);
      std::vector<std::pair<std::size_t, std::size_t>> groups;  // first and last row
      for (std::size_t row = 0; row < columns.size(); ++row) {
        if (columns[row].empty()) continue;
        if (!groups.empty() && groups.back().second + 1 == row)
          groups.back().second = row;
        else
          groups.push_back({row, row});
      }
      ASSERT_EQ(groups.size(), 2u) << "a dot and a body, apart";
      const auto dot = d.dot_on_top ? groups.front() : groups.back();
      const std::size_t body_edge = d.dot_on_top ? groups.back().first : groups.front().second;
      const int dot_column = columns[dot.first][0];
      for (std::size_t row = dot.first; row <= dot.second; ++row)
        EXPECT_EQ(columns[row], std::vector<int>{dot_column}) << "dot row " << row;
      const auto& facing = columns[body_edge];
      EXPECT_NE(std::find(facing.begin(), facing.end(), dot_column), facing.end())
          << "the dot stands in a column of the stroke it faces";
    }
  }
}

// At the editor's size the tilde and the degree ring have a pixel or two to spare: a doubled
// stroke fills the wave into a blot and a round ring into a block.
TEST_F(SmallFont, TildeIsOneThinWaveAndTheDegreeRingStaysOpen) {
  const ink tilde = drawn(100, 100, "~");
  EXPECT_EQ(tilde.bottom - tilde.top, 1) << "two rows high";
  for (int x = tilde.left; x <= tilde.right; ++x) {
    int lit = 0;
    for (int y = tilde.top; y <= tilde.bottom; ++y) lit += getpixel(x, y) != 0;
    EXPECT_EQ(lit, 1) << "column " << x;
  }
  const ink degree = drawn(100, 100, CP437("°"));
  EXPECT_EQ(degree.count, 4);
  EXPECT_EQ(getpixel((degree.left + degree.right) / 2, (degree.top + degree.bottom) / 2), 0u);
}

TEST_F(SmallFont, LongestTextsFitTheirFields) {
  struct fit {
    int size;
    std::string text;
    int room_px;
  };
  const fit fits[] = {
      {4, "Procesador de textos Plus2", 162},                  // name cell, 26 characters
      {4, CP437("Juego de estrategia en tiempo real."), 231},  // comment line, 35
      {4, CP437("Programa para aprender mecanografía"), 231},
      {4, CP437("Colección de juegos de mesa y cartas 2"),
       231 + 20},  // 38: the comment editor's limit is 35
      {4, CP437("Juegos de estrategia por turnos en grupo"), 255},  // directory field, 40
      {4, CP437("Utilidades de compresión y copia de disco"), 255},
      {4, "INSTALAR", 53},  // installer and executable cells, 8 characters
      {4, "VCpy", 25},      // the install method texts in their 25-pixel cell
      {4, "Xcpy", 25},
      {4, "NO I", 25},
      {4, "NO", 25},  // the picture flag's cell, the narrower of the two flag cells
      {5,
       std::string(CP437("  Utilidad de introdución de datos para ZEFRAL")) + "        Kolmi 2026",
       635 - 11},
  };
  for (const auto& f : fits) {
    settextstyle(SMALL_FONT, HORIZ_DIR, f.size);
    EXPECT_LE(textwidth(f.text.c_str()), f.room_px) << f.text;
  }
}

TEST_F(SmallFont, BoxLinesReachTheCellEdgesTheyJoinAt) {
  struct box {
    const char* character;
    bool up, down, left, right;
  };
  const box boxes[] = {
      {CP437("─"), false, false, true, true}, {CP437("│"), true, true, false, false},
      {CP437("┌"), false, true, false, true}, {CP437("┘"), true, false, true, false},
      {CP437("╬"), true, true, true, true},   {CP437("╔"), false, true, false, true},
      {CP437("╝"), true, false, true, false}, {CP437("╤"), false, true, true, true},
      {CP437("╫"), true, true, true, true},   {CP437("╡"), true, true, true, false},
  };
  for (int size : sizes) {
    settextstyle(SMALL_FONT, HORIZ_DIR, size);
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string("size ") + std::to_string(size) + " " + cp437_to_utf8(b.character));
      const int width = textwidth(b.character);
      const int height = textheight(b.character);
      cleardevice();
      outtextxy(40, 40, b.character);
      auto row_has_ink = [&](int y) {
        for (int x = 40; x < 40 + width; ++x)
          if (getpixel(x, y)) return true;
        return false;
      };
      auto column_has_ink = [&](int x) {
        for (int y = 40; y < 40 + height; ++y)
          if (getpixel(x, y)) return true;
        return false;
      };
      EXPECT_EQ(row_has_ink(40), b.up);
      EXPECT_EQ(row_has_ink(40 + height - 1), b.down);
      EXPECT_EQ(column_has_ink(40), b.left);
      EXPECT_EQ(column_has_ink(40 + width - 1), b.right);
    }
  }
}

TEST_F(SmallFont, DoubleLinesCrossWithFourCornersAndBlocksFillByDegrees) {
  const int width = textwidth(CP437("╬"));
  const int height = textheight(CP437("╬"));
  cleardevice();
  outtextxy(0, 0, CP437("╬"));
  EXPECT_EQ(getpixel(width / 2, height / 2), 0u);  // the middle of the crossing stays open
  EXPECT_EQ(getpixel(width / 2, 0), 0u);           // between the two vertical lines
  auto ink_count = [&](const char* c) { return drawn(0, 0, c).count; };
  EXPECT_EQ(ink_count(CP437("█")), width * height);
  EXPECT_LT(ink_count(CP437("░")), ink_count(CP437("▒")));
  EXPECT_LT(ink_count(CP437("▒")), ink_count(CP437("▓")));
  EXPECT_LT(ink_count(CP437("▓")), ink_count(CP437("█")));
  EXPECT_EQ(ink_count(CP437("▀")) + ink_count(CP437("▄")), width * (height - 1));
  EXPECT_EQ(ink_count(CP437("▌")) + ink_count(CP437("▐")), width * height);
  // The comment editor's caret, drawn two rows below a line's top, stays inside the line's
  // 12-row bar.
  EXPECT_LE(drawn(395, 107, CP437("▄")).bottom, 116);
}

TEST_F(SmallFont, TextOffTheScreenIsClippedAndANullTextIsIgnored) {
  for (int direction : {HORIZ_DIR, VERT_DIR}) {
    settextstyle(SMALL_FONT, direction, 6);
    cleardevice();
    outtextxy(630, 472, CP437("█████ Desbordamiento"));
    outtextxy(-30, -8, CP437("█████ Desbordamiento"));
    EXPECT_GT(ink_on_screen().count, 0);
    outtextxy(10, 10, nullptr);
    EXPECT_EQ(textwidth(nullptr), 0);
  }
}

// At the editor's size a brace is a stem one pixel wide with a point beside its middle row and
// hooks at both ends, the point outward and the hooks inward: { and } are each other's mirror
// image and cannot be taken for one another.
TEST_F(SmallFont, BracesAtSize4AreStemsWithAPointAndTwoHooks) {
  const auto columns_of_row = [](int y) {
    std::vector<int> lit;
    for (int x = 0; x < 20; ++x)
      if (getpixel(x, y) != 0) lit.push_back(x);
    return lit;
  };
  for (const auto& [brace, outward] : {std::pair{"{", -1}, std::pair{"}", 1}}) {
    cleardevice();
    outtextxy(5, 0, brace);
    const std::vector<int> stem = columns_of_row(1);
    ASSERT_EQ(stem.size(), 1u) << brace;
    for (int y : {1, 2, 3, 4, 6, 7, 8, 9})
      EXPECT_EQ(columns_of_row(y), stem) << brace << " row " << y;
    EXPECT_EQ(columns_of_row(5), std::vector<int>{stem[0] + outward}) << brace;
    for (int y : {0, 10}) {
      const std::vector<int> hook = columns_of_row(y);
      ASSERT_FALSE(hook.empty()) << brace << " row " << y;
      for (int x : hook)
        EXPECT_EQ(x - stem[0], -outward * std::abs(x - stem[0])) << brace << " row " << y;
      EXPECT_GE(hook.size(), 2u) << brace << " row " << y;
    }
  }
}

// A clipped text is the unclipped text's pixels inside the rectangle, cut through its glyphs on
// every side, and nothing outside it.
TEST_F(SmallFont, ClippedTextKeepsThePixelsInsideItsRectangleOnly) {
  const std::string text = CP437("Wägé█ Jqy{}");
  constexpr int left = 23, top = 22, right = 61, bottom = 27;
  for (int direction : {HORIZ_DIR, VERT_DIR}) {
    settextstyle(SMALL_FONT, direction, 4);
    cleardevice();
    outtextxy(20, 20, text.c_str());
    const std::vector<uint8_t> whole = screen_bytes();
    cleardevice();
    outtextxy_clipped(20, 20, text.c_str(), left, top, right, bottom);
    const std::vector<uint8_t> clipped = screen_bytes();
    int kept = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        ASSERT_EQ(clipped[i], inside ? whole[i] : 0)
            << direction << " at (" << x << ", " << y << ")";
        kept += clipped[i] != 0;
      }
    EXPECT_GT(kept, 0) << direction;
  }
}

TEST_F(SmallFont, StrokesUseThePenColour) {
  setcolor(251);
  outtextxy(10, 10, "Kolmi");
  int pen = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      const unsigned v = getpixel(x, y);
      pen += v == 251;
      other += v != 0 && v != 251;
    }
  EXPECT_GT(pen, 20);
  EXPECT_EQ(other, 0);
}

}  // namespace
