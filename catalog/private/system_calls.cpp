// The catalog storage's table of system calls, filled with the system's own.
#include "catalog/private/system_calls.h"

const catalog_system_calls SYSTEM_CALLS = {
    .open_regular = system_open_regular,
    .open_side = system_open_side,
    .close = system_close,
    .read_at = system_read_at,
    .write_at = system_write_at,
    .start_writeback = system_start_writeback,
    .flush = system_flush,
    .length = system_length,
    .resize = system_resize,
    .read_file = system_read_file,
    .lock = system_lock,
    .names_file = system_names_file,
    .find_holder = system_find_holder,
    .exists = system_exists,
    .remove = system_remove,
    .link = system_link,
    .give_name = system_give_name,
    .replace_name = system_replace_name,
    .become_catalog = system_become_catalog,
    .take_identity = system_take_identity,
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
