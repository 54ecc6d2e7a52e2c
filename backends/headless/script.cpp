// The scripted user: reading script lines into steps, and doing what a step says.
#include <charconv>
#include <cstdio>
#include <string>

#include "machine/cp437.h"
#include "backends/headless/headless.h"
#include "backends/headless/headless_state.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"

namespace headless {
namespace {

// The buttons held at this moment, as MOUSE_*_BUTTON bits. It has to outlive a single step,
// because a press or release names one button while the mouse device is told about all three.
int mouse_buttons = 0;

struct modifier_name {
  std::string_view name;
  uint8_t bit;
};
constexpr modifier_name MODIFIER_NAMES[] = {
    {"shift", mod_shift}, {"ctrl", mod_ctrl}, {"alt", mod_alt}, {"num_lock", mod_num_lock}, {"numlock", mod_num_lock},
};

struct button_name {
  std::string_view name;
  int bit;
};
constexpr button_name BUTTON_NAMES[] = {
    {"left", MOUSE_LEFT_BUTTON}, {"right", MOUSE_RIGHT_BUTTON}, {"middle", MOUSE_MIDDLE_BUTTON},
};

// Strips blanks at both ends. Counting '\r' as a blank lets lines that end in CR LF parse like the
// others. Text made only of blanks has no first character to cut from and comes back empty.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits off the first word of `rest`.
std::string_view next_word(std::string_view& rest) {
  rest = trimmed(rest);
  const auto end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  // What is left keeps its leading separator. After "text" is taken from "text  hi" two spaces
  // remain, and text_argument removes just one of them, so the typed text is " hi".
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// Accepts a word only if the whole of it is a decimal number that fits an int. For "12px"
// from_chars stops at the 'p', short of the end, so the word is refused; a leading minus is
// accepted, a leading plus is not.
bool parse_int(std::string_view word, int& value) {
  if (word.empty()) return false;
  const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
  return failure == std::errc{} && end == word.data() + word.size();
}

// Returns false in every case, so that a parser can report and give up in one return statement.
// The message is dropped when the caller passed no error string.
bool fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

// "ctrl+shift+tab" into its key and modifiers.
bool parse_key(std::string_view word, key_press& press, std::string* error) {
  press.modifiers = 0;
  // A plus sign at the very end is not a separator but part of the key name. "ctrl++" gives the
  // modifier ctrl and leaves "+", where the size test stops the loop and the name lookup gets "+".
  for (auto plus = word.find('+'); plus != std::string_view::npos && plus + 1 < word.size(); plus = word.find('+')) {
    const std::string_view modifier = word.substr(0, plus);
    bool known = false;
    for (const modifier_name& m : MODIFIER_NAMES)
      if (m.name == modifier) {
        press.modifiers |= m.bit;
        known = true;
      }
    if (!known) return fail(error, "unknown modifier '" + std::string(modifier) + "'");
    word = word.substr(plus + 1);
  }
  press.key = desktop_key_from_name(word);
  if (press.key == desktop_key::none) return fail(error, "unknown key '" + std::string(word) + "'");
  return true;
}

// Appends keys until the words run out. After a bad name the keys read before it stay in the
// vector, so callers must throw it away on false, as both callers here do.
bool parse_keys(std::string_view rest, std::vector<key_press>& keys, std::string* error) {
  for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
    key_press press{};
    if (!parse_key(word, press, error)) return false;
    keys.push_back(press);
  }
  if (keys.empty()) return fail(error, "'key' needs a key name");
  return true;
}

bool parse_point(std::string_view rest, int& x, int& y, std::string* error) {
  // The order matters: each next_word call shortens rest, so X is taken first, then Y, and then
  // nothing may be left. "10 20 30" is refused.
  if (!parse_int(next_word(rest), x) || !parse_int(next_word(rest), y) || !trimmed(rest).empty())
    return fail(error, "expected two whole numbers X Y");
  return true;
}

bool parse_button(std::string_view rest, int& bit, std::string* error) {
  const std::string_view word = next_word(rest);
  for (const button_name& b : BUTTON_NAMES)
    if (b.name == word && trimmed(rest).empty()) {
      bit = b.bit;
      return true;
    }
  return fail(error, "expected left, right or middle");
}

// The text of a "text" line: everything after the one separating space, as it stands.
std::string_view text_argument(std::string_view rest) {
  if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return rest;
}

// What a US keyboard types with a key, for key steps that type as well as press.
std::string typed_text(key_press press) {
  // With Ctrl or Alt held the key goes down but types nothing, so press_key sends no text for it.
  if (press.modifiers & (mod_ctrl | mod_alt)) return {};
  const bool shift = (press.modifiers & mod_shift) != 0;
  const int k = static_cast<int>(press.key);
  if (press.key >= desktop_key::a && press.key <= desktop_key::z)
    return std::string(1, static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(desktop_key::a))));
  if (press.key >= desktop_key::digit_0 && press.key <= desktop_key::digit_9) {
    const int digit = k - static_cast<int>(desktop_key::digit_0);
    // The string is indexed by digit, beginning with 0: Shift with 0 gives ')' and Shift with 2
    // gives '@'. This needs the digit keys to stand in order in desktop_key.
    return std::string(1, shift ? ")!@#$%^&*("[digit] : static_cast<char>('0' + digit));
  }
  if (press.key == desktop_key::space) return " ";
  if (press.key >= desktop_key::minus && press.key <= desktop_key::slash) {
    const auto sign = static_cast<std::size_t>(k - static_cast<int>(desktop_key::minus));
    // Both strings hold eleven signs in the order of the keys from minus to slash in desktop_key.
    // Offset 1 is '=' and, with Shift, '+'. A change to that part of the enum has to be made in
    // both strings too.
    return std::string(1, (shift ? "_+{}:\"~|<>?" : "-=[];'`\\,./")[sign]);
  }
  if (press.key >= desktop_key::keypad_divide && press.key <= desktop_key::keypad_plus)
    return std::string(1, "/*-+"[k - static_cast<int>(desktop_key::keypad_divide)]);
  // Shift turns the keypad's digits round as NumLock does.
  if (((press.modifiers & mod_num_lock) != 0) != shift) {
    // Reached when exactly one of NumLock and Shift is on. With both or neither, the keypad digits
    // and period type nothing and only their key-down is delivered.
    if (press.key >= desktop_key::keypad_0 && press.key <= desktop_key::keypad_9)
      return std::string(1, static_cast<char>('0' + (k - static_cast<int>(desktop_key::keypad_0))));
    if (press.key == desktop_key::keypad_period) return ".";
  }
  return {};
}

// A desktop reports a key going down and then, for a key that types, its text.
void press_key(key_press press) {
  keyboard_key_down(press.key, press.modifiers);
  const std::string text = typed_text(press);
  if (!text.empty()) keyboard_text_input(text);
}

void type_text(std::string_view utf8) {
  // The loop has no increment of its own: next_utf8 moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t character = cp437_literal::next_utf8(utf8, i);
    // A character in a text step has no known key, so a key-down of "other" without modifiers
    // stands in for it ahead of the text, keeping the order press_key uses.
    keyboard_key_down(desktop_key::other, 0);
    keyboard_text_input(utf8_of(character));
  }
}

// Splits typed text into one step a character: a person types one key at a time, and the
// program reads each before the next arrives.
void add_text_steps(std::string_view utf8, std::vector<step>& steps) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t from = i;
    // Called only to move i; the result is not needed. The step keeps the bytes between from and
    // i, so a two-byte "é" becomes one step and not two.
    cp437_literal::next_utf8(utf8, i);
    steps.push_back({step::kind::text, {}, std::string(utf8.substr(from, i - from))});
  }
}

// Puts everything into a single step, which take_step then delivers in one go without the program
// reading in between. The step is added only after its keys have parsed, so a failure leaves steps
// as it was.
bool parse_at_once(std::string_view rest, std::vector<step>& steps, std::string* error) {
  std::string_view after = rest;
  const std::string_view what = next_word(after);
  step together{step::kind::keys, {}, {}};
  if (what == "text") {
    together.what = step::kind::text;
    together.text = std::string(text_argument(after));
  } else if (what == "key") {
    if (!parse_keys(after, together.keys, error)) return false;
  } else {
    return fail(error, "'at_once' takes 'key NAME...' or 'text TEXT'");
  }
  steps.push_back(std::move(together));
  return true;
}

// Cannot fail, hence the unnamed error parameter, which is there to fit the command table. An
// empty text adds no steps.
bool parse_text(std::string_view rest, std::vector<step>& steps, std::string*) {
  add_text_steps(text_argument(rest), steps);
  return true;
}

// Gives every key a step of its own, where at_once would keep them in one. All names are read
// before the first step is added, so a bad name late in the line adds none.
bool parse_key(std::string_view rest, std::vector<step>& steps, std::string* error) {
  std::vector<key_press> keys;
  if (!parse_keys(rest, keys, error)) return false;
  for (const key_press& press : keys) steps.push_back({step::kind::keys, {press}, {}});
  return true;
}

bool parse_mouse(std::string_view rest, std::vector<step>& steps, std::string* error) {
  step move{step::kind::mouse_move, {}, {}};
  if (!parse_point(rest, move.x, move.y, error)) return false;
  steps.push_back(move);
  return true;
}

bool parse_click(std::string_view rest, std::vector<step>& steps, std::string* error) {
  if (!parse_mouse(rest, steps, error)) return false;
  // The two zeros fill x and y, so that the button lands in button_bit. The device gets no new
  // position with a press or release, which is why the move goes first.
  steps.push_back({step::kind::press, {}, {}, 0, 0, MOUSE_LEFT_BUTTON});
  steps.push_back({step::kind::release, {}, {}, 0, 0, MOUSE_LEFT_BUTTON});
  return true;
}

bool parse_button_step(step::kind what, std::string_view rest, std::vector<step>& steps,
                       std::string* error) {
  step s{what, {}, {}};
  if (!parse_button(rest, s.button_bit, error)) return false;
  steps.push_back(s);
  return true;
}

bool parse_press(std::string_view rest, std::vector<step>& steps, std::string* error) {
  return parse_button_step(step::kind::press, rest, steps, error);
}

bool parse_release(std::string_view rest, std::vector<step>& steps, std::string* error) {
  return parse_button_step(step::kind::release, rest, steps, error);
}

bool parse_pause(std::string_view rest, std::vector<step>& steps, std::string* error) {
  int ms = 0;
  // Negative numbers are refused here because the cast to unsigned below would turn -1 into a
  // pause of over four billion milliseconds.
  if (!parse_int(next_word(rest), ms) || ms < 0 || !trimmed(rest).empty())
    return fail(error, "'pause' takes a number of milliseconds");
  step s{step::kind::pause, {}, {}};
  s.ms = static_cast<unsigned>(ms);
  steps.push_back(s);
  return true;
}

// The path is the whole remainder of the line, so it may contain spaces. It cannot contain '#',
// since the line is cut there before this is called.
bool parse_snapshot(std::string_view rest, std::vector<step>& steps, std::string* error) {
  const std::string_view path = trimmed(rest);
  if (path.empty()) return fail(error, "'snapshot' takes a file name");
  steps.push_back({step::kind::snapshot, {}, std::string(path)});
  return true;
}

bool parse_quit(std::string_view rest, std::vector<step>& steps, std::string* error) {
  if (!trimmed(rest).empty()) return fail(error, "'quit' takes nothing");
  steps.push_back({step::kind::quit, {}, {}});
  return true;
}

struct script_command {
  std::string_view name;
  // Typed text may hold a '#'; every other step ends at one, where a comment begins.
  bool takes_the_whole_line;
  bool (*parse)(std::string_view rest, std::vector<step>& steps, std::string* error);
};

// parse_key has two overloads; the type of the parse member selects the one that adds steps. A new
// command needs only an entry here and a function of that type.
constexpr script_command SCRIPT_COMMANDS[] = {
    {"text", true, parse_text},          {"at_once", true, parse_at_once},
    {"key", false, parse_key},           {"mouse", false, parse_mouse},
    {"click", false, parse_click},       {"press", false, parse_press},
    {"release", false, parse_release},   {"pause", false, parse_pause},
    {"snapshot", false, parse_snapshot}, {"quit", false, parse_quit},
};

}  // namespace

// Clears only the record kept here; the mouse device is not told.
void reset_headless_mouse_buttons() { mouse_buttons = 0; }
bool scripted_button_held() {
  return (mouse_buttons & (MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON)) != 0;
}

bool parse_script_line(std::string_view line, std::vector<step>& steps, std::string* error) {
  std::string_view rest = line;
  const std::string_view command = next_word(rest);
  // Blank lines and comment lines succeed without adding a step. Elsewhere a '#' must stand apart
  // from the command: "quit #bye" is read as quit, while "quit#bye" is one unknown word.
  if (command.empty() || command.front() == '#') return true;
  for (const script_command& known : SCRIPT_COMMANDS) {
    if (known.name != command) continue;
    // The comment is cut off before the parser runs, so "key a # note" reaches it as " a ",
    // whereas "text a#b" keeps its '#'.
    if (!known.takes_the_whole_line)
      if (const auto comment = rest.find('#'); comment != std::string_view::npos)
        rest = rest.substr(0, comment);
    return known.parse(rest, steps, error);
  }
  return fail(error, "unknown step '" + std::string(command) + "'");
}

void take_step(const step& s) {
  switch (s.what) {
    case step::kind::keys:
      for (const key_press& press : s.keys) press_key(press);
      break;
    case step::kind::text:
      type_text(s.text);
      break;
    case step::kind::mouse_move:
      mouse_device_motion(s.x, s.y);
      break;
    case step::kind::press:
    case step::kind::release:
      // Changes one bit and leaves the others: with left held, pressing and releasing right ends
      // with left still held.
      mouse_buttons = s.what == step::kind::press ? mouse_buttons | s.button_bit : mouse_buttons & ~s.button_bit;
      mouse_device_buttons(mouse_buttons & MOUSE_LEFT_BUTTON, mouse_buttons & MOUSE_RIGHT_BUTTON,
                           mouse_buttons & MOUSE_MIDDLE_BUTTON);
      break;
    case step::kind::pause:
      // Widened before multiplying, because the product can pass 32 bits: 5,000,000 ms is
      // 5,000,000,000 microseconds.
      advance_clock_us(uint64_t{s.ms} * 1000);
      break;
    case step::kind::snapshot:
      // A snapshot that cannot be written is reported on stderr and the script carries on.
      if (!write_png(s.text)) std::fprintf(stderr, "headless: cannot write the snapshot %s\n", s.text.c_str());
      break;
    case step::kind::quit:
      request_quit();
      break;
  }
}

// Collects the steps of the whole script first and appends them only when every line has been
// read, so a script with a bad line adds nothing. Blank and comment lines count towards the line
// number in the message.
bool load_script(std::string_view text, std::string* error) {
  std::vector<step> steps;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::string message;
    // The parser writes to a local message, so that the line number can be put in front before the
    // caller's string is set.
    if (!parse_script_line(line, steps, &message)) {
      if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + message;
      return false;
    }
  }
  append_steps(std::move(steps));
  return true;
}

// The same steps from code, line by line as a script would give them.
void key(desktop_key k, uint8_t modifiers) { append_steps({{step::kind::keys, {{k, modifiers}}, {}}}); }

void text(std::string_view utf8) {
  std::vector<step> steps;
  add_text_steps(utf8, steps);
  append_steps(std::move(steps));
}

void mouse_move(int x, int y) { append_steps({{step::kind::mouse_move, {}, {}, x, y}}); }

void pause_ms(unsigned ms) {
  step s{step::kind::pause, {}, {}};
  // Set by name because ms is the last field, behind the point and the button.
  s.ms = ms;
  append_steps({s});
}

void snapshot(std::string path) { append_steps({{step::kind::snapshot, {}, std::move(path)}}); }
void quit() { append_steps({{step::kind::quit, {}, {}}}); }

void keys_at_once(std::string_view script_line) {
  std::vector<step> steps;
  std::string error;
  // A bare list of key names is taken as "key NAME...".
  const bool has_command = script_line.starts_with("key ") || script_line.starts_with("text ");
  // Without a command, "ctrl+c enter" becomes "key ctrl+c enter". That joined string is a
  // temporary that lives to the end of this condition, long enough because the step copies what it
  // needs. On failure steps is still empty and nothing is appended.
  if (!parse_at_once(has_command ? script_line : "key " + std::string(script_line), steps, &error))
    std::fprintf(stderr, "headless: keys_at_once: %s\n", error.c_str());
  append_steps(std::move(steps));
}

}  // namespace headless
