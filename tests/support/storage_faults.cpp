// Full disks, torn writes, short transfers, moments of another process and ended processes under
// the catalog storage.
#include "tests/support/storage_faults.h"

#include <algorithm>

namespace test_support {

namespace {

// A killed process stops a write only between two pages of this size.
constexpr int64_t WRITE_PAGE_BYTES = 4096;

}  // namespace

// --- storage_faults ------------------------------------------------------------------------------

void storage_faults::fail_writes_after(int successes, bool torn) {
  // The count has three meanings for write_at: below zero lets writes through, zero refuses them,
  // and above zero is used up one write at a time. With 2, two writes pass and the third is
  // refused, as are those after it, until the fault is set again.
  writes_left_ = successes;
  torn_ = torn;
  just_one_ = false;
}

void storage_faults::fail_one_write(int successes) {
  // This call has to come first: it clears just_one_, so setting the flag before it would lose it
  // and the refusals would go on for good.
  fail_writes_after(successes);
  just_one_ = true;
}

void storage_faults::limit_transfers(std::size_t bytes) {
  transfer_limit_ = bytes;
}

void storage_faults::fail_folder_flushes_after(int successes) {
  folder_flushes_left_ = successes;
}

std::size_t storage_faults::limited(std::size_t count) const {
  // Zero stands for no limit and must skip the minimum, which would otherwise cut every transfer
  // to nothing.
  return transfer_limit_ > 0 ? std::min(count, transfer_limit_) : count;
}

int64_t storage_faults::read_at(system_handle handle, int64_t offset, uint8_t* bytes,
                                std::size_t count) {
  return system_call_layer::read_at(handle, offset, bytes, limited(count));
}

int64_t storage_faults::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                                 std::size_t count) {
  // Shortened before anything else, so the middle of a torn write is taken from the bytes this
  // call would really move, not from what the caller asked.
  count = limited(count);
  if (writes_left_ != 0) {
    if (writes_left_ > 0) --writes_left_;
    return system_call_layer::write_at(handle, offset, bytes, count);
  }
  // The middle of the write, rounded down to a page boundary of the file rather than of the
  // buffer. For offset 4096 and count 16384 the middle is 12288, already a boundary, so the first
  // 8192 bytes land. For offset 1000 and count 4000 the middle, 3000, rounds down to 0, which is
  // before the offset, and nothing is written.
  const int64_t torn_end =
      (offset + static_cast<int64_t>(count / 2)) / WRITE_PAGE_BYTES * WRITE_PAGE_BYTES;
  if (torn_ && torn_end > offset)
    system_call_layer::write_at(handle, offset, bytes, static_cast<std::size_t>(torn_end - offset));
  // Only the first refused write may leave a part behind, so the mark goes even when no whole page
  // fitted.
  torn_ = false;
  // Back to the value that lets everything through, which ends a fault meant for one write.
  if (just_one_) writes_left_ = -1;
  // Set after the partial write, so that the caller finds a full disk whatever that write did to
  // the error.
  system_set_error(system_failure::disk_full);
  return -1;
}

bool storage_faults::flush_folder(system_handle folder) {
  // Unlike write_at, a count that has reached zero stays there: folder flushes are refused until a
  // new count is set.
  if (folder_flushes_left_ == 0) {
    system_set_error(system_failure::disk_full);
    return false;
  }
  if (folder_flushes_left_ > 0) --folder_flushes_left_;
  return system_call_layer::flush_folder(folder);
}

// --- storage_moment ------------------------------------------------------------------------------

storage_moment::storage_moment(system_call call, int occurrence, std::function<void()> action)
    : call_(call), left_(occurrence), action_(std::move(action)) {}

void storage_moment::before(system_call call) {
  // The test for zero comes before the decrement, so the count stops there and later calls do
  // nothing. With an occurrence of 3 it goes 2, 1, 0 and the action runs on the third matching
  // call. As it is already zero by then, calls the action itself makes through this layer cannot
  // start it again.
  if (call != call_ || left_ == 0 || --left_ > 0) return;
  action_();
}

// --- process_ends_at_call ------------------------------------------------------------------------

process_ends_at_call::process_ends_at_call(int call) : ending_(call) {}

process_ends_at_call::~process_ends_at_call() {
  // Calls the base's close directly: this class's own close erases from open_, which would
  // invalidate the loop's iterator.
  for (const system_handle handle : open_) system_call_layer::close(handle);
}

void process_ends_at_call::before(system_call) {
  // The overrides compare this count with ending_ and do not count for themselves. With ending_ at
  // 2, calls 0 and 1 go through; the third raises the count to 3, and dead() holds from then on,
  // as the count never goes down.
  ++calls_;
}

namespace {

// What a call of the ended process gives: the failure, and nothing of it reaches the disk.
template <typename T>
T refused(T failure) {
  // The failure value differs by call, so the caller passes it. For -1 the type is named as well,
  // since the literal alone would make T an int.
  system_set_error(system_failure::disk_full);
  return failure;
}

}  // namespace

system_handle process_ends_at_call::kept(system_handle handle) {
  // open_ holds just the handles still to be closed by the destructor, so a failed open must not
  // enter it. Handing the handle back lets a call be wrapped in the return statement.
  if (handle != NO_HANDLE) open_.insert(handle);
  return handle;
}

regular_open process_ends_at_call::open_regular(const std::string& path, system_handle& handle,
                                                std::string& reason) {
  if (dead()) {
    reason = "the process has ended";
    return refused(regular_open::failed);
  }
  const regular_open status = system_call_layer::open_regular(path, handle, reason);
  // The handle is recorded only on success; for other results its value is not relied on.
  if (status == regular_open::opened) kept(handle);
  return status;
}

regular_open process_ends_at_call::open_to_inspect(const std::string& path, system_handle& handle,
                                                   std::string& reason) {
  if (dead()) {
    reason = "the process has ended";
    return refused(regular_open::failed);
  }
  const regular_open status = system_call_layer::open_to_inspect(path, handle, reason);
  if (status == regular_open::opened) kept(handle);
  return status;
}

system_handle process_ends_at_call::create_new(const std::string& path, new_file_access access) {
  if (dead()) return refused(NO_HANDLE);
  return kept(system_call_layer::create_new(path, access));
}

bool process_ends_at_call::resolve_links(const std::string& path, std::string& target) {
  return dead() ? refused(false) : system_call_layer::resolve_links(path, target);
}

// Closing is what the end of a process does anyway.
void process_ends_at_call::close(system_handle handle) {
  // Forgotten here so that the destructor does not close it a second time, when the system may
  // have given the same value to another file.
  open_.erase(handle);
  system_call_layer::close(handle);
}

int64_t process_ends_at_call::read_at(system_handle handle, int64_t offset, uint8_t* bytes,
                                      std::size_t count) {
  return dead() ? refused<int64_t>(-1) : system_call_layer::read_at(handle, offset, bytes, count);
}

int64_t process_ends_at_call::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                                       std::size_t count) {
  return dead() ? refused<int64_t>(-1) : system_call_layer::write_at(handle, offset, bytes, count);
}

void process_ends_at_call::start_writeback(system_handle handle, int64_t offset, int64_t count) {
  // With no result to carry a failure, the call is dropped silently and no error is set.
  if (!dead()) system_call_layer::start_writeback(handle, offset, count);
}

bool process_ends_at_call::flush(system_handle handle) {
  return dead() ? refused(false) : system_call_layer::flush(handle);
}

int64_t process_ends_at_call::length(system_handle handle) {
  return dead() ? refused<int64_t>(-1) : system_call_layer::length(handle);
}

bool process_ends_at_call::resize(system_handle handle, int64_t length) {
  return dead() ? refused(false) : system_call_layer::resize(handle, length);
}

bool process_ends_at_call::same_file(system_handle a, system_handle b) {
  return dead() ? refused(false) : system_call_layer::same_file(a, b);
}

int64_t process_ends_at_call::link_count(system_handle handle) {
  return dead() ? refused<int64_t>(-1) : system_call_layer::link_count(handle);
}

bool process_ends_at_call::trusted_beside(system_handle side, system_handle file) {
  return dead() ? refused(false) : system_call_layer::trusted_beside(side, file);
}

bool process_ends_at_call::copy_owner_and_permissions(system_handle from, system_handle to) {
  return dead() ? refused(false) : system_call_layer::copy_owner_and_permissions(from, to);
}

bool process_ends_at_call::lock(system_handle handle) {
  return dead() ? refused(false) : system_call_layer::lock(handle);
}

bool process_ends_at_call::name_reaches(const std::string& path, system_handle handle) {
  return dead() ? refused(false) : system_call_layer::name_reaches(path, handle);
}

void process_ends_at_call::lock_holder(system_handle handle, std::string& program,
                                       int64_t& process) {
  // After the end, program and process keep whatever the caller had put in them.
  if (!dead()) system_call_layer::lock_holder(handle, program, process);
}

bool process_ends_at_call::remove(const std::string& path) {
  return dead() ? refused(false) : system_call_layer::remove(path);
}

naming process_ends_at_call::name_without_replacing(system_handle handle,
                                                    const std::string& path_now,
                                                    const std::string& path) {
  return dead() ? refused(naming::failed)
                : system_call_layer::name_without_replacing(handle, path_now, path);
}

bool process_ends_at_call::rename_over(system_handle handle, const std::string& path_now,
                                       const std::string& path, system_handle& replaced) {
  if (dead()) return refused(false);
  // The call may change replaced, so its old value is saved to find the entry of open_ that has
  // gone stale.
  const system_handle before = replaced;
  const bool renamed = system_call_layer::rename_over(handle, path_now, path, replaced);
  // A system that cannot replace an open file closes it for the rename, and may open it again.
  if (replaced != before) {
    // Done whether or not the rename succeeded, because the handle can change either way. If it
    // was closed and not opened again, kept ignores NO_HANDLE and only the erasure counts.
    open_.erase(before);
    kept(replaced);
  }
  return renamed;
}

system_handle process_ends_at_call::reopen_renamed(system_handle handle, const std::string& path) {
  if (dead()) return refused(NO_HANDLE);
  const system_handle reopened = system_call_layer::reopen_renamed(handle, path);
  // When reopening fails, the old handle stays in open_ for the destructor to close. When the same
  // handle comes back, kept inserts a value the set already has, which changes nothing.
  if (reopened != NO_HANDLE && reopened != handle) open_.erase(handle);
  return kept(reopened);
}

system_handle process_ends_at_call::open_folder(const std::string& path) {
  if (dead()) return refused(NO_HANDLE);
  // Folder handles are tracked in the same set as files, so they are let go with them.
  return kept(system_call_layer::open_folder(path));
}

bool process_ends_at_call::flush_folder(system_handle folder) {
  return dead() ? refused(false) : system_call_layer::flush_folder(folder);
}

}  // namespace test_support
