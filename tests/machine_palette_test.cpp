// The DAC: its ports, its block loads and the colours it shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/graphics/palette.h"
#include "tests/support/graphics_mode.h"

namespace {

// Each test starts from a reset headless back end and reads the DAC through vga_dac(), three bytes
// to a register in red, green, blue order. Values go in by a block load, or by setting a write
// index and then writing one component at a time, so port writes depend on the index and component
// left by the write before. The two conversion tests use only values of their own, and the last
// test follows a port write to a presented frame.
class Palette : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
};

TEST_F(Palette, SixBitValuesRoundToTheNearestEightBitIntensity) {
  for (int v = 0; v < 64; ++v) {
    // Adding a half before the cast truncates gives rounding to nearest: 32 makes 129.52, then
    // 130.02, so 130.
    const int expected = static_cast<int>(v * 255.0 / 63.0 + 0.5);
    EXPECT_EQ(dac_component_to_8bit(static_cast<uint8_t>(v)), expected) << v;
  }
  EXPECT_EQ(dac_component_to_8bit(0), 0);
  EXPECT_EQ(dac_component_to_8bit(63), 255);
}

TEST_F(Palette, ArgbColoursAreOpaqueRedGreenBlue) {
  std::array<uint8_t, 768> dac{};
  dac[3 * 7] = 63;
  dac[3 * 7 + 1] = 32;
  dac[3 * 7 + 2] = 1;
  std::array<uint32_t, 256> argb{};
  dac_to_argb(dac.data(), argb.data());
  EXPECT_EQ(argb[0], 0xFF000000u);
  // Register 7 holds 63, 32, 1, which scale to FF, 82 and 04 below an opaque alpha byte.
  EXPECT_EQ(argb[7], 0xFFFF8204u);
}

TEST_F(Palette, StartsBlackAndTheBiosBlockLoadsRegisters) {
  for (int i = 0; i < DAC_BYTES; ++i) ASSERT_EQ(vga_dac()[i], 0) << i;
  const uint8_t table[] = {1, 2, 3, 4, 5, 70};  // 70 keeps its low six bits, as the DAC did
  video_bios_set_dac_block(254, 2, table);
  EXPECT_EQ(vga_dac()[254 * 3], 1);
  EXPECT_EQ(vga_dac()[255 * 3 + 1], 5);
  EXPECT_EQ(vga_dac()[255 * 3 + 2], 70 & 63);
  const uint8_t too_many[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  video_bios_set_dac_block(255, 3, too_many);  // clipped at the last register
  EXPECT_EQ(vga_dac()[767], 9);
  // Byte 759 lies just before register 254, so it stays 0 only if no load started early.
  EXPECT_EQ(vga_dac()[253 * 3], 0);
}

TEST_F(Palette, PortWritesFillRedGreenBlueAndMoveToTheNextRegister) {
  vga_dac_write_index(255);
  for (const int v : {10, 20, 30, 40}) vga_dac_write(static_cast<uint8_t>(v));  // the fourth wraps to register 0
  EXPECT_EQ(vga_dac()[765], 10);
  EXPECT_EQ(vga_dac()[766], 20);
  EXPECT_EQ(vga_dac()[767], 30);
  EXPECT_EQ(vga_dac()[0], 40);
  vga_dac_write_index(1);  // a new index starts again at red
  vga_dac_write(5);
  EXPECT_EQ(vga_dac()[3], 5);
}

TEST_F(Palette, RetraceWaitShowsTheChangesBeforeItWaits) {
  enter_graphics_mode();
  // Entering the mode may leave a change to show; presenting it first keeps it out of the count
  // taken next.
  present_if_changed();
  const unsigned before = headless::present_count();
  vga_dac_write_index(0);
  vga_dac_write(63);
  vga_wait_retrace_end();
  vga_wait_retrace_start();
  EXPECT_EQ(headless::present_count(), before + 1);
  vga_wait_retrace_start();  // nothing changed: nothing to present
  EXPECT_EQ(headless::present_count(), before + 1);
}

}  // namespace
