// The keyboard of the text screen: standard input, read a key at a time without echo while a
// read waits, as the run-time library's console read did in text mode.
#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "gfx/backend.h"
#include "gfx/bios_keyboard.h"
#include "gfx/keyboard.h"
#include "gfx/keys.h"

namespace {

// Key presses on a terminal arrive one byte at a time only with line editing and echo off;
// the terminal is put back as it was before the read returns.
class unbuffered_terminal {
 public:
  unbuffered_terminal() : is_terminal_(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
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

void deliver(const unsigned char* bytes, ssize_t count) {
  std::string text;  // UTF-8 of the characters beyond ASCII
  // Each character is a key that types it, as a desktop reports it: the key, then its text.
  const auto type = [](const std::string& characters) {
    keyboard_key_down(desktop_key::other, 0);
    keyboard_text_input(characters);
  };
  const auto flush_text = [&] {
    if (!text.empty()) type(text);
    text.clear();
  };
  for (ssize_t i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (byte >= 0x80) {
      text += static_cast<char>(byte);
      continue;
    }
    flush_text();
    if (byte == '\n' || byte == '\r') {
      keyboard_key_down(desktop_key::enter, 0);
    } else if (byte == 0x7F || byte == 0x08) {
      keyboard_key_down(desktop_key::backspace, 0);
    } else if (byte == 0x1B) {
      keyboard_key_down(desktop_key::escape, 0);
    } else if (byte == '\t') {
      keyboard_key_down(desktop_key::tab, 0);
    } else if (byte >= 1 && byte <= 26) {
      bios_buffer_put({byte, 0});
    } else if (byte >= 0x20) {
      type(std::string(1, static_cast<char>(byte)));
    }
  }
  flush_text();
}

bool input_ended = false;

}  // namespace

void pump_text_mode_keyboard(int timeout_ms) {
  if (input_ended) {
    poll(nullptr, 0, timeout_ms);  // nothing more can come: only let the time pass
    return;
  }
  const unbuffered_terminal terminal;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0) return;
  unsigned char bytes[64];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && errno == EINTR) return;
  if (count <= 0) {
    // The input has ended: no key will ever come, so the program is asked to end.
    input_ended = true;
    request_quit();
    return;
  }
  deliver(bytes, count);
}
