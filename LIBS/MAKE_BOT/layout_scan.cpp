// Reading the layout definition files a character at a time: numbers, texts and record ends.
#include "LIBS/MAKE_BOT/layout_scan.h"

// Turns a layout file's characters into numbers and texts. Both field readers and the comment
// skipper draw on the same scanner and consume the terminator they stop at, so callers must ask
// for fields in record order.
int layout_scanner::next() {
  if (ended_) return EOF;
  // Counting waits for the next read, so a line end still belongs to the line it closes.
  if (line_ends_pending_) {
    ++line_;
    line_ends_pending_ = false;
  }
  int c = std::fgetc(file_);
  if (c == '\r') {
    const int after = std::fgetc(file_);
    if (after == '\n')
      c = '\n';
    else if (after != EOF)
      std::ungetc(after, file_);
  }
  if (c == EOF) ended_ = true;
  if (c == '\n') line_ends_pending_ = true;
  return c;
}

static bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

numeric_field read_numeric_field(layout_scanner& in, bool comma_ends) {
  numeric_field field{0, false, field_end::end_of_file};
  for (;;) {
    const int c = in.next();
    if (c == EOF) return field;
    if (c == '\n') {
      field.end = field_end::line_end;
      return field;
    }
    if (c == ',' && comma_ends) {
      field.end = field_end::comma;
      return field;
    }
    // The product is computed as int and then narrowed: "40000" goes from 4000 to 40000, stored as
    // -25536.
    if (is_digit(c))
      field.value = static_cast<int16_t>(field.value * 10 + (c - '0'));
    else if (c == '-')
      field.minus = true;
  }
}

void skip_rest_of_line(layout_scanner& in) {
  for (int c = in.next(); c != EOF && c != '\n'; c = in.next()) {
  }
}

std::string read_text_field(layout_scanner& in) {
  std::string text;
  // The first character is dropped whatever it is: " OK" gives "OK", but "OK" gives "K".
  if (in.next() == EOF) return text;
  while (text.size() < TEXT_FIELD_MAX) {
    const int c = in.next();
    if (c == EOF || c == '\n' || c == ',') break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}
