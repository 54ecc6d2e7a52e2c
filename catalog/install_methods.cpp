// The table of installation methods and what the list shows for a record's method.
#include "catalog/install_methods.h"

#include "catalog/catalog_format.h"

const install_method* install_method_of(const Alt_Install_bits& bits) {
  const uint8_t byte = encode_alt_install(bits);
  for (const install_method& method : INSTALL_METHODS)
    if (byte & (1u << method.bit)) return &method;
  return nullptr;
}

const char* install_method_list_text(const Alt_Install_bits& bits) {
  const install_method* method = install_method_of(bits);
  return method ? method->list_text : "NO I";
}
