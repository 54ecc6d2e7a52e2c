// The editor's screen layout: the button table of mode 0, the frames and captions of modes 1 and
// 2, and the message panels.
#include <gtest/gtest.h>

#include <cstring>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keycodes.h"
#include "machine/memory.h"
#include "layout/KOLMI2.h"
#include "layout/layout_tables.h"
#include "tests/support/toolkit_support.h"

using namespace toolkit_test;

namespace {

// Draws the editor's screen through Fichero_kolmi2 and checks it by comparing the button table,
// counting pixels of one colour in an area, and reading the steps that layout_steps gives for a
// code. The fixture paints the whole screen in one background colour before each test, so a
// full-screen count of it means that the picture did not change. Code 0 only builds the global
// table Botones and its counters, and the whole-screen tests run it before the codes that draw.
constexpr unsigned char BACKGROUND = 7;

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    start_screen();
    fill_screen(BACKGROUND);
  }
};

TEST_F(Layout, ModeZeroBuildsTheTenEditorButtons) {
  // Up, Left, Down, Right, bevel and hot key of each button, in the order of its event number.
  struct button_row {
    int16_t up, left, down, right;
    unsigned char ab, sc;
  };
  const button_row expected[] = {
      {30, 575, 90, 635, 5, SC_ALT_W},     {30, 515, 90, 575, 5, SC_ALT_D},
      {30, 385, 58, 445, 3, SC_CTRL_LEFT}, {62, 385, 90, 445, 3, SC_CTRL_RIGHT},
      {447, 195, 475, 380, 3, SC_ALT_C},   {447, 5, 475, 190, 3, SC_ALT_S},
      {30, 5, 58, 125, 3, SC_ALT_A},       {30, 130, 58, 250, 3, SC_ALT_B},
      {30, 255, 58, 380, 3, SC_ALT_E},     {30, 445, 90, 505, 5, SC_ALT_1},
  };
  ASSERT_EQ(Fichero_kolmi2(0), 1);
  EXPECT_EQ(memoria_asignada, 1);
  ASSERT_EQ(Secuencias, 1);
  // The count is asserted, not just expected, because the loop below indexes ten entries of
  // Botones and must not run on a shorter table.
  ASSERT_EQ(n_Botones_Secuencia[0], 10);
  for (int i = 0; i < 10; ++i) {
    const button_row& e = expected[i];
    expect_same_button(Botones[i], {e.up, e.left, e.down, e.right, 253, 255, 254, e.ab, 1, 0, e.sc},
                       "button " + std::to_string(i + 1));
  }
  EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND),
            SCREEN_WIDTH * SCREEN_HEIGHT)
      << "building the table draws nothing";
}

// The second call comes without Libera_Memoria in between, so mode 0 has to replace an existing
// table by itself: the first button's Up must go from 99 back to 30.
TEST_F(Layout, ModeZeroAgainRebuildsTheSameTable) {
  ASSERT_EQ(Fichero_kolmi2(0), 1);
  Botones[0].Up = 99;  // the old table is dropped, not kept
  ASSERT_EQ(Fichero_kolmi2(0), 1);
  EXPECT_EQ(memoria_asignada, 1);
  ASSERT_EQ(n_Botones_Secuencia[0], 10);
  for (int i = 0; i < 10; ++i)
    expect_same_button(Botones[i], layout_button_table()[static_cast<std::size_t>(i)],
                       "button " + std::to_string(i + 1));
}

TEST_F(Layout, ModeZeroReportsEachShortageOfMemory) {
  struct shortage_case {
    int successes;  // heap requests that succeed before the first refusal
    bool prints;
  };
  // A refusal of the first, second or third heap request gives 5 each time, but only the refusal
  // of the second, {1, true}, prints the message.
  const shortage_case cases[] = {{0, false}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.successes << " requests succeed");
    // The reset empties the console, so the text printed by case {1, true} does not show up in {2,
    // false}. It also removes the heap limit, so it has to come before memory_fail_after.
    headless::reset();
    memory_fail_after(c.successes);
    EXPECT_EQ(Fichero_kolmi2(0), 5);
    memory_fail_after(-1);
    EXPECT_EQ(headless::console_bytes(),
              c.prints ? "\nNo Hay suficiente Memoria, ni para un Boton\n\n" : "");
    Libera_Memoria();
    EXPECT_EQ(memoria_asignada, 0);
  }
  EXPECT_EQ(Fichero_kolmi2(0), 1) << "a later build with memory succeeds";
}

TEST_F(Layout, UnknownCodesDrawNothing) {
  // 3, 99 and 114 are the neighbours of the codes in use, 0 to 2 and 100 to 113. An unknown code
  // is no error: the answer is still 1.
  for (int code : {3, 50, 99, 114, 127, -1, -100}) {
    EXPECT_EQ(Fichero_kolmi2(static_cast<char>(code)), 1) << code;
    EXPECT_TRUE(layout_steps(code).empty()) << code;
  }
  EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND),
            SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST_F(Layout, MessagePanelsCoverExactlyTheirRectangleAndLiftOffWithoutTrace) {
  for (int code = 100; code <= 113; ++code) {
    SCOPED_TRACE(testing::Message() << "panel " << code);
    fill_screen(BACKGROUND);
    std::vector<unsigned char> saved(
        Vel_imagesize(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM));
    getimage(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, saved.data());
    EXPECT_EQ(Fichero_kolmi2(static_cast<char>(code)), 1);
    const int panel_pixels = (PANEL_RIGHT - PANEL_LEFT + 1) * (PANEL_BOTTOM - PANEL_TOP + 1);
    // This count and the next work together: the first shows that as many pixels changed as the
    // panel has, the second that none inside kept the background, so nothing outside was touched.
    EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND),
              SCREEN_WIDTH * SCREEN_HEIGHT - panel_pixels);
    EXPECT_EQ(count_color(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, BACKGROUND), 0);
    EXPECT_TRUE(region_holds({"outline", PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_TOP, NEGRO}));
    EXPECT_TRUE(region_holds({"outer face", 210, 215, 430, 216, 251}));
    EXPECT_TRUE(region_holds({"outer face, left", 203, 220, 204, 259, 251}));
    EXPECT_TRUE(region_holds({"card margin", 208, 220, 432, 221, 253}));
    EXPECT_GT(count_color(208, 220, 432, 259, NEGRO), 50) << "its two lines of text";
    putimage(PANEL_LEFT, PANEL_TOP, saved.data(), COPY_PUT);
    EXPECT_EQ(count_color(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND),
              SCREEN_WIDTH * SCREEN_HEIGHT);
  }
}

TEST_F(Layout, PanelsTellTheirOwnMessages) {
  auto drawn = [](int code) {
    fill_screen(BACKGROUND);
    Fichero_kolmi2(static_cast<char>(code));
    return copy_screen();
  };
  EXPECT_EQ(compare_screens(drawn(105), drawn(106)).count, 0);
  EXPECT_GT(compare_screens(drawn(111), drawn(112)).count, 0);
  EXPECT_GT(compare_screens(drawn(100), drawn(101)).count, 0);
  // Panel 110 keeps the byte D6h of its second line.
  const auto steps = layout_steps(110);
  ASSERT_EQ(steps.size(), 4u);
  // A hex escape runs on through every hex digit that follows; here the O and the S end the two
  // escapes, so the literal needs no split.
  EXPECT_STREQ(steps[3].text, "   POSIBLE DA\xA5O F\xD6SICO");
}

TEST_F(Layout, MessagePanelGivesTheEditorTextStyleBack) {
  // textwidth measures with the text style in force, so the width changes if the panel leaves a
  // style of another size behind.
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  const int editor_width = textwidth("Directorio");
  Fichero_kolmi2(PANEL_LOADING_CATALOG);
  EXPECT_EQ(textwidth("Directorio"), editor_width);
}

// The whole editor screen as start-up draws it.
void draw_editor_screen() {
  // ASSERT_EQ leaves only this helper when it fails; the calling test goes on with whatever is on
  // the screen. The order counts: the table exists before Imprime_Secuencia, and what mode 2 draws
  // lies over what came earlier.
  ASSERT_EQ(Fichero_kolmi2(0), 1);
  Fichero_kolmi2(1);
  Imprime_Secuencia(1);
  Fichero_kolmi2(2);
}

TEST_F(Layout, EditorScreenHasItsFramesWhereTheMapPutsThem) {
  draw_editor_screen();
  // Some edges follow from the button table: the Windows button has Left 575, Right 635 and bevel
  // 5, so its face runs from 575 + 5 + 1 = 581 to 635 - 5 - 1 = 629. Columns 126 to 129 are the
  // gap between the button ending at 125 and the one starting at 130.
  const region regions[] = {
      {"screen outline", 1, 1, 639, 1, NEGRO},
      {"background, lit top", 4, 2, 636, 2, 255},
      {"background, shaded left", 2, 100, 2, 400, 254},
      {"background between the buttons", 126, 30, 129, 58, 253},
      {"title bar right of the title", 500, 9, 632, 22, 240},
      {"title bar, lit bottom", 8, 23, 632, 24, 255},
      {"comment area frame", 386, 100, 387, 400, 255},
      {"comment area face", 388, 98, 632, 98, 250},
      {"comment well", 394, 104, 626, 466, 240},
      {"name column", 9, 99, 168, 326, 240},
      {"image column", 354, 99, 376, 326, 240},
      {"header cell below its title", 354, 84, 376, 87, 240},
      {"directory box", 124, 339, 376, 351, 240},
      {"image name box", 124, 359, 174, 371, 240},
      {"installation panel face", 229, 363, 377, 363, 250},
      {"installation well", 235, 432, 371, 433, 240},
      {"information panel face", 8, 383, 187, 383, 250},
      {"information well", 14, 389, 181, 433, 240},
      {"exit button face", 9, 470, 186, 471, 253},
      {"credits button outline", 195, 475, 380, 475, NEGRO},
      {"Windows button bevel", 580, 60, 580, 60, 255},
      {"Windows button face", 581, 36, 629, 84, 253},
      {"category button face", 451, 36, 499, 84, 253},
  };
  for (const region& r : regions) EXPECT_TRUE(region_holds(r));
}

TEST_F(Layout, CaptionsAndTheirHotKeyMarksAreDrawn) {
  draw_editor_screen();
  struct caption_area {
    const char* what;
    int left, top, right, bottom;
    int color;
    int at_least;  // pixels of that colour
  };
  // The counts are lower bounds, so a caption passes by having enough pixels of its colour, not by
  // its exact shape.
  const caption_area captions[] = {
      {"title", 10, 7, 634, 24, 255, 100},
      {"title second pass", 10, 7, 634, 24, 251, 100},
      {"A N A D I R", 11, 33, 124, 57, 255, 40},
      {"its mark", 11, 33, 40, 57, 241, 4},
      {"B O R R A R", 136, 33, 249, 57, 255, 40},
      {"its mark", 136, 33, 160, 57, 241, 4},
      {"Editar comentario", 257, 38, 379, 57, 255, 40},
      {"its mark", 257, 38, 290, 57, 241, 4},
      {"S A L I R", 5, 450, 189, 474, 255, 40},
      {"its mark", 5, 450, 189, 474, 241, 4},
      {"C R E D I T O S", 195, 450, 379, 474, 255, 40},
      {"its mark", 195, 450, 379, 474, 241, 4},
      {"column titles", 10, 66, 379, 89, 255, 40},
      {"their shadow", 10, 66, 379, 89, 242, 40},
      {"Directorio", 11, 335, 119, 354, 255, 40},
      {"Nombre Imagen", 11, 355, 119, 375, 255, 40},
      {"installation types", 235, 369, 371, 436, 255, 100},
  };
  for (const auto& c : captions)
    EXPECT_GE(count_color(c.left, c.top, c.right, c.bottom, c.color), c.at_least) << c.what;
}

TEST_F(Layout, InstallationLabelsStandLeftOfTheirPanel) {
  // The labels alone, over an empty screen.
  for (const layout_step& step : layout_steps(2)) {
    if (!step.is_text || step.direction != VERT_DIR) continue;
    setcolor(step.color);
    settextstyle(SMALL_FONT, step.direction, step.size);
    outtextxy(step.x, step.y, step.text);
  }
  // The columns split into 0 to 189, 190 to 225 and 226 onward: colour 255 must appear in the
  // middle band and nowhere in the outer two.
  EXPECT_GT(count_color(190, 340, 225, 445, 255), 20);
  EXPECT_EQ(count_color(226, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 255), 0);
  EXPECT_EQ(count_color(0, 0, 189, SCREEN_HEIGHT - 1, 255), 0);
}

}  // namespace
