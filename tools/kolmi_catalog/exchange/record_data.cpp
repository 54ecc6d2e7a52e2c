// Where a record's data holds the value of each of its text fields.
#include "tools/kolmi_catalog/exchange/exchange.h"

// Only the text fields are asked for.
std::optional<std::string>& record_data::text(field_id id) {
  switch (id) {
    case field_id::N_Install:
      return N_Install;
    case field_id::N_Exe:
      return N_Exe;
    case field_id::Dir_P:
      return Dir_P;
    case field_id::N_Img:
      return N_Img;
    case field_id::Nombre:
    default:
      return Nombre;
  }
}

const std::optional<std::string>& record_data::text(field_id id) const {
  return const_cast<record_data*>(this)->text(id);
}
