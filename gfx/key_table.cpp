// Desktop keys into console codes: the one table of what each key press puts into the BIOS
// buffer, and typed text into code page 437 characters.
#include <array>
#include <string>

#include "gfx/bios_keyboard.h"
#include "gfx/cp437.h"
#include "gfx/keycodes.h"
#include "gfx/keys.h"

namespace {

constexpr int key_count = static_cast<int>(desktop_key::other) + 1;

// What a key gives with no modifier, with Shift, with Ctrl and with Alt, as (character, scan
// code) pairs; a character of 0 is an extended key. A missing entry gives nothing: such keys
// either type text (through keyboard_text_input) or have no code on the old keyboard.
struct key_codes {
  bios_key plain, shift, ctrl, alt;
};
constexpr bios_key nothing{0, 0};
constexpr bios_key extended(int scan) { return {0, static_cast<uint8_t>(scan)}; }
constexpr bios_key ordinary(int character, int scan) {
  return {static_cast<uint8_t>(character), static_cast<uint8_t>(scan)};
}
constexpr bool gives_nothing(bios_key k) { return k.character == 0 && k.scan_code == 0; }

// The scan codes of the letters on a US keyboard, a to z. Alt+letter is matched by the letter
// the layout puts on the key, so Alt+S is 31 on every layout.
constexpr uint8_t letter_scan_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr int alt_digit_1 = 120;  // Alt+1 .. Alt+9, Alt+0 are 120 .. 129

constexpr int index_of(desktop_key k) { return static_cast<int>(k); }

// The navigation block, shared by the grey keys and the keypad with NumLock off.
struct navigation {
  desktop_key grey;
  desktop_key keypad;
  int scan;
  int ctrl_scan;  // 0: Ctrl adds nothing
};
constexpr navigation navigation_keys[] = {
    {desktop_key::home, desktop_key::keypad_7, SC_HOME, 119},
    {desktop_key::up, desktop_key::keypad_8, SC_UP, 0},
    {desktop_key::page_up, desktop_key::keypad_9, SC_PGUP, 132},
    {desktop_key::left, desktop_key::keypad_4, SC_LEFT, SC_CTRL_LEFT},
    {desktop_key::right, desktop_key::keypad_6, SC_RIGHT, SC_CTRL_RIGHT},
    {desktop_key::end, desktop_key::keypad_1, SC_END, 117},
    {desktop_key::down, desktop_key::keypad_2, SC_DOWN, 0},
    {desktop_key::page_down, desktop_key::keypad_3, SC_PGDN, 118},
    {desktop_key::insert, desktop_key::keypad_0, SC_INSERT, 0},
    {desktop_key::delete_key, desktop_key::keypad_period, SC_DELETE, 0},
};

constexpr std::array<key_codes, key_count> make_key_table() {
  std::array<key_codes, key_count> table{};
  for (int i = 0; i < 26; ++i) {
    const int scan = letter_scan_codes[i];
    table[index_of(desktop_key::a) + i] = {nothing, nothing, ordinary(i + 1, scan), extended(scan)};
  }
  for (int i = 0; i < 10; ++i) {
    const int alt_code = alt_digit_1 + (i + 9) % 10;
    table[index_of(desktop_key::digit_0) + i] = {nothing, nothing, nothing, extended(alt_code)};
  }
  for (int i = 0; i < 10; ++i) {
    const bios_key f = extended(SC_F1 + i);
    table[index_of(desktop_key::f1) + i] = {f, f, f, f};
  }
  table[index_of(desktop_key::f11)] = {extended(133), extended(133), extended(133), extended(133)};
  table[index_of(desktop_key::f12)] = {extended(134), extended(134), extended(134), extended(134)};
  const bios_key esc = ordinary(KEY_ESC, 1);
  table[index_of(desktop_key::escape)] = {esc, esc, esc, esc};
  const bios_key tab = ordinary(KEY_TAB, 15);
  table[index_of(desktop_key::tab)] = {tab, extended(SC_SHIFT_TAB), tab, tab};
  const bios_key backspace = ordinary(KEY_BACKSPACE, 14);
  table[index_of(desktop_key::backspace)] = {backspace, backspace, backspace, backspace};
  const bios_key enter = ordinary(KEY_ENTER, 28);
  const bios_key ctrl_enter = ordinary(KEY_LINE_FEED, 28);
  table[index_of(desktop_key::enter)] = {enter, enter, ctrl_enter, enter};
  table[index_of(desktop_key::keypad_enter)] = {enter, enter, ctrl_enter, enter};
  for (const navigation& n : navigation_keys) {
    const bios_key plain = extended(n.scan);
    const bios_key ctrl = n.ctrl_scan != 0 ? extended(n.ctrl_scan) : plain;
    table[index_of(n.grey)] = {plain, plain, ctrl, plain};
  }
  return table;
}
constexpr std::array<key_codes, key_count> key_table = make_key_table();

// The keypad's digits are navigation keys while NumLock is off; with it on they type digits.
bios_key keypad_navigation(desktop_key key, uint8_t modifiers) {
  for (const navigation& n : navigation_keys)
    if (n.keypad == key) {
      const key_codes& codes = key_table[index_of(n.grey)];
      return (modifiers & mod_ctrl) ? codes.ctrl : codes.plain;
    }
  return nothing;
}

// The text event that a desktop sends with a key press that already gave its code (Alt+S
// also "types" s) must not give a second code.
bool drop_next_text = false;

bios_key codes_for(desktop_key key, uint8_t modifiers) {
  if (key == desktop_key::none || key == desktop_key::other) return nothing;
  const bool keypad = key >= desktop_key::keypad_0 && key <= desktop_key::keypad_period;
  if (keypad) return (modifiers & mod_num_lock) ? nothing : keypad_navigation(key, modifiers);
  const key_codes& codes = key_table[index_of(key)];
  if (modifiers & mod_alt) return codes.alt;
  if (modifiers & mod_ctrl) return codes.ctrl;
  if (modifiers & mod_shift) return codes.shift;
  return codes.plain;
}

struct key_name {
  std::string_view name;
  desktop_key key;
};
constexpr key_name extra_names[] = {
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
    {"keypad_period", desktop_key::keypad_period}, {"keypad_enter", desktop_key::keypad_enter},
};

}  // namespace

void keyboard_key_down(desktop_key key, uint8_t modifiers) {
  const bios_key codes = codes_for(key, modifiers);
  drop_next_text = !gives_nothing(codes) || (modifiers & mod_alt) != 0;
  if (!gives_nothing(codes)) bios_buffer_put(codes);
}

void keyboard_text_input(std::string_view utf8) {
  if (drop_next_text) {
    drop_next_text = false;
    return;
  }
  for (const char c : utf8_to_cp437(utf8)) {
    const auto byte = static_cast<uint8_t>(c);
    // Control codes come from keys, never from text. The non-breaking space arrives as 255, as
    // Alt+255 on the keypad gave it: the editors refuse it with their beep.
    if (byte >= 32) bios_buffer_put({byte, 0});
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
  for (const key_name& entry : extra_names)
    if (entry.name == name) return entry.key;
  return desktop_key::none;
}
