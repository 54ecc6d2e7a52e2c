// Keeping the record under the cursor in the user's store before it is deleted.
#include "editor/deleted_records.h"

#include "catalog/catalog_file.h"
#include "editor/CD_EDIT.h"
#include "editor/catalog_storage.h"
#include "machine/failure_line.h"
#include "platform/utf8_paths.h"

namespace {

constexpr const char* TEXT_NOT_KEPT_1 = "  LOS REGISTROS BORRADOS";
constexpr const char* TEXT_NOT_KEPT_2 = "  NO SE ESTAN GUARDANDO";

std::optional<kept_store_place> store;  // none: nothing is kept
std::string folder_of_catalogs;
bool told_not_kept = false;
bool limit_applied = false;
// A record could not be kept since the user was last told, and why.
bool record_not_kept = false;
std::string not_kept_reason;

void not_kept(const std::string& why) {
  record_not_kept = true;
  not_kept_reason = why;
}

}  // namespace

void keep_deleted_records(const std::optional<kept_store_place>& place,
                          const std::string& catalog_folder) {
  store = place;
  folder_of_catalogs = catalog_folder;
  told_not_kept = false;
  limit_applied = false;
  record_not_kept = false;
}

void keep_current_record() {
  if (!store) return;
  if (store->folder.empty()) return not_kept(store->unknown_reason);
  const int32_t number = current_record_number();
  record_bytes bytes;
  if (!catalog_read_slot_bytes(number - 1, bytes))
    return not_kept(catalog_file_path(Kolmi) + ": " + catalog_file_error(Kolmi));
  kept_entry entry;
  entry.kind = kept_kind::record;
  entry.time_ms = time_now_ms();
  entry.user = store->user;
  entry.catalog = utf8_of(path_of(folder_of_catalogs) / path_of(catalog_file_path(Kolmi)));
  entry.platform = Items_for;
  entry.category = Item_select;
  entry.record_number = number;
  entry.bytes.assign(bytes.begin(), bytes.end());
  std::string error;
  if (!keep_in_store(store->folder, entry, &error)) return not_kept(error);
  // The store is brought within its limit once a run, not at every deletion: it may hold
  // thousands of entries to look at.
  if (!limit_applied) apply_store_limit(store->folder, entry.time_ms);
  limit_applied = true;
}

void tell_once_if_records_not_kept() {
  if (!record_not_kept || told_not_kept) return;
  told_not_kept = true;
  write_failure_line("deleted records are not kept", not_kept_reason);
  report_catalog_notice(TEXT_NOT_KEPT_1, TEXT_NOT_KEPT_2);
}
