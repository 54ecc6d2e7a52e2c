// Files as a storage that survives crashes needs them of the system, one form per system
// (file_primitives_posix.cpp, file_primitives_windows.cpp): positioned reads and writes, flushes
// of a file and of a folder, a lock that ends with its process, links and renames of open files.
// They do what the system does and no more; the order in which a storage makes its changes with
// them is the storage's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An open file of the system: a descriptor or a handle.
using system_handle = std::intptr_t;
constexpr system_handle NO_HANDLE = -1;

// --- Errors: each call that fails leaves the system's own code of why ---------------------------

// The code the last failed call left.
int system_last_error();
std::string system_error_text(int code);
// The failures a caller tells apart; every other one is passed on in the system's words.
enum class system_failure {
  not_found,    // no file of that name
  exists,       // a file of that name is there
  locked,       // another open file holds the lock
  disk_full,    // no room for the write
  ends_before,  // a read reached the end of the file
};
bool system_error_is(int code, system_failure failure);
// Leaves `failure` as the last error, for the failures a caller itself finds.
void system_set_error(system_failure failure);

// --- Files -----------------------------------------------------------------------------------

enum class regular_open { opened, missing, not_a_file, failed };
// Opens an existing regular file for reading and writing, without blocking on what is not one:
// opened with `handle` set, or missing, not_a_file or failed with `reason`.
regular_open system_open_regular(const std::string& path, system_handle& handle,
                                 std::string& reason);

// Who may read a file that system_open_or_create makes, while it exists.
enum class new_file_access {
  owner_only,       // its owner alone
  as_any_new_file,  // as any new file of the user
  as_file_like,     // as the open file `like`
};
// Opens the file `path` for reading and writing, creating it when there is none (`created` says
// which); NO_HANDLE when it cannot be had.
system_handle system_open_or_create(const std::string& path, new_file_access access,
                                    system_handle like, bool& created);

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
bool system_name_reaches(const std::string& path, system_handle handle);
// The process that holds the lock on the open file, as far as the system tells: its program's
// name and process number, left as they are when it tells nothing.
void system_lock_holder(system_handle handle, std::string& program, int64_t& process);

// --- Names -------------------------------------------------------------------------------------

bool system_exists(const std::string& path);
// Removes the name `path` (`not_found` when there is none).
bool system_remove(const std::string& path);
// Gives the file `path` the second name `name`, never replacing one (`exists` then).
bool system_link(const std::string& path, const std::string& name);

// How an open file took a new name.
enum class naming { failed, linked, renamed };
// Gives the open file `handle` (named `path_now`) the name `path` unless `path` exists (`exists`
// then): by a second name, `path_now` staying, or by moving its name.
naming system_name_without_replacing(system_handle handle, const std::string& path_now,
                                     const std::string& path);
// Moves the name of the open file `handle` (named `path_now`) onto `path`, replacing the file
// there, which is open and owned as `replaced`. A system that cannot replace an open file may
// close `replaced` for it; on failure `replaced` is open and owned again where it can be.
bool system_rename_over(system_handle handle, const std::string& path_now, const std::string& path,
                        system_handle& replaced);
// The owned file `handle` has just been renamed to `path`: the handle to use for it from now on,
// owned, and opened as any other opener opens it: `handle` itself where the system needs no
// other, or a handle opened again that took the lock over (`handle` closed then). NO_HANDLE on
// failure, with `handle` still open.
system_handle system_reopen_renamed(system_handle handle, const std::string& path);

// Gives the open file `to` what `from` has of its own beyond its bytes: its owner and group, its
// permissions and, on Windows, its attributes. False, and nothing given, where the system does not
// let this user give them.
bool system_copy_owner_and_permissions(system_handle from, system_handle to);

// The folder's names on the disk; true where the file system keeps them as it can by itself.
bool system_flush_folder(const std::string& folder);
