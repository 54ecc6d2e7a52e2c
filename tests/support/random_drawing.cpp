// Random sequences of drawing, DAC changes and presents, for comparing a window with a full redraw.
#include "tests/support/random_drawing.h"

#include <array>
#include <string>

#include "machine/backend.h"
#include "machine/graphics/graphics.h"
#include "machine/mouse/mouse.h"
#include "machine/mouse/mouse_device.h"
#include "machine/graphics/palette.h"

namespace test_support {
namespace {

// Coordinates reach past every edge, so clipping is part of every sequence.
int any_x(std::mt19937& random) {
  return std::uniform_int_distribution(-40, SCREEN_WIDTH + 40)(random);
}
int any_y(std::mt19937& random) {
  return std::uniform_int_distribution(-40, SCREEN_HEIGHT + 40)(random);
}
int any_colour(std::mt19937& random) {
  return std::uniform_int_distribution(0, 255)(random);
}
// Both ends are included: up_to(random, 3) has four outcomes, so an index into a table needs its
// size less one.
int up_to(std::mt19937& random, int most) {
  return std::uniform_int_distribution(0, most)(random);
}

void styles(std::mt19937& random) {
  setcolor(any_colour(random));
  setfillstyle(up_to(random, 1), any_colour(random));
}

void draw_pixel(std::mt19937& r) {
  putpixel(any_x(r), any_y(r), any_colour(r));
}
void draw_line(std::mt19937& r) {
  line(any_x(r), any_y(r), any_x(r), any_y(r));
}
void draw_rectangle(std::mt19937& r) {
  rectangle(any_x(r), any_y(r), any_x(r), any_y(r));
}
void draw_bar(std::mt19937& r) {
  const int x = any_x(r), y = any_y(r);
  // The sizes are added to the first corner, so the second is never left of it or above it; with x
  // at -40 the bar ends between -40 and 80.
  bar(x, y, x + up_to(r, 120), y + up_to(r, 60));
}
void draw_polygon(std::mt19937& r) {
  const int x = any_x(r), y = any_y(r);
  int points[14];
  for (int i = 0; i < 7; ++i) {
    // Each of the seven corners lies within 40 pixels of (x, y) in both directions. They are
    // picked independently, so the outline may cross itself.
    points[2 * i] = x + up_to(r, 80) - 40;
    points[2 * i + 1] = y + up_to(r, 80) - 40;
  }
  fillpoly(7, points);
}
void draw_circle(std::mt19937& r) {
  circle(any_x(r), any_y(r), up_to(r, 50));
}
void draw_arc(std::mt19937& r) {
  // The two angles are independent, so the start may be greater than the end, and a radius of 0
  // can come up.
  arc(any_x(r), any_y(r), up_to(r, 360), up_to(r, 360), up_to(r, 50));
}
void draw_pieslice(std::mt19937& r) {
  pieslice(any_x(r), any_y(r), up_to(r, 360), up_to(r, 360), up_to(r, 40));
}
void draw_text(std::mt19937& r) {
  settextstyle(SMALL_FONT, up_to(r, 1), 4 + up_to(r, 2));
  std::string text;
  // Counting down to 0 inclusive gives 1 to 21 characters. Codes run from 32 to 254, so no NUL
  // cuts the text short in c_str().
  for (int i = up_to(r, 20); i >= 0; --i) text += static_cast<char>(32 + up_to(r, 222));
  outtextxy(any_x(r), any_y(r), text.c_str());
}
// A screen area saved and put back elsewhere, as the pointer's box and the panels are.
void move_image(std::mt19937& r) {
  const int x = any_x(r), y = any_y(r), width = up_to(r, 60), height = up_to(r, 40);
  // The buffer is sized for the very rectangle that getimage then fills; change the corners in
  // both calls together.
  std::vector<uint8_t> saved(imagesize(x, y, x + width, y + height));
  getimage(x, y, x + width, y + height, saved.data());
  putimage(any_x(r), any_y(r), saved.data(), COPY_PUT);
}
void clear_screen(std::mt19937& r) {
  // Clears on one call in eleven. With one entry among the 19 steps, that is about one step in
  // 209, so drawings have time to pile up.
  if (up_to(r, 10) == 0) cleardevice();
}
// The driver's cursor appears, moves or goes away.
void driver_cursor(std::mt19937& r) {
  // Outcomes 2 and 3 both move the mouse, so half the calls are motion. Unlike drawing
  // coordinates, these positions stay on the screen.
  switch (up_to(r, 3)) {
    case 0:
      mouse_show_cursor();
      break;
    case 1:
      mouse_hide_cursor();
      break;
    default:
      mouse_device_motion(up_to(r, SCREEN_WIDTH - 1), up_to(r, SCREEN_HEIGHT - 1));
  }
}
// One register written through the ports, or a step of a fade over the whole DAC.
void change_dac(std::mt19937& r) {
  if (up_to(r, 1) == 0) {
    // The index is written once, and the three component writes that follow belong to that
    // register, so their order matters. Components have six bits, hence 63.
    vga_dac_write_index(static_cast<uint8_t>(any_colour(r)));
    for (int component = 0; component < 3; ++component)
      vga_dac_write(static_cast<uint8_t>(up_to(r, 63)));
    return;
  }
  std::array<uint8_t, DAC_BYTES> faded{};
  const int level = up_to(r, 63);
  // The pattern i * 7 % 64 stays within 0 to 63, and scaling by level / 63 keeps it there.
  // Multiplying first saves the fraction: for i = 10 and level 31, 6 * 31 / 63 gives 2, where 31 /
  // 63 alone would give 0.
  for (int i = 0; i < DAC_BYTES; ++i) faded[i] = static_cast<uint8_t>((i * 7 % 64) * level / 63);
  vga_wait_retrace_start();
  video_bios_set_dac_block(0, 256, faded.data());
}
void present(std::mt19937&) {
  present_before_refresh();
}

using step_function = void (*)(std::mt19937&);
// Drawing is the most frequent step, so that most presents carry several rectangles.
constexpr step_function steps[] = {
    draw_pixel,   draw_pixel,    draw_line,     draw_line, draw_rectangle, draw_bar,   draw_polygon,
    draw_circle,  draw_arc,      draw_pieslice, draw_text, draw_text,      move_image, move_image,
    clear_screen, driver_cursor, change_dac,    present,   present,
};

}  // namespace

// Colour and fill are picked anew before each step, including steps that draw nothing.
void random_drawing_step(std::mt19937& random) {
  styles(random);
  steps[up_to(random, static_cast<int>(std::size(steps)) - 1)](random);
}

std::vector<uint32_t> full_redraw(int scale) {
  const uint8_t* frame = frame_as_shown();
  const uint8_t* dac = vga_dac();
  // Each DAC entry is converted once to an opaque 0xAARRGGBB word, and pixels then look it up.
  // Entry 2 takes its red, green and blue from bytes 6, 7 and 8.
  std::array<uint32_t, 256> colour_of{};
  for (int index = 0; index < 256; ++index)
    colour_of[index] = 0xFF000000u | uint32_t{dac_component_to_8bit(dac[3 * index])} << 16 |
                       uint32_t{dac_component_to_8bit(dac[3 * index + 1])} << 8 |
                       dac_component_to_8bit(dac[3 * index + 2]);
  const int width = SCREEN_WIDTH * scale;
  std::vector<uint32_t> window(static_cast<std::size_t>(width) * SCREEN_HEIGHT * scale);
  // Integer division repeats each frame pixel as a square of scale by scale: at scale 2, window
  // columns 4 and 5 both read frame column 2.
  for (int y = 0; y < SCREEN_HEIGHT * scale; ++y)
    for (int x = 0; x < width; ++x)
      window[static_cast<std::size_t>(y) * width + x] =
          colour_of[frame[(y / scale) * SCREEN_WIDTH + x / scale]];
  return window;
}

}  // namespace test_support
