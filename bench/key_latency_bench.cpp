// The time from a key event to the frame that shows its answer, in the SDL back end on an X
// server: the editor runs its main loop on a 30-record catalog while keys arrive the way the
// back end delivers them, and every present is timed. The limit is one display refresh, measured
// in the same run from the back end's own refresh wait.
//
// Without a DISPLAY the benchmark starts itself again under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/CD_EDIT.h"
#include "gfx/backend_choice.h"
#include "gfx/backend.h"
#include "gfx/backend_choice.h"
#include "gfx/graphics.h"
#include "gfx/keyboard.h"
#include "gfx/keys.h"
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
  sdl.pump_events(static_cast<int>(std::clamp<long>(until_key, 0, timeout_ms)));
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

double refresh_ms() {
  constexpr int refreshes = 60;
  sdl.wait_refresh();
  const auto start = clock_type::now();
  for (int i = 0; i < refreshes; ++i) sdl.wait_refresh();
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count() / refreshes;
}

void BM_KeyToPresentedFrame(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("kolmi_key_latency_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG",
                             folder / "Kolmi2.IMG",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(folder);
  write_catalog();

  choose_backend(window_settings{});
  sdl = current_backend();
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
  closegraph();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);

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
BENCHMARK(BM_KeyToPresentedFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("KOLMI_UNDER_XVFB") == nullptr) {
    setenv("KOLMI_UNDER_XVFB", "1", 1);
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                            const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
