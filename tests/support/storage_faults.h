// Faults of the disk under the catalog storage, and moments of its work, as layers between it and
// the system (see system_call_layer.h):
// - storage_faults: writes refused from some moment on, as a full disk refuses them; a refused
//   write that still leaves part of itself behind, as a killed process leaves it; reads and
//   writes that move fewer bytes per call than asked, as the system may; folder flushes refused;
// - storage_moment: something another process does, done right before a given call;
// - process_ends_at_call: the process ended at its Nth system call, as a kill ends it: no call
//   from that one on reaches the disk, and what the process held open is let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

#include "tests/support/system_call_layer.h"

namespace test_support {

class storage_faults final : public system_call_layer {
 public:
  // The next `successes` writes succeed and every one after them fails, as on a full disk; a
  // negative value (as at the start) lets every write through. With `torn`, the first write that
  // fails still puts the whole pages before its middle on the file.
  void fail_writes_after(int successes, bool torn = false);
  // The write after the next `successes` fails, as a full disk refuses it, and the ones after it
  // succeed again.
  void fail_one_write(int successes);
  // At most `bytes` per read and per write (0, as at the start: as many as asked).
  void limit_transfers(std::size_t bytes);
  // The next `successes` folder flushes succeed and every one after them fails (negative: all
  // succeed).
  void fail_folder_flushes_after(int successes);

  int64_t read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) override;
  int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                   std::size_t count) override;
  bool flush_folder(system_handle folder) override;

 private:
  std::size_t limited(std::size_t count) const;

  int writes_left_ = -1;
  bool torn_ = false;
  bool just_one_ = false;
  std::size_t transfer_limit_ = 0;
  int folder_flushes_left_ = -1;
};

class storage_moment final : public system_call_layer {
 public:
  // Runs `action` once, right before the `occurrence`th call (from 1) of `call`.
  storage_moment(system_call call, int occurrence, std::function<void()> action);
  void before(system_call call) override;
  bool happened() const { return left_ == 0; }

 private:
  system_call call_;
  int left_;
  std::function<void()> action_;
};

class process_ends_at_call final : public system_call_layer {
 public:
  // The process ends right before its system call number `call` (from 0).
  explicit process_ends_at_call(int call);
  // Lets go of what the ended process held open.
  ~process_ends_at_call() override;
  // Whether it ended, or got through with fewer calls.
  bool ended() const { return calls_ > ending_; }
  int calls() const { return calls_; }

  void before(system_call call) override;
  regular_open open_regular(const std::string& path, system_handle& handle,
                            std::string& reason) override;
  regular_open open_to_inspect(const std::string& path, system_handle& handle,
                               std::string& reason) override;
  system_handle create_new(const std::string& path, new_file_access access) override;
  bool resolve_links(const std::string& path, std::string& target) override;
  void close(system_handle handle) override;
  int64_t read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) override;
  int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                   std::size_t count) override;
  void start_writeback(system_handle handle, int64_t offset, int64_t count) override;
  bool flush(system_handle handle) override;
  int64_t length(system_handle handle) override;
  bool resize(system_handle handle, int64_t length) override;
  bool same_file(system_handle a, system_handle b) override;
  int64_t link_count(system_handle handle) override;
  bool trusted_beside(system_handle side, system_handle file) override;
  bool copy_owner_and_permissions(system_handle from, system_handle to) override;
  bool lock(system_handle handle) override;
  bool name_reaches(const std::string& path, system_handle handle) override;
  void lock_holder(system_handle handle, std::string& program, int64_t& process) override;
  bool remove(const std::string& path) override;
  naming name_without_replacing(system_handle handle, const std::string& path_now,
                                const std::string& path) override;
  bool rename_over(system_handle handle, const std::string& path_now, const std::string& path,
                   system_handle& replaced) override;
  system_handle reopen_renamed(system_handle handle, const std::string& path) override;
  system_handle open_folder(const std::string& path) override;
  bool flush_folder(system_handle folder) override;

 private:
  bool dead() const { return calls_ > ending_; }
  system_handle kept(system_handle handle);

  int ending_;
  int calls_ = 0;
  std::set<system_handle> open_;
};

}  // namespace test_support
