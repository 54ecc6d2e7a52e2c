// The editor through the real SDL window on an X server, driven by real X key and mouse events:
// what is typed and clicked there reaches the catalog, and the program says goodbye.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/condition_wait.h"
#include "tests/support/editor_session.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/virtual_display.h"

using namespace std::chrono_literals;
using program_runner::running_program;

namespace {

constexpr std::size_t HEADER_BYTES = 147;
constexpr std::size_t RECORD_BYTES = 1259;

// A display where the window opens at scale 1, so that window pixels are screen pixels.
class EditorWindow : public test_support::real_window_test {
 protected:
  EditorWindow() : real_window_test("1024x768x24") {}

  // Starts the editor and waits until its window is mapped.
  void open_window() {
    editor_.emplace(folder_.root(), window_environment());
    const unsigned long id = wait_for_window();
    ASSERT_NE(id, 0u) << "no window named kolmi appeared";
    window_ = std::to_string(id);
  }
  // Starts the editor and waits until it has opened its catalog, which it does once the fade-in
  // is over and it waits for input.
  void start_editor() {
    ASSERT_NO_FATAL_FAILURE(open_window());
    ASSERT_TRUE(test_support::wait_until([&] { return records_on_disk() >= 1; }, 20s))
        << "the editor never opened its catalog";
  }

  editor_test::catalog catalog() const {
    return editor_test::read_catalog(folder_.path("CD_D01.dat"));
  }
  // How many whole records the catalog file holds now.
  std::size_t records_on_disk() const {
    const std::size_t size = catalog().bytes.size();
    return size < HEADER_BYTES ? 0 : (size - HEADER_BYTES) / RECORD_BYTES;
  }
  bool first_name_is(const std::string& name) const {
    return records_on_disk() >= 1 && catalog().Nombre(1) == name;
  }

  // Gives the window the keyboard.
  void focus() { ASSERT_EQ(xdotool({"windowfocus", "--sync", window_}).exit_code, 0); }
  // A left click at (x, y) of the screen, which is the window's at scale 1.
  void click(int x, int y) {
    EXPECT_EQ(xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y),
                       "click", "1"})
                  .exit_code,
              0);
  }

  // The program must have ended in order, with its farewell.
  void expect_farewell() {
    const program_runner::finished result = editor_->wait(20s);
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(result.standard_output.find("Gracias por utilizar mi Software"), std::string::npos)
        << result.standard_output;
  }

  test_support::scratch_folder folder_{{.with_icon_file = true}};
  std::optional<running_program> editor_;
  std::string window_;
};

TEST_F(EditorWindow, TypesANameAddsARecordAndLeavesThroughRealKeyEvents) {
  ASSERT_NO_FATAL_FAILURE(start_editor());
  ASSERT_NO_FATAL_FAILURE(focus());

  // An edit that ends drops the keys already waiting, so each step waits until its change is on
  // the disk before the next key is sent.
  EXPECT_EQ(xdotool({"type", "--delay", "60", "Bloques"}).exit_code, 0);
  EXPECT_EQ(xdotool({"key", "Return"}).exit_code, 0);
  EXPECT_TRUE(test_support::wait_until([&] { return first_name_is("Bloques"); }, 20s));
  EXPECT_EQ(xdotool({"key", "alt+a"}).exit_code, 0);
  EXPECT_TRUE(test_support::wait_until([&] { return records_on_disk() == 2; }, 20s));
  EXPECT_EQ(xdotool({"key", "alt+s"}).exit_code, 0);
  expect_farewell();

  const editor_test::catalog cat = catalog();
  ASSERT_EQ(cat.bytes.size(), HEADER_BYTES + 2 * RECORD_BYTES);
  EXPECT_EQ(cat.records_field(), 1);
  EXPECT_EQ(cat.Nombre(1), "Bloques");
  EXPECT_EQ(cat.Nombre(2), "");
  EXPECT_EQ(cat.Typo(2), 0x10);
}

TEST_F(EditorWindow, ClicksOnTheAddAndExitButtonsThroughXAddARecordAndLeave) {
  ASSERT_NO_FATAL_FAILURE(start_editor());

  click(60, 44);  // A Ñ A D I R
  EXPECT_TRUE(test_support::wait_until([&] { return records_on_disk() == 2; }, 20s))
      << "the click added no record";
  click(100, 460);  // S A L I R
  expect_farewell();

  const editor_test::catalog cat = catalog();
  ASSERT_EQ(cat.bytes.size(), HEADER_BYTES + 2 * RECORD_BYTES);
  EXPECT_EQ(cat.records_field(), 1);
  EXPECT_EQ(cat.Typo(2), 0x10);
}

TEST_F(EditorWindow, AClickWhileTheScreenFadesInIsNotLost) {
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(focus());
  // The user's hand is a moment behind the window's focus, as it always is; the fade-in, a
  // second long, is still running.
  std::this_thread::sleep_for(100ms);
  click(60, 44);  // A Ñ A D I R
  EXPECT_TRUE(test_support::wait_until([&] { return records_on_disk() == 2; }, 20s))
      << "the click during the fade-in was lost";
  click(100, 460);  // S A L I R
  expect_farewell();
}

}  // namespace
