// The desktops the window benchmarks measure on: a private X server of a given size (Xvfb, a
// desktop without a GPU), named in DISPLAY while it lives, so that the figures of a 1280 x 1024
// desktop (scale 2) and of a 3840 x 2160 one (scale 4) come from the same run.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/virtual_display.h"

constexpr const char* DESKTOP_2X = "1280x1024x24";
constexpr const char* DESKTOP_4X = "3840x2160x24";

class private_desktop {
 public:
  explicit private_desktop(const std::string& screen) {
    const auto xvfb = test_support::find_program("Xvfb");
    if (!xvfb) return;
    server_.emplace(*xvfb, screen);
    if (server_->name().empty()) return;
    if (const char* outer = std::getenv("DISPLAY")) outer_display_ = outer;
    ::setenv("DISPLAY", server_->name().c_str(), 1);
  }
  ~private_desktop() {
    if (outer_display_)
      ::setenv("DISPLAY", outer_display_->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }
  private_desktop(const private_desktop&) = delete;
  private_desktop& operator=(const private_desktop&) = delete;

  // False when Xvfb is missing or did not start; the benchmark then skips with that reason.
  bool ready() const { return server_ && !server_->name().empty(); }
  const std::string& display_name() const { return server_->name(); }

 private:
  std::optional<test_support::virtual_display> server_;
  std::optional<std::string> outer_display_;
};
