// The CPU the program uses while it waits for input, as a share of one core, against the same
// share for a process that polls without blocking (about 1.0) measured in the same run; the goal
// is under 3 %. The program runs with its real window on the X display of the environment; it
// is measured idle, and with the left mouse button held over the record list (every wait then
// returns at once), pressed and let go through xdotool.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double IDLE_GOAL_SHARE = 0.03;
constexpr auto SETTLE_TIME = std::chrono::seconds(2);   // start-up and the fade-in are done
constexpr auto MEASURED_TIME = std::chrono::seconds(5);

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

// Runs an xdotool command line on the environment's display; false when it failed.
bool xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

double share_of_core_while_running(pid_t pid, bool button_held = false) {
  std::this_thread::sleep_for(SETTLE_TIME);
  // Over the list, where a press hits no button: the main loop asks again at once.
  if (button_held && !xdotool("search --onlyvisible --name '^kolmi$' mousemove --window %1 "
                              "200 300 mousedown 1"))
    return -1;
  const double before = cpu_seconds_of(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(MEASURED_TIME);
  const double used = cpu_seconds_of(pid) - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (button_held) xdotool("mouseup 1");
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
  const double share = share_of_core_while_running(pid);
  end(pid);
  return share;
}

void program_waiting_for_input(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: run under X (scripts/bench.sh starts Xvfb)");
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
  const bool button_held = state.range(0) != 0;
  double idle_share = 0;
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
    idle_share = share_of_core_while_running(pid, button_held);
    ran_to_the_end = ::waitpid(pid, nullptr, WNOHANG) == 0;
    end(pid);
  }
  fs::remove_all(folder, ignored);
  if (!ran_to_the_end) {
    state.SkipWithError("the program ended before the measurement did");
    return;
  }
  if (idle_share < 0) {
    state.SkipWithError("xdotool could not hold the button (scripts/setup.sh installs it)");
    return;
  }
  const double busy_share = busy_poll_share();
  state.counters["idle_share_of_core"] = idle_share;
  state.counters["busy_poll_share"] = busy_share;
  state.counters["ratio_to_busy_poll"] = idle_share / busy_share;
  state.counters["ratio_to_goal"] = idle_share / IDLE_GOAL_SHARE;
}

}  // namespace

BENCHMARK(program_waiting_for_input)
    ->ArgName("button_held")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
