// Catalogs for the tests of kolmi-catalog.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/blank_record.h"
#include "catalog/catalog_format.h"
#include "machine/cp437.h"
#include "tests/support/catalog_exchange.h"
#include "tests/support/crash_simulator.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace kolmi_catalog_fixture {

// A catalog as the editor leaves it after some work: texts with CP437 letters, comments, every
// method, flags, the Manual_Automatico bit, bytes behind terminators and a deleted last record.
inline catalog_image editor_like_catalog() {
  const CD_FILE blank = new_blank_record(1, 5);
  std::vector<CD_FILE> records;
  for (int method = 0; method <= 6; ++method) {
    CD_FILE record = blank;
    std::snprintf(record.Nombre, sizeof record.Nombre, "%s", CP437("Programa ñandú"));
    record.Nombre[20] = 'x';  // left behind a shorter name
    std::snprintf(record.N_Install, sizeof record.N_Install, "INST%d", method);
    std::snprintf(record.N_Exe, sizeof record.N_Exe, "P%d.EXE", method);
    std::snprintf(record.Dir_P, sizeof record.Dir_P, "%s", CP437("\\JUEGOS\\AÑO"));
    std::snprintf(record.N_Img, sizeof record.N_Img, "img%d", method);
    std::snprintf(record.Comentario[0], COMMENT_LINE_BYTES, "%s", CP437("Comentario con ñ y ó"));
    std::memset(record.Comentario[1], 'z', 35);  // the longest line the comment editor makes
    record.Comentario[1][35] = '\0';
    const auto alt = static_cast<uint8_t>(method == 0 ? 0x40u : 1u << (method - 1));
    record.Alt_Install = decode_alt_install(alt);
    record.Typo.Ejecutable = method % 2 == 1;
    record.Typo.T_Dibujo = method % 3 == 0;
    records.push_back(record);
  }
  Cabecera header = new_catalog_header();
  header.Records = static_cast<int32_t>(records.size() - 1);
  catalog_image image;
  const header_bytes head = encode_header(header);
  image.bytes.assign(head.begin(), head.end());
  for (const CD_FILE& record : records) {
    const record_bytes raw = encode_record(record);
    image.bytes.insert(image.bytes.end(), raw.begin(), raw.end());
  }
  const record_bytes deleted = encode_record(records.back());
  image.bytes.insert(image.bytes.end(), deleted.begin(), deleted.end());
  return image;
}

inline std::vector<uint8_t> built(const catalog_data& data, int16_t platform = 1,
                                  int16_t category = 5) {
  std::string error;
  const auto bytes = build_catalog(data, {platform, category}, &error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

// Texts that a spreadsheet or a data program would take for a number, a date, a time, a flag, a
// formula or a missing value, each a record's name, installer, directory and first comment line;
// record 2 holds "1/2".
inline catalog_image lookalike_catalog() {
  catalog_data data;
  for (const char* text :
       {"007", "1/2", "TRUE", "=SUMA(1;2)", "=HYPERLINK(\"x\")", "3,50", "2024-01-02", "+34 600",
        "-5", "'x", "1E5", "  blancos  ", "NA", "12:30", "0012", "12", "True"}) {
    record_data& record = data.records.emplace_back();
    record.Nombre = text;
    record.N_Install = std::string(text).substr(0, 8);
    record.N_Exe = "007";
    record.Dir_P = text;
    record.Comentario = std::vector<std::string>{text, "0,5", "12:30"};
  }
  return catalog_image{built(data)};
}

// The options of an import from `from` into `file`; with `dos_category`, a DOS catalog of that
// category whatever its name.
inline import_options importing(const std::string& file, const std::string& from,
                                bool force = false, std::optional<int> dos_category = {}) {
  import_options options;
  options.file = file;
  options.from = from;
  options.force = force;
  if (dos_category) {
    options.platform = "dos";
    options.category = dos_category;
  }
  return options;
}

inline export_options exporting(const std::string& file, const std::string& format,
                                bool raw = false) {
  export_options options;
  options.files = {file};
  options.format = format;
  options.raw = raw;
  return options;
}

struct captured {
  int status;
  std::string out, err;
};

// The commands write through the standard streams; their buffers are swapped for strings, so a
// workbook comes back byte for byte on every system (a captured descriptor is read back as text
// on Windows).
template <typename Command>
captured capture(Command command) {
  std::ostringstream out, err;
  std::streambuf* const terminal_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const terminal_err = std::cerr.rdbuf(err.rdbuf());
  const int status = command();
  std::cout.rdbuf(terminal_out);
  std::cerr.rdbuf(terminal_err);
  return {status, out.str(), err.str()};
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The catalog `path`'s bytes as the tool reads them (which finishes or removes what a cut left
// beside it); nullopt when there is none.
inline std::optional<std::vector<uint8_t>> read_by_the_tool(const std::string& path) {
  std::string error;
  const auto image = read_catalog_image(path, &error);
  if (!image) return std::nullopt;
  return image->bytes;
}

// Whether the working folder holds the catalog `catalog` and beside it at most the original a
// repair keeps, `kept`, holding `original` whole.
inline bool only_the_catalog_is_left(const std::string& catalog, const std::string& kept,
                                     const std::vector<uint8_t>& original) {
  auto left = crash_simulator::read_folder(".").files;
  const auto found = left.find(kept);
  if (found != left.end() && found->second != original) return false;
  if (found != left.end()) left.erase(found);
  return left.size() == 1 && left.count(catalog) == 1;
}

// The built tool, as a shell or git starts it.
inline std::string built_tool() {
  return (std::filesystem::path(KOLMI_BINARY_DIR) /
          ("kolmi-catalog" + std::string(KOLMI_EXECUTABLE_SUFFIX)))
      .string();
}

}  // namespace kolmi_catalog_fixture
