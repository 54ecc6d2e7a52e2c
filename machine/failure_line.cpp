// The one line on standard error that names what failed when a failure ends the program.
#include "machine/failure_line.h"

#include <cstdio>
#include <optional>

#include "machine/backend.h"
#include "machine/cp437.h"

namespace {

struct noted_failure {
  std::string subject;
  std::string reason;
};
std::optional<noted_failure> noted;
// "SUBJECT: REASON" of the line last written.
std::string last_line;

// The text with the console's line ends (the system's texts end theirs with LF CR) as a box's
// lines, and without the blank lines and spaces around it.
std::string as_box_lines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        i + 1 < text.size() && (text.compare(i, 2, "\n\r") == 0 || text.compare(i, 2, "\r\n") == 0);
    if (pair || text[i] == '\n' || text[i] == '\r') {
      lines += '\n';
      i += pair ? 1 : 0;
    } else {
      lines += text[i];
    }
  }
  const std::size_t first = lines.find_first_not_of(" \n");
  if (first == std::string::npos) return {};
  return lines.substr(first, lines.find_last_not_of(" \n") + 1 - first);
}

}  // namespace

void write_failure_line(std::string_view subject, std::string_view reason) {
  last_line = std::string(subject).append(": ").append(reason);
  const std::string line = "kolmi: " + last_line + "\n";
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

bool failure_shown_in_message_box(const char* system_text) {
  std::string text = as_box_lines(cp437_to_utf8(system_text));
  if (!last_line.empty()) text += (text.empty() ? "" : "\n\n") + last_line;
  const backend& in_use = current_backend();
  return in_use.show_failure != nullptr && in_use.show_failure(text.c_str());
}
