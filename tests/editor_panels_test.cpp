// The information panel and the comment panel drawn from the editor's globals.
#include <gtest/gtest.h>

#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "tests/support/editor_session.h"

using namespace editor_test;

namespace {

// One row of the table: the values put in the editor's globals and the two lines the panel must
// then show. top and row count from 1, and records is the catalog header's field, which is one
// less than the total on show, so 0 reads as "1 / 1".
struct information_case {
  const char* name;
  int16_t category, platform, top, row;
  int32_t records;
  std::string line1, line2;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
  // instead of a dump of the struct's bytes.
  friend void PrintTo(const information_case& c, std::ostream* os) { *os << c.name; }
};

class Information : public ::testing::TestWithParam<information_case> {
 protected:
  // As a member it is constructed before SetUp runs, so the folder is in place when the editor's
  // screen starts.
  scratch_folder folder{editor_folder};
  void SetUp() override {
    start_editor_screen();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  }
};

TEST_P(Information, NamesTheCatalogAndThePosition) {
  const information_case& c = GetParam();
  Item_select = c.category;
  Items_for = c.platform;
  // The record shown is top + row - 1: a top of 12 with row 9 gives 20, and 40 in the header gives
  // the 41 after the slash.
  CurrTopLineKolmi = c.top;
  CurrRowKolmi = c.row;
  CD_cabecera.Records = c.records;
  setfillstyle(SOLID_FILL, AZUL);
  bar(13, 388, 182, 434);  // whatever was there goes
  Muestra_Informacion();
  EXPECT_TRUE(information_shows(c.line1, c.line2));
}

// The last case reaches the int16_t limit, 32749 + 19 - 1 = 32767, and its slash loses the spaces
// around it. Categories 0 and 16 both give ERROR, and platform 7 reads as WINDOWS just as 2 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, Information,
    ::testing::Values(information_case{"NewCatalog", 1, 1, 1, 1, 0, "Modulo: Juegos, DOS",
                                       "Linea 01.  Reg 1 / 1"},
                      information_case{"MusicOnWindows", 3, 2, 1, 1, 0,
                                       CP437("Modulo: Música, WINDOWS"), "Linea 01.  Reg 1 / 1"},
                      information_case{"Row9HasALeadingZero", 15, 1, 12, 9, 40, "Modulo: CD's, DOS",
                                       "Linea 09.  Reg 20 / 41"},
                      information_case{"Row19", 8, 1, 100, 19, 199, "Modulo: Red, DOS",
                                       "Linea 19.  Reg 118 / 200"},
                      information_case{"UnknownCategory", 16, 1, 1, 1, 0, "Modulo:ERROR, DOS",
                                       "Linea 01.  Reg 1 / 1"},
                      information_case{"CategoryZero", 0, 2, 1, 1, 0, "Modulo:ERROR, WINDOWS",
                                       "Linea 01.  Reg 1 / 1"},
                      information_case{"AnyOtherPlatformIsWindows", 9, 7, 1, 2, 4,
                                       "Modulo: Lenguaj, WINDOWS", "Linea 02.  Reg 2 / 5"},
                      information_case{"FourDigitCountsKeepTheirSpaces", 1, 1, 9981, 19, 9998,
                                       "Modulo: Juegos, DOS", "Linea 19.  Reg 9999 / 9999"},
                      information_case{"FiveDigitCountsFitWithTheSlashClosedUp", 1, 1, 32749, 19,
                                       39999, "Modulo: Juegos, DOS", "Linea 19.  Reg 32767/40000"}),
    [](const auto& test) { return std::string(test.param.name); });

class CommentPanel : public ::testing::Test {
 protected:
  scratch_folder folder{editor_folder};
  void SetUp() override {
    start_editor_screen();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    // 35 bytes are the 34 spaces and the terminator that c_str() supplies. Kolmi1 is global, so
    // this also wipes what an earlier test left in it.
    for (auto& line : Kolmi1.Comentario) std::memcpy(line, std::string(34, ' ').c_str(), 35);
  }
  static bool line_shows(int line, const std::string& text) {
    const int top = 105 + 11 * line;
    return area_shows(395, top, 625, top + 10, NEGRO, {{395, top, BLANCO, text}});
  }
};

TEST_F(CommentPanel, DrawsEveryLineOnItsOwnBar) {
  setfillstyle(SOLID_FILL, AZUL);
  bar(395, 105, 625, 457);
  std::strcpy(Kolmi1.Comentario[0], "Primera linea");
  std::strcpy(Kolmi1.Comentario[17], CP437("Dieciochó"));
  std::strcpy(Kolmi1.Comentario[31], "Ultima");
  Muestra_Comentario();
  EXPECT_TRUE(line_shows(0, "Primera linea"));
  EXPECT_TRUE(line_shows(17, CP437("Dieciochó")));
  EXPECT_TRUE(line_shows(31, "Ultima"));
  // Blank lines of 34 spaces leave their bars plain; the old contents are gone.
  EXPECT_EQ(pixels_of(395, 105 + 11, 625, 105 + 11 * 17 - 1, NEGRO), 231 * 11 * 16);
}

TEST_F(CommentPanel, ALineWithoutTerminatorShowsItsOwn36BytesOnly) {
  // All 36 bytes are filled, leaving no terminator; the next line's text follows directly in
  // memory, so drawing up to a null would run on into "NEXT".
  std::memset(Kolmi1.Comentario[4], 'w', 36);
  std::strcpy(Kolmi1.Comentario[5], "NEXT");
  Muestra_Comentario();
  EXPECT_TRUE(line_shows(4, std::string(36, 'w')));
}

}  // namespace
