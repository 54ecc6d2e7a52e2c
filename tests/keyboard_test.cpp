#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/headless/headless.h"
#include "gfx/keyboard.h"
#include "gfx/keycodes.h"
#include "gfx/keys.h"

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

struct mapping {
  desktop_key key;
  uint8_t modifiers;
  std::vector<int> codes;
};

TEST_F(Keyboard, EachKeyPressGivesItsConsoleCodes) {
  const std::vector<mapping> table = {
      {desktop_key::backspace, 0, {8}},
      {desktop_key::tab, 0, {9}},
      {desktop_key::enter, 0, {13}},
      {desktop_key::keypad_enter, 0, {13}},
      {desktop_key::escape, 0, {27}},
      {desktop_key::a, mod_ctrl, {1}},
      {desktop_key::z, mod_ctrl, {26}},
      {desktop_key::tab, mod_shift, {0, 15}},
      {desktop_key::up, 0, {0, 72}},
      {desktop_key::down, 0, {0, 80}},
      {desktop_key::left, 0, {0, 75}},
      {desktop_key::right, 0, {0, 77}},
      {desktop_key::home, 0, {0, 71}},
      {desktop_key::end, 0, {0, 79}},
      {desktop_key::page_up, 0, {0, 73}},
      {desktop_key::page_down, 0, {0, 81}},
      {desktop_key::insert, 0, {0, 82}},
      {desktop_key::delete_key, 0, {0, 83}},
      {desktop_key::f1, 0, {0, 59}},
      {desktop_key::f10, 0, {0, 68}},
      {desktop_key::f11, 0, {0, 133}},
      {desktop_key::f12, 0, {0, 134}},
      {desktop_key::left, mod_ctrl, {0, 115}},
      {desktop_key::right, mod_ctrl, {0, 116}},
      {desktop_key::digit_1, mod_alt, {0, 120}},
      {desktop_key::digit_9, mod_alt, {0, 128}},
      {desktop_key::digit_0, mod_alt, {0, 129}},
      {desktop_key::keypad_7, 0, {0, 71}},
      {desktop_key::keypad_8, 0, {0, 72}},
      {desktop_key::keypad_9, 0, {0, 73}},
      {desktop_key::keypad_4, 0, {0, 75}},
      {desktop_key::keypad_6, 0, {0, 77}},
      {desktop_key::keypad_1, 0, {0, 79}},
      {desktop_key::keypad_2, 0, {0, 80}},
      {desktop_key::keypad_3, 0, {0, 81}},
      {desktop_key::keypad_0, 0, {0, 82}},
      {desktop_key::keypad_period, 0, {0, 83}},
      {desktop_key::keypad_7, mod_num_lock, {}},
      {desktop_key::a, 0, {}},
      {desktop_key::a, mod_shift, {}},
      {desktop_key::space, 0, {}},
      {desktop_key::other, 0, {}},
  };
  for (const mapping& m : table) {
    keyboard_key_down(m.key, m.modifiers);
    EXPECT_EQ(read_waiting(), m.codes) << static_cast<int>(m.key) << " with " << int{m.modifiers};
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
  keyboard_key_down(desktop_key::e, 0);
  keyboard_text_input("€");  // code page 437 lacks it: nothing arrives
  EXPECT_EQ(read_waiting(), (std::vector<int>{'@'}));
}

TEST_F(Keyboard, TypedTextBecomesCodePage437) {
  for (const char* c : {"ñ", "Ñ", "ó", "¿", "¡", "ü", "é", "ő", "a", " ", "\u00A0"}) {
    keyboard_key_down(desktop_key::other, 0);
    keyboard_text_input(c);
  }
  EXPECT_EQ(read_waiting(), (std::vector<int>{164, 165, 162, 168, 173, 129, 130, 'o', 'a', ' ', 255}));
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
  for (const char* bad : {"", "f13", "f0", "ab", "A", "keypad_x", "shift"})
    EXPECT_EQ(desktop_key_from_name(bad), desktop_key::none) << bad;
}

}  // namespace
