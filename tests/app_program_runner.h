// Runs the built program as a person or a tool would: in a folder of its own, with the
// environment given, standard input closed, and its output and exit code collected.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace program_runner {

namespace fs = std::filesystem;

inline fs::path kolmi_binary() { return fs::path(KOLMI_BINARY_DIR) / "kolmi"; }

// A fresh working folder with the icon file the build made, as the run command prepares it;
// removed with the object.
// A test of the icon file's absence asks for a folder without it.
struct scratch_folder {
  fs::path path;
  explicit scratch_folder(bool with_icon_file = true) {
    std::string name = (fs::temp_directory_path() / "kolmi-test-XXXXXX").string();
    path = ::mkdtemp(name.data()) ? fs::path(name) : fs::path();
    std::error_code ignored;
    if (with_icon_file && !path.empty())
      fs::copy_file(fs::path(KOLMI_BINARY_DIR) / "Kolmi2.IMG", path / "Kolmi2.IMG", ignored);
  }
  ~scratch_folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
};

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct finished {
  int exit_code = -1;     // -1 when it did not exit by itself
  int signal_number = 0;  // the signal that ended it, if one did
  std::string standard_output;
  std::string standard_error;
};

// A started program; `environment` entries are "NAME=value" and replace inherited ones, a bare
// "NAME" removes an inherited variable.
class running_program {
 public:
  running_program(const fs::path& folder, std::vector<std::string> environment,
                  std::vector<std::string> arguments = {kolmi_binary().string()})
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
  ~running_program() {
    if (pid_ > 0 && !reaped_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  running_program(const running_program&) = delete;
  running_program& operator=(const running_program&) = delete;

  pid_t pid() const { return pid_; }
  bool still_running() {
    if (reaped_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      record(status);
      return false;
    }
    return true;
  }
  void send(int signal_number) { ::kill(pid_, signal_number); }

  // Waits up to `limit` for the program to end by itself; kills it after that.
  finished wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (still_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

 private:
  static std::vector<std::string> merged_environment(std::vector<std::string> changes) {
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
  void record(int status) {
    reaped_ = true;
    if (WIFEXITED(status)) result_.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal_number = WTERMSIG(status);
  }

  fs::path output_, errors_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  finished result_;
};

// The text of a failed graphics start on standard output: the library's message for its code on
// one line, then the prompt of the wait for a key, with no line end after it.
inline bool is_graphics_failure(const std::string& output, const std::string& prompt) {
  const std::string head = "Graphics error: ";
  const std::size_t line_end = output.find('\n');
  return output.rfind(head, 0) == 0 && line_end != std::string::npos && line_end > head.size() &&
         output.substr(line_end + 1) == prompt;
}

// Runs the program headless in `folder` with `script` as its user, to its end; `arguments`
// follow the program's name.
inline finished run_in(const fs::path& folder, const std::string& script,
                       std::vector<std::string> arguments = {},
                       std::vector<std::string> environment = {}) {
  const fs::path script_file = folder / "script.txt";
  std::ofstream(script_file) << script;
  environment.push_back("KOLMI_BACKEND=headless");
  environment.push_back("KOLMI_SCRIPT=" + script_file.string());
  arguments.insert(arguments.begin(), kolmi_binary().string());
  running_program program(folder, std::move(environment), std::move(arguments));
  return program.wait();
}

// Runs the program headless with `script` as its user, to its end.
inline finished run_headless(const std::string& script, std::vector<std::string> environment = {}) {
  scratch_folder folder;
  const fs::path script_file = folder.path / "script.txt";
  std::ofstream(script_file) << script;
  environment.push_back("KOLMI_BACKEND=headless");
  environment.push_back("KOLMI_SCRIPT=" + script_file.string());
  running_program program(folder.path, std::move(environment));
  return program.wait();
}

}  // namespace program_runner
