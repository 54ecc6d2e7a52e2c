// The VGA DAC and the vertical retrace.
#include "machine/graphics/palette.h"

#include <algorithm>
#include <cstring>

#include "machine/backend.h"
#include "machine/device_reset.h"

namespace {

uint8_t dac_registers[DAC_BYTES];
// Port 3C8h/3C9h state: the register being written and which of its three components is next.
int write_register = 0;
int write_component = 0;

constexpr uint8_t six_bits(uint8_t value) { return value & 0x3F; }

}  // namespace

void reset_palette_device() {
  std::memset(dac_registers, 0, sizeof dac_registers);
  write_register = 0;
  write_component = 0;
}

const uint8_t* vga_dac() { return dac_registers; }

void video_bios_set_dac_block(int first, int count, const uint8_t* table) {
  if (table == nullptr || first < 0 || first >= 256 || count <= 0) return;
  count = std::min(count, 256 - first);
  for (int i = 0; i < count * 3; ++i) dac_registers[first * 3 + i] = six_bits(table[i]);
  mark_dac_changed();
}

void vga_dac_write_index(uint8_t index) {
  write_register = index;
  write_component = 0;
}

void vga_dac_write(uint8_t value) {
  dac_registers[write_register * 3 + write_component] = six_bits(value);
  if (++write_component == 3) {
    write_component = 0;
    write_register = (write_register + 1) % 256;
  }
  mark_dac_changed();
}

// Here a retrace is the instant a display refresh begins, so none is ever found in progress:
// the wait for its end returns at once, and the wait for the next start is one whole refresh.
void vga_wait_retrace_end() {}

// The desktop's events are read at each refresh too, as the old machine's keyboard and mouse
// kept theirs during a fade: a key or a click given while the screen fades in is waiting for
// the editor, and the window's focus is not met together with the first click.
void vga_wait_retrace_start() {
  present_before_refresh();
  current_backend().wait_refresh();
  pump_backend_events(0, false);
}
