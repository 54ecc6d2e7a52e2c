// Start-of-run state of every device, for the headless back end's reset between tests.
#pragma once

void reset_graphics_devices();  // screen, drawing state, graphics mode, driver registration
void reset_palette_device();    // DAC all black, write index 0
void reset_keyboard_device();   // BIOS buffer, pending second code, pushback, quit request
void reset_mouse_device();      // driver defaults, no mouse attached, buttons up
void reset_memory_device();     // every request succeeds again
void reset_console_record();    // the record of console text is empty
void reset_display_pacing();    // nothing waits to be shown
