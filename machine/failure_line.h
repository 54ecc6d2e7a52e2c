// Beside the system's own texts, which stay where and as they are, every failure that ends the
// program writes one line to standard error, so that today's user (and a desktop's log) learns
// which file failed and why: "kolmi: CD_D01.dat: Permission denied".
#pragma once

#include <string>
#include <string_view>

// Writes "kolmi: SUBJECT: REASON" and a line end to standard error at once.
void write_failure_line(std::string_view subject, std::string_view reason);

// A failure noted where it is seen, for a fatal end further on that no longer knows the file:
// the fatal end writes the latest note with write_noted_failure_line.
void note_failure(std::string_view subject, std::string_view reason);
// Writes the latest note and forgets it; `subject` and `reason` stand in when nothing was noted.
void write_noted_failure_line(std::string_view subject, std::string_view reason);

// Where the desktop tells a failure that ends the program in a message box (a Windows program,
// which has no text screen of its own), shows `system_text`, the system's code page 437 text of
// the failure, with the failure line last written under it, and returns true once the user has
// closed the box: its OK takes the place of the key the failure waits for. Elsewhere returns
// false at once, and the failure waits as the old machine's did.
bool failure_shown_in_message_box(const char* system_text);
