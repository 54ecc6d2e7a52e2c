// The system calls the catalog storage makes, as one table: catalog_file.cpp and its inner parts
// here call the system only through it. The program's table is the system's own
// (platform/file_primitives.h); a different table may be put in its place while the storage is
// idle, one that passes every call on to the system's own table and sees, delays or refuses it on
// the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_primitives.h"

struct catalog_system_calls {
  regular_open (*open_regular)(const std::string& path, system_handle& handle, std::string& reason);
  regular_open (*open_to_inspect)(const std::string& path, system_handle& handle,
                                  std::string& reason);
  system_handle (*create_new)(const std::string& path, new_file_access access);
  bool (*resolve_links)(const std::string& path, std::string& target);
  void (*close)(system_handle handle);
  int64_t (*read_at)(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count);
  int64_t (*write_at)(system_handle handle, int64_t offset, const uint8_t* bytes,
                      std::size_t count);
  void (*start_writeback)(system_handle handle, int64_t offset, int64_t count);
  bool (*flush)(system_handle handle);
  int64_t (*length)(system_handle handle);
  bool (*resize)(system_handle handle, int64_t length);
  bool (*same_file)(system_handle a, system_handle b);
  int64_t (*link_count)(system_handle handle);
  bool (*trusted_beside)(system_handle side, system_handle file);
  bool (*copy_owner_and_permissions)(system_handle from, system_handle to);
  bool (*lock)(system_handle handle);
  bool (*name_reaches)(const std::string& path, system_handle handle);
  void (*lock_holder)(system_handle handle, std::string& program, int64_t& process);
  bool (*remove)(const std::string& path);
  naming (*name_without_replacing)(system_handle handle, const std::string& path_now,
                                   const std::string& path);
  bool (*rename_over)(system_handle handle, const std::string& path_now, const std::string& path,
                      system_handle& replaced);
  system_handle (*reopen_renamed)(system_handle handle, const std::string& path);
  system_handle (*open_folder)(const std::string& path);
  bool (*flush_folder)(system_handle folder);
};

// The system's own calls.
extern const catalog_system_calls SYSTEM_CALLS;

// The table the storage calls through.
const catalog_system_calls& catalog_calls();
// Puts `calls` in place of the table (null: the system's own again). Only while no catalog is
// open, since a table's handles are its own.
void catalog_use_calls(const catalog_system_calls* calls);
