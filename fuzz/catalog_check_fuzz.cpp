// Arbitrary bytes as a catalog file for the checker and the read-only views.
#include <cstddef>
#include <cstdint>

#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  catalog_image image{{data, data + size}};
  check_catalog(image, "CD_W07.dat");
  if (image.has_header()) {
    list_catalog(image);
    if (image.complete_records() > 0) show_record(image, image.complete_records());
    export_csv(image, true);
  }
  return 0;
}
