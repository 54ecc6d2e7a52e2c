// The speaker and the clock, as the old run-time library had them.
#pragma once

void sound(unsigned frequency_hz);
void nosound();
void delay(unsigned milliseconds);
