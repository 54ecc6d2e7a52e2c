// The sound libraries of Windows write nothing to standard error.
#include "gfx/sdl/sdl_backend.h"

void quiet_sound_library_messages() {}
