// The storage's own plumbing under the record operations of CD_EDIT.h: checked, atomic transfers
// on the open catalog, the error panels and the fatal end of an open.
#pragma once

#include <cstdint>

#include "catalog/record_splice.h"
#include "editor/CD_EDIT.h"

// --- Transfers on Kolmi. Every write is durable when it returns true, and a crash or a power cut
// finds it whole or not made at all; nothing here reports to the user: the callers decide which
// panel a failure shows. --------------------------------------------------------------------
bool catalog_read_header(Cabecera& header);
bool catalog_read_slot(int64_t slot, CD_FILE& record);
// The slot's bytes as they lie on the disk.
bool catalog_read_slot_bytes(int64_t slot, record_bytes& bytes);
// Writes the record in its slot, with the header when the open found its count untrue.
bool catalog_write_slot(int64_t slot, const CD_FILE& record);
// The insertion and deletion of record_splice.h on the open catalog.
bool catalog_insert_slot(int64_t slot, const CD_FILE& record, const Cabecera& header);
bool catalog_delete_slot(int64_t slot, const Cabecera& header);
// Reads record number `number` (from 1) into Kolmi1; false, with Kolmi1 unchanged, when the
// read fails or the list cannot address that record.
bool read_record(int32_t number);

// The open found a count the file does not hold: CD_cabecera says what the file holds, and the
// header on disk is made true with the first write, not before.
void catalog_count_is_untrue();

// --- Reports -----------------------------------------------------------------------------------
// Shows message panel 109 (write) or 110 (read) over a saved copy of its rectangle with a beep,
// waits for a key or a click, takes that key or click away from the editor and restores the
// screen under the panel.
void report_write_failure();
void report_read_failure();
// The same for a notice of the storage's own: two lines of text in the message panel's style.
void report_catalog_notice(const char* first_line, const char* second_line);

// Leaves graphics mode, writes the line of the failure noted last (note_failure) to standard
// error, prints `text` on standard output without a line end and ends the program with exit
// status 1; a null text prints nothing. Frees the open's save-under first.
[[noreturn]] void end_with_catalog_error(const char* text);
