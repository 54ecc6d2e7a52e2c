// Starting Xvfb on a free display and driving it with xdotool.
#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace test_support {

namespace fs = std::filesystem;

std::optional<fs::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (::access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
  return std::nullopt;
}

// The server writes the display number it took on the descriptor given with -displayfd once it
// accepts clients, so reading that line is the wait for it to be ready.
virtual_display::virtual_display(const fs::path& xvfb, const std::string& screen) {
  int report[2];
  if (::pipe(report) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(report[0]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    const std::string fd = std::to_string(report[1]);
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
            "-nolisten", "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  std::string number;
  char c;
  while (::read(report[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(report[0]);
  if (!number.empty()) name_ = ":" + number;
}

virtual_display::~virtual_display() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void real_window_test::SetUp() {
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
