// The window's X helpers on Windows, where there is no X.
#include "gfx/sdl/sdl_backend.h"

// Windows has one desktop, always there.
const std::vector<sdl_desktop_driver>& sdl_desktop_drivers() {
  static const std::vector<sdl_desktop_driver> drivers = {{nullptr, "windows"}};
  return drivers;
}

// Windows draws with the GPU's driver, or with its own software one when there is none, and its
// desktop always answers the request for fullscreen: neither needs help here.
bool sdl_display_renders_without_gpu(SDL_Window*) { return false; }

void sdl_place_window_over_display(SDL_Window*) {}
