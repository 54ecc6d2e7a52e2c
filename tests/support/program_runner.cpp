// Starting the built program in a process of its own and collecting how it ended.
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "tests/support/condition_wait.h"
#include "tests/support/scratch_folder.h"

namespace program_runner {

namespace {

std::vector<std::string> merged_environment(std::vector<std::string> changes) {
  std::vector<std::string> merged;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable = *v;
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const auto& change : changes)
      if (change.substr(0, change.find('=')) == name) replaced = true;
    if (!replaced) merged.push_back(variable);
  }
  for (auto& change : changes)
    if (change.find('=') != std::string::npos) merged.push_back(std::move(change));
  return merged;
}

}  // namespace

fs::path kolmi_binary() {
  return fs::path(KOLMI_BINARY_DIR) / "kolmi";
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.insert(name);
  }
  return names;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

running_program::running_program(const fs::path& folder, std::vector<std::string> environment,
                                 std::vector<std::string> arguments)
    : output_(folder / "stdout.txt"), errors_(folder / "stderr.txt") {
  std::vector<std::string> variables = merged_environment(std::move(environment));
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);
    const int input = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(input, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

running_program::~running_program() {
  if (pid_ > 0 && !reaped_) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool running_program::still_running() {
  if (reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    record(status);
    return false;
  }
  return true;
}

void running_program::send(int signal_number) {
  ::kill(pid_, signal_number);
}

finished running_program::wait(std::chrono::milliseconds limit) {
  test_support::wait_until([this] { return !still_running(); }, limit);
  if (!reaped_) {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    result_.exit_code = -1;
    result_.signal_number = SIGKILL;
  }
  result_.standard_output = read_file(output_);
  result_.standard_error = read_file(errors_);
  return result_;
}

void running_program::record(int status) {
  reaped_ = true;
  if (WIFEXITED(status)) result_.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal_number = WTERMSIG(status);
}

bool is_graphics_failure(const std::string& output, const std::string& prompt) {
  const std::string head = "Graphics error: ";
  const std::size_t line_end = output.find('\n');
  return output.rfind(head, 0) == 0 && line_end != std::string::npos && line_end > head.size() &&
         output.substr(line_end + 1) == prompt;
}

finished run_in(const fs::path& folder, const std::string& script,
                std::vector<std::string> arguments, std::vector<std::string> environment) {
  const fs::path script_file = folder / "script.txt";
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
