// The tests' layer between the catalog storage and the system: the table the storage calls while
// a layer lives, which hands each call to the top layer.
#include "tests/support/system_call_layer.h"

#include <cstdlib>

namespace test_support {

namespace {

system_call_layer* top = nullptr;

// Every entry hands its call to the layer on top.
const catalog_system_calls LAYERED_CALLS = {
    .open_regular = [](const std::string& path, system_handle& handle,
                       std::string& reason) { return top->open_regular(path, handle, reason); },
    .open_or_create =
        [](const std::string& path, new_file_access access, system_handle like, bool& created) {
          return top->open_or_create(path, access, like, created);
        },
    .close = [](system_handle handle) { return top->close(handle); },
    .read_at = [](system_handle handle, int64_t offset, uint8_t* bytes,
                  std::size_t count) { return top->read_at(handle, offset, bytes, count); },
    .write_at = [](system_handle handle, int64_t offset, const uint8_t* bytes,
                   std::size_t count) { return top->write_at(handle, offset, bytes, count); },
    .start_writeback = [](system_handle handle, int64_t offset,
                          int64_t count) { return top->start_writeback(handle, offset, count); },
    .flush = [](system_handle handle) { return top->flush(handle); },
    .length = [](system_handle handle) { return top->length(handle); },
    .resize = [](system_handle handle, int64_t length) { return top->resize(handle, length); },
    .read_file = [](const std::string& path,
                    std::vector<uint8_t>& bytes) { return top->read_file(path, bytes); },
    .lock = [](system_handle handle) { return top->lock(handle); },
    .name_reaches = [](const std::string& path,
                       system_handle handle) { return top->name_reaches(path, handle); },
    .lock_holder = [](system_handle handle, std::string& program,
                      int64_t& process) { return top->lock_holder(handle, program, process); },
    .exists = [](const std::string& path) { return top->exists(path); },
    .remove = [](const std::string& path) { return top->remove(path); },
    .link = [](const std::string& path, const std::string& name) { return top->link(path, name); },
    .name_without_replacing =
        [](system_handle handle, const std::string& path_now, const std::string& path) {
          return top->name_without_replacing(handle, path_now, path);
        },
    .rename_over =
        [](system_handle handle, const std::string& path_now, const std::string& path,
           system_handle& replaced) { return top->rename_over(handle, path_now, path, replaced); },
    .reopen_renamed = [](system_handle handle,
                         const std::string& path) { return top->reopen_renamed(handle, path); },
    .copy_owner_and_permissions =
        [](system_handle from, system_handle to) {
          return top->copy_owner_and_permissions(from, to);
        },
    .flush_folder = [](const std::string& folder) { return top->flush_folder(folder); },
};

}  // namespace

system_call_layer::system_call_layer() : below_(top) {
  top = this;
  catalog_use_calls(&LAYERED_CALLS);
}

system_call_layer::~system_call_layer() {
  if (top != this) std::abort();  // layers end in the order opposite to their start
  top = below_;
  if (top == nullptr) catalog_use_calls(nullptr);
}

regular_open system_call_layer::open_regular(const std::string& path, system_handle& handle,
                                             std::string& reason) {
  return below_ != nullptr ? below_->open_regular(path, handle, reason)
                           : SYSTEM_CALLS.open_regular(path, handle, reason);
}
system_handle system_call_layer::open_or_create(const std::string& path, new_file_access access,
                                                system_handle like, bool& created) {
  return below_ != nullptr ? below_->open_or_create(path, access, like, created)
                           : SYSTEM_CALLS.open_or_create(path, access, like, created);
}
void system_call_layer::close(system_handle handle) {
  return below_ != nullptr ? below_->close(handle) : SYSTEM_CALLS.close(handle);
}
int64_t system_call_layer::read_at(system_handle handle, int64_t offset, uint8_t* bytes,
                                   std::size_t count) {
  return below_ != nullptr ? below_->read_at(handle, offset, bytes, count)
                           : SYSTEM_CALLS.read_at(handle, offset, bytes, count);
}
int64_t system_call_layer::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                                    std::size_t count) {
  return below_ != nullptr ? below_->write_at(handle, offset, bytes, count)
                           : SYSTEM_CALLS.write_at(handle, offset, bytes, count);
}
void system_call_layer::start_writeback(system_handle handle, int64_t offset, int64_t count) {
  return below_ != nullptr ? below_->start_writeback(handle, offset, count)
                           : SYSTEM_CALLS.start_writeback(handle, offset, count);
}
bool system_call_layer::flush(system_handle handle) {
  return below_ != nullptr ? below_->flush(handle) : SYSTEM_CALLS.flush(handle);
}
int64_t system_call_layer::length(system_handle handle) {
  return below_ != nullptr ? below_->length(handle) : SYSTEM_CALLS.length(handle);
}
bool system_call_layer::resize(system_handle handle, int64_t length) {
  return below_ != nullptr ? below_->resize(handle, length) : SYSTEM_CALLS.resize(handle, length);
}
bool system_call_layer::read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  return below_ != nullptr ? below_->read_file(path, bytes) : SYSTEM_CALLS.read_file(path, bytes);
}
bool system_call_layer::lock(system_handle handle) {
  return below_ != nullptr ? below_->lock(handle) : SYSTEM_CALLS.lock(handle);
}
bool system_call_layer::name_reaches(const std::string& path, system_handle handle) {
  return below_ != nullptr ? below_->name_reaches(path, handle)
                           : SYSTEM_CALLS.name_reaches(path, handle);
}
void system_call_layer::lock_holder(system_handle handle, std::string& program, int64_t& process) {
  return below_ != nullptr ? below_->lock_holder(handle, program, process)
                           : SYSTEM_CALLS.lock_holder(handle, program, process);
}
bool system_call_layer::exists(const std::string& path) {
  return below_ != nullptr ? below_->exists(path) : SYSTEM_CALLS.exists(path);
}
bool system_call_layer::remove(const std::string& path) {
  return below_ != nullptr ? below_->remove(path) : SYSTEM_CALLS.remove(path);
}
bool system_call_layer::link(const std::string& path, const std::string& name) {
  return below_ != nullptr ? below_->link(path, name) : SYSTEM_CALLS.link(path, name);
}
naming system_call_layer::name_without_replacing(system_handle handle, const std::string& path_now,
                                                 const std::string& path) {
  return below_ != nullptr ? below_->name_without_replacing(handle, path_now, path)
                           : SYSTEM_CALLS.name_without_replacing(handle, path_now, path);
}
bool system_call_layer::rename_over(system_handle handle, const std::string& path_now,
                                    const std::string& path, system_handle& replaced) {
  return below_ != nullptr ? below_->rename_over(handle, path_now, path, replaced)
                           : SYSTEM_CALLS.rename_over(handle, path_now, path, replaced);
}
system_handle system_call_layer::reopen_renamed(system_handle handle, const std::string& path) {
  return below_ != nullptr ? below_->reopen_renamed(handle, path)
                           : SYSTEM_CALLS.reopen_renamed(handle, path);
}
bool system_call_layer::copy_owner_and_permissions(system_handle from, system_handle to) {
  return below_ != nullptr ? below_->copy_owner_and_permissions(from, to)
                           : SYSTEM_CALLS.copy_owner_and_permissions(from, to);
}
bool system_call_layer::flush_folder(const std::string& folder) {
  return below_ != nullptr ? below_->flush_folder(folder) : SYSTEM_CALLS.flush_folder(folder);
}

}  // namespace test_support
