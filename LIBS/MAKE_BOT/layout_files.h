// Results of the layout definition file readers (carga_botones, lee_objeto, Imprime_Estaticos,
// declared in MAKE_BOT.h), and the reason behind a refused file.
#pragma once

#include <string>

constexpr int LAYOUT_FILE_DONE = 1;
constexpr int LAYOUT_FILE_NO_MEMORY = 5;
constexpr int LAYOUT_FILE_NOT_OPENED = 6;
constexpr int LAYOUT_FILE_NOT_CLOSED = 7;
// A button definition file that breaks its own rules: a '!' record before the '#' record or
// for a sequence outside 1..N, a '$' record beyond the room the '!' records made, a second '#',
// or counts that no 16-bit table can hold. Reading stops at that record; what was read before
// it stays in the tables, and nothing is stored outside them.
constexpr int LAYOUT_FILE_INVALID = 8;

// Why the last button definition file was refused with LAYOUT_FILE_INVALID: the line of the
// offending record, counted from 1, and a sentence that names the rule it breaks. After
// LAYOUT_FILE_NOT_OPENED for a file that could not be opened: line 0 and the reason ("is a FIFO,
// not a file", "No such file or directory").
struct layout_file_fault {
  int line;
  std::string reason;
};
const layout_file_fault& last_layout_file_fault();

// Whether the last Imprime_Estaticos met a group marker of the group it was asked to draw: a
// group the file does not have draws nothing, which the tools tell from an empty group.
bool last_static_group_found();
