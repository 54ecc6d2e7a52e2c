#include "tools/kolmi_catalog/record_view.h"

int method_bits_set(const Alt_Install_bits& bits) {
  int count = 0;
  for (const install_method& method : install_methods)
    count += (encode_alt_install(bits) >> method.bit) & 1;
  return count;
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
