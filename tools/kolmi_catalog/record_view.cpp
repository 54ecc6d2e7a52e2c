// A program record as the catalog tool shows and exchanges it.
#include "tools/kolmi_catalog/record_view.h"

#include "tools/kolmi_catalog/exchange/field_text.h"

void append_field_utf8(std::string& out, const char* field, std::size_t width) {
  // An offset, not a pointer: resize may move the string's memory. The text is written straight
  // into room for the longest result, then the string is cut to what was written; whatever `out`
  // held before stays in front.
  const std::size_t start = out.size();
  out.resize(start + field_text_room(width));
  char* end = put_field_text(out.data() + start, field, width, text_quoting::none);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string field_utf8(const char* field, std::size_t width) {
  std::string out;
  append_field_utf8(out, field, width);
  return out;
}

// 0 means no method, more than 1 several at once.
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

// A damaged record may hold control bytes. Written as they are they would split the tab-separated
// columns and the lines, or reach the terminal as its commands; the screen shows them as glyphs,
// and so does the tool.
std::string as_on_screen(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 127)
      out += utf8_of(cp437_literal::HOUSE_GLYPH);
    else if (byte < 32)
      out += utf8_of(cp437_literal::CONTROL_GLYPHS[byte]);
    else
      out += c;
  }
  return out;
}

record_view screen_view_of(const CD_FILE& record) {
  record_view view = view_of(record);
  for (std::string* text :
       {&view.name, &view.installer, &view.executable, &view.directory, &view.picture})
    *text = as_on_screen(*text);
  for (std::string& line : view.comment) line = as_on_screen(line);
  return view;
}
