// The key codes of the console keyboard, defined once for the whole program.
#pragma once

// Ordinary keys: the code page 437 character.
constexpr int KEY_EXTENDED = 0;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_LINE_FEED = 10;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
// What a typed character without a code page 437 byte arrives as: the non-breaking space, which
// no editor takes.
constexpr uint8_t CP437_UNTYPABLE = 255;

// Second codes of extended keys (the scan codes).
constexpr int SC_ALT_Q = 16;
constexpr int SC_ALT_W = 17;
constexpr int SC_ALT_E = 18;
constexpr int SC_SHIFT_TAB = 15;
constexpr int SC_ALT_A = 30;
constexpr int SC_ALT_S = 31;
constexpr int SC_ALT_D = 32;
constexpr int SC_ALT_C = 46;
constexpr int SC_ALT_B = 48;
constexpr int SC_F1 = 59;
constexpr int SC_HOME = 71;
constexpr int SC_UP = 72;
constexpr int SC_PGUP = 73;
constexpr int SC_LEFT = 75;
constexpr int SC_RIGHT = 77;
constexpr int SC_END = 79;
constexpr int SC_DOWN = 80;
constexpr int SC_PGDN = 81;
constexpr int SC_INSERT = 82;
constexpr int SC_DELETE = 83;
constexpr int SC_CTRL_LEFT = 115;
constexpr int SC_CTRL_RIGHT = 116;
constexpr int SC_ALT_1 = 120;
