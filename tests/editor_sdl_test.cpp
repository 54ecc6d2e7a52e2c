// The editor through the real SDL window on an X server, driven by real X key events: type a
// name, add a record, leave; then the catalog holds both records and the program says goodbye.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app_program_runner.h"
#include "tests/support/editor_session.h"

using namespace editor_test;
using namespace std::chrono_literals;
using program_runner::running_program;

namespace {

namespace fs = std::filesystem;

bool on_path(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server on the display number it picks itself and writes on its standard output,
// so that tests running side by side never meet. The tools of the test run in `folder`, apart
// from the editor, whose output is its own.
class x_server {
 public:
  explicit x_server(const fs::path& folder)
      : folder_(folder),
        server_(folder, {},
                {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                 "tcp"}) {
    for (int tries = 0; tries < 200 && display_.empty(); ++tries) {
      const std::string written = program_runner::read_file(folder / "stdout.txt");
      if (written.find('\n') != std::string::npos)
        display_ = ":" + written.substr(0, written.find('\n'));
      else
        std::this_thread::sleep_for(25ms);
    }
  }
  ~x_server() {
    server_.send(SIGTERM);
    server_.wait(5s);
  }
  x_server(const x_server&) = delete;
  x_server& operator=(const x_server&) = delete;

  const std::string& display() const { return display_; }

  // Runs xdotool on this display; its exit code.
  int xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    running_program tool(folder_ / "tool", {"DISPLAY=" + display_}, std::move(arguments));
    return tool.wait(30s).exit_code;
  }

 private:
  fs::path folder_;
  running_program server_;
  std::string display_;
};

TEST(EditorWindow, TypesANameAddsARecordAndLeavesThroughRealKeyEvents) {
  if (!on_path("Xvfb") || !on_path("xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup.sh)";
  working_folder folder;
  const fs::path tools = folder.path() / "x";
  fs::create_directories(tools / "tool");
  x_server x(tools);
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

  // The X libraries keep caches to the end that the leak checker would count as ours.
  running_program editor(folder.path(),
                         {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                          "KOLMI_BACKEND", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(x.xdotool({"search", "--sync", "--name", "^kolmi - ", "windowfocus", "--sync", "%1"}), 0);
  std::this_thread::sleep_for(2000ms);  // the fade-in, then the editor waits for keys

  // Each pause lets the editor finish the step before the next key arrives: an edit that ends
  // drops the keys that are already waiting.
  EXPECT_EQ(x.xdotool({"type", "--delay", "60", "Bloques"}), 0);
  EXPECT_EQ(x.xdotool({"key", "Return"}), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(x.xdotool({"key", "alt+a"}), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(x.xdotool({"key", "alt+s"}), 0);

  const program_runner::finished result = editor.wait(20s);
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_NE(result.standard_output.find("Gracias por utilizar mi Software"), std::string::npos)
      << result.standard_output;

  const catalog cat = read_catalog("CD_D01.dat");
  ASSERT_EQ(cat.bytes.size(), 147u + 2 * 1259);
  EXPECT_EQ(cat.records_field(), 1);
  EXPECT_EQ(cat.Nombre(1), "Bloques");
  EXPECT_EQ(cat.Nombre(2), "");
  EXPECT_EQ(cat.Typo(2), 0x10);
}

}  // namespace
