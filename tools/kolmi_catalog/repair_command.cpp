// kolmi-catalog repair: mends a damaged catalog and keeps the original beside it.
#include <filesystem>
#include <iostream>

#include "catalog/catalog_names.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/repair.h"

namespace {

// The original of a catalog mended in place, beside it.
constexpr const char* KEPT_ORIGINAL_SUFFIX = ".damaged";

// Keeps the damaged original, with its owner, group and permissions, under its own name beside
// it before the mended catalog takes its place. A copy left by a repair that was cut short holds
// the same bytes and serves again; any other file of that name is never replaced.
bool keep_original(catalog_file* owned, std::string* error) {
  if (catalog_file_keep_copy(owned, KEPT_ORIGINAL_SUFFIX)) return true;
  *error = catalog_file_own_name(owned) + KEPT_ORIGINAL_SUFFIX + ": " + catalog_file_error(owned) +
           "; move it away, or give --output";
  return false;
}

// Writes the mended catalog: to `output` as a new file, or in place of the owned catalog once
// its original is kept.
bool write_mended(catalog_file* owned, const repaired_catalog& repaired,
                  const std::optional<std::string>& output, const kept_store_choice& store,
                  std::string* error) {
  if (output) return install_catalog_file(*output, repaired.bytes, false, error);
  if (!keep_original(owned, error)) return false;
  keep_before_replacing(owned, store, "repair", repaired.bytes);
  return replace_catalog_content(owned, repaired.bytes, error);
}

}  // namespace

int repair_command(const std::string& given, const std::optional<std::string>& output,
                   const kept_store_choice& store) {
  // The mended catalog goes to --output only as a new file, never over one.
  std::error_code failed;
  if (output && std::filesystem::exists(path_of(*output), failed)) {
    std::cerr << "kolmi-catalog: " << *output
              << ": exists already; repair writes --output only as a new file: give a name that "
                 "is not taken\n";
    return EXIT_USAGE;
  }
  const std::string file = catalog_file_in_any_case(given);
  // The catalog is owned from the read to the replacement, so no editor writes in between.
  std::string error;
  catalog_file* owned = own_catalog(file, &error);
  auto image = owned ? read_catalog_image(owned, &error) : std::nullopt;
  std::optional<repaired_catalog> repaired;
  if (image) {
    repaired = repair_catalog(*image, file, &error);
    if (!repaired) error = file + ": not a catalog: " + error;
  }
  const bool written = repaired && (repaired->changes.empty() ||
                                    write_mended(owned, *repaired, output, store, &error));
  const std::string kept = owned ? catalog_file_own_name(owned) + KEPT_ORIGINAL_SUFFIX : "";
  catalog_file_close(owned);
  if (!written) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return image && !repaired ? EXIT_NOT_A_CATALOG : EXIT_USAGE;
  }

  const std::string target = output.value_or(file);
  for (const std::string& change : repaired->changes)
    std::cout << target << ": mended: " << change << "\n";
  if (repaired->changes.empty())
    std::cout << file << ": nothing to mend\n";
  else if (!output)
    std::cout << file << ": the original is kept as " << kept << "\n";
  // What repair does not mend is for the user to decide: it is named, as check names it.
  int status = EXIT_OK;
  for (const finding& left : check_catalog(catalog_image{repaired->bytes}, file)) {
    if (!left.is_error) continue;
    std::cout << target << ": left as it is: " << left.text << "\n";
    status = EXIT_FOUND_PROBLEMS;
  }
  return status_after_output(status);
}
