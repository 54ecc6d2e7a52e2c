// What a reader of a catalog, the editor or the menu program, would trip on.
#pragma once

#include <string>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"

struct finding {
  bool is_error;  // false: worth knowing, but nothing is wrong
  std::string text;
};

// `file_name` decides which platform and category the records should carry.
std::vector<finding> check_catalog(const catalog_image& image, const std::string& file_name);
