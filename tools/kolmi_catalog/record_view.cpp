// A program record as the catalog tool shows and exchanges it.
#include "tools/kolmi_catalog/record_view.h"

#include <array>
#include <cstring>

namespace {

struct utf8_of_byte {
  char bytes[4];
  uint8_t length;
};

const std::array<utf8_of_byte, 256>& utf8_table() {
  static const std::array<utf8_of_byte, 256> table = [] {
    std::array<utf8_of_byte, 256> out{};
    for (int byte = 0; byte < 256; ++byte) {
      const std::string utf8 = utf8_of(cp437_to_unicode(static_cast<uint8_t>(byte)));
      std::memcpy(out[byte].bytes, utf8.data(), utf8.size());
      out[byte].length = static_cast<uint8_t>(utf8.size());
    }
    return out;
  }();
  return table;
}

}  // namespace

void append_field_utf8(std::string& out, const char* field, std::size_t width) {
  static const std::array<utf8_of_byte, 256>& table = utf8_table();
  const std::size_t length = strnlen(field, width);
  const std::size_t start = out.size();
  out.resize(start + 3 * length);  // no byte takes more than three bytes of UTF-8
  char* to = out.data() + start;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(field[i]);
    if (byte < 0x80) {
      *to++ = static_cast<char>(byte);
    } else {
      std::memcpy(to, table[byte].bytes, 3);
      to += table[byte].length;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

int method_bits_set(const Alt_Install_bits& bits) {
  int count = 0;
  for (const install_method& method : INSTALL_METHODS)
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
