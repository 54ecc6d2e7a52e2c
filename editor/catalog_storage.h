// The storage's own plumbing under the record operations of CD_EDIT.h: checked whole-record
// transfers on the open catalog, the error panels, the fatal end of an open, and the tuning and
// test knobs of the block shifts.
#pragma once

#include <cstdint>

#include "editor/CD_EDIT.h"

// The list position addresses records with 16-bit numbers; records beyond this stay in the
// file untouched but are never shown, edited or grown into.
constexpr int32_t MAX_EDITABLE_RECORDS = 32767;

// --- Transfers on Kolmi. Each write is flushed to the system at once and checked; nothing here
// reports to the user: the callers decide which panel a failure shows. -----------------------
bool catalog_read_header(Cabecera& header);
bool catalog_write_header(const Cabecera& header);
bool catalog_read_slot(int64_t slot, CD_FILE& record);
bool catalog_write_slot(int64_t slot, const CD_FILE& record);
// Moves the slots first .. last (inclusive) by `step` slots (+1 or -1), in large blocks, starting
// at the end that a move in that direction leaves safe: after every block write each record of
// the file is still in some slot the count covers.
bool catalog_move_slots(int64_t first, int64_t last, int step);
// Reads record number `number` (from 1) into Kolmi1; false, with Kolmi1 unchanged, when the
// read fails or the list cannot address that record.
bool read_record(int32_t number);
// Every write before this is on the disk when it returns true.
bool catalog_make_durable();

// Slots moved per block by catalog_move_slots.
void catalog_set_move_block_slots(int64_t slots);
// Test hook: the next `successes` writes succeed and every one after them fails, as on a full
// disk; a negative value (the default) lets every write through. With `torn`, the first write
// that fails still puts the whole pages before its middle on the file, as a process killed
// inside the write, or a disk that fills during it, leaves them.
void catalog_writes_fail_after(int successes, bool torn = false);

// --- Reports -----------------------------------------------------------------------------------
// Shows message panel 109 (write) or 110 (read) over a saved copy of its rectangle with a beep,
// waits for a key or a click, takes that key or click away from the editor and restores the
// screen under the panel.
void report_write_failure();
void report_read_failure();

// Leaves graphics mode, writes the line of the failure noted last (note_failure) to standard
// error, prints `text` on standard output without a line end and ends the program with exit
// status 1; a null text prints nothing. Frees the open's save-under first.
[[noreturn]] void end_with_catalog_error(const char* text);
