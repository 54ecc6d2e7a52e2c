// Desktop keys into console codes: the one table of what each key press puts into the BIOS
// buffer, and typed text into code page 437 characters.
#include <array>
#include <string>

#include "machine/keyboard/bios_keyboard.h"
#include "machine/cp437.h"
#include "machine/keyboard/keycodes.h"
#include "machine/keyboard/keys.h"

namespace {

constexpr int KEY_COUNT = static_cast<int>(desktop_key::other) + 1;

// What a key gives with no modifier, with Shift, with Ctrl and with Alt, as the PC keyboard BIOS
// put them into its buffer: (character, scan code) pairs, a character of 0 being an extended key.
// `typed` marks a key whose character comes as text (through keyboard_text_input), and
// `nothing` a combination for which the BIOS gave no code at all.
struct key_codes {
  bios_key plain, shift, ctrl, alt;
};
constexpr bios_key NO_KEY{0, 0};
constexpr bios_key TYPED = NO_KEY;
constexpr bios_key extended(int scan) { return {0, static_cast<uint8_t>(scan)}; }
constexpr bios_key ordinary(int character, int scan) {
  return {static_cast<uint8_t>(character), static_cast<uint8_t>(scan)};
}
constexpr bool gives_nothing(bios_key k) { return k.character == 0 && k.scan_code == 0; }

struct key_row {
  desktop_key key;
  key_codes codes;
};

using dk = desktop_key;
constexpr bios_key ESC = ordinary(KEY_ESC, 1);
constexpr bios_key BACKSPACE = ordinary(KEY_BACKSPACE, 14);
constexpr bios_key TAB = ordinary(KEY_TAB, 15);
constexpr bios_key ENTER = ordinary(KEY_ENTER, 28);
constexpr bios_key LINE_FEED = ordinary(KEY_LINE_FEED, 28);
constexpr bios_key SPACE = ordinary(' ', 57);

// Every key that is not a letter, a digit of the top row or a function key, whose codes follow
// rules (below). The keypad's digits and its full stop are given as with NumLock off: the
// navigation code plain, the digit with Shift; NumLock swaps the two, and with it on a plain
// keypad digit types its character as text. Alt with a keypad digit composed a character from
// its number on the old keyboard, which gives nothing while the keys are down.
constexpr key_row SPECIAL_KEYS[] = {
    // key, {plain, Shift, Ctrl, Alt}
    {dk::escape, {ESC, ESC, ESC, extended(1)}},
    {dk::backspace, {BACKSPACE, BACKSPACE, ordinary(127, 14), extended(14)}},
    {dk::tab, {TAB, extended(SC_SHIFT_TAB), extended(148), extended(165)}},
    {dk::enter, {ENTER, ENTER, LINE_FEED, extended(28)}},
    {dk::space, {TYPED, TYPED, SPACE, SPACE}},
    {dk::minus, {TYPED, TYPED, ordinary(31, 12), extended(130)}},
    {dk::equals, {TYPED, TYPED, NO_KEY, extended(131)}},
    {dk::left_bracket, {TYPED, TYPED, ordinary(27, 26), extended(26)}},
    {dk::right_bracket, {TYPED, TYPED, ordinary(29, 27), extended(27)}},
    {dk::semicolon, {TYPED, TYPED, NO_KEY, extended(39)}},
    {dk::apostrophe, {TYPED, TYPED, NO_KEY, extended(40)}},
    {dk::grave, {TYPED, TYPED, NO_KEY, extended(41)}},
    {dk::backslash, {TYPED, TYPED, ordinary(28, 43), extended(43)}},
    {dk::comma, {TYPED, TYPED, NO_KEY, extended(51)}},
    {dk::period, {TYPED, TYPED, NO_KEY, extended(52)}},
    {dk::slash, {TYPED, TYPED, NO_KEY, extended(53)}},
    // The grey block.
    {dk::insert, {extended(SC_INSERT), extended(SC_INSERT), extended(146), extended(162)}},
    {dk::delete_key, {extended(SC_DELETE), extended(SC_DELETE), extended(147), extended(163)}},
    {dk::home, {extended(SC_HOME), extended(SC_HOME), extended(119), extended(151)}},
    {dk::end, {extended(SC_END), extended(SC_END), extended(117), extended(159)}},
    {dk::page_up, {extended(SC_PGUP), extended(SC_PGUP), extended(132), extended(153)}},
    {dk::page_down, {extended(SC_PGDN), extended(SC_PGDN), extended(118), extended(161)}},
    {dk::up, {extended(SC_UP), extended(SC_UP), extended(141), extended(152)}},
    {dk::down, {extended(SC_DOWN), extended(SC_DOWN), extended(145), extended(160)}},
    {dk::left, {extended(SC_LEFT), extended(SC_LEFT), extended(SC_CTRL_LEFT), extended(155)}},
    {dk::right, {extended(SC_RIGHT), extended(SC_RIGHT), extended(SC_CTRL_RIGHT), extended(157)}},
    // The keypad.
    {dk::keypad_7, {extended(SC_HOME), ordinary('7', 71), extended(119), NO_KEY}},
    {dk::keypad_8, {extended(SC_UP), ordinary('8', 72), extended(141), NO_KEY}},
    {dk::keypad_9, {extended(SC_PGUP), ordinary('9', 73), extended(132), NO_KEY}},
    {dk::keypad_4, {extended(SC_LEFT), ordinary('4', 75), extended(SC_CTRL_LEFT), NO_KEY}},
    {dk::keypad_5, {NO_KEY, ordinary('5', 76), extended(143), NO_KEY}},
    {dk::keypad_6, {extended(SC_RIGHT), ordinary('6', 77), extended(SC_CTRL_RIGHT), NO_KEY}},
    {dk::keypad_1, {extended(SC_END), ordinary('1', 79), extended(117), NO_KEY}},
    {dk::keypad_2, {extended(SC_DOWN), ordinary('2', 80), extended(145), NO_KEY}},
    {dk::keypad_3, {extended(SC_PGDN), ordinary('3', 81), extended(118), NO_KEY}},
    {dk::keypad_0, {extended(SC_INSERT), ordinary('0', 82), extended(146), NO_KEY}},
    {dk::keypad_period, {extended(SC_DELETE), ordinary('.', 83), extended(147), NO_KEY}},
    {dk::keypad_enter, {ENTER, ENTER, LINE_FEED, extended(166)}},
    {dk::keypad_divide, {TYPED, TYPED, extended(149), extended(164)}},
    {dk::keypad_multiply, {TYPED, TYPED, extended(150), extended(55)}},
    {dk::keypad_minus, {TYPED, TYPED, extended(142), extended(74)}},
    {dk::keypad_plus, {TYPED, TYPED, extended(144), extended(78)}},
};

// The scan codes of the letters on a US keyboard, a to z. Alt+letter is matched by the letter
// the layout puts on the key, so Alt+S is 31 on every layout.
constexpr uint8_t LETTER_SCAN_CODES[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// The top row's digits 1 .. 9, 0 have the scan codes 2 .. 11; Alt with them gives 120 .. 129.
constexpr int DIGIT_1_SCAN = 2;
constexpr int ALT_DIGIT_1 = 120;
// F1 .. F10 plain, then with Shift, Ctrl and Alt, ten codes apart; F11 and F12 came later and
// have codes of their own, two apart.
constexpr int SHIFT_F1 = 84, CTRL_F1 = 94, ALT_F1 = 104;
constexpr int F11 = 133, SHIFT_F11 = 135, CTRL_F11 = 137, ALT_F11 = 139;

constexpr int index_of(desktop_key k) { return static_cast<int>(k); }

constexpr key_codes digit_codes(int digit) {
  const int scan = DIGIT_1_SCAN + (digit + 9) % 10;
  // Ctrl+2 gave the character 0 (so an extended key of scan code 3), Ctrl+6 the character 30.
  const bios_key ctrl = digit == 2 ? extended(scan) : digit == 6 ? ordinary(30, scan) : NO_KEY;
  return {TYPED, TYPED, ctrl, extended(ALT_DIGIT_1 + (digit + 9) % 10)};
}

constexpr key_codes function_key_codes(int number) {
  if (number <= 10) {
    const int i = number - 1;
    return {extended(SC_F1 + i), extended(SHIFT_F1 + i), extended(CTRL_F1 + i),
            extended(ALT_F1 + i)};
  }
  const int i = number - 11;
  return {extended(F11 + i), extended(SHIFT_F11 + i), extended(CTRL_F11 + i),
          extended(ALT_F11 + i)};
}

constexpr std::array<key_codes, KEY_COUNT> make_key_table() {
  std::array<key_codes, KEY_COUNT> table{};
  for (int i = 0; i < 26; ++i) {
    const int scan = LETTER_SCAN_CODES[i];
    table[index_of(desktop_key::a) + i] = {TYPED, TYPED, ordinary(i + 1, scan), extended(scan)};
  }
  for (int digit = 0; digit < 10; ++digit)
    table[index_of(desktop_key::digit_0) + digit] = digit_codes(digit);
  for (int number = 1; number <= 12; ++number)
    table[index_of(desktop_key::f1) + number - 1] = function_key_codes(number);
  for (const key_row& row : SPECIAL_KEYS) table[index_of(row.key)] = row.codes;
  return table;
}
constexpr std::array<key_codes, KEY_COUNT> KEY_TABLE = make_key_table();

constexpr bool is_keypad_digit(desktop_key key) {
  return key >= desktop_key::keypad_0 && key <= desktop_key::keypad_period;
}

// The text event that a desktop sends with a key press that already gave its code (Alt+S
// also "types" s) must not give a second code.
bool drop_next_text = false;

bios_key codes_for(desktop_key key, uint8_t modifiers) {
  if (key == desktop_key::none || key == desktop_key::other) return NO_KEY;
  const key_codes& codes = KEY_TABLE[index_of(key)];
  if (modifiers & mod_alt) return codes.alt;
  if (modifiers & mod_ctrl) return codes.ctrl;
  const bool shift = (modifiers & mod_shift) != 0;
  if (is_keypad_digit(key) && (modifiers & mod_num_lock)) return shift ? codes.plain : TYPED;
  return shift ? codes.shift : codes.plain;
}

struct key_name {
  std::string_view name;
  desktop_key key;
};
constexpr key_name EXTRA_NAMES[] = {
    {"escape", desktop_key::escape},     {"esc", desktop_key::escape},
    {"tab", desktop_key::tab},           {"backspace", desktop_key::backspace},
    {"enter", desktop_key::enter},       {"return", desktop_key::enter},
    {"space", desktop_key::space},       {"up", desktop_key::up},
    {"down", desktop_key::down},         {"left", desktop_key::left},
    {"right", desktop_key::right},       {"home", desktop_key::home},
    {"end", desktop_key::end},           {"page_up", desktop_key::page_up},
    {"pgup", desktop_key::page_up},      {"page_down", desktop_key::page_down},
    {"pgdn", desktop_key::page_down},    {"insert", desktop_key::insert},
    {"delete", desktop_key::delete_key}, {"del", desktop_key::delete_key},
    {"minus", desktop_key::minus},       {"equals", desktop_key::equals},
    {"left_bracket", desktop_key::left_bracket}, {"right_bracket", desktop_key::right_bracket},
    {"semicolon", desktop_key::semicolon}, {"apostrophe", desktop_key::apostrophe},
    {"grave", desktop_key::grave},       {"backslash", desktop_key::backslash},
    {"comma", desktop_key::comma},       {"period", desktop_key::period},
    {"slash", desktop_key::slash},
    {"keypad_period", desktop_key::keypad_period}, {"keypad_enter", desktop_key::keypad_enter},
    {"keypad_divide", desktop_key::keypad_divide},
    {"keypad_multiply", desktop_key::keypad_multiply},
    {"keypad_minus", desktop_key::keypad_minus}, {"keypad_plus", desktop_key::keypad_plus},
};

}  // namespace

void keyboard_key_down(desktop_key key, uint8_t modifiers) {
  const bios_key codes = codes_for(key, modifiers);
  // With Ctrl or Alt held a key types nothing, whether or not it has a code.
  drop_next_text = !gives_nothing(codes) || (modifiers & (mod_ctrl | mod_alt)) != 0;
  if (!gives_nothing(codes)) bios_buffer_put(codes);
}

void keyboard_text_input(std::string_view utf8) {
  if (drop_next_text) {
    drop_next_text = false;
    return;
  }
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t character = cp437_literal::next_utf8(utf8, i);
    // Control codes come from keys, never from text.
    if (character < 32) continue;
    // A character the code page lacks arrives as 255, as does the non-breaking space (Alt+255
    // on the keypad gave it): the one byte that every editor refuses with its beep and that the
    // list ignores, so the user hears the refusal wherever a character could have been typed.
    const auto byte = cp437_or_base_letter(character);
    bios_buffer_put({byte.value_or(CP437_UNTYPABLE), 0});
  }
}

void keyboard_focus_lost() { drop_next_text = false; }

desktop_key desktop_key_from_name(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<desktop_key>(index_of(desktop_key::a) + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<desktop_key>(index_of(desktop_key::digit_0) + (name[0] - '0'));
  if (name.size() == 7 && name.substr(0, 6) == "digit_" && name[6] >= '0' && name[6] <= '9')
    return static_cast<desktop_key>(index_of(desktop_key::digit_0) + (name[6] - '0'));
  if (name.size() == 8 && name.substr(0, 7) == "keypad_" && name[7] >= '0' && name[7] <= '9')
    return static_cast<desktop_key>(index_of(desktop_key::keypad_0) + (name[7] - '0'));
  if ((name.size() == 2 || name.size() == 3) && name[0] == 'f') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return desktop_key::none;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return static_cast<desktop_key>(index_of(desktop_key::f1) + number - 1);
    return desktop_key::none;
  }
  for (const key_name& entry : EXTRA_NAMES)
    if (entry.name == name) return entry.key;
  return desktop_key::none;
}
