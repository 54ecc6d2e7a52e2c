// The CPU the program uses while it waits for input, as a share of one core, against the same
// share for a thread that polls without blocking (about 1.0) measured in the same run. The
// program runs with its real window on a desktop without a GPU, of 1280 x 1024 (the window at
// scale 2) and of 3840 x 2160 (scale 4), and is measured idle (goal: 3 %), with the left mouse
// button held over the record list, where every wait returns at once (3 %), and while the mouse
// moves over the editor at 60 steps a second, each step moving and redrawing the animated pointer
// (3 % at scale 2, 5 % at scale 4). The button is pressed and the mouse moved through the
// desktop, as a user's hand would.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_system.h"
#include "bench/private_desktop.h"

namespace {

constexpr auto SETTLE_TIME = std::chrono::seconds(3);  // start-up and the fade-in are done
constexpr auto MEASURED_TIME = std::chrono::seconds(5);
constexpr int MOUSE_STEPS_PER_SECOND = 60;

enum activity { IDLE, BUTTON_HELD, MOUSE_MOVING };

// The mouse to and fro over the record list for the measured time, a step every 1/60 s; positions
// are screen pixels times the window's scale.
std::vector<window_point> mouse_path(int scale) {
  std::vector<window_point> path;
  const int steps = static_cast<int>(MEASURED_TIME.count()) * MOUSE_STEPS_PER_SECOND;
  for (int step = 0; step < steps; ++step) {
    const int along = step % 200 < 100 ? step % 100 : 100 - step % 100;
    path.push_back({(60 + 5 * along) * scale, (150 + 2 * along) * scale});
  }
  return path;
}

// The share of a core the editor uses over the measured time, with `what` going on; -1 when the
// pointer could not be used.
double share_of_core(const bench_system::child_program& editor, const private_desktop& desktop,
                     activity what, int scale) {
  std::this_thread::sleep_for(SETTLE_TIME);
  // Over the list, where a press hits no button: the main loop asks again at once.
  if (what == BUTTON_HELD && !desktop.press_left_at({200 * scale, 300 * scale})) return -1;
  const double before = editor.cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  if (what == MOUSE_MOVING) {
    constexpr auto step = std::chrono::microseconds(1'000'000 / MOUSE_STEPS_PER_SECOND);
    if (!desktop.move_along(mouse_path(scale), step)) return -1;
  } else {
    std::this_thread::sleep_for(MEASURED_TIME);
  }
  const double used = editor.cpu_seconds() - before;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (what == BUTTON_HELD) desktop.release_left();
  return used / wall;
}

// The limit: a loop that asks for input without ever blocking, on a thread of its own.
double busy_poll_share() {
  std::atomic<bool> stop{false};
  double share = 0;
  std::thread poller([&] {
    const double before = bench_system::this_thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    share = (bench_system::this_thread_cpu_seconds() - before) / wall;
  });
  std::this_thread::sleep_for(MEASURED_TIME);
  stop = true;
  poller.join();
  return share;
}

int window_scale_of(const std::string& desktop) {
  return desktop == DESKTOP_4X ? 4 : 2;
}

void program_waiting_for_input(benchmark::State& state, const std::string& desktop_size,
                               activity what, double goal_share) {
  private_desktop desktop(desktop_size);
  if (!desktop.ready()) {
    state.SkipWithError(desktop.not_ready_reason().c_str());
    return;
  }
  // The editor runs in a folder of its own, with the icon file, as the run command prepares it.
  const bench_folder folder("kolmi-idle");
  std::error_code ignored;
  std::filesystem::copy_file(BENCH_BUILD_FOLDER / "Kolmi2.IMG", folder.path() / "Kolmi2.IMG",
                             ignored);
  bench_system::unset_environment("KOLMI_BACKEND");
  const int scale = window_scale_of(desktop_size);
  double share = 0;
  bool started = true, ran_to_the_end = false;
  for (auto _ : state) {
    const bench_system::child_program editor(BENCH_BUILD_FOLDER / ("kolmi" + EXECUTABLE_SUFFIX),
                                             folder.path());
    started = editor.started();
    if (!started) break;
    share = share_of_core(editor, desktop, what, scale);
    ran_to_the_end = editor.still_running();
  }
  if (!started) {
    state.SkipWithError("the program could not be started");
    return;
  }
  if (!ran_to_the_end) {
    state.SkipWithError("the program ended before the measurement did");
    return;
  }
  if (share < 0) {
    state.SkipWithError("the pointer could not be used (scripts/setup.sh installs xdotool)");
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
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, button_held_2x, std::string(DESKTOP_2X), BUTTON_HELD,
                  0.03)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, mouse_moving_2x, std::string(DESKTOP_2X), MOUSE_MOVING,
                  0.03)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(program_waiting_for_input, mouse_moving_4x, std::string(DESKTOP_4X), MOUSE_MOVING,
                  0.05)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
