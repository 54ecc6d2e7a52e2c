#include "gfx/sound.h"

#include "gfx/backend.h"

void sound(unsigned frequency_hz) { current_backend().tone(frequency_hz); }
void nosound() { current_backend().tone(0); }

// What was drawn is shown first; keys typed meanwhile still reach the buffer, as the keyboard
// interrupt kept filling it during a delay.
void delay(unsigned milliseconds) {
  present_if_changed();
  const uint64_t end = current_backend().clock_ms() + milliseconds;
  for (uint64_t now = current_backend().clock_ms(); now < end; now = current_backend().clock_ms())
    pump_backend_events(static_cast<int>(end - now), false);
}
