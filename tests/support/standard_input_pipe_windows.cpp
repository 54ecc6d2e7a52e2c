// The pipe on standard input, with handles: what GetStdHandle gives the program's readers.
#include <windows.h>

#include "tests/support/standard_input_pipe.h"

namespace test_support {

namespace {

// The class keeps handles as long long, so its header needs no Windows types; this and value()
// convert through intptr_t, which is as wide as a pointer.
HANDLE handle(long long value) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

long long value(HANDLE h) {
  return static_cast<long long>(reinterpret_cast<intptr_t>(h));
}

}  // namespace

standard_input_pipe::standard_input_pipe() {
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return;
  reader_ = value(read_end);
  writer_ = value(write_end);
  saved_ = value(GetStdHandle(STD_INPUT_HANDLE));
  // This changes what GetStdHandle returns, not the C runtime's descriptor 0.
  ready_ = SetStdHandle(STD_INPUT_HANDLE, read_end) != 0;
}

standard_input_pipe::~standard_input_pipe() {
  // Restored only if the swap succeeded, and before reader_ is closed, so that the standard input
  // does not name a closed handle.
  if (ready_) SetStdHandle(STD_INPUT_HANDLE, handle(saved_));
  close_writer();
  if (reader_ != -1) CloseHandle(handle(reader_));
}

bool standard_input_pipe::write(const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(handle(writer_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) &&
         written == bytes.size();
}

void standard_input_pipe::close_writer() {
  if (writer_ != -1) CloseHandle(handle(writer_));
  // The mark for no handle, which keeps the destructor from closing it twice.
  writer_ = -1;
}

}  // namespace test_support
