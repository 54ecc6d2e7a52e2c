// The real window: the program under a virtual X server with the SDL back end, ended through X
// the way a person ends it, and by the signals a desktop sends.
#include <gtest/gtest.h>
// After the test framework: the X headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "tests/support/condition_wait.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_runner::running_program;
using test_support::scratch_folder;

const std::string farewell =
    "Gracias por utilizar mi Software\n\r"
    "                                  Ardovin\n\r"
    "\n\r";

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

class RealWindow : public test_support::real_window_test {
 protected:
  scratch_folder folder_{{.with_icon_file = true}};
};

TEST_F(RealWindow, ClosingTheWindowEndsTheProgramInOrder) {
  running_program kolmi(folder_.root(), window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  ASSERT_TRUE(ask_window_to_close(display_name(), window));

  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, farewell);
}

TEST_F(RealWindow, TheExitButtonsHotKeyTypedThroughXEndsTheProgram) {
  running_program kolmi(folder_.root(), window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  // Real key events from the X server (XTEST), to the window that has the keyboard.
  const std::string id = std::to_string(window);
  ASSERT_EQ(xdotool({"windowfocus", "--sync", id}).exit_code, 0);
  ASSERT_EQ(xdotool({"key", "--delay", "50", "alt+s"}).exit_code, 0);

  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, farewell);
}

TEST_F(RealWindow, TerminateAndInterruptSignalsEndTheProgramInOrder) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    running_program kolmi(folder_.root(), window_environment());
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
  running_program kolmi(folder_.root(), window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  const std::string id = std::to_string(window);
  const auto geometry = [&] {
    const std::string shown = xdotool({"getwindowgeometry", id}).standard_output;
    const std::size_t at = shown.find("Geometry: ");
    return at == std::string::npos ? shown : shown.substr(at);
  };
  const auto geometry_becomes = [&](const std::string& wanted) {
    return test_support::wait_until([&] { return geometry() == wanted; }, 10s);
  };
  ASSERT_EQ(geometry(), "Geometry: 1280x960\n") << "scale 2 on a 1280 x 1024 display";
  xdotool({"windowfocus", "--sync", id});

  xdotool({"key", "F11"});
  EXPECT_TRUE(geometry_becomes("Geometry: 1280x1024\n")) << geometry();
  EXPECT_NE(xdotool({"getwindowgeometry", id}).standard_output.find("Position: 0,0 "),
            std::string::npos);

  xdotool({"key", "F11"});
  EXPECT_TRUE(geometry_becomes("Geometry: 1280x960\n")) << geometry();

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
    running_program kolmi(folder_.root(), window_environment(), arguments);
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u) << c.options[0] << ": no window named kolmi appeared";
    const std::string id = std::to_string(window);
    const std::string shown = xdotool({"getwindowgeometry", id}).standard_output;
    EXPECT_EQ(shown.substr(shown.find("Geometry: ")), c.geometry) << c.options[0];
    EXPECT_EQ(xdotool({"getwindowname", id}).standard_output,
              "kolmi - " + folder_.root().string() + "\n");
    xdotool({"windowfocus", "--sync", id});
    xdotool({"key", "alt+s"});
    const auto result = kolmi.wait();
    EXPECT_EQ(result.exit_code, 0) << c.options[0] << ": " << result.standard_error;
    EXPECT_EQ(result.standard_output, farewell) << c.options[0];
  }
}

// A dock matches a window to the launcher that started it by the window's class: the desktop
// entry names it, and it is the entry's own name.
TEST_F(RealWindow, TheWindowsClassIsTheOneItsDesktopEntryNames) {
  const fs::path entry = fs::path(KOLMI_SOURCE_DIR) / "data" / "org.kolmi.kolmi.desktop";
  const std::string text = program_runner::read_file(entry);
  const std::string key = "\nStartupWMClass=";
  const std::size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos) << entry << " names no window class";
  const std::size_t start = at + key.size();
  const std::string window_class = text.substr(start, text.find('\n', start) - start);
  EXPECT_EQ(window_class, entry.stem().string());

  running_program kolmi(folder_.root(), window_environment());
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  std::string pattern = "^";
  for (const char c : window_class) pattern += c == '.' ? std::string("\\.") : std::string(1, c);
  pattern += "$";
  for (const char* part : {"--class", "--classname"}) {
    const std::string found = xdotool({"search", part, pattern}).standard_output;
    EXPECT_NE(found.find(std::to_string(window) + "\n"), std::string::npos)
        << part << " " << pattern << ": " << found;
  }
  xdotool({"windowfocus", "--sync", std::to_string(window)});
  xdotool({"key", "alt+s"});
  EXPECT_EQ(kolmi.wait().exit_code, 0);
}

// The beep of Up on the first record opens the sound card, which this machine may not have;
// the program then stays silent, and standard error stays clean.
TEST_F(RealWindow, ABeepWithTheSystemsOwnSoundDriversLeavesStandardErrorClean) {
  std::vector<std::string> environment = window_environment();
  std::replace(environment.begin(), environment.end(), std::string("SDL_AUDIODRIVER=dummy"),
               std::string("SDL_AUDIODRIVER"));
  running_program kolmi(folder_.root(), environment);
  const unsigned long window = wait_for_window();
  ASSERT_NE(window, 0u) << "no window named kolmi appeared";
  const std::string id = std::to_string(window);
  xdotool({"windowfocus", "--sync", id});
  // The keys are answered in turn, so the beep has sounded before the program leaves.
  xdotool({"key", "Up", "alt+s"});
  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output, farewell);
}

TEST(NoWindow, WithoutADisplayTheGraphicsStartFailsWithItsPrompt) {
  const scratch_folder folder({.with_icon_file = true});
  // The X server named does not exist; the key wait of the failure reads the closed standard
  // input, whose end is a quit request, so the program does not hang.
  running_program kolmi(folder.root(), {"DISPLAY=:1999", "SDL_VIDEODRIVER=x11", "KOLMI_BACKEND"});
  const auto result = kolmi.wait();
  EXPECT_EQ(result.exit_code, 1) << result.standard_error;
  EXPECT_TRUE(program_runner::is_graphics_failure(result.standard_output,
                                                  "Presione una tecla para finalizar:"))
      << result.standard_output;
}

}  // namespace
