// The headless back end: its script, its clock, its records and its snapshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"
#include "machine/graphics/palette.h"
#include "machine/sound.h"
#include "tests/support/graphics_mode.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch_folder.h"

namespace {

// The back end is reached through free functions, so its script, clock and records outlive a test;
// without this reset, the steps and tones of one test would reach the next.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
  // A failed ASSERT leaves only the function it stands in, so after a failure here the calling
  // test still runs on. ASSERT also needs a function that returns void.
  static void enter_graphics() {
    ASSERT_EQ(enter_graphics_mode(), grOk);
  }
};

TEST_F(Headless, ScriptErrorsNameTheLineAndLoadNothing) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"key a\nkey shfit+a\n", "line 2: unknown modifier 'shfit'"},
      {"key nokey", "line 1: unknown key 'nokey'"},
      {"key", "line 1: 'key' needs a key name"},
      {"mouse 10", "line 1: expected two whole numbers X Y"},
      {"click 1 2 3", "line 1: expected two whole numbers X Y"},
      {"press thumb", "line 1: expected left, right or middle"},
      {"pause -5", "line 1: 'pause' takes a number of milliseconds"},
      {"snapshot", "line 1: 'snapshot' takes a file name"},
      {"jump 3", "line 1: unknown step 'jump'"},
      {"at_once mouse 1 2", "line 1: 'at_once' takes 'key NAME...' or 'text TEXT'"},
  };
  // The first script has a good line before the bad one, so its zero steps show that loading is
  // all or nothing: the step of "key a" is not kept.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(headless::load_script(c.script, &error)) << c.script;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(headless::steps_left(), 0u);
  }
}

TEST_F(Headless, ScriptLinesBecomeStepsOneKeyOrCharacterAtATime) {
  ASSERT_TRUE(headless::load_script(
      "# a comment line\n"
      "\n"
      "key alt+s ctrl+right   # two steps\n"
      "text  ñ#x\r\n"  // the text stands as it is, '#' and leading space included: 4 steps
      "click 10 20\n"
      "pause 100\n"
      "quit\n"));
  // Two keys; then a space, ñ, # and x, where ñ is one step though two bytes of UTF-8 and the
  // carriage return is none; then move, press and release for the click, one pause and one quit:
  // 11.
  EXPECT_EQ(headless::steps_left(), 2u + 4u + 3u + 1u + 1u);
}

TEST_F(Headless, StepsAreTakenOnlyByInputReadsOnceTheBufferIsEmpty) {
  ASSERT_TRUE(headless::load_script("key a b\ntext ¿Ñ\nkey alt+s\n"));
  EXPECT_FALSE(kbhit());  // looking is no read: the user has not typed yet
  // Time alone takes no step either: all five, a, b, ¿, Ñ and alt+s, are still there after half a
  // second.
  delay(500);
  EXPECT_EQ(headless::steps_left(), 5u);
  EXPECT_TRUE(bios_key_waiting());  // takes the first step
  EXPECT_TRUE(bios_key_waiting());  // the key is still waiting: no further step
  EXPECT_EQ(headless::steps_left(), 4u);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  // Characters arrive as code page 437 bytes: 168 is ¿ and 165 is Ñ. Alt+S has no character, so it
  // takes two reads, a 0 and then the scan code 31.
  EXPECT_EQ(getch(), 168);
  EXPECT_EQ(getch(), 165);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 31);
  // Taking the last step does not yet ask for the end; the next read, which finds neither key nor
  // step, does that and gets 27, the code of Esc.
  EXPECT_FALSE(quit_requested());
  // A script used up is a window closed.
  EXPECT_EQ(getch(), 27);
  EXPECT_TRUE(quit_requested());
}

TEST_F(Headless, KeysAtOnceArriveInOneStep) {
  headless::keys_at_once("down down enter");
  headless::keys_at_once("text hola");
  EXPECT_EQ(headless::steps_left(), 2u);
  // One look takes the whole first step, so all three keys are in the buffer together. Each Down
  // is read as 0 and 80, which makes five codes of three keys.
  EXPECT_TRUE(bios_key_waiting());
  EXPECT_EQ(headless::steps_left(), 1u);
  for (const int code : {0, 80, 0, 80, 13}) EXPECT_EQ(getch(), code);
  for (const int code : {'h', 'o', 'l', 'a'}) EXPECT_EQ(getch(), code);
}

TEST_F(Headless, MouseIsPresentOnlyWithAMouseStep) {
  EXPECT_EQ(mouse_reset(), 0);
  headless::reset();
  ASSERT_TRUE(headless::load_script("click 100 50\n"));
  // Asking for the mouse uses up none of the click: the three queries below still meet the move,
  // the press and the release, one each.
  EXPECT_NE(mouse_reset(), 0);
  int buttons = -1, x = -1, y = -1;
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(buttons, MOUSE_LEFT_BUTTON);
  mouse_query(&buttons, &x, &y);
  EXPECT_EQ(buttons, 0);
  headless::reset();
  headless::attach_mouse();
  EXPECT_NE(mouse_reset(), 0);
}

TEST_F(Headless, VirtualClockAdvancesWithDelaysPausesAndRefreshes) {
  enter_graphics();
  sound(440);
  delay(50);
  nosound();
  ASSERT_EQ(headless::tones().size(), 2u);
  EXPECT_EQ(headless::tones()[0].at_ms, 0u);
  EXPECT_EQ(headless::tones()[0].hz, 440u);
  EXPECT_EQ(headless::tones()[1].at_ms, 50u);
  EXPECT_EQ(headless::tones()[1].hz, 0u);
  // 50 ms is the start of the third refresh; a retrace wait waits for the start of the next.
  vga_wait_retrace_start();
  // Sixty refreshes fill a second, so they start at 50, 66.67 and 83.33 ms, and the clock reads in
  // whole milliseconds, rounded down.
  EXPECT_EQ(headless::clock_ms(), 66u);
  vga_wait_retrace_start();
  EXPECT_EQ(headless::clock_ms(), 83u);
  // The pause is a queued step: the clock moves only when the read on the next line takes it.
  headless::pause_ms(1000);
  bios_key_waiting();
  EXPECT_EQ(headless::clock_ms(), 1083u);
  // Sixty waits must add exactly 1000 ms. If the clock dropped its fraction of a millisecond, the
  // first wait would end within the same millisecond and the total would fall one refresh short.
  for (int i = 0; i < 60; ++i) vga_wait_retrace_start();
  EXPECT_EQ(headless::clock_ms(), 2083u);
}

TEST_F(Headless, EachRetraceRecordsTheDacThatRefreshShowed) {
  enter_graphics();
  for (uint8_t s = 0; s < 3; ++s) {
    vga_dac_write_index(0);
    vga_wait_retrace_end();
    vga_wait_retrace_start();
    // These 768 bytes fill all 256 entries from index 0. Written after the retrace has started,
    // they still count for that retrace, so the third record holds 30 with no fourth wait.
    for (int i = 0; i < 768; ++i) vga_dac_write(static_cast<uint8_t>(10 * (s + 1)));
  }
  const auto& frames = headless::retrace_dacs();
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(frames[f][0], 10 * (f + 1));
    EXPECT_EQ(frames[f][767], 10 * (f + 1));
  }
}

TEST_F(Headless, ConsoleTextIsShownAsUtf8AndRecordedAsTheProgramsBytes) {
  testing::internal::CaptureStdout();
  cputs(CP437("Año\n\r"));
  print_stdout("Graphics error: %s\n", "x");
  print_stdout("%d%%", 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Año\n\rGraphics error: x\n5%");
  // The record keeps ñ as the single byte A4, while standard output got its two UTF-8 bytes. The
  // escape ends at the o because that is no hexadecimal digit; a letter from a to f would be drawn
  // into it.
  EXPECT_EQ(headless::console_bytes(), "A\xA4o\n\rGraphics error: x\n5%");
}

TEST_F(Headless, SnapshotShowsTheScreenThroughTheDac) {
  enter_graphics();
  const uint8_t blue_white[] = {0, 0, 63, 63, 63, 63};
  // Sets entries 250, blue, and 251, white. DAC levels run from 0 to 63, and the picture must show
  // 63 as 255.
  video_bios_set_dac_block(250, 2, blue_white);
  setfillstyle(SOLID_FILL, 250);
  bar(0, 0, 639, 479);
  putpixel(639, 479, 251);
  putpixel(5, 5, 17);  // an entry left black
  const test_support::scratch_folder folder;
  const std::string path = folder.path("snapshot.png");
  ASSERT_TRUE(headless::load_script("snapshot " + path + "\n"));
  // This read takes the snapshot step, which writes the file, so all drawing has to come before
  // it.
  bios_key_waiting();
  const test_support::picture shot = test_support::read_png(path);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  const std::vector<uint8_t>& rgb = shot.rgb;
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 255);
  const std::size_t last = (640 * 480 - 1) * 3;
  EXPECT_EQ(rgb[last], 255);
  EXPECT_EQ(rgb[last + 1], 255);
  const std::size_t black = (5 * 640 + 5) * 3;
  // The bytes are added as int, so the sum cannot wrap round and is 0 only if all three are.
  EXPECT_EQ(rgb[black] + rgb[black + 1] + rgb[black + 2], 0);
}

TEST_F(Headless, ResetForgetsEverything) {
  enter_graphics();
  putpixel(1, 1, 9);
  const uint8_t white[] = {63, 63, 63};
  video_bios_set_dac_block(0, 1, white);
  ungetch('q');
  request_quit();
  sound(100);
  cputs("x");
  headless::load_script("key a\n");
  // Everything above dirties one piece of state each, so that the checks below would fail if the
  // reset passed it over.
  headless::reset();
  EXPECT_EQ(getpixel(1, 1), 0u);
  EXPECT_EQ(vga_dac()[0], 0);
  EXPECT_FALSE(kbhit());
  EXPECT_FALSE(quit_requested());
  EXPECT_TRUE(headless::tones().empty());
  EXPECT_TRUE(headless::console_bytes().empty());
  EXPECT_EQ(headless::steps_left(), 0u);
  EXPECT_EQ(headless::clock_ms(), 0u);
}

}  // namespace

namespace {

// The wait for a key or a click tests for a key, then looks at the mouse, in turn.
int polls_until_pressed(int limit) {
  for (int poll = 1; poll <= limit; ++poll) {
    // Gives -1 when the program is asked to end, the number of the poll that saw a button down, or
    // 0 when the limit runs out.
    if (bios_key_waiting() && quit_requested()) return -1;
    int buttons = 0, x = 0, y = 0;
    mouse_query(&buttons, &x, &y);
    if (buttons != 0) return poll;
  }
  return 0;
}

TEST(HeadlessMouse, ClickIsSeenByAWaitThatAlternatesKeyTestAndMouseQuery) {
  headless::reset();
  ASSERT_TRUE(headless::load_script("click 30 40\n"));
  // Were the key test to take mouse steps too, it could swallow the press and the wait would miss
  // the click; the answer 2 shows that only the queries moved the click on.
  EXPECT_EQ(polls_until_pressed(10), 2);  // move, then the press
  int buttons = -1, x = 0, y = 0;
  mouse_query(&buttons, &x, &y);  // takes the release
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

}  // namespace
