// The text screen on Windows: the console cleared and written in UTF-8.
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/console_tty.h"
#include "platform/utf16_windows.h"

namespace {

// The console behind standard output, or nothing when it goes to a file or a pipe.
HANDLE output_console() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0 ? output : nullptr;
}

}  // namespace

void clrscr() {
  std::fflush(stdout);
  const HANDLE console = output_console();
  if (console == nullptr) return;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (GetConsoleScreenBufferInfo(console, &screen) == 0) return;
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(console, screen.wAttributes, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(console, COORD{0, 0});
}

// A console shows the characters whatever its code page, given as UTF-16; a file or a pipe gets
// the UTF-8 bytes, as on the other systems.
void write_standard_output(std::string_view utf8) {
  const HANDLE console = output_console();
  if (console == nullptr || utf8.empty()) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    return;
  }
  std::fflush(stdout);
  const std::wstring text = utf16_of(utf8);
  DWORD written = 0;
  WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool standard_output_is_terminal() {
  return output_console() != nullptr;
}
