// The ALSA library that SDL's sound falls back to writes a screenful of its own errors to standard
// error when the machine has no sound card; the program then stays silent, which is all the
// user needs to know. Its messages are turned off before SDL loads it.
#include <dlfcn.h>

#include "backends/sdl/sdl_backend.h"

namespace {

// The shape of ALSA's error handler (snd_lib_error_handler_t).
extern "C" void ignore_sound_library_message(const char*, int, const char*, int, const char*, ...) {}

using error_handler = void (*)(const char*, int, const char*, int, const char*, ...);
using set_error_handler_function = int (*)(error_handler);

}  // namespace

void quiet_sound_library_messages() {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept loaded, so the handler is still in place when SDL loads the same library.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  const auto set_handler =
      reinterpret_cast<set_error_handler_function>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(ignore_sound_library_message);
}
