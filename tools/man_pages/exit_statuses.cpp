// The exit statuses as the help's closing lines.
#include "tools/man_pages/exit_statuses.h"

namespace {

// A meaning's further lines stand under the meanings of one-digit statuses.
constexpr const char* CONTINUATION = "\n     ";

}  // namespace

std::string exit_status_help(std::span<const exit_status_meaning> statuses) {
  std::string help = "Exit status:\n";
  for (const exit_status_meaning& status : statuses) {
    help += std::string("  ") + status.status + "  ";
    for (const char* c = status.meaning; *c != '\0'; ++c)
      help += *c == '\n' ? std::string(CONTINUATION) : std::string(1, *c);
    help += "\n";
  }
  return help;
}
