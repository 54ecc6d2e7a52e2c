// Looking at and making a catalog's side files, safe against what others put in its folder and
// against another program making the same one at the same moment.
#include "catalog/private/side_files.h"

#include "catalog/private/file_steps.h"
#include "catalog/private/system_calls.h"

side_file look_at_side(const std::string& path, system_handle catalog) {
  side_file side;
  switch (catalog_calls().open_to_inspect(path, side.handle, side.why)) {
    case regular_open::missing:
      return side;
    case regular_open::not_a_file:
    case regular_open::failed:
      side.look = side_look::refused;
      return side;
    case regular_open::opened:
      break;
  }
  side.look = side_look::trusted;
  if (catalog != NO_HANDLE && catalog_calls().same_file(side.handle, catalog)) {
    side.look = side_look::same_file;
    side.why = "a second name of the catalog itself";
  } else if (!catalog_calls().trusted_beside(side.handle, catalog)) {
    side.look = side_look::refused;
    side.why = "another user's file, or one that others may write";
  }
  if (side.look != side_look::trusted) {
    catalog_calls().close(side.handle);
    side.handle = NO_HANDLE;
  }
  return side;
}

// Two programs may make the same side file at once (two editors creating one catalog, two
// deletions kept in one store in one second). The one that finds the other's file between its
// making and its lock takes it for a leftover, so a leftover is removed only under its lock and
// while its name still reaches it, and a new side file is used only if its name still reaches it
// once it is locked: otherwise its maker would write a file without a name, or give the
// catalog's name to the other's file.
system_handle create_side(const std::string& path, system_handle catalog, new_file_access access,
                          std::string& why, bool& held) {
  held = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const system_handle handle = catalog_calls().create_new(path, access);
    if (handle != NO_HANDLE) {
      const bool locked = catalog_calls().lock(handle);
      if (locked && catalog_calls().name_reaches(path, handle)) return handle;
      held = !locked && system_error_is(system_last_error(), system_failure::locked);
      if (!locked) why = last_error_text();
      catalog_calls().close(handle);
      if (!locked) return NO_HANDLE;
      continue;  // removed as a leftover before it was locked: made again
    }
    if (!system_error_is(system_last_error(), system_failure::exists)) {
      why = last_error_text();
      return NO_HANDLE;
    }
    const side_file there = look_at_side(path, catalog);
    if (there.look == side_look::refused) {
      why = path + ": " + there.why + "; move it away";
      return NO_HANDLE;
    }
    // Gone since: what has the name by now is another maker's, not to be removed unlocked.
    if (there.look == side_look::absent) continue;
    // Looking at a leftover takes its lock, which is kept until its name is gone. Its maker may
    // have let it go since it was looked at, its name then another maker's new file.
    if (there.look == side_look::trusted) {
      held = locked_elsewhere(there.handle);
      if (held || !catalog_calls().name_reaches(path, there.handle)) {
        catalog_calls().close(there.handle);
        if (held) return NO_HANDLE;
        continue;
      }
    }
    const bool removed = remove_name(path);
    if (!removed) why = path + ": " + last_error_text();
    if (there.handle != NO_HANDLE) catalog_calls().close(there.handle);
    if (!removed) return NO_HANDLE;
  }
  // Others keep making it at this very moment.
  why = path + ": keeps appearing";
  held = true;
  return NO_HANDLE;
}
