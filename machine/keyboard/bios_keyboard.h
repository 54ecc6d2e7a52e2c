// The BIOS keyboard buffer: the ring of (character, scan code) pairs that typed keys go into
// and that getch and the key-waiting test read from.
#pragma once

#include <cstdint>

struct bios_key {
  uint8_t character;  // 0 for an extended key
  uint8_t scan_code;
};

// Appends a key; a full buffer drops it (the BIOS beeped and lost the key), answering false.
bool bios_buffer_put(bios_key key);
bool bios_buffer_empty();
