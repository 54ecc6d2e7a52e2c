// What the window needs from X itself: a software renderer told apart, the display covered.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <optional>

#include "backends/sdl/sdl_backend.h"

namespace {

// Calls a function of the X library that SDL has loaded already: it is looked up, never loaded
// again. Its result, or nothing where the library or the function is not there.
template <typename Function, typename... Arguments>
std::optional<int> call_xlib(const char* name, Arguments... arguments) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return std::nullopt;
  std::optional<int> result;
  if (const auto function = reinterpret_cast<Function>(dlsym(xlib, name)))
    result = function(arguments...);
  dlclose(xlib);
  return result;
}

}  // namespace

const std::vector<sdl_desktop_driver>& sdl_desktop_drivers() {
  static const std::vector<sdl_desktop_driver> drivers = {{"DISPLAY", "x11"},
                                                          {"WAYLAND_DISPLAY", "wayland"}};
  return drivers;
}

// An X server without the direct-rendering extensions (Xvfb, a remote display) can only offer
// an OpenGL that rasterises on the CPU; asking it costs no OpenGL start-up (tens of milliseconds).
bool sdl_display_renders_without_gpu(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  const auto extension_present = [&](const char* extension) {
    int opcode = 0, first_event = 0, first_error = 0;
    return call_xlib<decltype(&XQueryExtension)>("XQueryExtension", wm.info.x11.display, extension,
                                                 &opcode, &first_event, &first_error);
  };
  const std::optional<int> dri3 = extension_present("DRI3");
  if (!dri3 || *dri3) return false;
  const std::optional<int> dri2 = extension_present("DRI2");
  return dri2 && !*dri2;
}

// Where no window manager answers the request for fullscreen (a bare X server, a manager without
// a fullscreen state), SDL draws for a window of the display's size while the X window keeps its
// old size and place, and the picture is cut off. The window is then laid over the display by
// hand. Whether it covers the display is asked of the X server, because SDL already takes the
// display's size for the window's.
void sdl_place_window_over_display(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  SDL_Rect display;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!call_xlib<decltype(&XGetGeometry)>("XGetGeometry", wm.info.x11.display, wm.info.x11.window,
                                          &root, &x, &y, &width, &height, &border, &depth)
           .has_value())
    return;
  if (width == static_cast<unsigned>(display.w) && height == static_cast<unsigned>(display.h))
    return;
  call_xlib<decltype(&XMoveResizeWindow)>(
      "XMoveResizeWindow", wm.info.x11.display, wm.info.x11.window, display.x, display.y,
      static_cast<unsigned>(display.w), static_cast<unsigned>(display.h));
  call_xlib<decltype(&XRaiseWindow)>("XRaiseWindow", wm.info.x11.display, wm.info.x11.window);
  call_xlib<decltype(&XSync)>("XSync", wm.info.x11.display, False);
}
