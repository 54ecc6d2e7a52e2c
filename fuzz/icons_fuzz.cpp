// Arbitrary bytes as the icon file. The decoder must neither crash nor hang, must stay inside
// the icon store, the frames and the palette, and may only draw inside the two button images.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "icons/CD_ICONS.h"
#include "icons/icon_file_decoder.h"

namespace {

bool inside_a_button_image(int x, int y) {
  const bool previous = x >= 394 && x <= 436 && y >= 35 && y <= 53;
  const bool next = x >= 396 && x <= 438 && y >= 67 && y <= 84;
  return previous || next;
}

void check_screen_pixel(int x, int y, int colour) {
  if (!inside_a_button_image(x, y) || colour < 0 || colour > 255) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Exact sizes, so that the address sanitizer sees any step past their ends.
  std::vector<unsigned char> icons(ICON_STORE_BYTES);
  std::vector<unsigned char> frames[POINTER_FRAME_COUNT];
  for (auto& frame : frames) frame.resize(POINTER_FRAME_PIXELS);
  std::vector<unsigned char> dac(768);
  const bool frames_exist = size % 2 == 0;
  icon_file_targets targets{icons.data(), {}, check_screen_pixel, dac.data()};
  if (frames_exist)
    for (int k = 0; k < POINTER_FRAME_COUNT; ++k) targets.frames[k] = frames[k].data();
  icon_byte_stream file{std::span<const uint8_t>(data, size)};
  decode_icon_file(file, targets);
  return 0;
}
