// What a reader of a catalog would trip on.
#include "tools/kolmi_catalog/check.h"

#include <cstddef>
#include <cstring>

#include "catalog/blank_record.h"
#include "catalog/catalog_format.h"
#include "tools/kolmi_catalog/record_view.h"
#include "catalog/text_fields.h"

namespace {

// Indexes count from 0, but records are numbered from 1 in messages, as show_command takes them:
// index 0 is "record 1: ".
std::string record_label(int64_t index) {
  return "record " + std::to_string(index + 1) + ": ";
}

// Works on the record's raw bytes, where a missing terminator can still be seen. The search stops
// at the field's width, so an unterminated text never runs on into the bytes behind it.
void check_text(std::vector<finding>& out, int64_t index, const uint8_t* record,
                const text_field& field) {
  const uint8_t* bytes = record + field.offset;
  const void* end = std::memchr(bytes, 0, field.width);
  if (!end) {
    out.push_back({true, record_label(index) + field.name + " has no terminator in its " +
                             std::to_string(field.width) + " bytes"});
    // Without a terminator there is no length to hold against the editor's limit, so the field
    // gets this one finding.
    return;
  }
  const auto length = static_cast<std::size_t>(static_cast<const uint8_t*>(end) - bytes);
  // The limit itself is allowed: with a limit of 30, 30 characters pass and 31 are an error, even
  // where the field has room for them.
  if (length > field.editor_limit)
    out.push_back({true, record_label(index) + field.name + " is " + std::to_string(length) +
                             " characters long; the editor accepts " +
                             std::to_string(field.editor_limit)});
}

// No bit or a single bit passes. Otherwise the byte is encoded again so that each set bit can be
// matched to its name, in the order of INSTALL_METHODS.
void check_methods(std::vector<finding>& out, int64_t index, const CD_FILE& record) {
  if (method_bits_set(record.Alt_Install) <= 1) return;
  std::string names;
  const uint8_t byte = encode_alt_install(record.Alt_Install);
  for (const install_method& method : INSTALL_METHODS)
    if (byte & (1u << method.bit)) names += (names.empty() ? "" : ", ") + std::string(method.name);
  out.push_back({true, record_label(index) + "more than one installation method bit is set (" +
                           names + "); the editor shows " +
                           install_method_list_text(record.Alt_Install)});
}

// Category and platform are compared separately, so one record can give two findings.
void check_identity(std::vector<finding>& out, int64_t index, const CD_FILE& record,
                    const catalog_identity& identity) {
  if (record.Typo.Tipo_de_Programa != identity.category)
    out.push_back({true, record_label(index) + "Typo says category " +
                             std::to_string(record.Typo.Tipo_de_Programa) +
                             ", the file name says " + std::to_string(identity.category)});
  // The file name's platform 1 is DOS, which the record stores as bit 0; any other platform is
  // taken as Windows, bit 1.
  const int platform_bit = identity.platform == 1 ? 0 : 1;
  if (record.Typo.DOS_WINDOWS != platform_bit)
    out.push_back({true, record_label(index) + "Typo says " +
                             (record.Typo.DOS_WINDOWS ? "Windows" : "DOS") +
                             ", the file name says " + (platform_bit ? "Windows" : "DOS")});
}

// Differences here are notes, not errors, so by themselves they leave check_command's exit status
// at 0.
void check_header(std::vector<finding>& out, const Cabecera& header) {
  const Cabecera expected = new_catalog_header();
  // The comparison ends at a terminator or after 70 characters, so bytes behind a terminator are
  // not compared and an unterminated text is not overrun.
  if (std::strncmp(header.Nombre_del_Programa, expected.Nombre_del_Programa, 70) != 0 ||
      std::strncmp(header.Comentario_Inicial, expected.Comentario_Inicial, 70) != 0)
    out.push_back({false, "the header's texts are not the ones the editor writes"});
  if (header.VerHi != expected.VerHi || header.VerLow != expected.VerLow ||
      header.Register != expected.Register)
    out.push_back({false, "the header's version bytes are " + std::to_string(header.VerHi) + "." +
                              std::to_string(header.VerLow) + " and register " +
                              std::to_string(header.Register) + ", not 1.0 and 1"});
}

void check_count(std::vector<finding>& out, const catalog_image& image) {
  const int32_t records = image.header().Records;
  const int64_t claimed = image.claimed_records(), whole = image.whole_records();
  const std::string holds = "the file holds " + std::to_string(whole) + " whole records";
  // A part record at the end is damage only if the header counts it, or if a negative count tells
  // nothing. With 3 whole records and 10 bytes more, a count of 4 makes record 4 cut short, while
  // a count of 3 makes the 10 bytes mere trailing bytes.
  const bool counts_cut_record = records < 0 || claimed > whole;
  if (records < 0)
    out.push_back({true, "the header's record count is negative (" + std::to_string(records) +
                             "); " + holds});
  if (claimed > MOST_CATALOG_RECORDS)
    out.push_back({true, "the header counts " + std::to_string(claimed) +
                             " records; the editor reaches only the first " +
                             std::to_string(MOST_CATALOG_RECORDS)});
  // The unread bytes are added because the file's real length matters here; otherwise a file
  // longer than the read limit could be reported as too short for its count.
  const int64_t size = static_cast<int64_t>(image.bytes.size()) + image.unread_bytes;
  if (records >= 0 && size < bytes_needed_for(claimed))
    out.push_back({true, "the header counts " + std::to_string(claimed) + " records (" +
                             std::to_string(bytes_needed_for(claimed)) +
                             " bytes) but the file has " + std::to_string(size) + " bytes; " +
                             holds});
  // The whole records have indexes 0 to whole - 1, so index whole is the cut one.
  if (counts_cut_record && image.cut_record_bytes() > 0)
    out.push_back({true, record_label(whole) + "cut short: the file ends " +
                             std::to_string(image.cut_record_bytes()) + " bytes into its " +
                             std::to_string(LSJ)});
  if (image.trailing_bytes() > 0)
    out.push_back({false, std::to_string(image.trailing_bytes()) +
                              " bytes lie behind the last counted record (left by deletions)"});
}

}  // namespace

// Findings come in file order: header, count, unread bytes, then record by record. Errors and
// notes share the list, told apart by the flag that check_command counts.
std::vector<finding> check_catalog(const catalog_image& image, const std::string& file_name) {
  std::vector<finding> out;
  const int64_t size = static_cast<int64_t>(image.bytes.size());
  if (!image.has_header()) {
    out.push_back(
        {true, "the file has " + std::to_string(size) + " bytes, fewer than its 147-byte header"});
    // Everything below decodes the header, which must not be done with fewer bytes than it takes.
    return out;
  }
  const Cabecera header = image.header();
  check_header(out, header);
  check_count(out, image);
  if (image.unread_bytes > 0)
    out.push_back({false, "the file is " + std::to_string(image.unread_bytes) +
                              " bytes longer than the largest catalog (" +
                              std::to_string(MOST_CATALOG_BYTES) + " bytes); those were not read"});

  // A file name that yields no identity only skips the comparison with it; the records' other
  // checks still run.
  const auto identity = identity_from_file_name(file_name);
  // With a negative count no record is counted; the ones the file holds are checked all the same,
  // since a repair would count them.
  const int64_t records = header.Records < 0 ? image.whole_records() : image.complete_records();
  // Either bound stays within the whole records read, so the raw access below cannot pass the end
  // of the bytes: a header counting 10 over 7 whole records has 7 checked.
  for (int64_t index = 0; index < records; ++index) {
    const uint8_t* bytes = image.record_bytes(index);
    for (const text_field& field : record_text_fields()) check_text(out, index, bytes, field);
    const CD_FILE record = image.record(index);
    check_methods(out, index, record);
    if (identity) check_identity(out, index, record, *identity);
  }
  return out;
}
