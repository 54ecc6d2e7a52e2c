// The editor through the real SDL window on an X server, driven by real X key events: type a
// name, add a record, leave; then the catalog holds both records and the program says goodbye.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/editor_session.h"

using namespace editor_test;
using namespace std::chrono_literals;

namespace {

bool on_path(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts `command` through the shell with its own process id, so that it can be stopped.
pid_t start(const std::string& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit code, or -1 when the process has not ended within `limit`.
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

class X_server {
 public:
  X_server() {
    for (int number = 70 + getpid() % 100; number < 300; ++number) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        continue;
      display_ = ":" + std::to_string(number);
      pid_ = start("Xvfb " + display_ + " -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1");
      for (int tries = 0; tries < 100; ++tries) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) return;
        std::this_thread::sleep_for(50ms);
      }
      return;
    }
  }
  ~X_server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      wait_for(pid_, 5000ms);
    }
  }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

int xdotool(const std::string& display, const std::string& arguments) {
  return std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

TEST(EditorWindow, TypesANameAddsARecordAndLeavesThroughRealKeyEvents) {
  if (!on_path("Xvfb") || !on_path("xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup.sh)";
  working_folder folder;
  X_server x;
  ASSERT_FALSE(x.display().empty());

  // The X libraries keep caches to the end that the leak checker would count as ours.
  const pid_t editor =
      start("env -u KOLMI_BACKEND DISPLAY=" + x.display() +
            " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
            KOLMI_BINARY_DIR + "/kolmi > farewell.txt 2>&1");
  ASSERT_EQ(xdotool(x.display(), "search --sync --name kolmi windowfocus --sync %1"), 0);
  std::this_thread::sleep_for(2000ms);  // the fade-in, then the editor waits for keys

  // Each pause lets the editor finish the step before the next key arrives: an edit that ends
  // drops the keys that are already waiting.
  EXPECT_EQ(xdotool(x.display(), "type --delay 60 Tetris"), 0);
  EXPECT_EQ(xdotool(x.display(), "key Return"), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(xdotool(x.display(), "key alt+a"), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(xdotool(x.display(), "key alt+s"), 0);

  const int exit_code = wait_for(editor, 20000ms);
  if (exit_code == -1) kill(editor, SIGKILL);
  EXPECT_EQ(exit_code, 0);
  EXPECT_NE(read_file("farewell.txt").find("Gracias por utilizar mi Software"), std::string::npos);

  const catalog cat = read_catalog("CD_D01.dat");
  ASSERT_EQ(cat.bytes.size(), 147u + 2 * 1259);
  EXPECT_EQ(cat.records_field(), 1);
  EXPECT_EQ(cat.Nombre(1), "Tetris");
  EXPECT_EQ(cat.Nombre(2), "");
  EXPECT_EQ(cat.Typo(2), 0x10);
}

}  // namespace
