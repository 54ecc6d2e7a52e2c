// The file calls the C library lacks: making what was written survive a crash or a power cut.
#pragma once

#include <cstdio>

// Pushes the stream's buffer to the system and waits until its data is on the disk (fdatasync).
// False when either step fails; the stream stays usable.
bool file_make_durable(std::FILE* stream);
