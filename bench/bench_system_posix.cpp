// The benchmarks' system calls on POSIX systems: the child's CPU read from /proc.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/bench_system.h"

namespace bench_system {

void set_environment(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}
void unset_environment(const char* name) {
  ::unsetenv(name);
}

void make_durable(std::FILE* file) {
  // fsync only covers what the kernel already holds, so stdio's own buffer has to be handed over
  // first.
  std::fflush(file);
  ::fsync(::fileno(file));
}

void make_folder_durable(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

double this_thread_cpu_seconds() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

struct child_program::process {
  pid_t pid = -1;
};

child_program::child_program(const std::filesystem::path& program,
                             const std::filesystem::path& folder)
    : process_(std::make_unique<process>()) {
  process_->pid = ::fork();
  // The parent leaves here with the child's pid, or with -1 when fork failed. Everything below
  // runs in the child and ends in execl or _exit, so the child never returns into the benchmark.
  if (process_->pid != 0) return;
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  std::freopen("/dev/null", "w", stdout);
  ::execl(program.c_str(), program.filename().c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

child_program::~child_program() {
  // Needed before kill: a pid of -1 would signal every process the user may signal.
  if (!started()) return;
  ::kill(process_->pid, SIGTERM);
  ::waitpid(process_->pid, nullptr, 0);
}

bool child_program::started() const {
  return process_->pid > 0;
}

// Fields 14 and 15 of /proc/PID/stat, after the parenthesised name, which may hold spaces.
double child_program::cpu_seconds() const {
  std::ifstream stat("/proc/" + std::to_string(process_->pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto after_name = line.rfind(')');
  if (after_name == std::string::npos) return 0;
  // Skips the parenthesis and the space after it, so the first word read is field 3: "42 (a b) S
  // 1" leaves "S 1".
  std::istringstream fields(line.substr(after_name + 2));
  std::string field;
  unsigned long long user_ticks = 0, system_ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user_ticks = std::stoull(field);
    if (index == 15) {
      system_ticks = std::stoull(field);
      break;
    }
  }
  // Clock ticks to seconds: at 100 ticks a second, 250 user and 50 system ticks give 3.0.
  return static_cast<double>(user_ticks + system_ticks) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool child_program::still_running() const {
  // With WNOHANG, waitpid returns 0 while the child has not ended; its pid or -1 counts as not
  // running.
  return started() && ::waitpid(process_->pid, nullptr, WNOHANG) == 0;
}

}  // namespace bench_system
