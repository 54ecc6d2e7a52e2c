#pragma once

#include "machine/graphics/graphics.h"

// Enters the one graphics mode in the back end in use, as start-up does, and answers its
// graphresult.
inline int enter_graphics_mode() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  return graphresult();
}
