// A layer of the tests' own between the catalog storage and the system: while one lives, every
// system call the storage makes reaches its methods, which pass it on to the layer below (an
// earlier one still alive, or the system itself) unless a test layer does otherwise. Layers live
// in nested scopes, the latest on top; the crash recorder and the storage faults are such layers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/private/system_calls.h"

namespace test_support {

// The calls of the storage's table, by name.
enum class system_call {
  open_regular,
  open_to_inspect,
  create_new,
  resolve_links,
  close,
  read_at,
  write_at,
  start_writeback,
  flush,
  length,
  resize,
  same_file,
  link_count,
  trusted_beside,
  copy_owner_and_permissions,
  lock,
  name_reaches,
  lock_holder,
  remove,
  name_without_replacing,
  rename_over,
  reopen_renamed,
  open_folder,
  flush_folder,
};

class system_call_layer {
 public:
  system_call_layer();
  virtual ~system_call_layer();
  system_call_layer(const system_call_layer&) = delete;
  system_call_layer& operator=(const system_call_layer&) = delete;

  // Sees each call before it reaches the layers, on every layer from the top down.
  virtual void before(system_call call);

  virtual regular_open open_regular(const std::string& path, system_handle& handle,
                                    std::string& reason);
  virtual regular_open open_to_inspect(const std::string& path, system_handle& handle,
                                       std::string& reason);
  virtual system_handle create_new(const std::string& path, new_file_access access);
  virtual bool resolve_links(const std::string& path, std::string& target);
  virtual void close(system_handle handle);
  virtual int64_t read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count);
  virtual int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                           std::size_t count);
  virtual void start_writeback(system_handle handle, int64_t offset, int64_t count);
  virtual bool flush(system_handle handle);
  virtual int64_t length(system_handle handle);
  virtual bool resize(system_handle handle, int64_t length);
  virtual bool same_file(system_handle a, system_handle b);
  virtual int64_t link_count(system_handle handle);
  virtual bool trusted_beside(system_handle side, system_handle file);
  virtual bool copy_owner_and_permissions(system_handle from, system_handle to);
  virtual bool lock(system_handle handle);
  virtual bool name_reaches(const std::string& path, system_handle handle);
  virtual void lock_holder(system_handle handle, std::string& program, int64_t& process);
  virtual bool remove(const std::string& path);
  virtual naming name_without_replacing(system_handle handle, const std::string& path_now,
                                        const std::string& path);
  virtual bool rename_over(system_handle handle, const std::string& path_now,
                           const std::string& path, system_handle& replaced);
  virtual system_handle reopen_renamed(system_handle handle, const std::string& path);
  virtual system_handle open_folder(const std::string& path);
  virtual bool flush_folder(system_handle folder);

 private:
  static void shown(system_call call);
  static const catalog_system_calls LAYERED_CALLS;

  system_call_layer* below_;
};

}  // namespace test_support
