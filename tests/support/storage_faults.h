// Faults of the disk under the catalog storage, as a layer between it and the system: writes
// refused from some moment on, as a full disk refuses them, a refused write that still leaves
// part of itself behind, as a killed process leaves it, and reads and writes that move fewer
// bytes per call than asked, as the system may.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/system_call_layer.h"

namespace test_support {

class storage_faults final : public system_call_layer {
 public:
  // The next `successes` writes succeed and every one after them fails, as on a full disk; a
  // negative value (as at the start) lets every write through. With `torn`, the first write that
  // fails still puts the whole pages before its middle on the file.
  void fail_writes_after(int successes, bool torn = false);
  // At most `bytes` per read and per write (0, as at the start: as many as asked).
  void limit_transfers(std::size_t bytes);

  int64_t read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) override;
  int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                   std::size_t count) override;

 private:
  std::size_t limited(std::size_t count) const;

  int writes_left_ = -1;
  bool torn_ = false;
  std::size_t transfer_limit_ = 0;
};

}  // namespace test_support
