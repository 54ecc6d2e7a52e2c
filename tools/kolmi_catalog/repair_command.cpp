// kolmi-catalog repair: mends a damaged catalog and keeps the original beside it.
#include <iostream>

#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/repair.h"

namespace {

// The original of a catalog mended in place, beside it.
std::string kept_original_name(const std::string& file) {
  return file + ".damaged";
}

// Keeps the damaged original under its own name before the mended catalog takes its place. A
// copy left by a repair that was cut short holds the same bytes and serves again; any other file
// of that name is never replaced.
bool keep_original(const std::string& file, const catalog_image& original, std::string* error) {
  const std::string kept = kept_original_name(file);
  std::string ignored;
  const auto earlier = read_catalog_image(kept, &ignored);
  if (earlier && earlier->bytes == original.bytes) return true;
  if (install_catalog_file(kept, original.bytes, false, error)) return true;
  *error += "; move it away, or give --output";
  return false;
}

}  // namespace

int repair_command(const std::string& file, const std::optional<std::string>& output) {
  std::string error;
  const auto image = read_catalog_image(file, &error);
  if (!image) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  const auto repaired = repair_catalog(*image, file, &error);
  if (!repaired) {
    std::cerr << "kolmi-catalog: " << file << ": " << error << "\n";
    return EXIT_USAGE;
  }
  if (!repaired->changes.empty()) {
    const std::string target = output.value_or(file);
    const bool written = output ? install_catalog_file(target, repaired->bytes, false, &error)
                                : keep_original(file, *image, &error) &&
                                      install_catalog_file(file, repaired->bytes, true, &error);
    if (!written) {
      std::cerr << "kolmi-catalog: " << error << "\n";
      return EXIT_USAGE;
    }
    for (const std::string& change : repaired->changes)
      std::cout << target << ": mended: " << change << "\n";
    if (!output)
      std::cout << file << ": the original is kept as " << kept_original_name(file) << "\n";
  } else {
    std::cout << file << ": nothing to mend\n";
  }
  // What repair does not mend is for the user to decide: it is named, as check names it.
  int status = EXIT_OK;
  for (const finding& left : check_catalog(catalog_image{repaired->bytes}, file)) {
    if (!left.is_error) continue;
    std::cout << output.value_or(file) << ": left as it is: " << left.text << "\n";
    status = EXIT_FOUND_PROBLEMS;
  }
  return status_after_output(status);
}
