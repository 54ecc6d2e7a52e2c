// Runs the built program as a person or a tool would: in a folder of its own, with the
// environment given, standard input closed, and its output and exit code collected.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace program_runner {

namespace fs = std::filesystem;

// The built program (kolmi, kolmi.exe on Windows).
fs::path kolmi_binary();

std::string read_file(const fs::path& file);

// The names of the files in `folder`, apart from the output files of a running_program there:
// what a run created or removed shows as a difference.
std::set<std::string> names_in(const fs::path& folder);

struct finished {
  int exit_code = -1;     // -1 when it did not exit by itself
  int signal_number = 0;  // the signal that ended it, if one did
  std::string standard_output;
  std::string standard_error;
};

// A started program, killed with the processes it started if it outlives the object. `environment`
// entries are "NAME=value" and replace inherited ones, a bare "NAME" removes an inherited
// variable. The user's data folder (XDG_DATA_HOME, APPDATA), where the programs keep what they
// delete, is test-user-data of the build unless `environment` names it. Its standard output and
// error go to stdout.txt and stderr.txt in `folder`.
class running_program {
 public:
  running_program(const fs::path& folder, std::vector<std::string> environment,
                  std::vector<std::string> arguments = {kolmi_binary().string()});
  ~running_program();
  running_program(const running_program&) = delete;
  running_program& operator=(const running_program&) = delete;

  // The process's id, as the system and the program's own messages name it.
  int pid() const;
  bool still_running();
  // Sends a POSIX signal; Windows has none to send.
  void send(int signal_number);

  // Waits up to `limit` for the program to end by itself; kills it after that.
  finished wait(std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  // The process as its system knows it, with the system's ways of waiting for and ending it.
  struct process;
  // Ends the process and what it started, and waits for that.
  void kill_now();

  fs::path output_, errors_;
  std::unique_ptr<process> process_;
  bool reaped_ = false;
  finished result_;
};

// The text of a failed graphics start on standard output: the library's message for its code on
// one line, then the prompt of the wait for a key, with no line end after it.
bool is_graphics_failure(const std::string& output, const std::string& prompt);

// Runs the program headless in `folder` with `script` as its user, to its end; `arguments`
// follow the program's name.
finished run_in(const fs::path& folder, const std::string& script,
                std::vector<std::string> arguments = {}, std::vector<std::string> environment = {});

// Runs the program headless with `script` as its user, to its end, in a fresh folder holding the
// icon file.
finished run_headless(const std::string& script, std::vector<std::string> environment = {});

}  // namespace program_runner
