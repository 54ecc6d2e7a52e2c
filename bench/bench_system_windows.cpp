// The benchmarks' system calls on Windows: the child's CPU from its threads' times.
#include <windows.h>
// After windows.h, whose types they use.
#include <io.h>
#include <tlhelp32.h>

#include <cstdlib>

#include "bench/bench_system.h"

namespace bench_system {

// _putenv_s changes the C library's copy, which the program's getenv reads, and the process's
// own, which the libraries that ask the system read.
void set_environment(const char* name, const std::string& value) {
  _putenv_s(name, value.c_str());
}
void unset_environment(const char* name) {
  _putenv_s(name, "");
}

void make_durable(std::FILE* file) {
  std::fflush(file);
  _commit(_fileno(file));
}

// NTFS keeps a folder's names in its journal, with nothing to flush.
void make_folder_durable(const std::filesystem::path&) {}

namespace {

// Kernel and user time, in units of 100 ns, as seconds.
double seconds_of(const FILETIME& kernel, const FILETIME& user) {
  const auto ticks = [](const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;
}

}  // namespace

double this_thread_cpu_seconds() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  return seconds_of(kernel, user);
}

struct child_program::process {
  PROCESS_INFORMATION info{};
};

child_program::child_program(const std::filesystem::path& program,
                             const std::filesystem::path& folder)
    : process_(std::make_unique<process>()) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE discarded = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = discarded;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring command_line = L"\"" + program.wstring() + L"\"";
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.c_str(), &startup, &process_->info))
    process_->info = PROCESS_INFORMATION{};
  if (discarded != INVALID_HANDLE_VALUE) CloseHandle(discarded);
}

child_program::~child_program() {
  if (!started()) return;
  TerminateProcess(process_->info.hProcess, 1);
  WaitForSingleObject(process_->info.hProcess, INFINITE);
  CloseHandle(process_->info.hThread);
  CloseHandle(process_->info.hProcess);
}

bool child_program::started() const {
  return process_->info.hProcess != nullptr;
}

// The times of the program's running threads, each asked of the thread itself. The process's
// own total would also hold its ended threads, but Wine keeps another process's total near its
// start-up figure (it grew by 0.02 s while the editor used more than a second) and moves it only
// now and then; a thread's own times are current on either system. A thread that ends within
// the measured span takes its share along.
double child_program::cpu_seconds() const {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  double seconds = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process_->info.dwProcessId) continue;
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    FILETIME created, ended, kernel, user;
    if (GetThreadTimes(thread, &created, &ended, &kernel, &user))
      seconds += seconds_of(kernel, user);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return seconds;
}

bool child_program::still_running() const {
  return started() && WaitForSingleObject(process_->info.hProcess, 0) == WAIT_TIMEOUT;
}

}  // namespace bench_system
