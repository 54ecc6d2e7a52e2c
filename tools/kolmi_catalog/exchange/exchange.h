// Catalogs as data to exchange (JSON, CSV, spreadsheet workbooks) and back into catalog bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/exchange/text_output.h"

// One record as the data says it; what it leaves out takes the value of a blank record (or of
// its raw bytes, when it has them). Its values are those of the fields of RECORD_FIELDS: the
// flags by their bits.
struct record_data {
  std::optional<std::string> Nombre, N_Install, N_Exe, Dir_P, N_Img;  // UTF-8
  std::optional<std::vector<std::string>> Comentario;                 // up to 32 lines
  std::array<std::optional<bool>, 4> typo_flags;
  std::optional<int> Tipo_de_Programa;
  std::array<std::optional<bool>, 8> alt_install;
  std::optional<int> method;               // the editor's choice, 1 to 6; 0 for none
  std::optional<std::string> method_name;  // the legend's name of the choice; "" for none
  std::optional<int64_t> number;           // where the record goes: records are put in its order
  std::optional<std::string> file;         // the catalog it came from, in data of several
  std::optional<std::vector<uint8_t>> raw;

  // The value of a text field (only those are asked for), a flag of Typo or of Alt_Install.
  std::optional<std::string>& text(field_id id) {
    switch (id) {
      case field_id::N_Install:
        return N_Install;
      case field_id::N_Exe:
        return N_Exe;
      case field_id::Dir_P:
        return Dir_P;
      case field_id::N_Img:
        return N_Img;
      default:
        return Nombre;
    }
  }
  const std::optional<std::string>& text(field_id id) const {
    return const_cast<record_data*>(this)->text(id);
  }
  std::optional<bool>& flag(const record_field& field) {
    return field.group == field_group::Typo ? typo_flags[field.bit] : alt_install[field.bit];
  }
  const std::optional<bool>& flag(const record_field& field) const {
    return field.group == field_group::Typo ? typo_flags[field.bit] : alt_install[field.bit];
  }
};

struct catalog_data {
  std::optional<std::vector<uint8_t>> header_raw;
  std::optional<std::vector<uint8_t>> trailing_raw;  // bytes behind the last record
  std::vector<record_data> records;
  // Cells of text columns that held a formula, read as the formula's own text: what a program
  // such as pandas writes for a text that starts with "=".
  std::size_t formula_texts = 0;
};

// How a CSV file separates its values, and whether it starts with a byte order mark, which
// spreadsheets that otherwise take CSV in the Windows code page need to read UTF-8.
struct csv_style {
  char separator = ',';
  bool byte_order_mark = false;
};

// Catalogs to export, each with the file name it was read from. The data of several catalogs
// tells them apart by that name: a first column `file` in a table, a member "file" of each
// catalog in JSON.
struct named_catalog {
  std::string file;
  const catalog_image* image;
};

// Into `out`, which hands the text on as it is made; the caller finishes it.
void export_json(const std::vector<named_catalog>& catalogs, bool raw, text_output& out);
void export_csv(const std::vector<named_catalog>& catalogs, bool raw, const csv_style& style,
                text_output& out);
// The workbook, made as the file `path`; false and *error when it cannot be made.
bool export_xlsx_file(const std::vector<named_catalog>& catalogs, bool raw, const std::string& path,
                      std::string* error);
// The workbook's bytes; nullopt and *error when the workbook cannot be made.
std::optional<std::string> export_xlsx(const std::vector<named_catalog>& catalogs, bool raw,
                                       std::string* error);

class catalog_builder;

struct read_options {
  std::optional<char> separator;  // of CSV; else found from its header line
  // The file name of the catalog being made: from data of several catalogs only its records are
  // read, matched by the name without its folder, in any case.
  std::string catalog;
  // When given, each record is built into it as soon as it is read, and the data's records stay
  // empty: a full catalog's texts would otherwise be held, as tens of thousands of small
  // strings, until the last record is read.
  catalog_builder* builder = nullptr;
};

// The room the JSON reader reads ahead past the text's end: a text with that much spare
// capacity is read where it lies, any other from a copy.
constexpr std::size_t DATA_SPARE_ROOM = 64;

// Nullopt and *error (naming the record and the field) for data that is not what it should be.
// The texts are UTF-8. Readers stop at the first record beyond MOST_CATALOG_RECORDS, so that
// memory stays bounded whatever the data holds.
std::optional<catalog_data> data_from_json(const std::string& text, std::string* error,
                                           const read_options& options = {});
std::optional<catalog_data> data_from_csv(std::string_view text, std::string* error,
                                          const read_options& options = {});
std::optional<catalog_data> data_from_xlsx(std::string_view bytes, std::string* error,
                                           const read_options& options = {});

// What becomes of a record whose Typo gives another platform or category than the catalog's (one
// moved from another catalog): refused, naming the difference, or made the catalog's own.
enum class other_catalog_records { refuse, retarget };

// The catalog's bytes, made a record at a time: the editor's creation header with the count, then
// the records, each built from a blank record of `identity` with the data written over it and
// checked against the editor's limits. A refusal is held until finish(), which gives that of the
// first refused record in the catalog's order.
class catalog_builder {
 public:
  explicit catalog_builder(const catalog_identity& identity,
                           other_catalog_records others = other_catalog_records::refuse);
  void add(const record_data& record);
  std::size_t records() const { return keys_.size(); }
  // Forgets the records added, for a reader that starts its data over.
  void clear();
  // The catalog of the records added, with the header and trailing bytes of `data`.
  std::optional<std::vector<uint8_t>> finish(const catalog_data& data, std::string* error);
  // After finish(): the number the data gave each record of the catalog, in the catalog's order,
  // 0 for a record the data gave none; the number tells which record of the old catalog it was.
  const std::vector<int64_t>& numbers_in_order() const { return numbers_; }
  // The catalog the new one replaces, which a refused text is compared with: one a spreadsheet
  // made of the text there is refused saying so. It must outlive the builder's use.
  void compare_with(const catalog_image* before) { before_ = before; }

 private:
  struct refusal {
    int64_t key;
    std::size_t record;
    std::string text;
  };
  void take_as_own(CD_FILE& record, std::size_t index) const;

  other_catalog_records others_;
  CD_FILE blank_;
  Cabecera header_;
  std::vector<uint8_t> bytes_;    // the header's room, then each record as it was added
  std::vector<int64_t> keys_;     // each record's place in the catalog's order
  std::vector<int64_t> numbers_;  // each record's number as the data gave it, or 0
  std::optional<refusal> refused_;
  const catalog_image* before_ = nullptr;
};

std::string hex_of(const uint8_t* bytes, std::size_t count);
// The bytes of `hex` into `bytes`, which keeps its room; false for a text that is not hexadecimal
// digits.
bool bytes_of_hex(std::string_view hex, std::vector<uint8_t>& bytes);
