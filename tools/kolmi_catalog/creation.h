// The header and the blank record the editor itself writes into a new catalog, made by the
// editor's own code so that the tool's catalogs match its files byte for byte.
#pragma once

#include "editor/CD_EDIT.h"

struct new_catalog {
  Cabecera header;  // Records = 0
  CD_FILE blank;    // the blank record from a cleared buffer
};
new_catalog editor_creation_values(int16_t platform, int16_t category);
