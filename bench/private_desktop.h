// The desktops the window benchmarks measure on, and the pointer on them. On Linux each is a
// private X server of the given size (Xvfb, a desktop without a GPU), named in DISPLAY while it
// lives, so that the figures of a 1280 x 1024 desktop (scale 2) and of a 3840 x 2160 one
// (scale 4) come from the same run. A Windows program cannot start an X server: it measures on
// the desktop it was started on when that has the size asked for (scripts/bench-windows.sh starts
// one X server of each size under Wine).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

constexpr const char* DESKTOP_2X = "1280x1024x24";
constexpr const char* DESKTOP_4X = "3840x2160x24";

// A point in the editor's window, in the window's own pixels.
struct window_point {
  int x, y;
};

class private_desktop {
 public:
  // `screen` is WIDTHxHEIGHTxDEPTH.
  explicit private_desktop(const std::string& screen);
  ~private_desktop();
  private_desktop(const private_desktop&) = delete;
  private_desktop& operator=(const private_desktop&) = delete;

  // Empty when the desktop is there; else why not, for the benchmark's skip.
  const std::string& not_ready_reason() const { return not_ready_reason_; }
  bool ready() const { return not_ready_reason_.empty(); }

  // The editor's window on this desktop is sent real pointer input, as the desktop delivers a
  // user's; each is false when it could not be sent.
  bool press_left_at(window_point point) const;
  bool release_left() const;
  // Moves the pointer through `path`, one point every `step`, and returns when it is done.
  bool move_along(const std::vector<window_point>& path, std::chrono::microseconds step) const;

 private:
  struct system_desktop;
  std::unique_ptr<system_desktop> desktop_;
  std::string not_ready_reason_;
};
