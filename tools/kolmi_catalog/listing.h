// The list and show views of a catalog, in UTF-8.
#pragma once

#include <string>

#include "tools/kolmi_catalog/catalog_image.h"

// One line a record: number, name, installer, executable, method text, EXE, Img, directory,
// picture name, separated by tabs, as the editor's list shows them.
std::string list_catalog(const catalog_image& image);
// Record `number` (from 1) whole, its 32 comment lines included.
std::string show_record(const catalog_image& image, int64_t number);
