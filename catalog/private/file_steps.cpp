// Whole transfers, removals and locks over the storage's table of system calls.
#include "catalog/private/file_steps.h"

#include "catalog/private/system_calls.h"

// Builds all-or-error steps on single system calls, which may move fewer bytes than asked.
// Failures are left in the system's last error, which last_error_text puts into words.
std::string last_error_text() {
  return system_error_text(system_last_error());
}

// After 4 of 10 bytes, the next call writes the remaining 6 at offset + 4.
bool write_all_at(system_handle handle, int64_t offset, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const int64_t written = catalog_calls().write_at(handle, offset, bytes, count);
    if (written < 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const int64_t got = catalog_calls().read_at(handle, offset, bytes, count);
    if (got < 0) return false;
    // End of file sets no system error, so one is set here for last_error_text.
    if (got == 0) {
      system_set_error(system_failure::ends_before);
      return false;
    }
    bytes += got;
    offset += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// A name already gone counts as removed.
bool remove_name(const std::string& path) {
  return catalog_calls().remove(path) ||
         system_error_is(system_last_error(), system_failure::not_found);
}

// False can mean that this handle now holds the lock, or that locking failed for another reason.
bool locked_elsewhere(system_handle handle) {
  return !catalog_calls().lock(handle) &&
         system_error_is(system_last_error(), system_failure::locked);
}
