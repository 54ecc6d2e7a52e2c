// The colour device: the VGA DAC of 256 entries of red, green and blue, each 0..63, and the
// vertical retrace that paces its changes.
#pragma once

#include <cstdint>

constexpr int DAC_BYTES = 768;

// Video BIOS interrupt 10h, AX = 1012h: load `count` DAC registers from `first` on.
void video_bios_set_dac_block(int first, int count, const uint8_t* table);

// Port 3C8h: the register the next writes to port 3C9h start at.
void vga_dac_write_index(uint8_t index);
// Port 3C9h: one component; red, green and blue in turn, then the index moves on.
void vga_dac_write(uint8_t value);
// Port 3DAh, bit 3: wait while a retrace is in progress.
void vga_wait_retrace_end();
// Port 3DAh, bit 3: wait until the next retrace begins; one wait is one display refresh.
void vga_wait_retrace_start();

// The DAC as the display shows it now, 768 bytes of 6-bit values.
const uint8_t* vga_dac();
