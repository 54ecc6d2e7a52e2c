// The editor's layout as data, so that the drawing modes and the layout tool's export read the
// same tables.
#pragma once

#include <array>
#include <span>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"

// One drawing step of a layout mode: a panel (drawn through Bot_Static with Imprime_Boton(1, ..)),
// or a text in the small font (font 2) with its size, direction and colour, top-left at (x, y).
struct layout_step {
  bool is_text;
  Make_Boton panel;  // Up, Left, Down, Right, Cdf, Cb1, Cb2, Ab, Pb; Isc and Sc unused
  int x, y;
  int size, direction, color;
  const char* text;  // CP437
};

// The ten buttons that mode 0 stores in Botones, in order.
std::span<const Make_Boton> layout_button_table();
// The steps of a drawing mode (1, 2, 100 to 113), in drawing order; empty for any other code.
std::span<const layout_step> layout_steps(int mode);
// A message panel's steps: the frame in the mark colour, the light grey card and two black lines.
using message_panel = std::array<layout_step, 4>;
message_panel layout_message_panel(const char* first_line, const char* second_line);
