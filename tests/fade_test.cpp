// The palette fades: every frame is the whole palette lowered by one step, loaded at one refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/SUPERVGA.h"
#include "backends/headless/headless.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/screen.h"

namespace {

using dac_frame = std::array<uint8_t, DAC_BYTES>;

dac_frame current_dac() {
  dac_frame frame;
  std::copy_n(vga_dac(), DAC_BYTES, frame.begin());
  return frame;
}

// The DAC the display showed at each refresh waited for since `records_before`: one a frame.
std::vector<dac_frame> frames_loaded(std::size_t records_before) {
  const auto& shown = headless::retrace_dacs();
  return {shown.begin() + static_cast<std::ptrdiff_t>(records_before), shown.end()};
}

dac_frame lowered(const dac_frame& palette, int subtrahend) {
  dac_frame out;
  for (int i = 0; i < DAC_BYTES; ++i) out[i] = static_cast<uint8_t>(std::max(palette[i] - subtrahend, 0));
  return out;
}

// Entries that show the rules at work: full white, a colour that runs out part of the way, black,
// and one component of every value 0..63 spread over the rest of the palette.
dac_frame test_palette() {
  dac_frame palette{};
  const uint8_t named[][3] = {{63, 63, 63}, {30, 20, 10}, {0, 0, 0}, {1, 62, 33}};
  for (int entry = 0; entry < 4; ++entry)
    for (int c = 0; c < 3; ++c) palette[entry * 3 + c] = named[entry][c];
  for (int i = 12; i < DAC_BYTES; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
  return palette;
}

class Fade : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
  const dac_frame palette = test_palette();
};

TEST_F(Fade, FadeInLoadsSixtyFourFramesFromBlackToTheExactPalette) {
  const std::size_t before = headless::retrace_dacs().size();
  ENCIENDE_PANTALLA(palette.data());

  ASSERT_EQ(headless::retrace_dacs().size() - before, 64u) << "one refresh a frame";
  const auto frames = frames_loaded(before);
  for (int frame = 0; frame < 64; ++frame)
    ASSERT_EQ(frames[frame], lowered(palette, 63 - frame)) << "frame " << frame;
  EXPECT_EQ(frames.front(), dac_frame{}) << "the first frame is black for every 6-bit value";
  EXPECT_EQ(current_dac(), palette);
}

TEST_F(Fade, FadeOutLoadsSixtyThreeFramesAndStopsOneStepShortOfBlack) {
  video_bios_set_dac_block(0, 256, palette.data());
  const std::size_t before = headless::retrace_dacs().size();
  APAGA_PANTALLA(palette.data());

  ASSERT_EQ(headless::retrace_dacs().size() - before, 63u) << "one refresh a frame";
  const auto frames = frames_loaded(before);
  for (int frame = 0; frame < 63; ++frame)
    ASSERT_EQ(frames[frame], lowered(palette, frame)) << "frame " << frame;

  const dac_frame last = current_dac();
  EXPECT_EQ((std::array{last[0], last[1], last[2]}), (std::array<uint8_t, 3>{1, 1, 1}))
      << "a full 63 ends at 1: the screen is not cleared afterwards";
}

TEST_F(Fade, AColourReachesBlackAtItsOwnStepAndStaysThereWhileBlackStaysBlack) {
  APAGA_PANTALLA(palette.data());
  const auto frames = frames_loaded(0);
  for (int s = 0; s < 63; ++s) {
    const auto& f = frames[s];
    const bool reached_black = f[3] == 0 && f[4] == 0 && f[5] == 0;
    EXPECT_EQ(reached_black, s >= 30) << "(30, 20, 10) at s = " << s;
    EXPECT_TRUE(f[6] == 0 && f[7] == 0 && f[8] == 0) << "(0, 0, 0) at s = " << s;
  }
}

TEST_F(Fade, EachFrameChangesTheWholePaletteBetweenTwoRefreshes) {
  // Stale registers from an earlier load must not survive into a frame: the frame starts at
  // register 0 whatever index the DAC was left at.
  vga_dac_write_index(200);
  vga_dac_write(5);
  ENCIENDE_PANTALLA(palette.data());
  EXPECT_EQ(current_dac(), palette);
}

}  // namespace
