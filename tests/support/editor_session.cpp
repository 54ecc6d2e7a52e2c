// The record editor's scenario helpers.
#include "tests/support/editor_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "tests/support/editor_screen.h"

namespace editor_test {

namespace {

// The four bytes of the Records field, 143 to 146, end the header, so record 1 starts at byte 147.
constexpr std::size_t HEADER_BYTES = 147;
constexpr std::size_t RECORD_BYTES = 1259;

// The text and its NUL must both fit, so a field of width 27 takes at most 26 characters. Text is
// written over existing bytes, which keeps every later field at its offset.
void put_text(std::string& bytes, std::size_t offset, std::size_t width, const std::string& text) {
  EXPECT_LT(text.size(), width) << "test text too long for its field: " << text;
  bytes.replace(offset, text.size(), text);
  bytes[offset + text.size()] = '\0';
}

std::string header_bytes(int32_t records) {
  std::string bytes(HEADER_BYTES, '\0');
  const std::string signature = "\r \n \a - ZEFRAL - \r \n";
  const std::string author = "Ardovin \r \n \a \x1a";
  bytes.replace(0, signature.size(), signature);
  bytes.replace(70, author.size(), author);
  bytes[140] = 1;
  bytes[141] = 0;
  bytes[142] = 1;
  // Lowest byte first: 299 (0x12B) is stored as 2B 01 00 00. Going through uint32_t lets -1, the
  // value for an empty catalog, become four FF bytes.
  for (int i = 0; i < 4; ++i)
    bytes[143 + std::size_t(i)] = char((uint32_t(records) >> (8 * i)) & 0xFF);
  return bytes;
}

// These offsets must stay in step with the ones the catalog accessors read. The 32 comment lines
// of 36 bytes fill 28 to 1179, right up to N_Img at 1180.
std::string record_bytes(const record& r) {
  std::string bytes(RECORD_BYTES, '\0');
  bytes[0] = char(r.Typo);
  put_text(bytes, 1, 27, r.Nombre);
  for (std::size_t line = 0; line < 32; ++line)
    put_text(bytes, 28 + 36 * line, 36, r.Comentario[line]);
  put_text(bytes, 1180, 9, r.N_Img);
  put_text(bytes, 1189, 51, r.Dir_P);
  bytes[1240] = char(r.Alt_Install);
  put_text(bytes, 1241, 9, r.N_Install);
  put_text(bytes, 1250, 9, r.N_Exe);
  return bytes;
}

}  // namespace

std::array<std::string, 32> record::blank_comment() {
  std::array<std::string, 32> lines;
  // With its NUL a blank line takes 35 of the 36 bytes of its field.
  lines.fill(std::string(34, ' '));
  return lines;
}

std::vector<record> numbered_records(int count, uint8_t Typo) {
  std::vector<record> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    records[std::size_t(i)].Typo = Typo;
    records[std::size_t(i)].Nombre = "Programa " + std::to_string(i + 1);
  }
  return records;
}

std::string catalog_bytes(const std::vector<record>& records) {
  // The header holds the count less one: 30 records store 29, and none store -1, which
  // record_count() turns back into 0.
  std::string bytes = header_bytes(int32_t(records.size()) - 1);
  for (const record& r : records) bytes += record_bytes(r);
  return bytes;
}

void write_catalog(const std::string& name, const std::vector<record>& records) {
  // Binary mode keeps the signature's line ends as they are on Windows. The temporary stream
  // closes at the end of the statement, so the file can be read on return.
  std::ofstream(name, std::ios::binary) << catalog_bytes(records);
}

// A file that can't be opened reads as an empty string.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int32_t catalog::records_field() const {
  uint32_t value = 0;
  // From byte 146 down to 143, undoing header_bytes. The cast stops bytes from 0x80 up from being
  // sign-extended, and at() throws when the file is too short.
  for (int i = 3; i >= 0; --i) value = (value << 8) | uint8_t(bytes.at(143 + std::size_t(i)));
  return int32_t(value);
}

std::string catalog::slot(int n) const {
  // Record 2 starts at 147 + 1259 = 1406. A record cut short by the end of the file comes back
  // shorter, and a start beyond the end throws.
  return bytes.substr(HEADER_BYTES + std::size_t(n - 1) * RECORD_BYTES, RECORD_BYTES);
}

std::string catalog::text(int n, std::size_t offset, std::size_t width) const {
  const std::string field = slot(n).substr(offset, width);
  // Without a NUL, find gives npos and the whole field is returned.
  return field.substr(0, field.find('\0'));
}

catalog read_catalog(const std::string& name) {
  return {read_file(name)};
}

void start_editor_screen(bool with_mouse) {
  Libera_Raton_Animado();  // the pointer images of the previous screen
  headless::reset();
  // Attached before build_editor_screen, which sets up the graphic mouse.
  if (with_mouse) headless::attach_mouse();
  Items_for = 1;
  Item_select = 1;
  close_catalog_file();
  std::memset(&CD_cabecera, 0, sizeof CD_cabecera);
  std::memset(&Kolmi1, 0, sizeof Kolmi1);
  CurrTopLineKolmi = CurrRowKolmi = CurrColKolmi = 1;

  ASSERT_TRUE(build_editor_screen());
}

void run_editor(std::string_view script) {
  std::string error;
  // A script that fails to load returns here, before the menu would run without its input.
  ASSERT_TRUE(headless::load_script(script, &error)) << error;
  Menu_de_Edicion();
}

std::string click(int x, int y) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) +
         "\npress left\npause 1\nrelease left\n";
}

int beep_count() {
  int count = 0;
  for (const headless::tone_record& tone : headless::tones()) count += tone.hz == 440;
  return count;
}

bool area_shows(int left, int top, int right, int bottom, int background,
                const std::vector<text_at>& texts) {
  // The expected picture is drawn on the same screen and read back with getimage, so both buffers
  // have the same layout. The shown pixels must be saved before bar() paints over them.
  std::vector<unsigned char> shown(imagesize(left, top, right, bottom));
  std::vector<unsigned char> expected(shown.size());
  getimage(left, top, right, bottom, shown.data());
  const int colour = getcolor();
  setfillstyle(SOLID_FILL, background);
  bar(left, top, right, bottom);
  for (const text_at& t : texts) {
    setcolor(t.colour);
    // Clipped to the rectangle, because the putimage below restores only what lies inside it.
    outtextxy_clipped(t.x, t.y, t.text.c_str(), left, top, right, bottom);
  }
  getimage(left, top, right, bottom, expected.data());
  putimage(left, top, shown.data(), COPY_PUT);
  setcolor(colour);
  return shown == expected;
}

bool information_shows(const std::string& line1, const std::string& line2) {
  return area_shows(13, 388, 182, 434, NEGRO, {{15, 390, BLANCO, line1}, {15, 400, BLANCO, line2}});
}

// Both edges count: 0, 0 to 9, 9 covers 100 pixels.
int pixels_of(int left, int top, int right, int bottom, int colour) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) count += getpixel(x, y) == unsigned(colour);
  return count;
}

}  // namespace editor_test
