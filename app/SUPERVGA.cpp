// The palette fades of start-up and shut-down, and the old mode-setting calls.
#include "app/SUPERVGA.h"

#include "machine/graphics/palette.h"

unsigned char BUFFER_SVGA[256];

namespace {

constexpr int FADE_IN_FIRST_SUBTRAHEND = 63;
constexpr int FADE_OUT_LAST_SUBTRAHEND = 62;

// One fade frame: the whole palette lowered by `subtrahend` (held at 0), written in one go at
// the start of a vertical retrace, so the display never shows a half-changed palette.
void load_palette_lowered_by(const unsigned char* palette, int subtrahend) {
  vga_dac_write_index(0);
  vga_wait_retrace_end();
  vga_wait_retrace_start();
  for (int i = 0; i < DAC_BYTES; ++i) {
    const int value = palette[i] - subtrahend;
    vga_dac_write(static_cast<uint8_t>(value > 0 ? value : 0));
  }
}

}  // namespace

// 64 frames: the first black for every 6-bit value, the last the palette itself.
void ENCIENDE_PANTALLA(const unsigned char* palette) {
  for (int s = FADE_IN_FIRST_SUBTRAHEND; s >= 0; --s) load_palette_lowered_by(palette, s);
}

// 63 frames: the first the palette itself, the last lowered by 62, so a full 63 ends at 1.
void APAGA_PANTALLA(const unsigned char* palette) {
  for (int s = 0; s <= FADE_OUT_LAST_SUBTRAHEND; ++s) load_palette_lowered_by(palette, s);
}

// No video BIOS answers the controller information call on this machine, so the buffer never
// holds the "VESA" signature: no mode is set and the display is left as it is.
int SET_VESA(int) { return 0; }

// The whole 640 x 480 screen is one linear framebuffer here, so there is no window to move.
void CHANGE_BANK(int) {}
