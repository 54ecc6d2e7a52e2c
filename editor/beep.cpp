// The editor's short beep on the speaker.
#include "editor/CD_EDIT.h"
#include "machine/sound.h"

namespace {
constexpr unsigned BEEP_HZ = 440;
constexpr unsigned BEEP_MS = 50;
}  // namespace

void BEEP() {
  sound(BEEP_HZ);
  delay(BEEP_MS);
  nosound();
}
