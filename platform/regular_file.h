// Opening a file that is meant to hold data. A name may point at something else: a FIFO, whose
// open or first read waits for a writer that never comes; a device such as /dev/zero, which never
// ends; a folder or a socket, which hold no bytes to read. Each of them is refused at once with
// a text saying what it is, so no reader of catalogs, icon files or layout files can hang or
// read without end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens `path` with the stream mode `mode` ("rb", "r" or "r+b": the file must exist) when it
// names a regular file. Otherwise null, with *why (when given) saying why: "is a FIFO, not a
// file" and the like, or the system's reason when it cannot be opened at all.
std::FILE* open_regular_file(const char* path, const char* mode, std::string* why = nullptr);

// The length of the open stream's file in bytes, however large (a sparse file of terabytes);
// -1 when the system cannot tell.
int64_t regular_file_length(std::FILE* stream);
