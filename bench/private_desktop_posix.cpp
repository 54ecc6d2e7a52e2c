// The window benchmarks' desktops on Linux: a private Xvfb each, and xdotool for the pointer.
#include <cstdlib>
#include <optional>
#include <sstream>

#include "bench/bench_system.h"
#include "bench/private_desktop.h"
#include "tests/support/virtual_display.h"

namespace {

// Runs an xdotool command line; false when it failed.
bool xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Every command after it acts on the editor's window (%1), whose title begins with its name.
constexpr const char* FIND_WINDOW = "search --onlyvisible --name '^kolmi' ";

std::string moved_to(window_point point) {
  return "mousemove --window %1 " + std::to_string(point.x) + " " + std::to_string(point.y) + " ";
}

}  // namespace

struct private_desktop::system_desktop {
  std::optional<test_support::virtual_display> server;
  std::optional<std::string> outer_display;
};

private_desktop::private_desktop(const std::string& screen)
    : desktop_(std::make_unique<system_desktop>()) {
  const auto xvfb = test_support::find_program("Xvfb");
  if (!xvfb) {
    not_ready_reason_ = "Xvfb is not installed (scripts/setup.sh installs it)";
    return;
  }
  desktop_->server.emplace(*xvfb, screen);
  if (desktop_->server->name().empty()) {
    not_ready_reason_ = "Xvfb did not start";
    return;
  }
  if (const char* outer = std::getenv("DISPLAY")) desktop_->outer_display = outer;
  bench_system::set_environment("DISPLAY", desktop_->server->name());
}

private_desktop::~private_desktop() {
  if (!desktop_->server || desktop_->server->name().empty()) return;
  if (desktop_->outer_display)
    bench_system::set_environment("DISPLAY", *desktop_->outer_display);
  else
    bench_system::unset_environment("DISPLAY");
}

bool private_desktop::press_left_at(window_point point) const {
  return xdotool(FIND_WINDOW + moved_to(point) + "mousedown 1");
}

bool private_desktop::release_left() const {
  return xdotool("mouseup 1");
}

// One xdotool run for the whole path, so that no program start falls between two steps.
bool private_desktop::move_along(const std::vector<window_point>& path,
                                 std::chrono::microseconds step) const {
  std::ostringstream chain;
  chain << FIND_WINDOW;
  for (const window_point point : path)
    chain << moved_to(point) << "sleep " << static_cast<double>(step.count()) * 1e-6 << ' ';
  return xdotool(chain.str());
}
