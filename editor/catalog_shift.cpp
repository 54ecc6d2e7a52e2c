#include "editor/CD_EDIT.h"
#include "editor/catalog_format.h"
#include "editor/catalog_storage.h"

namespace {

// Kolmi1 served as a transfer buffer or the records moved: show the file as it now is, with the
// cursor drawn last so it stays visible on the fields below the list.
void show_catalog_again() {
  PrintWholeScreenKolmi();
  GetLineKolmi();
  PrintLineKolmi2();
  EditCursorKolmi(0);
}

bool write_count(int32_t records) {
  Cabecera header = CD_cabecera;
  header.Records = records;
  if (!catalog_write_header(header)) return false;
  CD_cabecera.Records = records;
  return true;
}

// The only record of a catalog is blanked instead of deleted: a catalog never becomes empty.
void blank_only_record() {
  BEEP();
  Poner_a_cero_estructura_actual_C();
  if (!catalog_write_slot(0, Kolmi1) || !catalog_make_durable()) report_write_failure();
  PrintWholeScreenKolmi();
  GetLineKolmi();
  EditCursorKolmi(0);
}

}  // namespace

// A blank record goes in right after the current one. The last record is copied into the new
// slot and the count raised before the rest move up, so a stop at any point leaves every record
// in the file, one of them at worst twice.
void AddRecordKolmi() {
  if (records_in_file(CD_cabecera) >= MAX_EDITABLE_RECORDS) {
    BEEP();
    return;
  }
  const int32_t current = current_record_number();
  const int32_t last_slot = CD_cabecera.Records;

  CD_FILE last_record;
  if (!catalog_read_slot(last_slot, last_record)) return report_read_failure();
  if (!catalog_write_slot(last_slot + 1, last_record) || !write_count(last_slot + 1))
    return report_write_failure();

  if (!catalog_make_durable() || !catalog_move_slots(current, last_slot - 1, +1)) {
    report_write_failure();
    return show_catalog_again();
  }
  // The blank record takes over the current record's Manual_Automatico bit and the bytes
  // behind its terminators.
  if (!catalog_read_slot(current - 1, Kolmi1)) {
    report_read_failure();
    return show_catalog_again();
  }
  Poner_a_cero_estructura_actual_C();
  if (!catalog_write_slot(current, Kolmi1) || !catalog_make_durable()) {
    report_write_failure();
    return show_catalog_again();
  }

  if (++CurrRowKolmi > LIST_ROWS) {
    ++CurrTopLineKolmi;
    CurrRowKolmi = LIST_ROWS;
  }
  show_catalog_again();
}

// The records behind the current one move down over it, the first of them first; the count
// falls only once they have all moved. The file keeps its length.
void DeleteRecordKolmi() {
  if (CD_cabecera.Records == 0) return blank_only_record();
  const int32_t current = current_record_number();
  const int32_t last_slot = CD_cabecera.Records;

  if (!catalog_move_slots(current, last_slot, -1)) {
    report_write_failure();
    return show_catalog_again();
  }
  if (!write_count(last_slot - 1) || !catalog_make_durable()) {
    report_write_failure();
    return show_catalog_again();
  }
  if (current - 1 == last_slot) {
    if (CurrRowKolmi > 1)
      --CurrRowKolmi;
    else
      --CurrTopLineKolmi;
  }
  show_catalog_again();
}
