// The speaker and the delay over the back end's tone and clock.
#include "machine/sound.h"

#include <algorithm>

#include "machine/backend.h"

void sound(unsigned frequency_hz) { current_backend().tone(frequency_hz); }
void nosound() { current_backend().tone(0); }

namespace {
// Shorter than a refresh, so that what was drawn just before a delay, in a refresh that had
// already been presented, is shown in the next one and not only after the delay.
constexpr uint64_t SHOW_CHECK_MS = 10;
}  // namespace

// Keys typed meanwhile still reach the buffer, as the keyboard interrupt kept filling it during
// a delay.
void delay(unsigned milliseconds) {
  const uint64_t end = current_backend().clock_ms() + milliseconds;
  present_if_changed();
  for (uint64_t now = current_backend().clock_ms(); now < end; now = current_backend().clock_ms()) {
    pump_backend_events(static_cast<int>(std::min(end - now, SHOW_CHECK_MS)), false);
    present_if_changed();
  }
}
