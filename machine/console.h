// The text console. Texts are the system's own code page 437 bytes with their own line ends;
// they are shown converted to UTF-8 for today's terminals.
#pragma once

// Straight to the text screen, as the run-time library's console output: no line-end translation.
int cputs(const char* text);
// Standard output, for the texts the program prints with printf.
int print_stdout(const char* format, ...) __attribute__((format(printf, 1, 2)));
