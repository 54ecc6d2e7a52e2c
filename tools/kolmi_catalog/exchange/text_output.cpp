// An export's text in one buffer, handed on a block at a time.
#include "tools/kolmi_catalog/exchange/text_output.h"

namespace {

// Large enough that a block costs one system call among megabytes, small enough to stay in the
// processor's caches from being written to being handed on.
constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;

}  // namespace

text_output::text_output(block_sink sink) : sink_(std::move(sink)) {
  buffer_.resize(BLOCK_BYTES);
  at_ = buffer_.data();
  end_ = at_ + buffer_.size();
}

// The buffer is handed on whole, and grows only for a piece larger than it.
void text_output::make_room(std::size_t count) {
  finish();
  if (buffer_.size() < count) buffer_.resize(count);
  at_ = buffer_.data();
  end_ = buffer_.data() + buffer_.size();
}

bool text_output::finish() {
  const auto used = static_cast<std::size_t>(at_ - buffer_.data());
  if (used > 0 && !failed_) failed_ = !sink_({buffer_.data(), used});
  at_ = buffer_.data();
  return !failed_;
}

