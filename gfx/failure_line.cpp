// The one line on standard error that names what failed when a failure ends the program.
#include "gfx/failure_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

struct noted_failure {
  std::string subject;
  std::string reason;
};
// Holds one failure at a time: a later note replaces an earlier one.
std::optional<noted_failure> noted;

}  // namespace

void write_failure_line(std::string_view subject, std::string_view reason) {
  std::string line = "kolmi: ";
  line.append(subject).append(": ").append(reason).append("\n");
  // Output still buffered for stdout goes out first, so it precedes this line where both share a
  // terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string last_call_failure_reason() {
  // Later library calls may change errno, so this has to run straight after the failed call.
  const int number = errno;
  return number == 0 ? std::string("unknown failure") : std::string(std::strerror(number));
}

void note_failure(std::string_view subject, std::string_view reason) {
  noted = noted_failure{std::string(subject), std::string(reason)};
}

void note_failed_call(std::string_view subject) { note_failure(subject, last_call_failure_reason()); }

void write_noted_failure_line(std::string_view subject, std::string_view reason) {
  // A noted failure wins over the arguments, which serve only when nothing was noted.
  if (noted)
    write_failure_line(noted->subject, noted->reason);
  else
    write_failure_line(subject, reason);
  // Cleared so that a later call cannot report the same failure again.
  noted.reset();
}
