#include "tools/kolmi_catalog/check.h"

#include <cstddef>
#include <cstring>

#include "editor/catalog_format.h"
#include "tools/kolmi_catalog/creation.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

constexpr int64_t EDITOR_RECORD_LIMIT = 32767;

struct text_rule {
  const char* field;
  std::size_t width;
  std::size_t editor_limit;  // the most characters the editor's line input takes
  std::size_t offset;        // in the record's bytes
};

// The fields lie in the record's bytes where they lie in CD_FILE, which is packed to the file's
// layout.

// Every text field of a record; the comment lines are checked one by one after these.
constexpr text_rule text_rules[] = {
    {"Nombre", sizeof(CD_FILE::Nombre), 26, offsetof(CD_FILE, Nombre)},
    {"N_Img", sizeof(CD_FILE::N_Img), 8, offsetof(CD_FILE, N_Img)},
    {"Dir_P", sizeof(CD_FILE::Dir_P), 40, offsetof(CD_FILE, Dir_P)},
    {"N_Install", sizeof(CD_FILE::N_Install), 8, offsetof(CD_FILE, N_Install)},
    {"N_Exe", sizeof(CD_FILE::N_Exe), 8, offsetof(CD_FILE, N_Exe)},
};
constexpr std::size_t COMMENT_OFFSET = offsetof(CD_FILE, Comentario), COMMENT_EDITOR_LIMIT = 35;

std::string record_label(int64_t index) {
  return "record " + std::to_string(index + 1) + ": ";
}

void check_text(std::vector<finding>& out, int64_t index, const uint8_t* bytes, const char* field,
                std::size_t width, std::size_t limit) {
  const void* end = std::memchr(bytes, 0, width);
  if (!end) {
    out.push_back({true, record_label(index) + field + " has no terminator in its " +
                             std::to_string(width) + " bytes"});
    return;
  }
  const auto length = static_cast<std::size_t>(static_cast<const uint8_t*>(end) - bytes);
  if (length > limit)
    out.push_back({true, record_label(index) + field + " is " + std::to_string(length) +
                             " characters long; the editor accepts " + std::to_string(limit)});
}

void check_methods(std::vector<finding>& out, int64_t index, const CD_FILE& record) {
  if (method_bits_set(record.Alt_Install) <= 1) return;
  std::string names;
  const uint8_t byte = encode_alt_install(record.Alt_Install);
  for (const install_method& method : install_methods)
    if (byte & (1u << method.bit)) names += (names.empty() ? "" : ", ") + std::string(method.name);
  out.push_back({true, record_label(index) + "more than one installation method bit is set (" +
                           names + "); the editor shows " +
                           install_method_list_text(record.Alt_Install)});
}

void check_identity(std::vector<finding>& out, int64_t index, const CD_FILE& record,
                    const catalog_identity& identity) {
  if (record.Typo.Tipo_de_Programa != identity.category)
    out.push_back({true, record_label(index) + "Typo says category " +
                             std::to_string(record.Typo.Tipo_de_Programa) +
                             ", the file name says " + std::to_string(identity.category)});
  const int platform_bit = identity.platform == 1 ? 0 : 1;
  if (record.Typo.DOS_WINDOWS != platform_bit)
    out.push_back({true, record_label(index) + "Typo says " +
                             (record.Typo.DOS_WINDOWS ? "Windows" : "DOS") +
                             ", the file name says " + (platform_bit ? "Windows" : "DOS")});
}

void check_header(std::vector<finding>& out, const Cabecera& header) {
  const Cabecera expected = editor_creation_values(1, 1).header;
  if (std::strncmp(header.Nombre_del_Programa, expected.Nombre_del_Programa, 70) != 0 ||
      std::strncmp(header.Comentario_Inicial, expected.Comentario_Inicial, 70) != 0)
    out.push_back({false, "the header's texts are not the ones the editor writes"});
  if (header.VerHi != expected.VerHi || header.VerLow != expected.VerLow ||
      header.Register != expected.Register)
    out.push_back({false, "the header's version bytes are " + std::to_string(header.VerHi) + "." +
                              std::to_string(header.VerLow) + " and register " +
                              std::to_string(header.Register) + ", not 1.0 and 1"});
}

}  // namespace

std::vector<finding> check_catalog(const catalog_image& image, const std::string& file_name) {
  std::vector<finding> out;
  const int64_t size = static_cast<int64_t>(image.bytes.size());
  if (!image.has_header()) {
    out.push_back(
        {true, "the file has " + std::to_string(size) + " bytes, fewer than its 147-byte header"});
    return out;
  }
  const Cabecera header = image.header();
  check_header(out, header);
  const int64_t claimed = image.claimed_records();
  if (header.Records < 0) {
    out.push_back(
        {true, "the header's record count is negative (" + std::to_string(header.Records) + ")"});
    return out;
  }
  if (claimed > EDITOR_RECORD_LIMIT)
    out.push_back({true, "the header counts " + std::to_string(claimed) +
                             " records; the editor reaches only the first " +
                             std::to_string(EDITOR_RECORD_LIMIT)});
  if (size < bytes_needed_for(claimed))
    out.push_back({true, "the header counts " + std::to_string(claimed) + " records (" +
                             std::to_string(bytes_needed_for(claimed)) +
                             " bytes) but the file has " + std::to_string(size) + " bytes"});
  if (image.trailing_bytes() > 0)
    out.push_back({false, std::to_string(image.trailing_bytes()) +
                              " bytes lie behind the last counted record (left by deletions)"});

  const auto identity = identity_from_file_name(file_name);
  for (int64_t index = 0; index < image.complete_records(); ++index) {
    const uint8_t* bytes = image.record_bytes(index);
    for (const text_rule& rule : text_rules)
      check_text(out, index, bytes + rule.offset, rule.field, rule.width, rule.editor_limit);
    for (int line = 0; line < COMMENT_LINES; ++line) {
      const std::string field = "comment line " + std::to_string(line + 1);
      check_text(out, index, bytes + COMMENT_OFFSET + line * COMMENT_LINE_BYTES, field.c_str(),
                 COMMENT_LINE_BYTES, COMMENT_EDITOR_LIMIT);
    }
    const CD_FILE record = image.record(index);
    check_methods(out, index, record);
    if (identity) check_identity(out, index, record, *identity);
  }
  return out;
}
