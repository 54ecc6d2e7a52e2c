// The wait for a key or a mouse button, with the animated pointer drawn by the program itself
// while the mouse moves, or the driver's own cursor in the other pointer modes.
//
// A quit request (window closed, SIGINT, SIGTERM) makes the key-waiting test true and the driver
// report no buttons, so every wait here ends on it and its caller reads Esc.
#include <array>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"
#include "machine/mouse/mouse.h"

namespace {

constexpr char ANIMATED_POINTER = 'd';
constexpr int POINTER_FRAME_SIDE = 20;
constexpr int POINTER_SAVED_SIDE = 22;  // two pixels wider and higher than the frame
constexpr unsigned char TRANSPARENT_POINTER_PIXEL = GRIS_CLARO;

// The frame painted at each step of the animation, steps 1 to 13; the pointer swells to its
// fourth frame and shrinks back as it travels, one step per movement.
constexpr std::array<int, 13> FRAME_OF_STEP = {1, 1, 2, 2, 3, 3, 4, 4, 4, 3, 3, 2, 2};
constexpr int LAST_STEP = 14;  // turns back into step 1

const unsigned char* frame_buffer(int frame) {
  switch (frame) {
    case 1:
      return P_Raton1;
    case 2:
      return P_Raton2;
    case 3:
      return P_Raton3;
    default:
      return P_Raton4;
  }
}

int wait_result(bool left_down, bool right_down) {
  return (left_down ? 2 : 0) + (right_down ? 1 : 0);
}

void paint_frame(const unsigned char* frame) {
  if (frame == nullptr) return;
  for (int i = 0; i < POINTER_FRAME_SIDE; ++i)
    for (int j = 0; j < POINTER_FRAME_SIDE; ++j) {
      const unsigned char color = frame[i * POINTER_FRAME_SIDE + j];
      if (color != TRANSPARENT_POINTER_PIXEL) putpixel(x_raton + j, y_raton + i, color);
    }
}

// Parts of the saved square below or right of the screen are neither saved nor restored.
void save_under_pointer() {
  getimage(x_raton, y_raton, x_raton + POINTER_SAVED_SIDE - 1, y_raton + POINTER_SAVED_SIDE - 1,
           Pantalla);
}
void restore_under_pointer() {
  putimage(x_raton, y_raton, Pantalla, COPY_PUT);
}

}  // namespace

int Espera_Tecla_o_Raton() {
  bool boton_izq = false;
  bool boton_der = false;
  int Vez_Raton = 0;
  if (PunteroRaton != ANIMATED_POINTER) return Espera_TeclaRaton();
  // Without a save-under buffer there is no pointer to draw; the buttons still count.
  const bool draws_pointer = Pantalla != nullptr;
  if (raton != 0) desactiva_raton();
  for (;;) {
    if (raton != 0) {
      int buttons = 0, x = 0, y = 0;
      mouse_query(&buttons, &x, &y);
      boton_izq = (buttons & MOUSE_LEFT_BUTTON) != 0;
      boton_der = (buttons & MOUSE_RIGHT_BUTTON) != 0;
      if (x != x_raton || y != y_raton) {
        if (Vez_Raton == 0)
          Vez_Raton = 1;  // no pointer on the screen yet in this wait
        else if (draws_pointer)
          restore_under_pointer();
        x_raton = static_cast<int16_t>(x);
        y_raton = static_cast<int16_t>(y);
        if (draws_pointer) save_under_pointer();
        if (Vez_Raton == LAST_STEP) Vez_Raton = 1;
        const int frame = FRAME_OF_STEP[static_cast<std::size_t>(Vez_Raton - 1)];
        ++Vez_Raton;
        if (draws_pointer) paint_frame(frame_buffer(frame));
      }
    }
    if (boton_izq || boton_der || bios_key_waiting()) break;
  }
  if (Vez_Raton != 0 && draws_pointer) restore_under_pointer();
  return wait_result(boton_izq, boton_der);
}

int Espera_TeclaRaton() {
  if (raton == 0) {
    while (!bios_key_waiting()) {
    }
    return 0;
  }
  activa_raton();
  int buttons = 0;
  for (;;) {
    int x = 0, y = 0;
    mouse_query(&buttons, &x, &y);
    x_raton = static_cast<int16_t>(x);
    y_raton = static_cast<int16_t>(y);
    if ((buttons & (MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON)) != 0 || bios_key_waiting()) break;
  }
  const int Que =
      wait_result((buttons & MOUSE_LEFT_BUTTON) != 0, (buttons & MOUSE_RIGHT_BUTTON) != 0);
  desactiva_raton();
  return Que;
}
