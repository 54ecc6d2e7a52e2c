// Keeping the catalogs the tool replaces.
#include "tools/kolmi_catalog/kept_versions.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "catalog/catalog_names.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/catalog_image.h"

// Stores a whole copy of a catalog in the user's store just before a command overwrites it. No
// store choice ends the work silently; a store without a folder, an unreadable catalog or a failed
// write gives a warning and returns, so the caller's replacement is not held up. The path kept
// resolves links in the folder but not in the last name, and falls back to the given or absolute
// path when the system refuses.
std::string full_catalog_path(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path given = path_of(path);
  const std::filesystem::path absolute = std::filesystem::absolute(given, failed);
  if (failed) return path;
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(absolute.parent_path(), failed);
  return utf8_of(failed ? absolute : folder / absolute.filename());
}

void keep_before_replacing(catalog_file* file, const kept_store_choice& store,
                           const std::string& replaced_by, const std::vector<uint8_t>& new_bytes) {
  if (!store) return;
  const std::string& path = catalog_file_path(file);
  const auto warn = [&](const std::string& why) {
    std::cerr << "kolmi-catalog: " << path
              << ": warning: the catalog it replaces is not kept: " << why << "\n";
  };
  if (store->folder.empty()) return warn(store->unknown_reason);
  std::string error;
  const auto image = read_catalog_image(file, &error);
  if (!image) return warn(error);
  if (image->bytes == new_bytes) return;
  kept_entry entry;
  entry.kind = kept_kind::catalog;
  entry.time_ms = time_now_ms();
  entry.user = store->user;
  entry.catalog = full_catalog_path(path);
  // A file name that tells no identity leaves platform and category at the entry's defaults.
  if (const auto identity = identity_from_file_name(path)) {
    entry.platform = identity->platform;
    entry.category = identity->category;
  }
  entry.replaced_by = replaced_by;
  entry.bytes = image->bytes;
  if (!keep_in_store(store->folder, entry, &error)) return warn(error);
  apply_store_limit(store->folder, entry.time_ms);
}
