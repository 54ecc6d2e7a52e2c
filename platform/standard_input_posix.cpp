// Standard input read with a time-out on POSIX systems.
#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

#include "platform/standard_input.h"

namespace {

// Key presses on a terminal arrive one byte at a time only with line editing and echo off;
// the terminal is put back as it was before the read returns.
class unbuffered_terminal {
 public:
  unbuffered_terminal()
      : is_terminal_(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!is_terminal_) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~unbuffered_terminal() {
    if (is_terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  unbuffered_terminal(const unbuffered_terminal&) = delete;
  unbuffered_terminal& operator=(const unbuffered_terminal&) = delete;

 private:
  bool is_terminal_;
  termios saved_{};
};

}  // namespace

int read_standard_input(unsigned char* bytes, int capacity, int timeout_ms) {
  const unbuffered_terminal terminal;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0) return 0;
  const ssize_t count = read(STDIN_FILENO, bytes, static_cast<std::size_t>(capacity));
  if (count < 0 && errno == EINTR) return 0;
  return count <= 0 ? -1 : static_cast<int>(count);
}
