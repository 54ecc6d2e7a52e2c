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

class system_call_layer {
 public:
  system_call_layer();
  virtual ~system_call_layer();
  system_call_layer(const system_call_layer&) = delete;
  system_call_layer& operator=(const system_call_layer&) = delete;

  virtual regular_open open_regular(const std::string& path, system_handle& handle,
                                    std::string& reason);
  virtual system_handle open_or_create(const std::string& path, new_file_access access,
                                       system_handle like, bool& created);
  virtual void close(system_handle handle);
  virtual int64_t read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count);
  virtual int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                           std::size_t count);
  virtual void start_writeback(system_handle handle, int64_t offset, int64_t count);
  virtual bool flush(system_handle handle);
  virtual int64_t length(system_handle handle);
  virtual bool resize(system_handle handle, int64_t length);
  virtual bool read_file(const std::string& path, std::vector<uint8_t>& bytes);
  virtual bool lock(system_handle handle);
  virtual bool name_reaches(const std::string& path, system_handle handle);
  virtual void lock_holder(system_handle handle, std::string& program, int64_t& process);
  virtual bool exists(const std::string& path);
  virtual bool remove(const std::string& path);
  virtual bool link(const std::string& path, const std::string& name);
  virtual naming name_without_replacing(system_handle handle, const std::string& path_now,
                                        const std::string& path);
  virtual bool rename_over(system_handle handle, const std::string& path_now,
                           const std::string& path, system_handle& replaced);
  virtual system_handle reopen_renamed(system_handle handle, const std::string& path);
  virtual bool copy_owner_and_permissions(system_handle from, system_handle to);
  virtual bool flush_folder(const std::string& folder);

 private:
  system_call_layer* below_;
};

}  // namespace test_support
