// The header and the blank record a catalog starts with, as the editor writes them: into a new
// catalog, and whenever it needs a record that holds nothing (an insertion, the only record
// deleted).
#pragma once

#include <cstdint>

#include "catalog/header_and_record.h"

// The signature and author texts and the version bytes every header the editor writes carries;
// the count stays as it is. Only the texts and their terminators are written: the bytes behind
// them keep what the header held.
void write_creation_values(Cabecera& header);

// Blanks `record` for the catalog of `platform` (1 DOS, any other value Windows) and `category`.
// Only the first byte of each text field and the first 35 bytes of each comment line are set:
// the bytes behind the terminators keep what the record held, as in every file the editor wrote,
// and so do Manual_Automatico and bit 7 of Alt_Install.
void blank_record(CD_FILE& record, int16_t platform, int16_t category);

// The header of a new catalog (Records = 0) and its blank record, each made from a cleared
// buffer.
Cabecera new_catalog_header();
CD_FILE new_blank_record(int16_t platform, int16_t category);
