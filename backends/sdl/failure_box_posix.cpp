// On POSIX desktops a failure that ends the program waits for a key on the screen, and tells its
// text on the terminal, as the old machine's did.
#include "backends/sdl/sdl_backend.h"

bool sdl_show_failure(const char*) {
  return false;
}
