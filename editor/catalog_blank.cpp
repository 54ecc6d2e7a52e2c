// Blanking the record buffer for the open catalog's platform and category.
#include "catalog/blank_record.h"
#include "editor/CD_EDIT.h"

// The header in memory takes the creation values too, which reach the file with the next header
// write; its count stays.
void Poner_a_cero_estructura_actual_C() {
  write_creation_values(CD_cabecera);
  blank_record(Kolmi1, Items_for, Item_select);
}
