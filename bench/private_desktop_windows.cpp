// The window benchmarks' desktop on Windows: the one the benchmark was started on, when it has
// the size asked for; the pointer moved and pressed through the system's input queue.
#include <windows.h>

#include <cstdio>
#include <string_view>
#include <thread>

#include "bench/private_desktop.h"

namespace {

// The editor's visible window: its title begins with the program's name.
BOOL CALLBACK remember_editor_window(HWND window, LPARAM found) {
  char title[64];
  const int length = GetWindowTextA(window, title, sizeof title);
  if (IsWindowVisible(window) &&
      std::string_view(title, static_cast<std::size_t>(length)).substr(0, 5) == "kolmi") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND editor_window() {
  HWND found = nullptr;
  EnumWindows(remember_editor_window, reinterpret_cast<LPARAM>(&found));
  return found;
}

// One pointer event; a move goes to `point` of the editor's window, given in the absolute
// coordinates SendInput takes (0 to 65535 across the primary display).
bool send_pointer(DWORD flags, window_point point = {0, 0}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    const HWND window = editor_window();
    POINT on_screen{point.x, point.y};
    if (window == nullptr || !ClientToScreen(window, &on_screen)) return false;
    input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = MulDiv(on_screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(on_screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

struct private_desktop::system_desktop {};

private_desktop::private_desktop(const std::string& screen) {
  int width = 0, height = 0;
  std::sscanf(screen.c_str(), "%dx%d", &width, &height);
  const int shown_width = GetSystemMetrics(SM_CXSCREEN),
            shown_height = GetSystemMetrics(SM_CYSCREEN);
  if (shown_width != width || shown_height != height)
    not_ready_reason_ = "measured on a desktop of " + std::to_string(width) + " x " +
                        std::to_string(height) + "; this one is " + std::to_string(shown_width) +
                        " x " + std::to_string(shown_height) +
                        " (scripts/bench-windows.sh runs both)";
}

private_desktop::~private_desktop() = default;

bool private_desktop::press_left_at(window_point point) const {
  return send_pointer(MOUSEEVENTF_MOVE, point) && send_pointer(MOUSEEVENTF_LEFTDOWN);
}

bool private_desktop::release_left() const {
  return send_pointer(MOUSEEVENTF_LEFTUP);
}

bool private_desktop::move_along(const std::vector<window_point>& path,
                                 std::chrono::microseconds step) const {
  auto next = std::chrono::steady_clock::now();
  for (const window_point point : path) {
    if (!send_pointer(MOUSEEVENTF_MOVE, point)) return false;
    next += step;
    std::this_thread::sleep_until(next);
  }
  return true;
}
