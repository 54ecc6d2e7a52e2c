// The mouse as the toolkit uses it: the driver start for the graphics screen, the pointer modes
// with their shapes and buffers, and the wait for the buttons to be let go.
#include <initializer_list>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/keyboard/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse/mouse.h"

unsigned char raton = 0;
char PunteroRaton = 0;
int16_t x_raton = 50;
int16_t y_raton = 50;
uint16_t dir_raton[64] = {};
unsigned char* P_Raton1 = nullptr;
unsigned char* P_Raton2 = nullptr;
unsigned char* P_Raton3 = nullptr;
unsigned char* P_Raton4 = nullptr;
unsigned char* Pantalla = nullptr;

namespace {

constexpr char ANIMATED_POINTER = 'd';
constexpr char MASK_POINTER = 1;
constexpr char DRIVER_POINTER = 0;

// One animation frame holds a 20 x 20 picture in a buffer sized for a 22 x 22 image.
constexpr std::size_t POINTER_FRAME_BYTES = 484;

// The pointer speed the editor was tuned for: 5 mickeys move it 8 pixels across, 11 mickeys
// 8 pixels down.
constexpr int MICKEYS_PER_8_PIXELS_X = 5;
constexpr int MICKEYS_PER_8_PIXELS_Y = 11;

// The mask pointer: an arrow at the top left with a small framed symbol below it. Row by row,
// bit 15 the leftmost pixel; the screen (AND) mask first, then the cursor (XOR) mask.
// clang-format off
constexpr uint16_t MASK_POINTER_SHAPE[32] = {
    0x007F, 0x00FF, 0x01FF, 0x01FF, 0x00FF, 0x007F, 0x18FF, 0x800F,
    0x8083, 0x8001, 0xF810, 0x8810, 0x8811, 0x8003, 0x8007, 0x800F,
    0x0000, 0x7E00, 0x7C00, 0x7C00, 0x7E00, 0x6700, 0x0200, 0x0000,
    0x3E70, 0x0248, 0x0244, 0x0242, 0x2244, 0x2248, 0x3E70, 0x0000,
};
// clang-format on

unsigned char* allocate_bytes(std::size_t bytes) {
  return static_cast<unsigned char*>(farmalloc(bytes));
}

void release_pointer_buffers() {
  for (unsigned char** buffer : {&P_Raton1, &P_Raton2, &P_Raton3, &P_Raton4, &Pantalla}) {
    farfree(*buffer);
    *buffer = nullptr;
  }
}

}  // namespace

void inicializa_raton_grafico(int x1, int y1, int x2, int y2) {
  const int16_t px = x_raton;
  const int16_t py = y_raton;
  raton = mouse_reset();
  if (raton == 0) return;  // no mouse: everything runs by keyboard and no request follows
  mouse_set_mickey_ratio(MICKEYS_PER_8_PIXELS_X, MICKEYS_PER_8_PIXELS_Y);
  mouse_set_x_range(x1, x2);
  mouse_set_y_range(y1, y2);
  if (PunteroRaton == ANIMATED_POINTER) {
    if (Carga_Puntero_Animado() != 0) {
      PunteroRaton = MASK_POINTER;
      Carga_Puntero();
    }
  } else {
    Carga_Puntero();
  }
  if (PunteroRaton != ANIMATED_POINTER && PunteroRaton != DRIVER_POINTER)
    mouse_set_graphics_cursor(0, 0, dir_raton);
  mouse_set_position(px, py);
  // Recording half the driver's x makes the first wait take the pointer for moved and draw it
  // at once, before the user touches the mouse.
  x_raton = static_cast<int16_t>(static_cast<uint16_t>(px) >> 1);
  y_raton = py;
  if (PunteroRaton != ANIMATED_POINTER) activa_raton();
  desactiva_raton();
}

void activa_raton() {
  mouse_show_cursor();
}
void desactiva_raton() {
  mouse_hide_cursor();
}

// Under a quit request the driver reports no buttons, so this ends as well.
void Anclar_Raton() {
  int buttons = 0, x = 0, y = 0;
  for (;;) {
    mouse_query(&buttons, &x, &y);
    if ((buttons & (MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON)) == 0) return;
    // The key test shows what was drawn (a pressed button) and lets the desktop wait for its
    // next event, so holding a button costs no processor time; it consumes nothing.
    bios_key_waiting();
  }
}

void Carga_Puntero() {
  if (PunteroRaton != MASK_POINTER) return;
  for (int i = 0; i < 32; ++i) dir_raton[i] = MASK_POINTER_SHAPE[i];
}

int Carga_Puntero_Animado() {
  release_pointer_buffers();  // a second mouse start must not lose the first one's buffers
  for (unsigned char** frame : {&P_Raton1, &P_Raton2, &P_Raton3, &P_Raton4}) {
    *frame = allocate_bytes(POINTER_FRAME_BYTES);
    if (*frame == nullptr) return 1;
  }
  Pantalla = allocate_bytes(Vel_imagesize(0, 0, 22, 22));
  return Pantalla == nullptr ? 1 : 0;
}

void Libera_Raton_Animado() {
  if (PunteroRaton == ANIMATED_POINTER) release_pointer_buffers();
}
