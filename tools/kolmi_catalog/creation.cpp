// The header and the blank record of a new catalog, made by the editor's own code.
#include "tools/kolmi_catalog/creation.h"

new_catalog editor_creation_values(int16_t platform, int16_t category) {
  Items_for = platform;
  Item_select = category;
  CD_cabecera = Cabecera{};
  Kolmi1 = CD_FILE{};
  Poner_a_cero_estructura_actual_C();
  CD_cabecera.Records = 0;
  return {CD_cabecera, Kolmi1};
}
