// The character rules that the button definition file and the static definition file share:
// both are read one character at a time, and a record's fields are taken one after the other,
// each ending at a comma, a line end or the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum class field_end { comma, line_end, end_of_file };

// A definition file being read. A carriage return just before a line feed is dropped, so a file
// written with DOS line ends reads exactly as the text mode of the old run-time library gave it.
class layout_scanner {
 public:
  explicit layout_scanner(FILE* file) : file_(file) {}

  // The next character as an unsigned byte, or EOF; once the file has ended, EOF for good.
  int next();
  bool ended() const { return ended_; }
  // The line of the last character read that was not a line end, counted from 1.
  int line() const { return line_; }

 private:
  FILE* file_;
  bool ended_ = false;
  int line_ = 1;
  bool line_ends_pending_ = false;
};

// A numeric field: every decimal digit makes the value value x 10 + digit in 16 bits (so it
// wraps as the old 16-bit integer did), and every other character is skipped, a '-' only noted.
struct numeric_field {
  int16_t value;
  bool minus;
  field_end end;
};
// With `comma_ends` false, only a line end or the end of the file ends the field.
numeric_field read_numeric_field(layout_scanner& in, bool comma_ends = true);

// A comment: everything up to and including the line end.
void skip_rest_of_line(layout_scanner& in);

// The longest text a text record carries; a longer one is cut there.
constexpr std::size_t TEXT_FIELD_MAX = 150;

// The text field of a text record, read right after the terminator of the field before it: the
// next character is a separator and is skipped, then the text runs to a comma, a line end or the
// end of the file (the terminator is read and not kept), or stops after TEXT_FIELD_MAX
// characters, leaving the rest of its line to be scanned like text between records.
std::string read_text_field(layout_scanner& in);
