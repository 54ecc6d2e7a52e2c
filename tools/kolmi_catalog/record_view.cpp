#include "tools/kolmi_catalog/record_view.h"


const std::array<install_method, 6> install_methods = {{
    {1, 0, "VCpy", "Imagen de VGA_COPY"},
    {2, 1, "Arj", "Descompresor ARJ"},
    {3, 2, "Zip", "Descompresor ZIP"},
    {4, 4, "Xcpy", "XCopy"},
    {5, 5, "Inst", "Programa propio"},
    {6, 3, "NO I", "No Instalable"},
}};

std::optional<install_method> method_of(const Alt_Install_bits& bits) {
  const uint8_t byte = encode_alt_install(bits);
  for (const install_method& method : install_methods)
    if (byte & (1u << method.bit)) return method;
  return std::nullopt;
}

int method_bits_set(const Alt_Install_bits& bits) {
  int count = 0;
  for (const install_method& method : install_methods)
    count += (encode_alt_install(bits) >> method.bit) & 1;
  return count;
}

const char* method_list_text(const Alt_Install_bits& bits) {
  const auto method = method_of(bits);
  return method ? method->list_text : "NO I";
}

record_view view_of(const CD_FILE& record) {
  record_view view;
  view.name = field_utf8(record.Nombre);
  view.installer = field_utf8(record.N_Install);
  view.executable = field_utf8(record.N_Exe);
  view.directory = field_utf8(record.Dir_P);
  view.picture = field_utf8(record.N_Img);
  for (int line = 0; line < COMMENT_LINES; ++line)
    view.comment[line] = field_utf8(record.Comentario[line]);
  return view;
}
