// What the benchmarks need from the operating system, behind one header with a form for each
// system (bench_system_posix.cpp, bench_system_windows.cpp): the environment, durable writes,
// CPU time, and the editor started as a program of its own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace bench_system {

void set_environment(const char* name, const std::string& value);
void unset_environment(const char* name);

// The file's written bytes reach the disk before this returns.
void make_durable(std::FILE* file);
// The names made in the folder reach the disk before this returns, where the system keeps them
// apart from the files' data.
void make_folder_durable(const std::filesystem::path& folder);

// User and system time the calling thread has used so far, in seconds.
double this_thread_cpu_seconds();

// A program started in a folder of its own with standard output discarded, ended (and waited
// for) with the object.
class child_program {
 public:
  child_program(const std::filesystem::path& program, const std::filesystem::path& folder);
  ~child_program();
  child_program(const child_program&) = delete;
  child_program& operator=(const child_program&) = delete;

  // False when the program could not be started.
  bool started() const;
  // User and system time the program has used so far, in seconds (on Windows, that of the
  // threads still running: take it over a span in which the program's threads keep running).
  double cpu_seconds() const;
  bool still_running() const;

 private:
  struct process;
  std::unique_ptr<process> process_;
};

}  // namespace bench_system
