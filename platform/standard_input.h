// Standard input read a key at a time, for the keyboard of the text screen.
#pragma once

// Waits up to `timeout_ms` for standard input to have something, then reads what it has into
// `bytes`, at most `capacity`, with line editing and echo off while it waits on a terminal or a
// console. The count of bytes read, 0 when nothing came in time, or -1 when the input has ended.
int read_standard_input(unsigned char* bytes, int capacity, int timeout_ms);
