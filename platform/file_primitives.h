// Files as a storage that survives crashes needs them of the system, one form per system
// (file_primitives_posix.cpp, file_primitives_windows.cpp): positioned reads and writes, flushes
// of a file and of a folder, a lock that ends with its process, renames of open files, and what
// tells a file one can trust from one planted beside it. They do what the system does and no
// more; the order in which a storage makes its changes with them is the storage's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file or folder of the system: a descriptor or a handle.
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

// --- Opening ------------------------------------------------------------------------------------

enum class regular_open { opened, missing, not_a_file, failed };
// Opens an existing regular file for reading and writing, through any symbolic links its name
// is, without blocking on what is not a regular file: opened with `handle` set, or missing,
// not_a_file or failed with `reason`.
regular_open system_open_regular(const std::string& path, system_handle& handle,
                                 std::string& reason);
// Opens an existing file only to look at it: for reading, where its name lies (a symbolic link
// is not followed but refused as not_a_file, as a FIFO, device, folder or socket is), never
// blocking.
regular_open system_open_to_inspect(const std::string& path, system_handle& handle,
                                    std::string& reason);

// Who may read a file that system_create_new makes.
enum class new_file_access {
  owner_only,       // its owner alone
  as_any_new_file,  // as any new file of the user
};
// Makes the new empty file `path` and opens it for reading and writing, where its name lies:
// never over a file or a symbolic link of that name (`exists` then). NO_HANDLE on failure.
system_handle system_create_new(const std::string& path, new_file_access access);

// The file `path` names after every symbolic link its name is has been followed, as a path:
// `path` itself when it is no link, the name a link leads to even where no file has it yet.
// False where links lead round in a circle or further than the system follows.
bool system_resolve_links(const std::string& path, std::string& target);

// Closes the open file or folder, leaving the last error as it was.
void system_close(system_handle handle);

// --- Reading and writing ------------------------------------------------------------------------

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

// --- What a file is
// -------------------------------------------------------------------------------

// Whether two open handles reach one file.
bool system_same_file(system_handle a, system_handle b);
// How many names the open file has (hard links), or -1.
int64_t system_link_count(system_handle handle);
// Whether the open file `side`, found beside the open file `file`, may be trusted as much as
// `file` itself: made by `file`'s owner, by this user or by the system's administrator, and
// letting no one write it who may not write `file`. With NO_HANDLE for `file`: made by this user
// or the administrator, and writable by no one else.
bool system_trusted_beside(system_handle side, system_handle file);

// Gives the open file `to` what `from` has of its own beyond its bytes: its owner and group, its
// permissions with its access control list, its extended attributes and, on Windows, its
// attributes. False where the system does not let this user give all of them, or `to` cannot
// take them; `to` may then have part of them and is not to be used.
bool system_copy_owner_and_permissions(system_handle from, system_handle to);

// --- Ownership ---------------------------------------------------------------------------------

// Makes the open file this process's, without waiting: false with `locked` when another holds
// it. The lock ends with the handle, however the process ends.
bool system_lock(system_handle handle);
// Whether `path`, through its symbolic links, still names the open file (a replacement moves the
// name to another file).
bool system_name_reaches(const std::string& path, system_handle handle);
// The process that holds the lock on the open file, as far as the system tells: its program's
// name and process number, left as they are when it tells nothing.
void system_lock_holder(system_handle handle, std::string& program, int64_t& process);

// --- Names -------------------------------------------------------------------------------------

// Removes the name `path` (`not_found` when there is none); a symbolic link is removed, not
// followed.
bool system_remove(const std::string& path);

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

// Opens the folder `path` for flushing its names; NO_HANDLE where the system refuses.
system_handle system_open_folder(const std::string& path);
// The open folder's names on the disk; true where the file system keeps them as it can by itself.
bool system_flush_folder(system_handle folder);
