// Texts from catalog files reach the screen byte for byte: any bytes, at any position, in any
// size and direction, draw inside the screen and measure what they draw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool started = [] {
    headless::reset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    return true;
  }();
  (void)started;
  if (size < 6) return 0;
  // Positions reach well past the screen on every side.
  const int x = static_cast<int16_t>(data[0] | data[1] << 8) % 1200;
  const int y = static_cast<int16_t>(data[2] | data[3] << 8) % 1200;
  const int text_size = data[4] % 14 - 2;
  const int direction = data[5] % 3;
  const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  settextstyle(SMALL_FONT, direction, text_size);
  setcolor(data[4]);
  outtextxy(x, y, text.c_str());
  if (textwidth(text.c_str()) < 0 || textheight(text.c_str()) <= 0) __builtin_trap();
  return 0;
}
