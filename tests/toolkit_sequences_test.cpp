// Sequence tables: where each sequence starts, drawing a whole sequence, and the highlight frame.
#include <gtest/gtest.h>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

// Draws and highlights buttons from a flat table, in which a sequence is found by adding up the
// button counts of those before it. Sequences and their buttons are numbered from 1, the table
// from 0, so button 1 of sequence 2 is Botones[2]. The tests copy the screen, act, and compare: a
// count of 0 means that no pixel differs. The colours here differ from the buttons' own 253 to
// 255, so a stray pixel shows up.
constexpr unsigned char BACKGROUND = 7, MARK = 77, HIGHLIGHT = 251;

// Three sequences of 2, 3 and 1 buttons; button k (from 0) lies at x 10 + 70 k.
void build_sequences() {
  // Releases earlier tables before their pointers are overwritten.
  Libera_Memoria();
  const int16_t counts[] = {2, 3, 1};
  Secuencias = 3;
  n_Botones_Secuencia = static_cast<int16_t*>(farmalloc(sizeof counts));
  std::copy(std::begin(counts), std::end(counts), n_Botones_Secuencia);
  Botones = static_cast<Make_Boton*>(farcalloc(6, sizeof(Make_Boton)));
  for (int k = 0; k < 6; ++k) {
    const auto left = static_cast<int16_t>(10 + 70 * k);
    Botones[k] = {100, left, 140, static_cast<int16_t>(left + 60), 253, 255, 254, 3, 1, 0, 0};
  }
  // The last one is round, centred at (400, 300).
  Botones[5] = {300, 400, -1, 30, 253, 255, 254, 3, 0, 0, 0};
  memoria_asignada = 1;
}

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    start_screen();
    fill_screen(BACKGROUND);
    build_sequences();
  }
  void TearDown() override { Libera_Memoria(); }
};

TEST_F(Sequences, PSecCountsTheButtonsOfTheSequencesBefore) {
  // Sequence n starts at P_Sec(n - 1): sequence 3 at P_Sec(2) = 2 + 3 = 5. P_Sec(3) is the total.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 5}, {3, 6}};
  for (auto [numero, first] : cases) EXPECT_EQ(P_Sec(numero), first) << numero;
}

TEST_F(Sequences, ImprimeSecuenciaDrawsExactlyTheButtonsOfItsSequence) {
  Imprime_Secuencia(2);
  const screen_copy drawn = copy_screen();
  fill_screen(BACKGROUND);
  for (int k = 2; k < 5; ++k) Imprime_Boton(1, Botones[k]);
  EXPECT_EQ(compare_screens(drawn, copy_screen()).count, 0);
  // Columns 10 to 149 hold both buttons of sequence 1 and end just before Botones[2] at x 150.
  EXPECT_EQ(count_color(10, 100, 149, 140, BACKGROUND), 140 * 41) << "sequence 1 was drawn";
}

TEST_F(Sequences, HighlightPaintsTheWholeFrameAndLeavesTheFace) {
  Imprime_Secuencia(2);
  putpixel(150 + 4, 104, MARK);  // a caption on the face of button 1 of sequence 2
  const screen_copy raised = copy_screen();
  Imprime_Bordes(2, 1, HIGHLIGHT);
  const Make_Boton& b = Botones[2];
  EXPECT_TRUE(region_holds({"top", 154, 101, 206, 103, HIGHLIGHT}));
  EXPECT_TRUE(region_holds({"left", 151, 104, 153, 136, HIGHLIGHT}));
  EXPECT_TRUE(region_holds({"bottom", 154, 137, 206, 139, HIGHLIGHT}));
  EXPECT_TRUE(region_holds({"right", 207, 104, 209, 136, HIGHLIGHT}));
  EXPECT_TRUE(region_holds({"outline", b.Left, b.Up, b.Right, b.Up, NEGRO}));
  EXPECT_TRUE(region_holds({"face", 155, 105, 206, 136, 253}));
  EXPECT_EQ(getpixel(154, 104), MARK);
  const difference d = compare_screens(raised, copy_screen());
  EXPECT_GE(d.left, b.Left);
  EXPECT_LE(d.right, b.Right);

  // A colour of -1 brings back the button's own colours; the face is not repainted, so the caption
  // survives.
  Imprime_Bordes(2, 1, -1);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
}

TEST_F(Sequences, UnmarkingAButtonNeverMarkedChangesNothing) {
  Imprime_Secuencia(1);
  const screen_copy raised = copy_screen();
  Imprime_Bordes(1, 2, -1);
  EXPECT_EQ(compare_screens(raised, copy_screen()).count, 0);
}

TEST_F(Sequences, HighlightOfARoundButtonPaintsItsRings) {
  Imprime_Secuencia(3);
  Imprime_Bordes(3, 1, HIGHLIGHT);
  // These points lie 28 or 29 pixels from the centre, within the rings; the outline at radius 30
  // stays black.
  for (auto [x, y] : {std::pair{400, 271}, {372, 300}, {400, 328}, {428, 300}})
    EXPECT_EQ(getpixel(x, y), HIGHLIGHT) << x << ", " << y;
  EXPECT_EQ(getpixel(430, 300), NEGRO);
  EXPECT_EQ(getpixel(400, 300), 253);
}

TEST_F(Sequences, ButtonsOutsideTheSequenceDrawNothing) {
  Imprime_Secuencia(2);
  const screen_copy before = copy_screen();
  // Unchecked, 0 and 4 would reach neighbours in the flat table: Botones[1] of sequence 1 and
  // Botones[5] of sequence 3.
  for (int boton : {0, -1, 4, 100}) Imprime_Bordes(2, boton, HIGHLIGHT);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
}

TEST_F(Sequences, SequenceNumbersOutsideTheTablesAreEmptySequences) {
  const screen_copy before = copy_screen();
  for (int sec : {0, -1, 4, 1000}) {
    Imprime_Secuencia(sec);
    Imprime_Bordes(sec, 1, HIGHLIGHT);
    EXPECT_EQ(buttons_in_sequence(sec), 0) << sec;
  }
  // The sum stops at the last sequence, so a number far too high gives the total of 6.
  EXPECT_EQ(P_Sec(1000), 6);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
  ASSERT_TRUE(headless::load_script("text a\n"));
  EXPECT_EQ(Comprueba_Secuencia(7), -2);
  Libera_Memoria();
  EXPECT_EQ(buttons_in_sequence(1), 0) << "no tables";
  Imprime_Secuencia(1);
  EXPECT_EQ(compare_screens(before, copy_screen()).count, 0);
}

TEST_F(Sequences, ReleasingTheTablesEmptiesThemOnce) {
  // The pointers and the flag are cleared together, which lets the second call here, and the
  // fixture's own afterwards, find nothing to free.
  Libera_Memoria();
  EXPECT_EQ(memoria_asignada, 0);
  EXPECT_EQ(Botones, nullptr);
  EXPECT_EQ(n_Botones_Secuencia, nullptr);
  Libera_Memoria();  // a second release finds nothing to release
  EXPECT_EQ(memoria_asignada, 0);
}

}  // namespace
