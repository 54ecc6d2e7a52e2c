// The icon file's run-length decoder and its palette.
#include "icons/icon_file_decoder.h"

#include <algorithm>
#include <array>

#include "icons/CD_ICONS.h"

icon_byte_stream::icon_byte_stream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

icon_byte_stream::icon_byte_stream(std::FILE* file) : file_(file), block_(64 * 1024) {}

bool icon_byte_stream::refill() {
  if (at_ < bytes_.size()) return true;
  if (file_ == nullptr) return false;
  const std::size_t got = std::fread(block_.data(), 1, block_.size(), file_);
  bytes_ = std::span<const uint8_t>(block_.data(), got);
  at_ = 0;
  if (got == 0) file_ = nullptr;
  return got != 0;
}

uint8_t icon_byte_stream::next() {
  return refill() ? bytes_[at_++] : uint8_t{255};
}

bool icon_byte_stream::exhausted() {
  return !refill();
}

namespace {

constexpr uint8_t PICTURE_MARK = 10;
constexpr int HEADER_BYTES = 128;
constexpr uint8_t LONGEST_LITERAL = 192;  // bytes above it are runs, 0xC0 itself a pixel
constexpr int PALETTE_BYTES = 768;
constexpr int FIRST_INTERFACE_COLOUR_BYTE = 240 * 3;

enum class target_kind { icon, frame, previous_button, next_button };

// One area of the picture, in the loader's counters: `ancho` pixels from the right end of the
// row, `alto` rows from the bottom, both counting the current one.
struct area {
  int ancho_low, ancho_high, alto_low, alto_high;
  target_kind kind;
  int index;
};

constexpr area icon_area(int icon) {
  const int ancho_high = 318 - 48 * (icon % 6);
  const int alto_high = 198 - 48 * (icon / 6);
  return {ancho_high - 46, ancho_high, alto_high - 46, alto_high, target_kind::icon, icon};
}

constexpr std::array<area, 24> make_areas() {
  std::array<area, 24> areas{};
  for (int icon = 0; icon < ICON_COUNT; ++icon) areas[icon] = icon_area(icon);
  areas[18] = {180, 199, 12, 31, target_kind::frame, 0};
  areas[19] = {201, 220, 12, 31, target_kind::frame, 1};
  areas[20] = {180, 199, 33, 52, target_kind::frame, 2};
  areas[21] = {201, 220, 33, 52, target_kind::frame, 3};
  areas[22] = {274, 316, 11, 29, target_kind::previous_button, 0};
  areas[23] = {276, 318, 35, 52, target_kind::next_button, 0};
  return areas;
}
constexpr std::array<area, 24> AREAS = make_areas();

// Rows outside this band hold nothing that is used.
constexpr int HIGHEST_USED_ALTO = 198;
constexpr int LOWEST_USED_ALTO = 11;

// The areas one row crosses: six icons, or two frames and a button image, at most.
struct row_areas {
  std::array<const area*, 6> list{};
  int count = 0;
};

row_areas areas_of_row(int alto) {
  row_areas row;
  for (const area& a : AREAS)
    if (alto >= a.alto_low && alto <= a.alto_high) row.list[row.count++] = &a;
  return row;
}

// Stores the decoded pixels in the order they arrive, each into the next free place of its area,
// as the loader's write counters do. Each row is visited once and within it `ancho` only falls,
// so no area receives more pixels than it has.
class pixel_placer {
 public:
  explicit pixel_placer(const icon_file_targets& targets) : targets_(targets) {}

  // `count` pixels of `colour` at `ancho`, `ancho` - 1, ... of row `alto`; only the ones that
  // fall into an area cost anything.
  void place_run(const row_areas& row, int alto, int ancho, int count, uint8_t colour) {
    const int last = ancho - count + 1;
    for (int i = 0; i < row.count; ++i) {
      const area& a = *row.list[i];
      for (int x = std::min(ancho, a.ancho_high); x >= std::max(last, a.ancho_low); --x)
        place(a, x, alto, colour);
    }
  }

 private:
  void place(const area& a, int ancho, int alto, uint8_t colour) {
    switch (a.kind) {
      case target_kind::icon:
        targets_.icons[a.index * ICON_BYTES + icon_written_[a.index]++] = colour;
        break;
      case target_kind::frame:
        if (targets_.frames[a.index] != nullptr)
          targets_.frames[a.index][frame_written_[a.index]++] = colour;
        break;
      case target_kind::previous_button:
        targets_.put_screen_pixel(ancho + 120, alto + 24, colour);
        break;
      case target_kind::next_button:
        targets_.put_screen_pixel(ancho + 120, alto + 32, colour);
        break;
    }
  }

  const icon_file_targets& targets_;
  std::array<int, ICON_COUNT> icon_written_{};
  std::array<int, POINTER_FRAME_COUNT> frame_written_{};
};

int16_t read_word(icon_byte_stream& file) {
  const int low = file.next();
  const int high = file.next();
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// Once the file has ended every byte reads 255, a run of 63 pixels of 255, so each remaining
// row is 255 from the current pixel to its end, and only the used band of rows is visited.
void place_rest_as_white(pixel_placer& placer, int width, int alto, int ancho) {
  placer.place_run(areas_of_row(alto), alto, ancho, ancho, 255);
  for (int row = std::min(alto - 1, HIGHEST_USED_ALTO); row >= LOWEST_USED_ALTO; --row)
    placer.place_run(areas_of_row(row), row, width, width, 255);
}

void decode_pixels(icon_byte_stream& file, pixel_placer& placer, int width, int height) {
  if (width < 1) return;  // rows without pixels read nothing
  for (int alto = height; alto >= 1; --alto) {
    const row_areas row =
        alto <= HIGHEST_USED_ALTO && alto >= LOWEST_USED_ALTO ? areas_of_row(alto) : row_areas{};
    for (int ancho = width; ancho >= 1;) {
      if (file.exhausted()) {
        place_rest_as_white(placer, width, alto, ancho);
        return;
      }
      const uint8_t byte = file.next();
      int count = 1;
      uint8_t colour = byte;
      if (byte > LONGEST_LITERAL) {
        count = byte & 63;
        colour = file.next();
      }
      // A run may reach past the row's end; those pixels are lost and the next row starts anew.
      placer.place_run(row, alto, ancho, count, colour);
      ancho -= count;
    }
  }
}

void read_interface_colours(icon_byte_stream& file, unsigned char* dac) {
  file.next();  // the palette mark
  for (int i = 0; i < PALETTE_BYTES; ++i) {
    const uint8_t value = file.next();
    if (i >= FIRST_INTERFACE_COLOUR_BYTE) dac[i] = static_cast<unsigned char>(value >> 2);
  }
}

}  // namespace

icon_file_result decode_icon_file(icon_byte_stream& file, const icon_file_targets& targets) {
  if (file.next() != PICTURE_MARK) return icon_file_result::damaged;
  read_word(file);  // version and encoding
  file.next();      // bits per pixel
  const int16_t esq_x1 = read_word(file);
  const int16_t esq_y1 = read_word(file);
  const int16_t esq_x2 = read_word(file);
  const int16_t esq_y2 = read_word(file);
  for (int at = 12; at < HEADER_BYTES; ++at) file.next();

  pixel_placer placer(targets);
  decode_pixels(file, placer, esq_x2 - esq_x1 + 1, esq_y2 - esq_y1 + 1);
  read_interface_colours(file, targets.dac);
  return icon_file_result::loaded;
}
