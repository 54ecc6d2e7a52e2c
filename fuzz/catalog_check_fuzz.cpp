// Arbitrary bytes as a catalog file for the checker, the read-only views and the repair, whose
// result the checker reads again.
#include <cstddef>
#include <cstdint>

#include "tests/support/catalog_exchange.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/listing.h"
#include "tools/kolmi_catalog/repair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  catalog_image image{{data, data + size}};
  check_catalog(image, "CD_W07.dat");
  if (image.has_header()) {
    list_catalog(image);
    if (image.complete_records() > 0) show_record(image, image.complete_records());
    export_csv(image, true);
  }
  std::string error;
  if (const auto repaired = repair_catalog(image, "CD_W07.dat", &error))
    check_catalog(catalog_image{repaired->bytes}, "CD_W07.dat");
  return 0;
}
