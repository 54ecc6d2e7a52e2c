// Starting Xvfb on a free display, and finding programs on PATH.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

#include "tests/support/virtual_display.h"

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

}  // namespace test_support
