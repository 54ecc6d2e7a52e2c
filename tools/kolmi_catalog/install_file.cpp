// Writing catalogs from the tool on POSIX systems, through the catalog file layer.
#include "tools/kolmi_catalog/install_file.h"

#include <iostream>

#include "platform/regular_file.h"

std::string open_refusal_text(const std::string& path, const catalog_open_result& refused) {
  switch (refused.status) {
    case catalog_open_status::held: {
      const std::string program =
          refused.holder_program.empty() ? "another program" : refused.holder_program;
      const std::string process = refused.holder_process > 0
                                      ? " (process " + std::to_string(refused.holder_process) + ")"
                                      : "";
      return path + ": is open in " + program + process +
             ", which may go on writing it; leave it there first";
    }
    case catalog_open_status::missing:
      return path + ": no such file";
    case catalog_open_status::exists:
      return path + ": exists already";
    case catalog_open_status::not_a_file: {
      // The layer only says it is no regular file; the look without opening says which kind.
      std::string why = refused.reason;
      if (std::FILE* plain = open_regular_file(path.c_str(), "rb", &why)) std::fclose(plain);
      return path + ": " + why;
    }
    case catalog_open_status::failed:
    case catalog_open_status::opened:
      break;
  }
  return path + ": " + refused.reason;
}

catalog_file* own_catalog(const std::string& path, std::string* error) {
  const catalog_open_result opened = catalog_file_open(path);
  if (opened.file == nullptr) *error = open_refusal_text(path, opened);
  return opened.file;
}

bool replace_catalog_content(catalog_file* file, const std::vector<uint8_t>& bytes,
                             std::string* error) {
  const catalog_piece whole = {bytes.data(), 0, static_cast<int64_t>(bytes.size())};
  if (catalog_file_replace(file, &whole, 1)) {
    if (!catalog_file_warning(file).empty())
      std::cerr << "kolmi-catalog: " << catalog_file_path(file)
                << ": replaced, but " << catalog_file_warning(file) << "\n";
    return true;
  }
  // The new file takes the old one's owner, group and permissions; where that is not allowed the
  // old file stays, rather than pass to this user with other permissions.
  *error = catalog_file_path(file) + ": cannot be replaced: " + catalog_file_error(file);
  return false;
}

bool install_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes,
                          bool replace, std::string* error, const kept_store_choice& store,
                          const std::string& replaced_by) {
  // A target that appears or goes between the two looks is looked at again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (replace) {
      const catalog_open_result opened = catalog_file_open(target);
      if (opened.file != nullptr) {
        keep_before_replacing(opened.file, store, replaced_by, bytes);
        const bool replaced = replace_catalog_content(opened.file, bytes, error);
        catalog_file_close(opened.file);
        return replaced;
      }
      if (opened.status != catalog_open_status::missing) {
        *error = open_refusal_text(target, opened);
        return false;
      }
    }
    const catalog_open_result created = catalog_file_create(target, bytes.data(), bytes.size());
    if (created.file != nullptr) {
      catalog_file_close(created.file);
      return true;
    }
    if (created.status != catalog_open_status::exists || !replace) {
      *error = open_refusal_text(target, created);
      return false;
    }
  }
  *error = target + ": keeps appearing and going; nothing was written";
  return false;
}
