// The catalog storage's globals, defined once.
#include "editor/CD_EDIT.h"
#include "catalog/catalog_file.h"

// The open catalog, its header and the record under the cursor: all empty until the first open.
catalog_file* Kolmi = nullptr;
Cabecera CD_cabecera{};
CD_FILE Kolmi1{};
// The editor starts on the DOS catalog of category 1.
int16_t Items_for = 1;
int16_t Item_select = 1;
