// The desktop's events through SDL into the keyboard, the mouse and the quit request.
#include <algorithm>

#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "backends/sdl/sdl_backend.h"

namespace {

// The key for going in and out of fullscreen, which never reaches the editor: where the old
// program ended an edit with a beep on F11, as on any function key, the edit goes on.
constexpr SDL_Keycode FULLSCREEN_TOGGLE_KEY = SDLK_F11;

struct named_key {
  SDL_Keycode keycode;
  desktop_key key;
};

// Keys that mean the same on every layout.
constexpr named_key NAMED_KEYS[] = {
    {SDLK_ESCAPE, desktop_key::escape},       {SDLK_TAB, desktop_key::tab},
    {SDLK_BACKSPACE, desktop_key::backspace}, {SDLK_RETURN, desktop_key::enter},
    {SDLK_SPACE, desktop_key::space},         {SDLK_UP, desktop_key::up},
    {SDLK_DOWN, desktop_key::down},           {SDLK_LEFT, desktop_key::left},
    {SDLK_RIGHT, desktop_key::right},         {SDLK_HOME, desktop_key::home},
    {SDLK_END, desktop_key::end},             {SDLK_PAGEUP, desktop_key::page_up},
    {SDLK_PAGEDOWN, desktop_key::page_down},  {SDLK_INSERT, desktop_key::insert},
    {SDLK_DELETE, desktop_key::delete_key},   {SDLK_F1, desktop_key::f1},
    {SDLK_F2, desktop_key::f2},               {SDLK_F3, desktop_key::f3},
    {SDLK_F4, desktop_key::f4},               {SDLK_F5, desktop_key::f5},
    {SDLK_F6, desktop_key::f6},               {SDLK_F7, desktop_key::f7},
    {SDLK_F8, desktop_key::f8},               {SDLK_F9, desktop_key::f9},
    {SDLK_F10, desktop_key::f10},             {SDLK_F11, desktop_key::f11},
    {SDLK_F12, desktop_key::f12},             {SDLK_KP_0, desktop_key::keypad_0},
    {SDLK_KP_1, desktop_key::keypad_1},       {SDLK_KP_2, desktop_key::keypad_2},
    {SDLK_KP_3, desktop_key::keypad_3},       {SDLK_KP_4, desktop_key::keypad_4},
    {SDLK_KP_5, desktop_key::keypad_5},       {SDLK_KP_6, desktop_key::keypad_6},
    {SDLK_KP_7, desktop_key::keypad_7},       {SDLK_KP_8, desktop_key::keypad_8},
    {SDLK_KP_9, desktop_key::keypad_9},       {SDLK_KP_PERIOD, desktop_key::keypad_period},
    {SDLK_KP_ENTER, desktop_key::keypad_enter},   {SDLK_KP_DIVIDE, desktop_key::keypad_divide},
    {SDLK_KP_MULTIPLY, desktop_key::keypad_multiply}, {SDLK_KP_MINUS, desktop_key::keypad_minus},
    {SDLK_KP_PLUS, desktop_key::keypad_plus},
};

struct placed_key {
  SDL_Keycode keycode;
  SDL_Scancode place;
  desktop_key key;
};

// The punctuation keys, by the sign a layout puts on the key or else by the key's place on a US
// keyboard (Alt+ñ on a Spanish layout is Alt+; there).
constexpr placed_key PUNCTUATION_KEYS[] = {
    {SDLK_MINUS, SDL_SCANCODE_MINUS, desktop_key::minus},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, desktop_key::equals},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, desktop_key::left_bracket},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, desktop_key::right_bracket},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, desktop_key::semicolon},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, desktop_key::apostrophe},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, desktop_key::grave},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, desktop_key::backslash},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, desktop_key::comma},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, desktop_key::period},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, desktop_key::slash},
};

desktop_key letter(int offset) {
  return static_cast<desktop_key>(static_cast<int>(desktop_key::a) + offset);
}
desktop_key digit(int value) {
  return static_cast<desktop_key>(static_cast<int>(desktop_key::digit_0) + value);
}

// The digit of a key of the top row, by its place: on AZERTY that row shows signs (&, é, ', -)
// and Alt+1 must still answer there.
desktop_key digit_at_place(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) return digit(place - SDL_SCANCODE_1 + 1);
  if (place == SDL_SCANCODE_0) return desktop_key::digit_0;
  return desktop_key::none;
}

// The key's place, for a layout whose key there shows no Latin letter or US sign (Cyrillic,
// Greek, the ñ of a Spanish layout): Alt+S still answers there.
desktop_key key_at_place(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return letter(place - SDL_SCANCODE_A);
  for (const placed_key& punctuation : PUNCTUATION_KEYS)
    if (punctuation.place == place) return punctuation.key;
  return desktop_key::other;
}

// Mouse buttons held, as the driver's bits.
int buttons_down = 0;
bool redraw_wanted = false;

int driver_button_bit(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT_BUTTON;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT_BUTTON;
    case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE_BUTTON;
    default: return 0;
  }
}

// Window coordinates become screen pixels through the picture's place in the window; the
// letterbox around the picture is held to the nearest edge.
void pointer_at(Sint32 window_x, Sint32 window_y) {
  int x = 0, y = 0;
  sdl_window_screen_point(window_x, window_y, &x, &y);
  mouse_device_motion(x, y);
}

void report_buttons() {
  mouse_device_buttons(buttons_down & MOUSE_LEFT_BUTTON, buttons_down & MOUSE_RIGHT_BUTTON,
                       buttons_down & MOUSE_MIDDLE_BUTTON);
}

void handle_key_down(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym == FULLSCREEN_TOGGLE_KEY) {
    if (key.repeat == 0) sdl_window_toggle_fullscreen();
    return;
  }
  // The keyboard drops the text that comes along with a key that already gave its code.
  keyboard_key_down(sdl_desktop_key(key.keysym), sdl_desktop_modifiers(key.keysym.mod));
}

void handle_window_event(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      keyboard_focus_lost();
      buttons_down = 0;
      report_buttons();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      redraw_wanted = true;
      break;
    default:
      break;
  }
}

}  // namespace

desktop_key sdl_desktop_key(const SDL_Keysym& keysym) {
  for (const named_key& named : NAMED_KEYS)
    if (named.keycode == keysym.sym) return named.key;
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return letter(keysym.sym - SDLK_a);
  if (keysym.sym >= SDLK_0 && keysym.sym <= SDLK_9) return digit(keysym.sym - SDLK_0);
  if (const desktop_key top_row = digit_at_place(keysym.scancode); top_row != desktop_key::none)
    return top_row;
  for (const placed_key& punctuation : PUNCTUATION_KEYS)
    if (punctuation.keycode == keysym.sym) return punctuation.key;
  return key_at_place(keysym.scancode);
}

// Only the left Alt is Alt: AltGr (right Alt, or the mode switch) types characters, and some
// desktops report it as Ctrl+Alt.
uint8_t sdl_desktop_modifiers(uint16_t sdl_modifiers) {
  const bool altgr = (sdl_modifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  uint8_t modifiers = 0;
  if (sdl_modifiers & KMOD_SHIFT) modifiers |= mod_shift;
  if ((sdl_modifiers & KMOD_CTRL) && !altgr) modifiers |= mod_ctrl;
  if ((sdl_modifiers & KMOD_LALT) && !altgr) modifiers |= mod_alt;
  if (sdl_modifiers & KMOD_NUM) modifiers |= mod_num_lock;
  return modifiers;
}

void sdl_handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      request_quit();
      break;
    case SDL_KEYDOWN:
      handle_key_down(event.key);
      break;
    case SDL_TEXTINPUT:
      keyboard_text_input(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      pointer_at(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_at(event.button.x, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons_down |= driver_button_bit(event.button.button);
      else
        buttons_down &= ~driver_button_bit(event.button.button);
      report_buttons();
      break;
    case SDL_WINDOWEVENT:
      handle_window_event(event.window);
      break;
    default:
      break;
  }
}

// Blocks on the desktop's events (no spinning) until one comes or the time-out ends, then takes
// every event that waits.
void sdl_pump_events(int timeout_ms) {
  if (!sdl_window_is_open()) {
    pump_text_mode_keyboard(timeout_ms);
    return;
  }
  SDL_Event event;
  bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) == 1
                            : SDL_PollEvent(&event) == 1;
  while (got) {
    sdl_handle_event(event);
    got = SDL_PollEvent(&event) == 1;
  }
  if (redraw_wanted) sdl_window_redraw();
  redraw_wanted = false;
}
