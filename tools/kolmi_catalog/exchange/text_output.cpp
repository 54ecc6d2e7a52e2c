// An export's text in one buffer, handed on a block at a time.
#include "tools/kolmi_catalog/exchange/text_output.h"

#include <algorithm>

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

void text_output::make_room(std::size_t count) {
  auto used = static_cast<std::size_t>(at_ - buffer_.data());
  if (sink_) {
    if (used > 0 && !failed_) failed_ = !sink_({buffer_.data(), used});
    used = 0;
  }
  if (buffer_.size() - used < count) buffer_.resize(std::max(2 * buffer_.size(), used + count));
  at_ = buffer_.data() + used;
  end_ = buffer_.data() + buffer_.size();
}

bool text_output::finish() {
  const auto used = static_cast<std::size_t>(at_ - buffer_.data());
  if (sink_ && used > 0 && !failed_) failed_ = !sink_({buffer_.data(), used});
  at_ = buffer_.data();
  return !failed_;
}

std::string text_output::take() {
  buffer_.resize(static_cast<std::size_t>(at_ - buffer_.data()));
  std::string text = std::move(buffer_);
  buffer_.clear();
  at_ = end_ = buffer_.data();
  return text;
}
