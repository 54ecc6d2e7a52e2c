// Starting the built program in a process of its own and collecting how it ended.
#include "tests/support/program_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/support/condition_wait.h"
#include "tests/support/program_runner_system.h"
#include "tests/support/scratch_folder.h"

namespace program_runner {

// The programs a test starts keep what they delete in a user data folder of the build's, never in
// the home folder of whoever runs the tests, unless the test names a folder of its own.
std::vector<std::string> with_test_user_data(std::vector<std::string> changes) {
  const std::string folder = (fs::path(KOLMI_BINARY_DIR) / "test-user-data").string();
  for (const char* variable : {"XDG_DATA_HOME", "APPDATA"}) {
    // A bare "APPDATA" counts as named too, so a test that removes the variable does not get it
    // back here.
    const bool named = std::any_of(changes.begin(), changes.end(), [&](const std::string& change) {
      return same_variable(change, variable);
    });
    if (!named) changes.push_back(std::string(variable) + "=" + folder);
  }
  return changes;
}

// An inherited entry is dropped when a change names the same variable, then the changes that carry
// a value are appended. Inherited A=1 and B=2 with changes "A=3" and "B" leave A=3 and no B,
// besides the user data entries.
std::vector<std::string> merged_environment(std::vector<std::string> changes) {
  changes = with_test_user_data(std::move(changes));
  std::vector<std::string> merged;
  for (std::string& variable : inherited_environment()) {
    bool replaced = false;
    for (const auto& change : changes)
      if (same_variable(change, variable)) replaced = true;
    if (!replaced) merged.push_back(std::move(variable));
  }
  // A bare name has done its work by keeping the inherited entry out, so it is not passed on.
  for (auto& change : changes)
    if (change.find('=') != std::string::npos) merged.push_back(std::move(change));
  return merged;
}

fs::path kolmi_binary() {
  return fs::path(KOLMI_BINARY_DIR) / ("kolmi" + std::string(KOLMI_EXECUTABLE_SUFFIX));
}

// Looks at one level only: a subfolder counts by its name, and changes inside it do not show.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.insert(name);
  }
  return names;
}

std::string read_file(const fs::path& file) {
  // Binary mode keeps line ends as the program wrote them. A file that cannot be opened reads as
  // an empty string.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

finished running_program::wait(std::chrono::milliseconds limit) {
  test_support::wait_until([this] { return !still_running(); }, limit);
  // The poll above sets reaped_ once it sees the end, so an unset flag means the limit passed. The
  // kill comes before the output files are read, so that nothing is still being written to them.
  if (!reaped_) kill_now();
  result_.standard_output = read_file(output_);
  result_.standard_error = read_file(errors_);
  return result_;
}

bool is_graphics_failure(const std::string& output, const std::string& prompt) {
  const std::string head = "Graphics error: ";
  const std::size_t line_end = output.find('\n');
  // The head is 16 characters, so the first line end must lie beyond position 16: a head with no
  // message after it does not count. The rest must equal the prompt exactly.
  return output.rfind(head, 0) == 0 && line_end != std::string::npos && line_end > head.size() &&
         output.substr(line_end + 1) == prompt;
}

finished run_in(const fs::path& folder, const std::string& script,
                std::vector<std::string> arguments, std::vector<std::string> environment) {
  const fs::path script_file = folder / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(script_file) << script;
  environment.push_back("KOLMI_BACKEND=headless");
  environment.push_back("KOLMI_SCRIPT=" + script_file.string());
  arguments.insert(arguments.begin(), kolmi_binary().string());
  running_program program(folder, std::move(environment), std::move(arguments));
  return program.wait();
}

finished run_headless(const std::string& script, std::vector<std::string> environment) {
  const test_support::scratch_folder folder({.with_icon_file = true});
  return run_in(folder.root(), script, {}, std::move(environment));
}

}  // namespace program_runner
