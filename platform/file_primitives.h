// The system calls the catalog file layer is built on, one form per system
// (file_primitives_posix.cpp, file_primitives_windows.cpp). They do what the system does and no
// more:
// the order of the changes, the undo record, the recorder and the writes made to fail for tests
// all belong to catalog_file.cpp, which is the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"

// An open file of the system: a descriptor or a handle.
using system_handle = std::intptr_t;
constexpr system_handle NO_HANDLE = -1;

// --- Errors: each call that fails leaves the system's own code of why ---------------------------

// The code the last failed call left.
int system_last_error();
std::string system_error_text(int code);
// The failures the layer tells apart; every other one is passed on in the system's words.
enum class system_failure {
  not_found,    // no file of that name
  exists,       // a file of that name is there
  locked,       // another open file holds the lock
  disk_full,    // no room for the write
  ends_before,  // a read reached the end of the file
};
bool system_error_is(int code, system_failure failure);
// Leaves `failure` as the last error, for the failures the layer itself finds.
void system_set_error(system_failure failure);

// --- Files
// -----------------------------------------------------------------------------------------

// Opens an existing regular file for reading and writing, without blocking on what is not one:
// opened with `handle` set, or missing, not_a_file or failed with `reason`.
catalog_open_status system_open_regular(const std::string& path, system_handle& handle,
                                        std::string& reason);

// Who a side file is for, which decides who may read it while it exists.
enum class side_file_use {
  private_record,  // an undo record: its owner alone
  new_catalog,     // a catalog being created: as any new file of the user
  replacement,     // a new content: as the catalog `like` it replaces (set with replacement only)
};
// Opens the side file `path`, creating it when there is none (`created` says which); NO_HANDLE
// when it cannot be had.
system_handle system_open_side(const std::string& path, side_file_use use, system_handle like,
                               bool& created);

// Closes the open file, leaving the last error as it was.
void system_close(system_handle handle);
// Bytes read at `offset`, up to `count`: 0 at the end of the file, -1 on failure.
int64_t system_read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count);
// Bytes written at `offset`, up to `count`, at least one unless it fails (-1).
int64_t system_write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                        std::size_t count);
// Starts the disk on written bytes without waiting, where the system can; a hint only.
void system_start_writeback(system_handle handle, int64_t offset, int64_t count);
// The file's data and length on the disk.
bool system_flush(system_handle handle);
int64_t system_length(system_handle handle);
bool system_resize(system_handle handle, int64_t length);
// The whole content of the file named `path`.
bool system_read_file(const std::string& path, std::vector<uint8_t>& bytes);

// --- Ownership ---------------------------------------------------------------------------------

// Makes the open file this process's, without waiting: false with `locked` when another holds
// it. The lock ends with the handle, however the process ends.
bool system_lock(system_handle handle);
// Whether `path` still names the open file (a replacement moves the name to another file).
bool system_names_file(const std::string& path, system_handle handle);
// The process that holds the lock on the open file, as far as the system tells: its program's
// name and process number, left as they are when it tells nothing.
void system_find_holder(system_handle handle, std::string& program, int64_t& process);

// --- Names -------------------------------------------------------------------------------------

bool system_exists(const std::string& path);
// Removes the name `path` (`not_found` when there is none).
bool system_remove(const std::string& path);
// Gives the file `path` the second name `name`, never replacing one (`exists` then).
bool system_link(const std::string& path, const std::string& name);

// How a side file took the catalog's name.
enum class naming { failed, linked, renamed };
// Gives the open side file `side` (named `side_path`) the name `path` unless `path` exists
// (`exists` then): by a second name, the side name staying, or by moving its name.
naming system_give_name(system_handle side, const std::string& side_path, const std::string& path);
// Moves the name of the open side file `side` (named `side_path`) onto the catalog `path`,
// replacing it, while `catalog` is the open old catalog. A system that cannot replace an open
// file may close `catalog` for it; on failure `catalog` is open and owned again where it can be.
bool system_replace_name(system_handle side, const std::string& side_path, const std::string& path,
                         system_handle& catalog);
// The owned handle of the catalog `path` that the owned side file `side` has just become: `side`
// itself, or a handle opened again in its place (`side` closed then). NO_HANDLE on failure, with
// `side` still open.
system_handle system_become_catalog(system_handle side, const std::string& path);

// Gives the new content `side` what the catalog `catalog` has of its own beyond its bytes: its
// owner, its access rights and its attributes. False, and nothing given, where the system does
// not let this user give them.
bool system_take_identity(system_handle side, system_handle catalog);

// The folder's names on the disk; true where the file system keeps them as it can by itself.
bool system_flush_folder(const std::string& folder);
std::string system_folder_of(const std::string& path);
