// Inserting and deleting one record of an owned catalog, for the editor and the catalog tool
// alike: the catalog is written anew with the record spliced in or out and put in the old one's
// place (catalog_file_replace), so a cut finds it as it was or as it is now, never a record
// moved halfway. The bytes come out exactly as the record-by-record shift in place gave them.
#pragma once

#include <cstdint>

#include "catalog/catalog_file.h"
#include "catalog/catalog_format.h"

// The list position addresses records with 16-bit numbers: a catalog holding this many records
// takes no more, and records beyond them stay in the file untouched but are never shown.
constexpr int32_t MAX_EDITABLE_RECORDS = 32767;

// The catalog with `record` in slot `slot` and the records from there to the last counted slot
// one slot further on, under `header`, which counts the records after the insertion. The bytes
// behind the counted records stay where they were.
bool catalog_splice_in(catalog_file* file, int64_t slot, const record_bytes& record,
                       const header_bytes& header);
// The catalog without slot `slot`, the records behind it one slot nearer, under `header`, which
// counts the records after the deletion. The file keeps its length and its last counted slot a
// copy of the former last record.
bool catalog_splice_out(catalog_file* file, int64_t slot, const header_bytes& header);
