// The icon loader in the program: the icon file of the build loaded into the icon store, the
// pointer frames, the screen and the palette; the icons placed on their buttons; the three
// failures with their panels, waits, texts and exit code; the frame statements of Mete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "app/SUPERVGA.h"
#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "icons/CD_ICONS.h"
#include "layout/KOLMI2.h"
#include "tests/support/scratch_folder.h"
#include "tools/icon_builder/art_files.h"

namespace {

namespace fs = std::filesystem;
using icon_builder::indexed_picture;

const fs::path ASSETS = fs::path(KOLMI_SOURCE_DIR) / "assets";
constexpr unsigned SCREEN_BEFORE = 4;

indexed_picture art(const std::string& name, int width, int height) {
  return icon_builder::read_pixel_grid(
      ASSETS / name, icon_builder::read_palette_file(ASSETS / "palette.txt"), width, height);
}

indexed_picture icon_art(int icon) {
  for (const auto& entry : fs::directory_iterator(ASSETS / "icons")) {
    const std::string name = entry.path().filename().string();
    if (std::stoi(name.substr(0, 2)) == icon) return art("icons/" + name, ICON_SIDE, ICON_SIDE);
  }
  ADD_FAILURE() << "no art for icon " << icon;
  return {};
}

// A working folder of its own, graphics on, the screen in a colour the icons do not use, the
// palette black, and the pointer frames allocated as the mouse start does when a mouse is there.
class IconLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    memory_fail_after(-1);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    setfillstyle(SOLID_FILL, SCREEN_BEFORE);
    bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    std::memset(dac, 0, sizeof dac);
    for (unsigned char** frame : {&P_Raton1, &P_Raton2, &P_Raton3, &P_Raton4}) {
      farfree(*frame);
      *frame = static_cast<unsigned char*>(farcalloc(484, 1));
    }
  }
  static void use_built_icon_file() {
    fs::copy_file(test_support::built_icon_file(), "Kolmi2.IMG",
                  fs::copy_options::overwrite_existing);
  }
  static void drop_frames() {
    for (unsigned char** frame : {&P_Raton1, &P_Raton2, &P_Raton3, &P_Raton4}) {
      farfree(*frame);
      *frame = nullptr;
    }
  }

  const test_support::scratch_folder folder_{
      {.as_working_folder = true, .prefix = "icons_loader_test"}};
};

void expect_icon_on_screen(int icon, int left, int top) {
  const indexed_picture picture = icon_art(icon);
  for (int r = 0; r < 46; ++r)
    for (int q = 0; q < 46; ++q)
      ASSERT_EQ(getpixel(left + q, top + r), picture.at(q, r))
          << "icon " << icon << " row " << r << " column " << q;
  // The last row and column of an icon never reach the screen.
  for (int i = 0; i < 47; ++i) {
    ASSERT_EQ(getpixel(left + 46, top + i), SCREEN_BEFORE) << "icon " << icon;
    ASSERT_EQ(getpixel(left + i, top + 46), SCREEN_BEFORE) << "icon " << icon;
  }
}

TEST_F(IconLoader, LoadsIconsFramesButtonImagesAndPalette) {
  use_built_icon_file();
  Inicializa_Iconos();

  for (int icon = 0; icon < ICON_COUNT; ++icon) {
    const indexed_picture picture = icon_art(icon);
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), Icono + icon * ICON_BYTES))
        << icon;
  }
  const unsigned char* frames[4] = {P_Raton1, P_Raton2, P_Raton3, P_Raton4};
  for (int frame = 0; frame < 4; ++frame) {
    const indexed_picture picture =
        art("pointer/frame" + std::to_string(frame + 1) + ".txt", 20, 20);
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), frames[frame]))
        << frame + 1;
  }
  const indexed_picture previous = art("buttons/previous.txt", 43, 19);
  const indexed_picture next = art("buttons/next.txt", 43, 18);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 43; ++x) ASSERT_EQ(getpixel(394 + x, 35 + y), previous.at(x, y));
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 43; ++x) ASSERT_EQ(getpixel(396 + x, 67 + y), next.at(x, y));
  EXPECT_EQ(getpixel(393, 35), SCREEN_BEFORE);
  EXPECT_EQ(getpixel(439, 84), SCREEN_BEFORE);
  // Nothing else is drawn: the icons wait for their placing.
  EXPECT_EQ(getpixel(454, 37), SCREEN_BEFORE);

  const auto palette = icon_builder::read_palette_file(ASSETS / "palette.txt");
  for (int i = 0; i < 768; ++i)
    ASSERT_EQ(dac[i], i < 720 ? 0 : palette.rgb[i] >> 2) << "dac byte " << i;
  EXPECT_EQ(headless::console_bytes(), "");
}

TEST_F(IconLoader, WithoutMouseTheFramesAreLeftOutAndEverythingElseLoads) {
  use_built_icon_file();
  drop_frames();
  Inicializa_Iconos();
  EXPECT_EQ(P_Raton1, nullptr);
  Coloca_Iconos(1);
  expect_icon_on_screen(0, 454, 37);
  EXPECT_EQ(getpixel(394 + 20, 35 + 9), art("buttons/previous.txt", 43, 19).at(20, 9));
  EXPECT_EQ(dac[255 * 3], 63);
}

TEST_F(IconLoader, FileOfOnlyItsMarkLoadsWithoutComplaint) {
  std::ofstream("Kolmi2.IMG", std::ios::binary) << '\x0A';
  Inicializa_Iconos();
  EXPECT_TRUE(std::all_of(Icono, Icono + ICON_STORE_BYTES, [](unsigned char b) { return b == 0; }));
  for (int i = 720; i < 768; ++i) EXPECT_EQ(dac[i], 63);
  EXPECT_EQ(headless::console_bytes(), "");
}

TEST_F(IconLoader, PlatformIconsGoOnTheirButtons) {
  use_built_icon_file();
  Inicializa_Iconos();
  Coloca_Iconos_Dos_Windows();
  expect_icon_on_screen(DOS_ICON, 524, 37);
  expect_icon_on_screen(WINDOWS_ICON, 584, 37);
  EXPECT_EQ(getpixel(454, 37), SCREEN_BEFORE);
}

TEST_F(IconLoader, EachCategoryShowsItsIconOnTheCategoryButton) {
  use_built_icon_file();
  Inicializa_Iconos();
  Coloca_Iconos_Dos_Windows();
  // Category 1 to 15, then "no category".
  const int icon_of_category[16] = {0, 2, 1, 3, 8, 12, 13, 10, 9, 7, 14, 16, 15, 4, 6, 5};
  for (int category = 1; category <= 16; ++category) {
    Coloca_Iconos(category);
    expect_icon_on_screen(icon_of_category[category - 1], 454, 37);
  }
  // The platform icons stay as they were.
  expect_icon_on_screen(DOS_ICON, 524, 37);
  expect_icon_on_screen(WINDOWS_ICON, 584, 37);
}

// The message panel's rectangle as one number, so that a child process can say which panel it
// showed.
unsigned long panel_signature() {
  unsigned long signature = 0;
  for (int y = PANEL_TOP; y <= PANEL_BOTTOM; ++y)
    for (int x = PANEL_LEFT; x <= PANEL_RIGHT; ++x) signature = signature * 31 + getpixel(x, y);
  return signature;
}

// The signature of a panel drawn over the fixture's screen.
std::string signature_of_panel(char code) {
  Fichero_kolmi2(code);
  const unsigned long signature = panel_signature();
  setfillstyle(SOLID_FILL, SCREEN_BEFORE);
  bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
  return std::to_string(signature);
}

// A failing load ends the program; the child reports on standard error what a person would have
// seen: the panel over the black screen, the wait that was answered, the text on the console.
void report_at_exit() {
  std::fprintf(stderr, "panel %lu, steps left %zu, console [%s]\n", panel_signature(),
               headless::steps_left(), headless::console_bytes().c_str());
}

void fail_to_load(void (*arrange)()) {
  headless::load_script("key enter\n");
  arrange();
  std::atexit(report_at_exit);
  Inicializa_Iconos();
}

TEST_F(IconLoader, FailuresShowTheirPanelWaitAndEndWithCodeOne) {
  const std::string no_file = signature_of_panel(PANEL_FILE_NOT_OPENED);
  const std::string damaged = signature_of_panel(PANEL_ICON_FILE_DAMAGED);
  const std::string no_memory = signature_of_panel(PANEL_NO_MEMORY);
  EXPECT_EXIT(
      fail_to_load([] {}), ::testing::ExitedWithCode(1),
      "panel " + no_file + ", steps left 0, console \\[No se encontr. el archivo de iconos\\]");
  EXPECT_EXIT(
      fail_to_load([] { std::ofstream("Kolmi2.IMG", std::ios::binary) << "\x0B\x05"; }),
      ::testing::ExitedWithCode(1),
      "panel " + damaged + ", steps left 0, console \\[El archivo de iconos, esta da.ado\\]");
  EXPECT_EXIT(
      fail_to_load([] { std::ofstream("Kolmi2.IMG", std::ios::binary); }),
      ::testing::ExitedWithCode(1),
      "panel " + damaged + ", steps left 0, console \\[El archivo de iconos, esta da.ado\\]");
  EXPECT_EXIT(
      fail_to_load([] {
        use_built_icon_file();
        memory_fail_after(0);
      }),
      ::testing::ExitedWithCode(1),
      "panel " + no_memory + ", steps left 0, console \\[No se encontr. memoria suficiente\\]");
}

// Where the desktop tells the failure in a message box, the box's OK ends the wait: the key the
// script holds for it is never read, and the text still follows on the console.
bool box_to_standard_error(const char* utf8_text) {
  std::string text = utf8_text;
  std::replace(text.begin(), text.end(), '\n', '|');
  std::fprintf(stderr, "box [%s]\n", text.c_str());
  return true;
}

TEST_F(IconLoader, AMessageBoxOfTheDesktopTakesThePlaceOfTheFailuresWait) {
  const std::string no_file = signature_of_panel(PANEL_FILE_NOT_OPENED);
  EXPECT_EXIT(
      {
        static backend with_box = current_backend();
        with_box.show_failure = box_to_standard_error;
        use_backend(with_box);
        fail_to_load([] {});
      },
      ::testing::ExitedWithCode(1),
      "box \\[No se encontr.* el archivo de iconos\\|\\|Kolmi2.IMG: .*\\]\n"
      "panel " +
          no_file + ", steps left 1, console \\[No se encontr. el archivo de iconos\\]");
}

TEST(IconFrameStatements, NameTheInterfaceColoursAndNumberTheRest) {
  struct statement_case {
    int colour;
    const char* text;
  };
  const statement_case cases[] = {
      {240, "*P_Ratonx++ = NEGRO     ; "},    {249, "*P_Ratonx++ = UNKNOW    ; "},
      {250, "*P_Ratonx++ = AZUL      ; "},    {253, "*P_Ratonx++ = GRIS_CLARO; "},
      {255, "*P_Ratonx++ = BLANCO    ; "},    {251, "*P_Ratonx++ = 251       ; "},
      {0, "*P_Ratonx++ = 0         ; "},      {-7, "*P_Ratonx++ = -7        ; "},
      {123456, "*P_Ratonx++ = 123456    ; "},
  };
  for (const statement_case& c : cases) {
    std::FILE* out = std::tmpfile();
    Mete(out, c.colour);
    std::rewind(out);
    char text[64] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(text, length), c.text) << c.colour;
  }
}

}  // namespace
