// The catalog storage's table of system calls, filled with the system's own.
#include "catalog/private/system_calls.h"

// Each entry points straight at the platform's function. The initializers must follow the order in
// which the struct declares its members, and one left out would still compile, as a null pointer.
const catalog_system_calls SYSTEM_CALLS = {
    .open_regular = system_open_regular,
    .open_to_inspect = system_open_to_inspect,
    .create_new = system_create_new,
    .resolve_links = system_resolve_links,
    .close = system_close,
    .read_at = system_read_at,
    .write_at = system_write_at,
    .start_writeback = system_start_writeback,
    .flush = system_flush,
    .length = system_length,
    .resize = system_resize,
    .same_file = system_same_file,
    .link_count = system_link_count,
    .trusted_beside = system_trusted_beside,
    .copy_owner_and_permissions = system_copy_owner_and_permissions,
    .lock = system_lock,
    .name_reaches = system_name_reaches,
    .lock_holder = system_lock_holder,
    .remove = system_remove,
    .name_without_replacing = system_name_without_replacing,
    .rename_over = system_rename_over,
    .reopen_renamed = system_reopen_renamed,
    .open_folder = system_open_folder,
    .flush_folder = system_flush_folder,
};

namespace {

// A plain pointer without a lock, so it may change only while no thread calls through it.
const catalog_system_calls* calls_in_use = &SYSTEM_CALLS;

}  // namespace

const catalog_system_calls& catalog_calls() {
  return *calls_in_use;
}

void catalog_use_calls(const catalog_system_calls* calls) {
  // Only the address is kept, so a caller's table must outlive its use. Null never gets stored,
  // which lets catalog_calls() dereference without a check.
  calls_in_use = calls != nullptr ? calls : &SYSTEM_CALLS;
}
