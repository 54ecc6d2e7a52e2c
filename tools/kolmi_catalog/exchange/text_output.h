// The text an export makes, written into one buffer and handed on in large blocks as it fills:
// a full catalog's export is tens of megabytes, which would otherwise be held whole, and its
// memory touched for the first time, before the first byte reaches its file.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

class text_output {
 public:
  // Takes each full block; false when it could not be written, which finish() then reports.
  using block_sink = std::function<bool(std::string_view)>;

  explicit text_output(block_sink sink);

  // At least `count` bytes to write at the returned place; wrote() then says where they end.
  char* room(std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count) make_room(count);
    return at_;
  }
  void wrote(char* end) { at_ = end; }
  void append(std::string_view text) {
    char* to = room(text.size());
    std::memcpy(to, text.data(), text.size());
    wrote(to + text.size());
  }

  // Hands on what the buffer holds; false when the sink failed at any block.
  bool finish();

 private:
  void make_room(std::size_t count);

  block_sink sink_;
  std::string buffer_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
};
