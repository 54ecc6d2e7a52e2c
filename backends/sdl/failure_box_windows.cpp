// A Windows program has no text screen of its own, and one started from Explorer no console: a
// failure that ends it is told in a message box, owned by the window while it is open.
#include <SDL_syswm.h>
#include <windows.h>

#include <string>

#include "backends/sdl/sdl_backend.h"

namespace {

std::wstring wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  return text;
}

// The window's own, so that the box stands over it (also in fullscreen) and holds its input.
HWND window_of_the_program() {
  SDL_Window* window = sdl_window_handle();
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE ? info.info.win.window : nullptr;
}

}  // namespace

bool sdl_show_failure(const char* utf8_text) {
  MessageBoxW(window_of_the_program(), wide(utf8_text).c_str(), L"kolmi",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return true;
}
