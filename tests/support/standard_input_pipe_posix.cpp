// The pipe on standard input, with descriptors.
#include <unistd.h>

#include "tests/support/standard_input_pipe.h"

namespace test_support {

standard_input_pipe::standard_input_pipe() {
  int ends[2];
  if (::pipe(ends) != 0) return;
  reader_ = ends[0];
  writer_ = ends[1];
  saved_ = ::dup(STDIN_FILENO);
  // Descriptor 0 becomes a second reference to the read end, beside reader_; ready_ needs both the
  // saved copy and the swap.
  ready_ = saved_ >= 0 && ::dup2(ends[0], STDIN_FILENO) == STDIN_FILENO;
}

standard_input_pipe::~standard_input_pipe() {
  if (saved_ >= 0) {
    ::dup2(static_cast<int>(saved_), STDIN_FILENO);
    ::close(static_cast<int>(saved_));
  }
  // Runs even after a test has closed the writer itself, which the -1 left in writer_ makes
  // harmless: a second close could hit a reused descriptor number.
  close_writer();
  if (reader_ >= 0) ::close(static_cast<int>(reader_));
}

bool standard_input_pipe::write(const std::string& bytes) {
  return ::write(static_cast<int>(writer_), bytes.data(), bytes.size()) ==
         static_cast<ssize_t>(bytes.size());
}

void standard_input_pipe::close_writer() {
  if (writer_ >= 0) ::close(static_cast<int>(writer_));
  writer_ = -1;
}

}  // namespace test_support
