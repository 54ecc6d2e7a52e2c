// The heap calls that a test can make fail.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/headless/headless.h"
#include "machine/memory.h"

namespace {

TEST(Memory, RequestsFailAfterTheGivenNumberOfSuccesses) {
  headless::reset();
  memory_fail_after(2);
  void* first = farmalloc(10);
  void* second = farcalloc(4, 4);
  EXPECT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::memcmp(second, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(farmalloc(1), nullptr);
  EXPECT_EQ(farrealloc(first, 100), nullptr);  // refused: the block stays as it was
  farfree(first);
  farfree(second);
  farfree(nullptr);
  headless::reset();  // the hook is gone
  void* again = farmalloc(1);
  EXPECT_NE(again, nullptr);
  farfree(again);
}

}  // namespace
