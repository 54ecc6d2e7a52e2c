// Reading and writing the record under the cursor of the open catalog.
#include "editor/CD_EDIT.h"
#include "editor/catalog_storage.h"

namespace {

bool addressable(int32_t number) {
  return number >= 1 && number <= editable_record_count();
}

}  // namespace

bool read_record(int32_t number) {
  CD_FILE record;
  if (!addressable(number) || !catalog_read_slot(number - 1, record)) return false;
  Kolmi1 = record;
  return true;
}

void GetLineKolmi() {
  if (!read_record(current_record_number())) report_read_failure();
}

// Every edit of a field or a comment ends here, so the edit is on the disk before the editor
// waits for the next key.
void PutLineKolmi() {
  const int32_t number = current_record_number();
  if (!addressable(number) || !catalog_write_slot(number - 1, Kolmi1)) report_write_failure();
}
