// The SDL back end's side of the keyboard and the mouse, and what its window shows, with SDL's
// dummy video driver: desktop events as SDL reports them, in, and the console codes, the mouse
// driver's state and the window's pixels, out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "backends/sdl/sdl_backend.h"

namespace {

// The red, green and blue of one pixel of the window's 32-bit surface.
std::vector<int> window_colour(SDL_Surface* shown, int wx, int wy) {
  // Rows are pitch bytes apart, which may be more than width * 4. The 4-byte copy fits only a
  // 32-bit surface, so callers check BytesPerPixel first. SDL_GetRGB then takes the channel order
  // from the surface's format.
  const auto* row = static_cast<const uint8_t*>(shown->pixels) + wy * shown->pitch;
  Uint32 value;
  std::memcpy(&value, row + wx * 4, 4);
  uint8_t r, g, b;
  SDL_GetRGB(value, shown->format, &r, &g, &b);
  return {r, g, b};
}

// sym is what the layout puts on the key and place is where the key sits; the tests set them apart
// to imitate other layouts.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode place, uint16_t modifiers = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.scancode = place;
  k.mod = modifiers;
  return k;
}

TEST(SdlKeys, TheKeyMeantIsTheLayoutsLetterOrElseThePlace) {
  struct key_case {
    const char* what;
    SDL_Keysym keysym;
    desktop_key expected;
  };
  // A Latin letter is taken from the layout, so q on the A key is q. In the digit row the place
  // wins: both & on the 1 key and - on the 6 key give the digit. Elsewhere a known sign counts, as
  // - on the slash key does, and a character without a key of its own, such as ñ, falls back to
  // its place.
  const key_case cases[] = {
      {"s on QWERTY", keysym(SDLK_s, SDL_SCANCODE_S), desktop_key::s},
      {"AZERTY: q where QWERTY has a", keysym(SDLK_q, SDL_SCANCODE_A), desktop_key::q},
      {"QWERTZ: z where QWERTY has y", keysym(SDLK_z, SDL_SCANCODE_Y), desktop_key::z},
      {"Cyrillic ы has no Latin letter: its place", keysym(0x44B, SDL_SCANCODE_S), desktop_key::s},
      {"AZERTY digit row: & on the 1 key", keysym(SDLK_AMPERSAND, SDL_SCANCODE_1), desktop_key::digit_1},
      {"AZERTY digit row: à on the 0 key", keysym(0xE0, SDL_SCANCODE_0), desktop_key::digit_0},
      {"digit 7", keysym(SDLK_7, SDL_SCANCODE_7), desktop_key::digit_7},
      {"keypad Enter", keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), desktop_key::keypad_enter},
      {"keypad 7", keysym(SDLK_KP_7, SDL_SCANCODE_KP_7), desktop_key::keypad_7},
      {"keypad period", keysym(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), desktop_key::keypad_period},
      {"page down", keysym(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN), desktop_key::page_down},
      {"F12", keysym(SDLK_F12, SDL_SCANCODE_F12), desktop_key::f12},
      {"Delete", keysym(SDLK_DELETE, SDL_SCANCODE_DELETE), desktop_key::delete_key},
      {"a punctuation key", keysym(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), desktop_key::semicolon},
      {"QWERTZ: - where QWERTY has /", keysym(SDLK_MINUS, SDL_SCANCODE_SLASH), desktop_key::minus},
      {"Spanish ñ: its place, ;", keysym(0xF1, SDL_SCANCODE_SEMICOLON), desktop_key::semicolon},
      {"AZERTY digit row: - on the 6 key", keysym(SDLK_MINUS, SDL_SCANCODE_6), desktop_key::digit_6},
      {"keypad +", keysym(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), desktop_key::keypad_plus},
      {"the key beside the left Shift", keysym(SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH), desktop_key::other},
  };
  for (const key_case& c : cases) EXPECT_EQ(sdl_desktop_key(c.keysym), c.expected) << c.what;
}

TEST(SdlKeys, OnlyTheLeftAltIsAltAndAltGrIsNoHotKey) {
  struct modifier_case {
    const char* what;
    uint16_t sdl;
    uint8_t expected;
  };
  // Alt counts only for the left key and only without the mode switch. When AltGr arrives as
  // Ctrl+Alt, the Ctrl is dropped as well, or the character it types would be taken for a control
  // combination.
  const modifier_case cases[] = {
      {"left Alt", KMOD_LALT, mod_alt},
      {"right Alt, AltGr", KMOD_RALT, 0},
      {"the mode switch, AltGr", KMOD_MODE, 0},
      {"AltGr reported as Ctrl+Alt", KMOD_LCTRL | KMOD_RALT, 0},
      {"left Alt with the mode switch", KMOD_LALT | KMOD_MODE, 0},
      {"either Ctrl", KMOD_RCTRL, mod_ctrl},
      {"Shift and NumLock", KMOD_LSHIFT | KMOD_NUM, mod_shift | mod_num_lock},
  };
  for (const modifier_case& c : cases) EXPECT_EQ(sdl_desktop_modifiers(c.sdl), c.expected) << c.what;
}

// A dummy window makes the SDL back end the one in use, as the program has it.
class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before start(), because SDL chooses its video driver when its video part is initialised.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    headless::reset();
    use_backend(sdl_back_end());
    ASSERT_TRUE(sdl_back_end().start()) << SDL_GetError();
    mouse_device_attach(true);
    mouse_reset();
  }
  void TearDown() override {
    sdl_back_end().stop();
    headless::reset();
  }

  static void key_down(SDL_Keysym k, bool repeat = false) {
    SDL_Event e{};
    // The event goes straight to the handler without passing through SDL's queue, so the test
    // decides the exact order. Fields not set here are zero.
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym = k;
    sdl_handle_event(e);
  }
  static void key_up(SDL_Keysym k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym = k;
    sdl_handle_event(e);
  }
  static void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying at most size - 1 bytes into a zeroed event keeps the text terminated, even if it is
    // cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    sdl_handle_event(e);
  }
  // A key as a desktop reports it: the key going down, the text it types, the key going up.
  static void press(SDL_Keysym k, const char* typed = nullptr) {
    key_down(k);
    if (typed != nullptr) text(typed);
    key_up(k);
  }
  static std::vector<int> codes_waiting() {
    // Emptying the queue keeps one case's codes out of the next. Special keys appear as two
    // entries, 0 and then their code, so Shift+F1 reads 0, 84. kbhit is asked first so that getch
    // is not called with nothing waiting.
    std::vector<int> codes;
    while (kbhit()) codes.push_back(getch());
    return codes;
  }
  static void push_through_sdl(SDL_Event e) {
    // Unlike the helpers above, this sends the event through SDL's queue and pump_events. The
    // window ID is written through the motion member, which suits the mouse motion events it is
    // used for.
    e.motion.windowID = SDL_GetWindowID(sdl_window_handle());
    SDL_PushEvent(&e);
    sdl_back_end().pump_events(0);
  }
};

TEST_F(SdlWindow, EveryKeyPressGivesExactlyOneCode) {
  struct typing_case {
    const char* what;
    SDL_Keysym key;
    const char* typed;
    std::vector<int> codes;
  };
  // A press arrives as a key event and often a text event too, and only one of them may produce
  // the code. With left Alt or Ctrl the key does and the text is ignored: Alt+S gives 0, 31 and no
  // s. With AltGr the text does, giving @ and no q. Alt codes follow the key meant, so Alt+A on
  // AZERTY is 30 although the key sits at Q.
  const typing_case cases[] = {
      {"Alt+S types nothing", keysym(SDLK_s, SDL_SCANCODE_S, KMOD_LALT), "s", {0, 31}},
      {"Alt+A on AZERTY", keysym(SDLK_a, SDL_SCANCODE_Q, KMOD_LALT), "a", {0, 30}},
      {"Alt+1 on AZERTY", keysym(SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_LALT), "&", {0, 120}},
      {"AltGr+Q on QWERTZ is @", keysym(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), "@", {'@'}},
      {"ñ", keysym(0xF1, SDL_SCANCODE_SEMICOLON), "ñ", {164}},
      {"plain s", keysym(SDLK_s, SDL_SCANCODE_S), "s", {'s'}},
      {"Ctrl+B", keysym(SDLK_b, SDL_SCANCODE_B, KMOD_LCTRL), "b", {2}},
      {"Enter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN), nullptr, {13}},
      {"Shift+Tab", keysym(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), nullptr, {0, 15}},
      {"keypad 8 with NumLock off", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), nullptr, {0, 72}},
      {"keypad 8 with NumLock on", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM), "8", {'8'}},
      {"Ctrl+Up", keysym(SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL), nullptr, {0, 141}},
      {"Alt+Enter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), nullptr, {0, 28}},
      {"Shift+F1", keysym(SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT), nullptr, {0, 84}},
      {"Alt+ñ on a Spanish layout", keysym(0xF1, SDL_SCANCODE_SEMICOLON, KMOD_LALT), "ñ", {0, 39}},
      {"the euro sign", keysym(SDLK_e, SDL_SCANCODE_E, KMOD_RALT), "€", {255}},
      {"F11 is the window's, not the program's", keysym(SDLK_F11, SDL_SCANCODE_F11), nullptr, {}},
  };
  for (const typing_case& c : cases) {
    press(c.key, c.typed);
    EXPECT_EQ(codes_waiting(), c.codes) << c.what;
  }
}

TEST_F(SdlWindow, F11SwitchesToDesktopFullscreenAndBack) {
  const auto fullscreen = [] {
    // The desktop fullscreen flag consists of more than one bit and includes the plain fullscreen
    // bit, so the masked value is compared with the whole flag instead of being tested for
    // nonzero.
    return (SDL_GetWindowFlags(sdl_window_handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  ASSERT_FALSE(fullscreen());
  press(keysym(SDLK_F11, SDL_SCANCODE_F11));
  EXPECT_TRUE(fullscreen());
  key_down(keysym(SDLK_F11, SDL_SCANCODE_F11));
  key_down(keysym(SDLK_F11, SDL_SCANCODE_F11), true);  // held: one switch, not one a repeat
  key_up(keysym(SDLK_F11, SDL_SCANCODE_F11));
  EXPECT_FALSE(fullscreen());
}

// Leaving fullscreen, the picture fits the window again even where nothing sends the window
// its old size back (no window manager, or one that never made it cover the display).
TEST_F(SdlWindow, LeavingFullscreenGivesThePictureTheWindowedSizeBack) {
  SDL_SetWindowSize(sdl_window_handle(), 1300, 980);
  // Lets the back end take in the new size before F11, as this is the size it has to come back to.
  sdl_back_end().pump_events(0);
  press(keysym(SDLK_F11, SDL_SCANCODE_F11));
  press(keysym(SDLK_F11, SDL_SCANCODE_F11));
  sdl_back_end().pump_events(0);
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl_window_handle(), &width, &height);
  EXPECT_EQ(width, 1300);
  EXPECT_EQ(height, 980);
  // Asked for only after the last size change, since SDL replaces the window surface when the
  // window is resized and an earlier pointer would no longer be valid.
  SDL_Surface* shown = SDL_GetWindowSurface(sdl_window_handle());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->w, 1300);
  EXPECT_EQ(shown->h, 980);
}

TEST_F(SdlWindow, KeyRepeatRepeats) {
  key_down(keysym(SDLK_LEFT, SDL_SCANCODE_LEFT));
  key_down(keysym(SDLK_LEFT, SDL_SCANCODE_LEFT), true);
  key_down(keysym(SDLK_LEFT, SDL_SCANCODE_LEFT), true);
  key_up(keysym(SDLK_LEFT, SDL_SCANCODE_LEFT));
  // One press and two repeats make three pairs of 0, 75; the release adds nothing.
  EXPECT_EQ(codes_waiting(), (std::vector<int>{0, 75, 0, 75, 0, 75}));

  // Each repeat of a held Alt+S brings its own text event, so the text has to be ignored after
  // every key down and not just after the first.
  key_down(keysym(SDLK_s, SDL_SCANCODE_S, KMOD_LALT));
  text("s");
  key_down(keysym(SDLK_s, SDL_SCANCODE_S, KMOD_LALT), true);
  text("s");
  EXPECT_EQ(codes_waiting(), (std::vector<int>{0, 31, 0, 31}));
}

TEST_F(SdlWindow, LosingTheFocusLeavesNoButtonHeld) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 100;
  sdl_handle_event(down);
  int buttons = 0, x = 0, y = 0;
  mouse_query(&buttons, &x, &y);
  // Makes sure the button counts as held first; otherwise the final check for 0 would pass without
  // testing anything.
  ASSERT_EQ(buttons, MOUSE_LEFT_BUTTON);

  // Once the focus is gone the release may go to another window, so no button-up event is sent
  // here and the loss of focus alone must clear the state.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl_handle_event(focus);
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(buttons, 0);
}

TEST_F(SdlWindow, ClosingTheWindowIsAQuitRequest) {
  SDL_Event close{};
  close.type = SDL_QUIT;
  sdl_handle_event(close);
  EXPECT_TRUE(quit_requested());
  // A quit request also counts as a waiting key, so a loop that only waits for the keyboard wakes
  // up and can notice it.
  EXPECT_TRUE(bios_key_waiting());
}

// A 1400 x 1000 window holds the screen at scale 2, 60 pixels of letterbox left and right and
// 20 above and below.
TEST_F(SdlWindow, PointerPositionsAreScreenPixelsExactAtTheCornersAndHeldInTheLetterbox) {
  SDL_SetWindowSize(sdl_window_handle(), 1400, 1000);
  sdl_back_end().pump_events(0);
  struct position_case {
    int window_x, window_y, screen_x, screen_y;
  };
  // Inside the picture the screen position is (window - margin) / 2 rounded down: 1337 gives (1337
  // - 60) / 2 = 638, while 1338 and 1339 both give 639. In the letterbox each axis is held at its
  // nearest edge on its own, so (30, 990) becomes (0, 479).
  const position_case cases[] = {
      {60, 20, 0, 0},       {61, 21, 0, 0},     {62, 22, 1, 1},     {1339, 979, 639, 479},
      {1338, 978, 639, 479}, {1337, 977, 638, 478}, {700, 500, 320, 240}, {0, 0, 0, 0},
      {1399, 999, 639, 479}, {30, 990, 0, 479},
  };
  for (const position_case& c : cases) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = c.window_x;
    motion.motion.y = c.window_y;
    push_through_sdl(motion);
    // Starting at -1 keeps a query that writes nothing from passing as position 0, 0.
    int buttons = 0, x = -1, y = -1;
    mouse_query(&buttons, &x, &y);
    EXPECT_EQ(x, c.screen_x) << "window " << c.window_x << ", " << c.window_y;
    EXPECT_EQ(y, c.screen_y) << "window " << c.window_x << ", " << c.window_y;
  }
}

TEST_F(SdlWindow, TheWindowShowsTheScreenThroughTheDacScaledAndLetterboxed) {
  SDL_SetWindowSize(sdl_window_handle(), 1400, 1000);
  sdl_back_end().pump_events(0);
  // The index changes by 1 to the right and by 3 downwards, so a picture shifted by one pixel
  // either way shows other colours.
  std::vector<uint8_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint8_t>((x + 3 * y) % 256);
  uint8_t dac[768];
  // DAC components are six bits wide, hence the % 64. Index 1, for example, gets 15, 20 and 25.
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>((i * 5) % 64);
  sdl_back_end().present(pixels.data(), dac, whole_screen_area());

  SDL_Surface* shown = SDL_GetWindowSurface(sdl_window_handle());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 1400);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  const auto colour_at = [&](int wx, int wy) { return window_colour(shown, wx, wy); };
  const auto expected = [&](int x, int y) {
    const int index = pixels[y * 640 + x];
    return std::vector<int>{dac_component_to_8bit(dac[3 * index]),
                            dac_component_to_8bit(dac[3 * index + 1]),
                            dac_component_to_8bit(dac[3 * index + 2])};
  };
  // At scale 2 each screen pixel must fill a whole 2 x 2 block: (639, 479) covers window columns
  // 1338 and 1339 and rows 978 and 979.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {639, 479}, {1, 0}, {320, 241}, {77, 401}})
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        EXPECT_EQ(colour_at(60 + 2 * x + dx, 20 + 2 * y + dy), expected(x, y)) << x << ", " << y;
  // These points touch the picture from outside: it spans columns 60 to 1339 and rows 20 to 979.
  for (const auto& [wx, wy] : std::vector<std::pair<int, int>>{{59, 500}, {1340, 500}, {700, 19}, {700, 980}})
    EXPECT_EQ(colour_at(wx, wy), (std::vector<int>{0, 0, 0})) << "letterbox at " << wx << ", " << wy;
}

// The window asks to be no smaller than the screen; made smaller all the same (a window manager
// that ignores the request, a bare X server), it shows all of the screen, scaled down and
// letterboxed: here 500 x 375 at a scale of 0.78, with 12 rows of letterbox above and below.
TEST_F(SdlWindow, AWindowSmallerThanTheScreenShowsTheWholePicture) {
  int minimum_width = 0, minimum_height = 0;
  SDL_GetWindowMinimumSize(sdl_window_handle(), &minimum_width, &minimum_height);
  EXPECT_EQ(minimum_width, 640);
  EXPECT_EQ(minimum_height, 480);
  // SDL holds a requested size to the window's minimum, so the minimum has to go down before the
  // window can be made smaller than the screen.
  SDL_SetWindowMinimumSize(sdl_window_handle(), 1, 1);
  // The width decides the scale: 500 / 640 = 0.78125 is less than 400 / 480 = 0.83. The height
  // becomes 480 * 0.78125 = 375, which leaves 25 rows to share above and below.
  SDL_SetWindowSize(sdl_window_handle(), 500, 400);
  sdl_back_end().pump_events(0);
  // Bands of 60 columns at the left and the right edges, in colours 1 and 2; colour 3 between.
  std::vector<uint8_t> pixels(640 * 480, 3);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 60; ++x) {
      pixels[y * 640 + x] = 1;
      // Mirrors the left band: x from 0 to 59 fills columns 639 down to 580.
      pixels[y * 640 + 639 - x] = 2;
    }
  uint8_t dac[768] = {};
  dac[3 * 1] = 63;      // red
  dac[3 * 2 + 1] = 63;  // green
  dac[3 * 3 + 2] = 63;  // blue
  sdl_back_end().present(pixels.data(), dac, whole_screen_area());

  SDL_Surface* shown = SDL_GetWindowSurface(sdl_window_handle());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 500);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  const auto colour_at = [&](int wx, int wy) { return window_colour(shown, wx, wy); };
  // The probes stay a little inside the edges so that rounding in the scaling cannot decide the
  // result. The bands are about 47 window columns wide, so columns 2 and 497 lie well within them,
  // and rows 14 and 385 lie just inside a picture that spans rows 12 to 386. A cropped picture
  // would lose a band or an edge row.
  EXPECT_EQ(colour_at(2, 200), (std::vector<int>{255, 0, 0})) << "the left edge";
  EXPECT_EQ(colour_at(497, 200), (std::vector<int>{0, 255, 0})) << "the right edge";
  EXPECT_EQ(colour_at(250, 14), (std::vector<int>{0, 0, 255})) << "the top row";
  EXPECT_EQ(colour_at(250, 385), (std::vector<int>{0, 0, 255})) << "the bottom row";
  EXPECT_EQ(colour_at(250, 5), (std::vector<int>{0, 0, 0})) << "the letterbox";
}

}  // namespace
