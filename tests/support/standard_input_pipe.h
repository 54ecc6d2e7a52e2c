// A pipe put in place of the process's standard input for one test, as a shell's pipe feeds the
// program; the old standard input comes back with the end of the object.
#pragma once

#include <string>

namespace test_support {

class standard_input_pipe {
 public:
  standard_input_pipe();
  ~standard_input_pipe();
  standard_input_pipe(const standard_input_pipe&) = delete;
  standard_input_pipe& operator=(const standard_input_pipe&) = delete;

  // False when the pipe could not be made or put in place.
  bool ready() const { return ready_; }
  // Sends `bytes` to the reader; false when not all of them were taken.
  bool write(const std::string& bytes);
  // The writer leaves: the reader meets the end of its input.
  void close_writer();

 private:
  bool ready_ = false;
  long long reader_ = -1, writer_ = -1, saved_ = -1;  // the system's descriptors or handles
};

}  // namespace test_support
