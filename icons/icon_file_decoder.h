// Decoding the icon file: a run-length encoded picture of which only fixed areas are used,
// counted from its bottom-right corner, followed by the palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

// The bytes of the icon file. Reading past its end gives 255, as the run-time library's byte
// read (end of file, -1) did once stored into a byte.
class icon_byte_stream {
 public:
  explicit icon_byte_stream(std::span<const uint8_t> bytes);
  // Reads the open stream in blocks, from where it stands.
  explicit icon_byte_stream(std::FILE* file);

  uint8_t next();
  // True once every further byte is 255 because the file has ended.
  bool exhausted();

 private:
  bool refill();

  std::FILE* file_ = nullptr;
  std::vector<uint8_t> block_;
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

constexpr int POINTER_FRAME_COUNT = 4;
constexpr int POINTER_FRAME_SIDE = 20;
constexpr int POINTER_FRAME_PIXELS = POINTER_FRAME_SIDE * POINTER_FRAME_SIDE;

// Where the used pixels go.
struct icon_file_targets {
  unsigned char* icons;  // the icon store: icon k at k x 2209, 47 rows of 47
  // The pointer frames, 20 rows of 20; a null frame drops its pixels.
  unsigned char* frames[POINTER_FRAME_COUNT];
  // The category-button images go straight to the screen, one pixel at a time.
  void (*put_screen_pixel)(int x, int y, int colour);
  unsigned char* dac;  // entries 240 to 255 are set, 6 bits a component
};

enum class icon_file_result { loaded, damaged };

// Decodes from the first byte of the file. `damaged` (nothing stored) when the first byte is
// not the picture's mark 10; any other content loads, however short or odd.
icon_file_result decode_icon_file(icon_byte_stream& file, const icon_file_targets& targets);
