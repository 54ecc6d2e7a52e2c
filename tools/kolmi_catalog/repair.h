// Mending a damaged catalog where mending loses nothing: a count that claims more records than
// the file holds, or a negative one, is set to the records the file holds; a last record cut
// short is completed with a blank record's bytes; a text field without terminator gets one in
// its last byte. Everything else (texts longer than the editor takes, several method bits,
// records of another catalog, the bytes behind the count) is left as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

struct repaired_catalog {
  std::vector<uint8_t> bytes;
  std::vector<std::string> changes;  // one sentence a change; none when nothing needed mending
};

// `file_name` decides the platform and category of the blank record that completes a cut one
// (zero bytes when the name does not tell). Nullopt and *error when the file gives nothing to
// mend from: no whole header, or more bytes than a catalog can hold.
std::optional<repaired_catalog> repair_catalog(const catalog_image& image,
                                               const std::string& file_name, std::string* error);
