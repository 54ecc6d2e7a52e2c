// Adding and deleting records, with the records behind them moved along.
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "editor/deleted_records.h"

namespace {

// Kolmi1 served as a transfer buffer or the records moved: show the file as it now is, with the
// cursor drawn last so it stays visible on the fields below the list.
void show_catalog_again() {
  PrintWholeScreenKolmi();
  GetLineKolmi();
  PrintLineKolmi2();
  EditCursorKolmi(0);
}

// The only record of a catalog is blanked instead of deleted: a catalog never becomes empty.
void blank_only_record() {
  BEEP();
  Poner_a_cero_estructura_actual_C();
  if (!catalog_write_slot(0, Kolmi1)) report_write_failure();
  PrintWholeScreenKolmi();
  GetLineKolmi();
  EditCursorKolmi(0);
}

// A replacement that fails after the new catalog took the name (its folder could not be made
// durable) has still changed the catalog: the count must follow the file, or the next change
// would hide its last record.
void adopt_count_if_landed(const Cabecera& header) {
  Cabecera on_disk;
  if (catalog_read_header(on_disk) && on_disk.Records == header.Records)
    CD_cabecera.Records = header.Records;
}

}  // namespace

// A blank record goes in right after the current one, taking over the current record's
// Manual_Automatico bit and the bytes behind its terminators. The catalog is written anew and put
// in the old one's place, so a stop at any point leaves it as it was or as it is now.
void AddRecordKolmi() {
  if (records_in_file(CD_cabecera) >= MAX_EDITABLE_RECORDS) {
    BEEP();
    return;
  }
  const int32_t current = current_record_number();
  // The header goes out with the texts it has now: blanking renews them only for the next one.
  Cabecera header = CD_cabecera;
  ++header.Records;
  if (!catalog_read_slot(current - 1, Kolmi1)) return report_read_failure();
  Poner_a_cero_estructura_actual_C();
  if (!catalog_insert_slot(current, Kolmi1, header)) {
    adopt_count_if_landed(header);
    report_write_failure();
    return show_catalog_again();
  }
  CD_cabecera.Records = header.Records;

  if (++CurrRowKolmi > LIST_ROWS) {
    ++CurrTopLineKolmi;
    CurrRowKolmi = LIST_ROWS;
  }
  show_catalog_again();
}

namespace {

// The records behind the current one move down over it. The file keeps its length.
void delete_current_record() {
  if (CD_cabecera.Records == 0) return blank_only_record();
  const int32_t current = current_record_number();
  const int32_t last_slot = CD_cabecera.Records;
  Cabecera header = CD_cabecera;
  --header.Records;
  if (!catalog_delete_slot(current - 1, header)) {
    adopt_count_if_landed(header);
    report_write_failure();
    return show_catalog_again();
  }
  CD_cabecera.Records = header.Records;
  if (current - 1 == last_slot) {
    if (CurrRowKolmi > 1)
      --CurrRowKolmi;
    else
      --CurrTopLineKolmi;
  }
  show_catalog_again();
}

}  // namespace

// The record is kept in the user's store before it goes, and the deletion is the same whether it
// could be kept or not.
void DeleteRecordKolmi() {
  keep_current_record();
  delete_current_record();
}
