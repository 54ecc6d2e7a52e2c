// Starting a program with CreateProcess, in a job object of its own so that what it starts ends
// with it. The environment, the command line and the file names are passed as UTF-16, which is
// what Windows keeps; the tests' strings are UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/utf16_windows.h"
#include "tests/support/program_runner.h"
#include "tests/support/program_runner_system.h"

namespace program_runner {

namespace {

// The name of a "NAME=value" entry; Windows' own entries for the drives' folders start with
// '=' ("=C:=C:\\...").
std::string name_of(const std::string& entry) {
  return entry.substr(0, entry.find('=', 1));
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// One argument as the C run-time's parser of command lines reads it back: in quotes when it has
// a space, a tab or a quote (or is empty), with the backslashes before a quote doubled.
void append_argument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The block CreateProcess takes: the entries sorted by name without regard to case, each ended
// by a NUL, and one more NUL at the end.
std::wstring environment_block(std::vector<std::string> variables) {
  std::sort(variables.begin(), variables.end(), [](const std::string& a, const std::string& b) {
    return upper(name_of(a)) < upper(name_of(b));
  });
  std::wstring block;
  for (const auto& variable : variables) {
    block += utf16_of(variable);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

HANDLE inheritable_file(const std::wstring& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::vector<std::string> inherited_environment() {
  std::vector<std::string> variables;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* v = strings; *v != L'\0'; v += wcslen(v) + 1) variables.push_back(utf8_of_utf16(v));
  FreeEnvironmentStringsW(strings);
  return variables;
}

bool same_variable(const std::string& a, const std::string& b) {
  return upper(name_of(a)) == upper(name_of(b));
}

struct running_program::process {
  PROCESS_INFORMATION info{};
  HANDLE job = nullptr;
  ~process() {
    if (info.hThread != nullptr) CloseHandle(info.hThread);
    if (info.hProcess != nullptr) CloseHandle(info.hProcess);
    if (job != nullptr) CloseHandle(job);
  }
};

running_program::running_program(const fs::path& folder, std::vector<std::string> environment,
                                 std::vector<std::string> arguments)
    : output_(folder / "stdout.txt"),
      errors_(folder / "stderr.txt"),
      process_(std::make_unique<process>()) {
  std::wstring block = environment_block(merged_environment(std::move(environment)));
  std::wstring command_line;
  for (const auto& argument : arguments) append_argument(command_line, utf16_of(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = inheritable_file(output_.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = inheritable_file(errors_.wstring(), GENERIC_WRITE, CREATE_ALWAYS);

  // The job ends everything in it when its last handle closes, so nothing outlives the test.
  process_->job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(process_->job, JobObjectExtendedLimitInformation, &limits,
                          sizeof limits);

  const BOOL started = CreateProcessW(
      nullptr, command_line.data(), nullptr, nullptr, TRUE,
      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
      folder.wstring().c_str(), &startup, &process_->info);
  const DWORD why = GetLastError();
  if (!started && startup.hStdError != INVALID_HANDLE_VALUE) {
    // Said where the program's own errors would be, so that the test shows it.
    const std::string said = "cannot start " + arguments.front() + ": system error " +
                             std::to_string(why) + "\n";
    DWORD written = 0;
    WriteFile(startup.hStdError, said.data(), static_cast<DWORD>(said.size()), &written, nullptr);
  }
  for (HANDLE file : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!started) {
    process_->info = {};
    reaped_ = true;
    result_.exit_code = 127;  // as a shell reports a program it cannot start
    return;
  }
  AssignProcessToJobObject(process_->job, process_->info.hProcess);
  ResumeThread(process_->info.hThread);
}

running_program::~running_program() {
  if (!reaped_) kill_now();
}

int running_program::pid() const {
  return static_cast<int>(process_->info.dwProcessId);
}

bool running_program::still_running() {
  if (reaped_) return false;
  if (WaitForSingleObject(process_->info.hProcess, 0) != WAIT_OBJECT_0) return true;
  DWORD code = 0;
  GetExitCodeProcess(process_->info.hProcess, &code);
  reaped_ = true;
  result_.exit_code = static_cast<int>(code);
  return false;
}

void running_program::send(int) {
  ADD_FAILURE() << "Windows has no signals to send";
}

void running_program::kill_now() {
  TerminateJobObject(process_->job, 1);
  WaitForSingleObject(process_->info.hProcess, INFINITE);
  reaped_ = true;
  result_.exit_code = -1;
}

}  // namespace program_runner
