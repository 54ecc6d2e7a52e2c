// The keyboard device: the BIOS buffer of typed keys and the run-time library's console calls.
#pragma once

// Returns the code in the pushback slot, or waits for the next key without echo. An extended key
// reads as 0 and then its scan code. While a quit has been requested and no key is left, every
// read answers Esc, so every editor ends its input keeping what was typed.
int getch();
// Puts `ch` into the one pushback slot; refused (returns -1, EOF) while the slot is full.
int ungetch(int ch);
// True when getch would return at once: the pushback slot is full or the buffer holds a key.
int kbhit();
// The waits' test: the BIOS buffer's head differs from its tail. The pushback slot is not looked
// at and nothing is consumed. Also true once a quit has been requested, so that every wait ends.
bool bios_key_waiting();

// A quit request (window closed, SIGINT, SIGTERM) ends the program the way the exit button does.
void request_quit();
bool quit_requested();
