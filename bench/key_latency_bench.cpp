// The time from a key event to the frame that shows its answer, in the SDL back end on a
// desktop without a GPU of 1280 x 1024 (the window at scale 2) and of 3840 x 2160 (scale 4): the
// editor runs its main loop on a 30-record catalog while keys arrive the way the back end
// delivers them, and every present is timed. The limit is one display refresh, measured in the
// same run from the back end's own refresh wait; the goal is a median of at most a quarter of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/private_desktop.h"
#include "editor/CD_EDIT.h"
#include "machine/backend.h"
#include "backends/backend_choice.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keys.h"
#include "backends/sdl/sdl_backend.h"
#include "tests/support/editor_screen.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int RECORDS = 30;
constexpr int KEYS = 300;
constexpr auto KEY_INTERVAL = std::chrono::milliseconds(40);

// Down to the last record (scrolling the list), back up to the first, then across the columns:
// every key changes the screen and none beeps.
std::vector<desktop_key> key_sequence() {
  std::vector<desktop_key> keys;
  while (keys.size() < KEYS) {
    keys.insert(keys.end(), RECORDS - 1, desktop_key::down);
    keys.insert(keys.end(), RECORDS - 1, desktop_key::up);
    keys.insert(keys.end(), 8, desktop_key::right);
  }
  keys.resize(KEYS);
  return keys;
}

struct measurement {
  std::vector<desktop_key> keys = key_sequence();
  std::size_t sent = 0;
  clock_type::time_point next_key_at, key_sent_at;
  bool waiting_for_frame = false;
  std::vector<double> latencies_ms;
};
measurement run;

backend sdl;    // the back end as chosen, whose calls the timed one passes on
backend timed;  // the same table with the present timed and the keys injected

void timed_present(const uint8_t* pixels, const uint8_t* dac_now, const changed_area& changed) {
  sdl.present(pixels, dac_now, changed);
  if (!run.waiting_for_frame) return;
  run.latencies_ms.push_back(
      std::chrono::duration<double, std::milli>(clock_type::now() - run.key_sent_at).count());
  run.waiting_for_frame = false;
}

// A key goes down exactly as the back end reports one from the desktop, once the previous key's
// frame is out and its interval is over.
void pump_with_keys(int timeout_ms) {
  const auto now = clock_type::now();
  if (!run.waiting_for_frame && now >= run.next_key_at) {
    if (run.sent == run.keys.size()) {
      request_quit();
    } else {
      run.key_sent_at = now;
      run.next_key_at = now + KEY_INTERVAL;
      run.waiting_for_frame = true;
      keyboard_key_down(run.keys[run.sent++], 0);
      return;
    }
  }
  const auto until_key =
      std::chrono::duration_cast<std::chrono::milliseconds>(run.next_key_at - now).count();
  sdl.pump_events(static_cast<int>(std::clamp<decltype(until_key)>(until_key, 0, timeout_ms)));
}

void write_catalog() {
  std::string bytes(LSC, '\0');
  const char signature[] = "\r \n \a - ZEFRAL - \r \n";
  std::memcpy(bytes.data(), signature, sizeof signature);
  bytes[140] = 1;
  bytes[142] = 1;
  bytes[143] = RECORDS - 1;
  for (int i = 1; i <= RECORDS; ++i) {
    std::string record(LSJ, '\0');
    record[0] = 0x10;
    const std::string name = "Programa de prueba " + std::to_string(i);
    std::memcpy(record.data() + 1, name.c_str(), name.size() + 1);
    for (int line = 0; line < COMMENT_LINES; ++line)
      std::memcpy(record.data() + 28 + COMMENT_LINE_BYTES * line,
                  "Una linea de comentario del programa", 35);
    bytes += record;
  }
  std::ofstream("CD_D01.dat", std::ios::binary) << bytes;
}

int window_scale() {
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl_window_handle(), &width, &height);
  return width / SCREEN_WIDTH;
}

double refresh_ms() {
  constexpr int refreshes = 60;
  sdl.wait_refresh();
  const auto start = clock_type::now();
  for (int i = 0; i < refreshes; ++i) sdl.wait_refresh();
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count() / refreshes;
}

void key_to_presented_frame(benchmark::State& state, const std::string& desktop_size) {
  private_desktop desktop(desktop_size);
  if (!desktop.ready()) {
    state.SkipWithError(desktop.not_ready_reason().c_str());
    return;
  }
  const bench_folder folder("kolmi-key-latency");
  std::filesystem::copy_file(BENCH_BUILD_FOLDER / "Kolmi2.IMG", folder.path() / "Kolmi2.IMG");
  std::filesystem::current_path(folder.path());
  write_catalog();

  // Every device as at a start: the quit request of an earlier run ended its editor.
  headless::reset();
  choose_backend(window_settings{});
  sdl = current_backend();
  const backend& chosen = current_backend();
  timed = sdl;
  timed.present = timed_present;
  timed.pump_events = pump_with_keys;
  use_backend(timed);
  if (!editor_test::build_editor_screen()) {
    state.SkipWithError("the editor screen cannot be built");
    return;
  }
  const double refresh = refresh_ms();

  for (auto _ : state) {
    run = measurement{};
    run.next_key_at = clock_type::now() + std::chrono::milliseconds(500);
    Menu_de_Edicion();
  }
  state.SetLabel(sdl_renderer_name() + std::string(" at ") + std::to_string(window_scale()) + "x");
  closegraph();
  use_backend(chosen);

  std::vector<double> sorted = run.latencies_ms;
  std::sort(sorted.begin(), sorted.end());
  if (sorted.size() != KEYS) {
    state.SkipWithError("not every key led to a presented frame");
    return;
  }
  const double median = sorted[sorted.size() / 2];
  const double worst = sorted.back();
  state.counters["keys"] = double(sorted.size());
  state.counters["refresh_ms"] = refresh;
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["median_to_refresh"] = median / refresh;
  state.counters["worst_to_refresh"] = worst / refresh;
}
BENCHMARK_CAPTURE(key_to_presented_frame, desktop_1280x1024, std::string(DESKTOP_2X))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(key_to_presented_frame, desktop_3840x2160, std::string(DESKTOP_4X))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
