// The sound libraries of Windows write nothing to standard error.
#include "backends/sdl/sdl_backend.h"

void quiet_sound_library_messages() {}
