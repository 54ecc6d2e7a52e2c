// A catalog as lines of text, one a field, for tools that compare texts line by line (git's
// diff, through a textconv): each record begins with a line "record: NAME", without its number,
// so that an insertion shows as the lines of one record added and not as every later record
// renumbered.
#pragma once

#include <string>

#include "tools/kolmi_catalog/catalog_image.h"

// Any file: one that is no catalog, or a damaged one, shows what of a catalog it holds, with a
// note of what is wrong, so that a version control's diff never stops at it.
std::string catalog_text(const catalog_image& image);
