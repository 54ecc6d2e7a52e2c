// Snapshots: the screen as shown (with the driver's cursor when it is visible) through a DAC,
// as an 8-bit RGB PNG of 640 x 480.
#include <png.h>

#include <cstdio>
#include <vector>

#include "machine/backend.h"
#include "backends/headless/headless.h"
#include "machine/graphics/palette.h"
#include "machine/graphics/screen.h"

namespace headless {
namespace {

// Closes the file on each return path of write_rgb_png, and does nothing when fopen gave a null
// pointer.
struct file_closer {
  std::FILE* file;
  ~file_closer() {
    if (file != nullptr) std::fclose(file);
  }
};

bool write_rgb_png(const std::string& path, const std::vector<png_byte>& rgb) {
  file_closer out{std::fopen(path.c_str(), "wb")};
  if (out.file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so a
  // failure in any later png_ call ends in this same clean-up. It must be set before the first
  // call that writes.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out.file);
  png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Output is buffered, so a full disk may show up only at this flush; the destructor's fclose
  // drops its own result.
  return std::fflush(out.file) == 0 && std::ferror(out.file) == 0;
}

}  // namespace

bool write_png_with_palette(const std::string& path, const uint8_t* dac) {
  const uint8_t* frame = frame_as_shown();
  std::vector<png_byte> rgb(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
  // Each frame byte is a palette index into 3-byte DAC entries: index 5 reads dac[15] to dac[17].
  // The mask keeps the low six bits, and pixel 2 lands in rgb[6] to rgb[8].
  for (std::size_t i = 0; i < static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT; ++i)
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = dac_component_to_8bit(dac[3 * frame[i] + c] & 0x3F);
  return write_rgb_png(path, rgb);
}

bool write_png(const std::string& path) { return write_png_with_palette(path, vga_dac()); }

}  // namespace headless
