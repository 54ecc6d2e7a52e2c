// The BIOS keyboard: the codes of every key combination, the buffer and the pushback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keycodes.h"
#include "machine/keyboard/keys.h"

namespace {

// Every code that getch answers for what is waiting, without waiting for more.
std::vector<int> read_waiting() {
  std::vector<int> codes;
  while (kbhit()) codes.push_back(getch());
  return codes;
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
};

// What getch reads after one key press with no modifier, with Shift, with Ctrl and with Alt, as
// the PC keyboard BIOS gives them; {} where the key gives nothing (a key that types gives its
// character as text, which these key presses leave out).
struct bios_row {
  desktop_key key;
  std::vector<int> plain, shift, ctrl, alt;
};

void expect_rows(const std::vector<bios_row>& rows, uint8_t extra_modifiers) {
  const uint8_t modifiers[] = {0, mod_shift, mod_ctrl, mod_alt};
  const char* names[] = {"plain", "Shift", "Ctrl", "Alt"};
  for (const bios_row& row : rows) {
    const std::vector<int>* expected[] = {&row.plain, &row.shift, &row.ctrl, &row.alt};
    for (int m = 0; m < 4; ++m) {
      keyboard_key_down(row.key, static_cast<uint8_t>(modifiers[m] | extra_modifiers));
      EXPECT_EQ(read_waiting(), *expected[m])
          << "key " << static_cast<int>(row.key) << ", " << names[m];
    }
  }
}

TEST_F(Keyboard, EveryCombinationGivesTheCodesOfThePcKeyboard) {
  using k = desktop_key;
  const std::vector<bios_row> rows = {
      {k::a, {}, {}, {1}, {0, 30}},
      {k::s, {}, {}, {19}, {0, 31}},
      {k::z, {}, {}, {26}, {0, 44}},
      {k::digit_1, {}, {}, {}, {0, 120}},
      {k::digit_2, {}, {}, {0, 3}, {0, 121}},
      {k::digit_6, {}, {}, {30}, {0, 125}},
      {k::digit_9, {}, {}, {}, {0, 128}},
      {k::digit_0, {}, {}, {}, {0, 129}},
      {k::f1, {0, 59}, {0, 84}, {0, 94}, {0, 104}},
      {k::f2, {0, 60}, {0, 85}, {0, 95}, {0, 105}},
      {k::f10, {0, 68}, {0, 93}, {0, 103}, {0, 113}},
      {k::f11, {0, 133}, {0, 135}, {0, 137}, {0, 139}},
      {k::f12, {0, 134}, {0, 136}, {0, 138}, {0, 140}},
      {k::escape, {27}, {27}, {27}, {0, 1}},
      {k::backspace, {8}, {8}, {127}, {0, 14}},
      {k::tab, {9}, {0, 15}, {0, 148}, {0, 165}},
      {k::enter, {13}, {13}, {10}, {0, 28}},
      {k::space, {}, {}, {32}, {32}},
      {k::minus, {}, {}, {31}, {0, 130}},
      {k::equals, {}, {}, {}, {0, 131}},
      {k::left_bracket, {}, {}, {27}, {0, 26}},
      {k::right_bracket, {}, {}, {29}, {0, 27}},
      {k::semicolon, {}, {}, {}, {0, 39}},
      {k::apostrophe, {}, {}, {}, {0, 40}},
      {k::grave, {}, {}, {}, {0, 41}},
      {k::backslash, {}, {}, {28}, {0, 43}},
      {k::comma, {}, {}, {}, {0, 51}},
      {k::period, {}, {}, {}, {0, 52}},
      {k::slash, {}, {}, {}, {0, 53}},
      {k::insert, {0, 82}, {0, 82}, {0, 146}, {0, 162}},
      {k::delete_key, {0, 83}, {0, 83}, {0, 147}, {0, 163}},
      {k::home, {0, 71}, {0, 71}, {0, 119}, {0, 151}},
      {k::end, {0, 79}, {0, 79}, {0, 117}, {0, 159}},
      {k::page_up, {0, 73}, {0, 73}, {0, 132}, {0, 153}},
      {k::page_down, {0, 81}, {0, 81}, {0, 118}, {0, 161}},
      {k::up, {0, 72}, {0, 72}, {0, 141}, {0, 152}},
      {k::down, {0, 80}, {0, 80}, {0, 145}, {0, 160}},
      {k::left, {0, 75}, {0, 75}, {0, 115}, {0, 155}},
      {k::right, {0, 77}, {0, 77}, {0, 116}, {0, 157}},
      // The keypad with NumLock off; Alt with its digits composes a character by number.
      {k::keypad_7, {0, 71}, {'7'}, {0, 119}, {}},
      {k::keypad_8, {0, 72}, {'8'}, {0, 141}, {}},
      {k::keypad_9, {0, 73}, {'9'}, {0, 132}, {}},
      {k::keypad_4, {0, 75}, {'4'}, {0, 115}, {}},
      {k::keypad_5, {}, {'5'}, {0, 143}, {}},
      {k::keypad_6, {0, 77}, {'6'}, {0, 116}, {}},
      {k::keypad_1, {0, 79}, {'1'}, {0, 117}, {}},
      {k::keypad_2, {0, 80}, {'2'}, {0, 145}, {}},
      {k::keypad_3, {0, 81}, {'3'}, {0, 118}, {}},
      {k::keypad_0, {0, 82}, {'0'}, {0, 146}, {}},
      {k::keypad_period, {0, 83}, {'.'}, {0, 147}, {}},
      {k::keypad_enter, {13}, {13}, {10}, {0, 166}},
      {k::keypad_divide, {}, {}, {0, 149}, {0, 164}},
      {k::keypad_multiply, {}, {}, {0, 150}, {0, 55}},
      {k::keypad_minus, {}, {}, {0, 142}, {0, 74}},
      {k::keypad_plus, {}, {}, {0, 144}, {0, 78}},
      {k::other, {}, {}, {}, {}},
  };
  expect_rows(rows, 0);
}

// NumLock makes the keypad's digits type (as text) and Shift turns them back into the
// navigation keys; Ctrl and Alt do not look at NumLock.
TEST_F(Keyboard, NumLockSwapsTheKeypadsDigitsAndNavigation) {
  using k = desktop_key;
  const std::vector<bios_row> rows = {
      {k::keypad_7, {}, {0, 71}, {0, 119}, {}},
      {k::keypad_5, {}, {}, {0, 143}, {}},
      {k::keypad_2, {}, {0, 80}, {0, 145}, {}},
      {k::keypad_period, {}, {0, 83}, {0, 147}, {}},
      {k::keypad_enter, {13}, {13}, {10}, {0, 166}},
      {k::up, {0, 72}, {0, 72}, {0, 141}, {0, 152}},
  };
  expect_rows(rows, mod_num_lock);
}

// Alt takes precedence over Ctrl, and Ctrl over Shift, as on the old keyboard.
TEST_F(Keyboard, TheStrongestModifierDecides) {
  keyboard_key_down(desktop_key::f1, mod_ctrl | mod_alt);
  keyboard_key_down(desktop_key::tab, mod_ctrl | mod_shift);
  keyboard_key_down(desktop_key::up, mod_shift | mod_alt);
  EXPECT_EQ(read_waiting(), (std::vector<int>{0, 104, 0, 148, 0, 152}));
}

// With Ctrl or Alt held a key types nothing, so the text a desktop sends along never arrives,
// whether or not the combination has a code.
TEST_F(Keyboard, TextSentWithCtrlOrAltIsDropped) {
  const struct {
    desktop_key key;
    uint8_t modifiers;
    const char* text;
    std::vector<int> codes;
  } cases[] = {
      {desktop_key::equals, mod_ctrl, "=", {}},
      {desktop_key::digit_3, mod_ctrl, "3", {}},
      {desktop_key::keypad_7, mod_ctrl | mod_num_lock, "7", {0, 119}},
      {desktop_key::keypad_8, mod_alt | mod_num_lock, "8", {}},
      {desktop_key::keypad_8, mod_shift, "8", {'8'}},
      {desktop_key::comma, mod_alt, ",", {0, 51}},
      {desktop_key::space, mod_alt, " ", {32}},
      {desktop_key::comma, 0, ",", {','}},
  };
  for (const auto& c : cases) {
    keyboard_key_down(c.key, c.modifiers);
    keyboard_text_input(c.text);
    EXPECT_EQ(read_waiting(), c.codes) << c.text << " with " << int{c.modifiers};
  }
}

TEST_F(Keyboard, AltLetterGivesTheUsScanCodeOfTheLetter) {
  const char* letters = "qwertyuiopasdfghjklzxcvbnm";
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (int i = 0; i < 26; ++i) {
    const desktop_key key = desktop_key_from_name(std::string(1, letters[i]));
    keyboard_key_down(key, mod_alt);
    keyboard_text_input(std::string(1, letters[i]));  // the text a desktop sends along is dropped
    EXPECT_EQ(read_waiting(), (std::vector<int>{0, scans[i]})) << letters[i];
  }
}

// A layout gives the letter its meaning, wherever the key sits: Alt+S is 31 whatever the layout,
// and AltGr (not Alt) types its character as text.
TEST_F(Keyboard, AltGrCharactersAreTextAndNeverHotKeys) {
  keyboard_key_down(desktop_key::q, 0);  // AltGr+Q on a German layout
  keyboard_text_input("@");
  EXPECT_EQ(read_waiting(), (std::vector<int>{'@'}));
}

// Characters the code page lacks, and the non-breaking space, arrive as 255, which every editor
// refuses with its beep; letters it lacks come without their accent.
TEST_F(Keyboard, TypedTextBecomesCodePage437) {
  for (const char* c :
       {"ñ", "Ñ", "ó", "¿", "¡", "ü", "é", "ő", "a", " ", "\u00A0", "€", "✓", "😀"}) {
    keyboard_key_down(desktop_key::other, 0);
    keyboard_text_input(c);
  }
  const std::vector<int> codes = {164, 165, 162, 168, 173, 129, 130,
                                  'o', 'a', ' ', 255, 255, 255, 255};
  EXPECT_EQ(read_waiting(), codes);
}

TEST_F(Keyboard, ControlCharactersInTextAreDroppedAndEachCharacterIsOneCode) {
  keyboard_key_down(desktop_key::other, 0);
  keyboard_text_input("a\tb€\x01" "c");
  EXPECT_EQ(read_waiting(), (std::vector<int>{'a', 'b', 255, 'c'}));
}

TEST_F(Keyboard, RepeatedKeyDownsRepeat) {
  for (int i = 0; i < 3; ++i) keyboard_key_down(desktop_key::down, 0);
  EXPECT_EQ(read_waiting(), (std::vector<int>{0, 80, 0, 80, 0, 80}));
}

TEST_F(Keyboard, FullBufferDropsTheNewKey) {
  for (int i = 0; i < 20; ++i) {
    keyboard_key_down(desktop_key::other, 0);
    keyboard_text_input(std::string(1, static_cast<char>('a' + i)));
  }
  const std::vector<int> codes = read_waiting();
  ASSERT_EQ(codes.size(), 15u);
  EXPECT_EQ(codes.front(), 'a');
  EXPECT_EQ(codes.back(), 'o');
}

TEST_F(Keyboard, PushbackHoldsOneCodeAndComesFirst) {
  keyboard_key_down(desktop_key::enter, 0);
  EXPECT_EQ(ungetch('x'), 'x');
  EXPECT_EQ(ungetch('y'), EOF);  // refused: the slot keeps 'x'
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 13);
}

TEST_F(Keyboard, KbhitSeesThePushbackButTheKeyWaitingTestDoesNot) {
  headless::pause_ms(5);  // the scripted user waits instead of closing the window
  ungetch('k');
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(headless::steps_left(), 1u);  // kbhit takes no step
  EXPECT_FALSE(bios_key_waiting());
  EXPECT_EQ(headless::steps_left(), 0u);
  keyboard_key_down(desktop_key::escape, 0);
  EXPECT_TRUE(bios_key_waiting());
  EXPECT_TRUE(bios_key_waiting());  // nothing consumed
  EXPECT_EQ(getch(), 'k');
  EXPECT_EQ(getch(), 27);
  EXPECT_FALSE(kbhit());
}

TEST_F(Keyboard, DiscardingAfterTheZeroAlsoDropsTheSecondCode) {
  headless::pause_ms(5);
  keyboard_key_down(desktop_key::page_down, 0);
  EXPECT_EQ(getch(), 0);
  EXPECT_FALSE(bios_key_waiting());
  EXPECT_TRUE(kbhit());
  while (kbhit()) getch();
  keyboard_key_down(desktop_key::enter, 0);
  EXPECT_EQ(getch(), 13);
}

TEST_F(Keyboard, QuitRequestEndsWaitsAndReadsAnswerEscAfterTheTypedKeys) {
  keyboard_key_down(desktop_key::other, 0);
  keyboard_text_input("ab");
  request_quit();
  EXPECT_TRUE(bios_key_waiting());
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  EXPECT_FALSE(kbhit());
  EXPECT_TRUE(bios_key_waiting());
  EXPECT_EQ(getch(), 27);
  EXPECT_EQ(getch(), 27);
  EXPECT_FALSE(kbhit());
}

TEST_F(Keyboard, FocusLossForgetsTheTextOfAKeyThatGaveACode) {
  keyboard_key_down(desktop_key::s, mod_alt);
  keyboard_focus_lost();
  keyboard_text_input("x");
  EXPECT_EQ(read_waiting(), (std::vector<int>{0, 31, 'x'}));
}

TEST_F(Keyboard, KeyNames) {
  EXPECT_EQ(desktop_key_from_name("a"), desktop_key::a);
  EXPECT_EQ(desktop_key_from_name("7"), desktop_key::digit_7);
  EXPECT_EQ(desktop_key_from_name("digit_0"), desktop_key::digit_0);
  EXPECT_EQ(desktop_key_from_name("f12"), desktop_key::f12);
  EXPECT_EQ(desktop_key_from_name("page_down"), desktop_key::page_down);
  EXPECT_EQ(desktop_key_from_name("keypad_5"), desktop_key::keypad_5);
  EXPECT_EQ(desktop_key_from_name("keypad_enter"), desktop_key::keypad_enter);
  EXPECT_EQ(desktop_key_from_name("delete"), desktop_key::delete_key);
  EXPECT_EQ(desktop_key_from_name("left_bracket"), desktop_key::left_bracket);
  EXPECT_EQ(desktop_key_from_name("keypad_plus"), desktop_key::keypad_plus);
  for (const char* bad : {"", "f13", "f0", "ab", "A", "keypad_x", "shift"})
    EXPECT_EQ(desktop_key_from_name(bad), desktop_key::none) << bad;
}

}  // namespace
