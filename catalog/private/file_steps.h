// The small steps every change of a catalog is made of, over the storage's table of system calls:
// whole reads and writes, a name removed, a lock tried, and the text of the last failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_primitives.h"

// The text of the system's last failure.
std::string last_error_text();

// All of `count` bytes at `offset`, however many calls it takes; false at the first failure (a
// read past the end fails as system_failure::ends_before).
bool write_all_at(system_handle handle, int64_t offset, const uint8_t* bytes, std::size_t count);
bool read_all_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count);

// True when there is no file of that name any more.
bool remove_name(const std::string& path);

// Tries the lock of `handle`: true only when another program holds it (when the try succeeds,
// the lock is this one's).
bool locked_elsewhere(system_handle handle);
