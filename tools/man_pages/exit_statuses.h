// The exit statuses of a program with what each means, one table for its help and its manual page.
#pragma once

#include <span>
#include <string>

struct exit_status_meaning {
  const char* status;   // "0", or several that mean alike: "5, 6, 7, 8"
  const char* meaning;  // a '\n' where the help breaks the line
};

// The help's closing lines: "Exit status:", then each status with its meaning.
std::string exit_status_help(std::span<const exit_status_meaning> statuses);
