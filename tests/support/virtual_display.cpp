// The real-window tests' fixture: a private Xvfb and xdotool for each test.
#include "tests/support/virtual_display.h"

#include <cstdlib>

#include "tests/support/system_abilities.h"

namespace test_support {

namespace fs = std::filesystem;

void real_window_test::SetUp() {
  SKIP_WITHOUT(own_x_server);
  const auto xvfb = find_program("Xvfb");
  const auto found_xdotool = find_program("xdotool");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  ASSERT_TRUE(found_xdotool) << "xdotool is not installed (scripts/setup.sh installs it)";
  xdotool_ = *found_xdotool;
  display_.emplace(*xvfb, screen_);
  ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
}

std::vector<std::string> real_window_test::window_environment() const {
  // The X libraries keep caches to the end that the leak checker would count as ours.
  return {"DISPLAY=" + display_name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          "KOLMI_BACKEND", "ASAN_OPTIONS=detect_leaks=0"};
}

program_runner::finished real_window_test::xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), xdotool_.string());
  program_runner::running_program tool(helpers_folder_.root(), {"DISPLAY=" + display_name()},
                                       std::move(arguments));
  return tool.wait(std::chrono::seconds(30));
}

unsigned long real_window_test::wait_for_window() {
  // xdotool's --sync search waits without end; timeout bounds it.
  program_runner::running_program search(helpers_folder_.root(), {"DISPLAY=" + display_name()},
                                         {"/usr/bin/timeout", "20", xdotool_.string(), "search",
                                          "--sync", "--onlyvisible", "--name", "^kolmi - "});
  const auto found = search.wait(std::chrono::seconds(25));
  return std::strtoul(found.standard_output.c_str(), nullptr, 10);
}

}  // namespace test_support
