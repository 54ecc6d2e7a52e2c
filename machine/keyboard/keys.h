// Keys as a desktop reports them, named by what they mean (the letter a layout puts on the key,
// not its place), before one table turns them into the console codes. The back ends translate
// their own events into these; nothing here knows which back end runs.
#pragma once

#include <cstdint>
#include <string_view>

enum class desktop_key : uint8_t {
  none,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit_0, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  escape, tab, backspace, enter, space,
  minus, equals, left_bracket, right_bracket, semicolon, apostrophe, grave, backslash, comma,
  period, slash,
  up, down, left, right, home, end, page_up, page_down, insert, delete_key,
  keypad_0, keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8,
  keypad_9, keypad_period, keypad_enter, keypad_divide, keypad_multiply, keypad_minus, keypad_plus,
  other,
};

// Modifier bits that are held down when a key goes down.
enum desktop_modifier : uint8_t {
  mod_shift = 1,
  mod_ctrl = 2,
  mod_alt = 4,      // the left Alt; AltGr is not Alt but a way to type text
  mod_num_lock = 8,
};

// A key going down (or repeating). Puts its codes into the BIOS buffer: ordinary keys that
// type text give nothing here, their character comes through keyboard_text_input, so one key
// press gives exactly one code.
void keyboard_key_down(desktop_key key, uint8_t modifiers);
// Text typed, in UTF-8; each character code page 437 has becomes one code, letters it lacks
// arrive without their accent, other characters arrive as CP437_UNTYPABLE, which every editor
// refuses with its beep.
void keyboard_text_input(std::string_view utf8);
// The window lost the keyboard: nothing held may stay held.
void keyboard_focus_lost();
// Name of a key for scripts and messages ("a", "f1", "page_down", "left_bracket", ...); none for
// an unknown name.
desktop_key desktop_key_from_name(std::string_view name);
