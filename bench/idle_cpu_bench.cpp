// The CPU the program uses while it waits for input, as a share of one core, against the same
// share for a process that polls without blocking (about 1.0) measured in the same run. The
// program runs with its real window on a private X server without a GPU, of 1280 x 1024 (the
// window at scale 2) and of 3840 x 2160 (scale 4), and is measured idle (goal: 3 %), with the
// left mouse button held over the record list, where every wait returns at once (3 %), and
// while the mouse moves over the editor at 60 steps a second, each step moving and redrawing the
// animated pointer (3 % at scale 2, 5 % at scale 4). xdotool presses the button and moves the
// mouse through the X server.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/private_desktop.h"

namespace {

constexpr auto SETTLE_TIME = std::chrono::seconds(2);  // start-up and the fade-in are done
constexpr auto MEASURED_TIME = std::chrono::seconds(5);
constexpr int MOUSE_STEPS_PER_SECOND = 60;

enum activity { IDLE, BUTTON_HELD, MOUSE_MOVING };

// User and system time of a process so far, in seconds.
double cpu_seconds_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto after_name = line.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::istringstream fields(line.substr(after_name + 2));
  std::string field;
  unsigned long long user_ticks = 0, system_ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user_ticks = std::stoull(field);
    if (index == 15) {
      system_ticks = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(user_ticks + system_ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs an xdotool command line on the private display; false when it failed.
bool xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

constexpr const char* FIND_WINDOW = "search --onlyvisible --name '^kolmi' ";

// One xdotool run that moves the mouse to and fro over the record list, a step every 1/60 s,
// for the measured time; positions are screen pixels times the window's scale.
std::string mouse_path(int scale) {
  std::ostringstream chain;
  chain << FIND_WINDOW;
  const int steps = static_cast<int>(MEASURED_TIME.count()) * MOUSE_STEPS_PER_SECOND;
  for (int step = 0; step < steps; ++step) {
    const int along = step % 200 < 100 ? step % 100 : 100 - step % 100;
    const int x = 60 + 5 * along, y = 150 + 2 * along;
    chain << "mousemove --window %1 " << x * scale << ' ' << y * scale << " sleep "
          << 1.0 / MOUSE_STEPS_PER_SECOND << ' ';
  }
  return chain.str();
}

// The share of a core `pid` uses over the measured time, with `what` going on; -1 when xdotool
// could not do it.
double share_of_core(pid_t pid, activity what, int scale) {
  std::this_thread::sleep_for(SETTLE_TIME);
  // Over the list, where a press hits no button: the main loop asks again at once.
  if (what == BUTTON_HELD &&
      !xdotool(std::string(FIND_WINDOW) + "mousemove --window %1 " + std::to_string(200 * scale) +
               " " + std::to_string(300 * scale) + " mousedown 1"))
    return -1;
  const double before = cpu_seconds_of(pid);
  const auto start = std::chrono::steady_clock::now();
  if (what == MOUSE_MOVING) {
    if (!xdotool(mouse_path(scale))) return -1;
  } else {
    std::this_thread::sleep_for(MEASURED_TIME);
  }
  const double used = cpu_seconds_of(pid) - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (what == BUTTON_HELD) xdotool("mouseup 1");
  return used / wall;
}

void end(pid_t pid) {
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// The limit: a loop that asks for input without ever blocking.
double busy_poll_share() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    volatile unsigned long polls = 0;
    for (;;) polls = polls + 1;
  }
  const double share = share_of_core(pid, IDLE, 1);
  end(pid);
  return share;
}

int window_scale_of(const std::string& desktop) { return desktop == DESKTOP_4X ? 4 : 2; }

void program_waiting_for_input(benchmark::State& state, const std::string& desktop_size,
                               activity what, double goal_share) {
  private_desktop desktop(desktop_size);
  if (!desktop.ready()) {
    state.SkipWithError("Xvfb is not installed (scripts/setup.sh installs it)");
    return;
  }
  const std::string program = std::string(KOLMI_BINARY_DIR) + "/kolmi";
  // The editor runs in a folder of its own, with the icon file, as the run command prepares it.
  namespace fs = std::filesystem;
  std::string folder_name = (fs::temp_directory_path() / "kolmi-idle-XXXXXX").string();
  if (::mkdtemp(folder_name.data()) == nullptr) {
    state.SkipWithError("cannot make a working folder");
    return;
  }
  const fs::path folder = folder_name;
  std::error_code ignored;
  fs::copy_file(fs::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG", folder / "Kolmi2.IMG", ignored);
  const int scale = window_scale_of(desktop_size);
  double share = 0;
  bool ran_to_the_end = false;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      std::freopen("/dev/null", "w", stdout);
      ::unsetenv("KOLMI_BACKEND");
      ::execl(program.c_str(), "kolmi", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    share = share_of_core(pid, what, scale);
    ran_to_the_end = ::waitpid(pid, nullptr, WNOHANG) == 0;
    end(pid);
  }
  fs::remove_all(folder, ignored);
  if (!ran_to_the_end) {
    state.SkipWithError("the program ended before the measurement did");
    return;
  }
  if (share < 0) {
    state.SkipWithError("xdotool could not use the mouse (scripts/setup.sh installs it)");
    return;
  }
  const double busy_share = busy_poll_share();
  state.counters["share_of_core"] = share;
  state.counters["busy_poll_share"] = busy_share;
  state.counters["ratio_to_busy_poll"] = share / busy_share;
  state.counters["ratio_to_goal"] = share / goal_share;
}

}  // namespace

BENCHMARK_CAPTURE(program_waiting_for_input, idle_2x, std::string(DESKTOP_2X), IDLE, 0.03)
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, button_held_2x, std::string(DESKTOP_2X), BUTTON_HELD,
                  0.03)
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, mouse_moving_2x, std::string(DESKTOP_2X),
                  MOUSE_MOVING, 0.03)
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, mouse_moving_4x, std::string(DESKTOP_4X),
                  MOUSE_MOVING, 0.05)
    ->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
