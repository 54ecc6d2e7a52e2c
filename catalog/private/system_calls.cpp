// The catalog storage's table of system calls, filled with the system's own.
#include "catalog/private/system_calls.h"

const catalog_system_calls SYSTEM_CALLS = {
    .open_regular = system_open_regular,
    .open_or_create = system_open_or_create,
    .close = system_close,
    .read_at = system_read_at,
    .write_at = system_write_at,
    .start_writeback = system_start_writeback,
    .flush = system_flush,
    .length = system_length,
    .resize = system_resize,
    .read_file = system_read_file,
    .lock = system_lock,
    .name_reaches = system_name_reaches,
    .lock_holder = system_lock_holder,
    .exists = system_exists,
    .remove = system_remove,
    .link = system_link,
    .name_without_replacing = system_name_without_replacing,
    .rename_over = system_rename_over,
    .reopen_renamed = system_reopen_renamed,
    .copy_owner_and_permissions = system_copy_owner_and_permissions,
    .flush_folder = system_flush_folder,
};

namespace {

const catalog_system_calls* calls_in_use = &SYSTEM_CALLS;

}  // namespace

const catalog_system_calls& catalog_calls() {
  return *calls_in_use;
}

void catalog_use_calls(const catalog_system_calls* calls) {
  calls_in_use = calls != nullptr ? calls : &SYSTEM_CALLS;
}
