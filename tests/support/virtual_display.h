// The real window's tests: a private X server (Xvfb) for each test, and xdotool to send it real
// X input events. Without Xvfb, or on a system where a test cannot start one, no such test can
// run and each is skipped; xdotool is installed with Xvfb by scripts/setup.sh, so its absence
// is a failure.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace test_support {

// Where the program `name` is found on PATH.
std::optional<std::filesystem::path> find_program(const std::string& name);

// An X server on a display number it chooses itself, so parallel tests never meet; stopped with
// the object. Only Linux can start one (system_ability::own_x_server); elsewhere it has no name.
class virtual_display {
 public:
  virtual_display(const std::filesystem::path& xvfb, const std::string& screen);
  ~virtual_display();
  virtual_display(const virtual_display&) = delete;
  virtual_display& operator=(const virtual_display&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;  // the server's process
  std::string name_;
};

// A test on its own X server of `screen` (WIDTHxHEIGHTxDEPTH), with xdotool at hand.
class real_window_test : public ::testing::Test {
 protected:
  explicit real_window_test(std::string screen = "1280x1024x24") : screen_(std::move(screen)) {}
  void SetUp() override;

  const std::string& display_name() const { return display_->name(); }
  // What a program shown on the test's display through SDL's X driver needs in its environment.
  std::vector<std::string> window_environment() const;
  // Runs xdotool on the test's display to its end.
  program_runner::finished xdotool(std::vector<std::string> arguments);
  // The id of the program's window (its title names the folder it works on) once it is mapped,
  // or 0 when none appears in time.
  unsigned long wait_for_window();

 private:
  std::string screen_;
  std::filesystem::path xdotool_;
  std::optional<virtual_display> display_;
  // The X helpers write their output files here, so that they never cut into a program's.
  scratch_folder helpers_folder_;
};

}  // namespace test_support
