// Console text: the program's CP437 bytes shown as UTF-8, flushed at once so that a text
// written just before the program ends or waits is seen.
#include "machine/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/console_record.h"
#include "platform/console_tty.h"
#include "machine/cp437.h"
#include "machine/device_reset.h"

namespace {

std::string record;

int write_text(std::string_view cp437) {
  record.append(cp437);
  write_standard_output(cp437_to_utf8(cp437));
  return static_cast<int>(cp437.size());
}

std::string formatted(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace

const std::string& console_record() { return record; }
void reset_console_record() { record.clear(); }

// As the run-time library's cputs: the last character written, or 0 for an empty text.
int cputs(const char* text) {
  if (text == nullptr) return EOF;
  const std::string_view bytes(text);
  write_text(bytes);
  return bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back());
}

int print_stdout(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  return write_text(text);
}
