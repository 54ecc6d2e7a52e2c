// The file calls the C library lacks: writing at a place in one system call, and making what
// was written survive a crash or a power cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes `count` bytes at `offset` of the stream's file in one positioned write of the system,
// past the stream's buffer, which is emptied first so that reads through the stream see the new
// bytes. False, perhaps with part of the bytes written, when the system refuses them.
bool file_write_at(std::FILE* stream, int64_t offset, const uint8_t* bytes, std::size_t count);

// Pushes the stream's buffer to the system and waits until its data is on the disk (fdatasync).
// False when either step fails; the stream stays usable.
bool file_make_durable(std::FILE* stream);

// Marks the stream's file as in use with a shared advisory lock, held until the stream closes, so
// that a tool about to replace the file can see that an editor has it open. False when the
// system keeps no such locks there (some network folders); nothing else changes.
bool file_mark_in_use(std::FILE* stream);
