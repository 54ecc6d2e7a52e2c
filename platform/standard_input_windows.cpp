// Standard input read with a time-out on Windows: console keys or a pipe.
#include <windows.h>

#include "platform/standard_input.h"
#include "platform/utf16_windows.h"

namespace {

// A console delivers key events, not bytes: the characters of the pressed keys, as UTF-8, go
// into `bytes`; other events (the mouse, the focus, released keys) are only taken away.
int read_console_keys(HANDLE console, unsigned char* bytes, int capacity) {
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  int count = 0;
  DWORD waiting = 0;
  while (count + 4 <= capacity && GetNumberOfConsoleInputEvents(console, &waiting) && waiting > 0) {
    INPUT_RECORD event{};
    DWORD read = 0;
    if (!ReadConsoleInputW(console, &event, 1, &read) || read == 0) break;
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    const wchar_t character = event.Event.KeyEvent.uChar.UnicodeChar;
    if (character == 0) continue;
    for (const char byte : utf8_of_utf16(std::wstring_view(&character, 1)))
      bytes[count++] = static_cast<unsigned char>(byte);
  }
  SetConsoleMode(console, mode);
  return count;
}

// A pipe blocks a read until its writer sends or leaves: it is asked what is waiting instead.
int read_pipe(HANDLE pipe, unsigned char* bytes, int capacity, int timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return -1;
    if (available > 0) {
      DWORD read = 0;
      const DWORD wanted =
          available < static_cast<DWORD>(capacity) ? available : static_cast<DWORD>(capacity);
      if (!ReadFile(pipe, bytes, wanted, &read, nullptr) || read == 0) return -1;
      return static_cast<int>(read);
    }
    if (GetTickCount64() >= deadline) return 0;
    Sleep(5);
  }
}

}  // namespace

int read_standard_input(unsigned char* bytes, int capacity, int timeout_ms) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return -1;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {
    if (WaitForSingleObject(input, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) return 0;
    return read_console_keys(input, bytes, capacity);
  }
  if (GetFileType(input) == FILE_TYPE_PIPE) return read_pipe(input, bytes, capacity, timeout_ms);
  // A file, or the null device: what it holds is there at once, and its end is the end.
  DWORD read = 0;
  if (!ReadFile(input, bytes, static_cast<DWORD>(capacity), &read, nullptr) || read == 0) return -1;
  return static_cast<int>(read);
}
