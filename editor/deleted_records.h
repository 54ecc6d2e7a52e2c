// Every record the editor deletes (Alt+B, BORRAR, the blanking of a catalog's only record) is
// kept first in the user's store of deleted records (catalog/kept_store.h), durable before the
// catalog changes, so that a deletion can be undone with kolmi-catalog restore. The deletion
// itself is the same whether or not its record could be kept.
#pragma once

#include <optional>
#include <string>

#include "catalog/kept_store.h"

// Where the records are kept and who deletes them, decided at start-up, and the folder the
// catalogs' names are in, as a full path. Without a place (and until this is called) nothing is
// kept, as in an editor run for a benchmark.
void keep_deleted_records(const std::optional<kept_store_place>& place,
                          const std::string& catalog_folder);

// Keeps the current record of the open catalog, as it is on the disk, with the catalog's path,
// platform and category, the record's number, the time and the user. When it cannot, the reason
// is held for the notice below.
void keep_current_record();
// When a record could not be kept, tells the user that deleted records are not being kept: a
// line on standard error with the reason and a panel until a key or a click, the first time in a
// run only.
void tell_once_if_records_not_kept();
