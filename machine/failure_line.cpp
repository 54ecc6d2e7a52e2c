// The one line on standard error that names what failed when a failure ends the program.
#include "machine/failure_line.h"

#include <cstdio>
#include <optional>

namespace {

struct noted_failure {
  std::string subject;
  std::string reason;
};
std::optional<noted_failure> noted;

}  // namespace

void write_failure_line(std::string_view subject, std::string_view reason) {
  std::string line = "kolmi: ";
  line.append(subject).append(": ").append(reason).append("\n");
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void note_failure(std::string_view subject, std::string_view reason) {
  noted = noted_failure{std::string(subject), std::string(reason)};
}

void write_noted_failure_line(std::string_view subject, std::string_view reason) {
  if (noted)
    write_failure_line(noted->subject, noted->reason);
  else
    write_failure_line(subject, reason);
  noted.reset();
}
