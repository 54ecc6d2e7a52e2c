// The real window: the program under a virtual X server with the SDL back end, ended through X
// the way a person ends it, and by the signals a desktop sends.
#include <gtest/gtest.h>
// After the test framework: the X headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/app_program_runner.h"

namespace {

namespace fs = std::filesystem;
using program_runner::running_program;
using program_runner::scratch_folder;

const std::string farewell =
    "Gracias por utilizar mi Software\n\r"
    "                                  Ardovin\n\r"
    "\n\r";

std::optional<fs::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (::access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
  return std::nullopt;
}

// A private X server on a display number it chooses itself, so parallel tests never meet.
class virtual_display {
 public:
  explicit virtual_display(const fs::path& xvfb) {
    int report[2];
    if (::pipe(report) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(report[1]);
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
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
  ~virtual_display() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  virtual_display(const virtual_display&) = delete;
  virtual_display& operator=(const virtual_display&) = delete;
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The window manager's close request (WM_DELETE_WINDOW), sent with the X library loaded at run
// time so that the test build needs no X link of its own.
bool ask_window_to_close(const std::string& display_name, unsigned long window) {
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW);
  if (xlib == nullptr) return false;
  const auto open_display = reinterpret_cast<Display* (*)(const char*)>(::dlsym(xlib, "XOpenDisplay"));
  const auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(::dlsym(xlib, "XInternAtom"));
  const auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(::dlsym(xlib, "XSendEvent"));
  const auto flush = reinterpret_cast<int (*)(Display*)>(::dlsym(xlib, "XFlush"));
  const auto close_display = reinterpret_cast<int (*)(Display*)>(::dlsym(xlib, "XCloseDisplay"));
  bool sent = false;
  if (open_display && intern_atom && send_event && flush && close_display) {
    if (Display* display = open_display(display_name.c_str())) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = send_event(display, window, False, NoEventMask, &event) != 0;
      flush(display);
      close_display(display);
    }
  }
  ::dlclose(xlib);
  return sent;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto xvfb = find_program("Xvfb");
    const auto xdotool = find_program("xdotool");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(xdotool) << "xdotool is not installed (scripts/setup.sh installs it)";
    xdotool_ = *xdotool;
    display_.emplace(*xvfb);
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
  }

  // The window's title names the folder it works on.
  std::vector<std::string> window_environment() const {
    // The X libraries keep caches to the end that the leak checker would count as ours.
    return {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
            "KOLMI_BACKEND", "ASAN_OPTIONS=detect_leaks=0"};
  }

  // The id of the program's window once it is mapped, or 0.
  unsigned long wait_for_window() {
    running_program search(helpers_folder_.path,
                           {"DISPLAY=" + display_->name()},
                           {"/usr/bin/timeout", "20", xdotool_.string(), "search", "--sync",
                            "--onlyvisible", "--name", "^kolmi - "});
    const auto found = search.wait(std::chrono::seconds(25));
    return std::strtoul(found.standard_output.c_str(), nullptr, 10);
  }

  // Runs xdotool on the test's display; what it printed.
  std::string xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), xdotool_.string());
    running_program tool(helpers_folder_.path, {"DISPLAY=" + display_->name()},
                         std::move(arguments));
    return tool.wait().standard_output;
  }

  scratch_folder folder_;
  // The X helpers write their output files elsewhere, so that they never cut into the editor's.
  scratch_folder helpers_folder_;
  fs::path xdotool_;
  std::optional<virtual_display> display_;
};

TEST_F(RealWindow, ClosingTheWindowEndsTheProgramInOrder) {
  running_program kolmi(folder_.path, window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  ASSERT_TRUE(ask_window_to_close(display_->name(), window));

  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, farewell);
}

TEST_F(RealWindow, TheExitButtonsHotKeyTypedThroughXEndsTheProgram) {
  running_program kolmi(folder_.path, window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  // Real key events from the X server (XTEST), to the window that has the keyboard.
  const std::string id = std::to_string(window);
  running_program focus(helpers_folder_.path, {"DISPLAY=" + display_->name()},
                        {xdotool_.string(), "windowfocus", "--sync", id});
  ASSERT_EQ(focus.wait().exit_code, 0);
  running_program typing(helpers_folder_.path, {"DISPLAY=" + display_->name()},
                         {xdotool_.string(), "key", "--delay", "50", "alt+s"});
  ASSERT_EQ(typing.wait().exit_code, 0);

  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, farewell);
}

TEST_F(RealWindow, TerminateAndInterruptSignalsEndTheProgramInOrder) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    running_program kolmi(folder_.path, window_environment());
    ASSERT_NE(wait_for_window(), 0u) << "no window named kolmi appeared";
    kolmi.send(signal_number);
    const auto result = kolmi.wait();
    EXPECT_EQ(result.exit_code, 0) << "signal " << signal_number << ": " << result.standard_error;
    EXPECT_EQ(result.standard_output, farewell) << "signal " << signal_number;
  }
}

// No window manager runs here: nothing but the program itself can make its window cover the
// display, and the picture must be whole in both states.
TEST_F(RealWindow, F11OnABareXServerCoversTheWholeDisplayAndGivesTheWindowBack) {
  running_program kolmi(folder_.path, window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  const std::string id = std::to_string(window);
  const auto geometry = [&] {
    const std::string shown = xdotool({"getwindowgeometry", id});
    return shown.substr(shown.find("Geometry: "));
  };
  ASSERT_EQ(geometry(), "Geometry: 1280x960\n") << "scale 2 on a 1280 x 1024 display";
  xdotool({"windowfocus", "--sync", id});
  xdotool({"sleep", "2"});  // the fade-in, then the editor waits for keys

  xdotool({"key", "F11"});
  xdotool({"sleep", "0.5"});
  EXPECT_EQ(geometry(), "Geometry: 1280x1024\n");
  EXPECT_NE(xdotool({"getwindowgeometry", id}).find("Position: 0,0 "), std::string::npos);

  xdotool({"key", "F11"});
  xdotool({"sleep", "0.5"});
  EXPECT_EQ(geometry(), "Geometry: 1280x960\n");

  xdotool({"key", "alt+s"});
  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
}

TEST_F(RealWindow, TheScaleAndFullscreenOptionsShapeTheWindow) {
  struct Case {
    std::vector<std::string> options;
    const char* geometry;
  };
  const Case cases[] = {
      {{"--scale", "2"}, "Geometry: 1280x960\n"},
      {{"--scale", "1"}, "Geometry: 640x480\n"},
      {{"--fullscreen"}, "Geometry: 1280x1024\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {program_runner::kolmi_binary().string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    running_program kolmi(folder_.path, window_environment(), arguments);
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u) << c.options[0] << ": no window named kolmi appeared";
    const std::string id = std::to_string(window);
    const std::string shown = xdotool({"getwindowgeometry", id});
    EXPECT_EQ(shown.substr(shown.find("Geometry: ")), c.geometry) << c.options[0];
    EXPECT_EQ(xdotool({"getwindowname", id}), "kolmi - " + folder_.path.string() + "\n");
    xdotool({"windowfocus", "--sync", id});
    xdotool({"sleep", "2"});  // the fade-in, then the editor waits for keys
    xdotool({"key", "alt+s"});
    const auto result = kolmi.wait();
    EXPECT_EQ(result.exit_code, 0) << c.options[0] << ": " << result.standard_error;
    EXPECT_EQ(result.standard_output, farewell) << c.options[0];
  }
}

// The beep of Up on the first record opens the sound card, which this machine may not have;
// the program then stays silent, and standard error stays clean.
TEST_F(RealWindow, ABeepWithTheSystemsOwnSoundDriversLeavesStandardErrorClean) {
  std::vector<std::string> environment = window_environment();
  std::replace(environment.begin(), environment.end(), std::string("SDL_AUDIODRIVER=dummy"),
               std::string("SDL_AUDIODRIVER"));
  running_program kolmi(folder_.path, environment);
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  const std::string id = std::to_string(window);
  xdotool({"windowfocus", "--sync", id});
  xdotool({"sleep", "2"});  // the fade-in, then the editor waits for keys
  xdotool({"key", "Up"});
  xdotool({"sleep", "0.3"});
  xdotool({"key", "alt+s"});
  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output, farewell);
}

TEST(NoWindow, WithoutADisplayTheGraphicsStartFailsWithItsPrompt) {
  scratch_folder folder;
  // The X server named does not exist; the key wait of the failure reads the closed standard
  // input, whose end is a quit request, so the program does not hang.
  running_program kolmi(folder.path, {"DISPLAY=:1999", "SDL_VIDEODRIVER=x11", "KOLMI_BACKEND"});
  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 1) << result.standard_error;
  EXPECT_TRUE(program_runner::is_graphics_failure(result.standard_output,
                                                  "Presione una tecla para finalizar:"))
      << result.standard_output;
}

}  // namespace
