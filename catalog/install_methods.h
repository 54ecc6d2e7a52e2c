// The six installation methods a record can name, in the order the editor numbers them. The
// list, the field editor and the catalog tool all read a record's method from this one table.
#pragma once

#include <array>
#include <cstdint>

#include "catalog/header_and_record.h"

struct install_method {
  int digit;              // the editor's choice, 1 to 6
  int bit;                // the bit of Alt_Install it sets
  const char* list_text;  // as the record list shows it
  const char* name;       // as the legend beside the list names it
};

// Digit 6, "No Instalable", lives in bit 3, the bit named Usar_LHA: the digit order is not the
// bit order, and a record is read by the digit order.
inline constexpr std::array<install_method, 6> INSTALL_METHODS = {{
    {1, 0, "VCpy", "Imagen de VGA_COPY"},
    {2, 1, "Arj", "Descompresor ARJ"},
    {3, 2, "Zip", "Descompresor ZIP"},
    {4, 4, "Xcpy", "XCopy"},
    {5, 5, "Inst", "Programa propio"},
    {6, 3, "NO I", "No Instalable"},
}};

// Bits 0 to 5 of Alt_Install; bits 6 and 7 belong to no method and are never touched for one.
inline constexpr uint8_t INSTALL_METHOD_BITS = 0x3F;

// The method a record shows: the first one in the table whose bit is set; null for none.
const install_method* install_method_of(const Alt_Install_bits& bits);
// The list's "Inst" text; a record with no method bit reads "NO I" as well.
const char* install_method_list_text(const Alt_Install_bits& bits);
