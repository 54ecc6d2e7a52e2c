// The keyboard of the text screen: standard input, read a key at a time without echo while a
// read waits, as the run-time library's console read did in text mode.
#include <chrono>
#include <string>
#include <thread>

#include "machine/backend.h"
#include "machine/keyboard/bios_keyboard.h"
#include "machine/keyboard/keyboard.h"
#include "machine/keyboard/keys.h"
#include "platform/standard_input.h"

namespace {

void deliver(const unsigned char* bytes, int count) {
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
  for (int i = 0; i < count; ++i) {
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
    // Nothing more can come: only let the time pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return;
  }
  unsigned char bytes[64];
  const int count = read_standard_input(bytes, sizeof bytes, timeout_ms);
  if (count < 0) {
    // The input has ended: no key will ever come, so the program is asked to end.
    input_ended = true;
    request_quit();
    return;
  }
  deliver(bytes, count);
}
