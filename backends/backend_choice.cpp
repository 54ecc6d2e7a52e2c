// The one place that knows every back end: the program asks for one by its settings.
#include "backends/backend_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "machine/backend.h"
#include "backends/headless/headless.h"
#include "machine/memory.h"
#include "backends/sdl/sdl_backend.h"

namespace {

// The back end's own settings are wrong, not the program: a distinct exit code, before anything
// of the program has run.
constexpr int BAD_SETTINGS_EXIT_CODE = 2;

[[noreturn]] void refuse(const std::string& message) {
  std::fprintf(stderr, "kolmi: %s\n", message.c_str());
  std::exit(BAD_SETTINGS_EXIT_CODE);
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

void load_script_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) refuse("cannot read the script " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  if (!headless::load_script(text.str(), &error)) refuse("script " + path + ": " + error);
}

// Memory requests after the first N fail, N given in decimal.
void fail_memory_after(std::string_view count) {
  int successes = 0;
  for (const char digit : count) {
    if (digit < '0' || digit > '9' || successes > 100000)
      refuse("KOLMI_HEADLESS_FAIL=memory_after= takes a count, not " + std::string(count));
    successes = successes * 10 + (digit - '0');
  }
  if (count.empty()) refuse("KOLMI_HEADLESS_FAIL=memory_after= takes a count");
  memory_fail_after(successes);
}

// KOLMI_HEADLESS_FAIL=font,display,memory_after=N: the failures of the start that tests reach.
void apply_failure_switches(std::string_view failures) {
  while (!failures.empty()) {
    const std::size_t comma = failures.find(',');
    const std::string_view failure = failures.substr(0, comma);
    if (failure == "font")
      headless::fail_font_registration(true);
    else if (failure == "display")
      headless::fail_display(true);
    else if (failure.substr(0, 13) == "memory_after=")
      fail_memory_after(failure.substr(13));
    else if (!failure.empty())
      refuse("KOLMI_HEADLESS_FAIL knows font, display and memory_after=N, not " +
             std::string(failure));
    failures = comma == std::string_view::npos ? std::string_view() : failures.substr(comma + 1);
  }
}

void use_headless() {
  headless::reset();
  const std::string_view script = environment("KOLMI_SCRIPT");
  if (!script.empty()) load_script_file(std::string(script));
  apply_failure_switches(environment("KOLMI_HEADLESS_FAIL"));
}

}  // namespace

void choose_backend(const window_settings& settings) {
  install_quit_signal_handlers();
  const std::string_view chosen = environment("KOLMI_BACKEND");
  if (chosen.empty() || chosen == "sdl") {
    sdl_use_window_settings(settings);
    use_backend(sdl_back_end());
  } else if (chosen == "headless") {
    use_headless();
  } else {
    refuse("KOLMI_BACKEND knows sdl and headless, not " + std::string(chosen));
  }
}
