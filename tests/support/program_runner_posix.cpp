// Starting a program with fork and exec, in a process group of its own so that what it starts
// ends with it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/program_runner.h"
#include "tests/support/program_runner_system.h"

namespace program_runner {

std::vector<std::string> inherited_environment() {
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) variables.emplace_back(*v);
  return variables;
}

// A bare "NAME" has no '=', so find gives npos and substr keeps it whole; it thus matches
// "NAME=value". Case counts.
bool same_variable(const std::string& a, const std::string& b) {
  return a.substr(0, a.find('=')) == b.substr(0, b.find('='));
}

struct running_program::process {
  pid_t pid = -1;
};

running_program::running_program(const fs::path& folder, std::vector<std::string> environment,
                                 std::vector<std::string> arguments)
    : output_(folder / "stdout.txt"),
      errors_(folder / "stderr.txt"),
      process_(std::make_unique<process>()) {
  std::vector<std::string> variables = merged_environment(std::move(environment));
  process_->pid = ::fork();
  // The child's side never returns into the test: it ends in execve or in _exit, which skips the
  // exit handlers and buffered output copied from the parent.
  if (process_->pid == 0) {
    ::setpgid(0, 0);
    const int input = ::open("/dev/null", O_RDONLY);
    // Opened before the chdir, so that a relative `folder` still means what it meant to the
    // parent.
    const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(input, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // These hold pointers into `arguments` and `variables`, which must stay unchanged until
    // execve; both lists end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // After a failed fork there is no child, and waitpid with -1 would wait for any other one. The
  // result keeps its exit code of -1.
  if (process_->pid < 0) reaped_ = true;
}

running_program::~running_program() {
  if (!reaped_) kill_now();
}

int running_program::pid() const {
  return process_->pid;
}

bool running_program::still_running() {
  if (reaped_) return false;
  int status = 0;
  // WNOHANG returns 0 while the child runs. A child can be collected only once, hence the check of
  // reaped_ before it.
  if (::waitpid(process_->pid, &status, WNOHANG) != process_->pid) return true;
  reaped_ = true;
  if (WIFEXITED(status)) result_.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal_number = WTERMSIG(status);
  return false;
}

void running_program::send(int signal_number) {
  ::kill(process_->pid, signal_number);
}

// The negative id addresses the whole process group, and the blocking waitpid then collects the
// child itself. The result is set by hand, as the status is not read.
void running_program::kill_now() {
  ::kill(-process_->pid, SIGKILL);
  ::waitpid(process_->pid, nullptr, 0);
  reaped_ = true;
  result_.exit_code = -1;
  result_.signal_number = SIGKILL;
}

}  // namespace program_runner
