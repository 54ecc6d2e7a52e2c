#include <cstring>

#include "editor/catalog_format.h"
#include "gfx/cp437.h"
#include "tools/kolmi_catalog/creation.h"
#include "tools/kolmi_catalog/exchange.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

constexpr std::size_t EDITOR_RECORD_LIMIT = 32767;
constexpr std::size_t COMMENT_EDITOR_LIMIT = 35;

struct build_error {
  std::string text;
};

std::string label(std::size_t record, const std::string& field) {
  return "record " + std::to_string(record + 1) + ": " + field + ": ";
}

// The text as the editor's line input could have typed it: code page 437 characters 32 to 254.
std::string editor_text(std::size_t record, const std::string& field, const std::string& utf8,
                        std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = cp437_literal::next_utf8(utf8, i);
    const auto byte = unicode_to_cp437(c);
    if (!byte || *byte < 32 || *byte == 255) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw build_error{label(record, field) + "the character " + code +
                        " cannot be typed into the editor (code page 437, no control characters)"};
    }
    out += static_cast<char>(*byte);
  }
  if (out.size() > limit)
    throw build_error{label(record, field) + std::to_string(out.size()) +
                      " characters; the editor accepts " + std::to_string(limit)};
  return out;
}

// Writes the text and its terminator, leaving the bytes behind the terminator as the record
// held them; a field that already says the same is not touched at all, so raw bytes survive.
template <std::size_t Width>
void put_text(char (&field)[Width], std::size_t record, const std::string& name,
              const std::optional<std::string>& value, std::size_t limit) {
  if (!value) return;
  if (cp437_to_utf8(field_text<Width>(field).c_str()) == *value) return;
  const std::string text = editor_text(record, name, *value, limit);
  std::memcpy(field, text.c_str(), text.size() + 1);
}

void put_bits(CD_FILE& out, const record_data& data, std::size_t record) {
  uint8_t typo = encode_typo(out.Typo);
  for (std::size_t bit = 0; bit < data.typo_flags.size(); ++bit)
    if (data.typo_flags[bit])
      typo = static_cast<uint8_t>((typo & ~(1u << bit)) | (*data.typo_flags[bit] << bit));
  if (data.Tipo_de_Programa) {
    if (*data.Tipo_de_Programa < 0 || *data.Tipo_de_Programa > 15)
      throw build_error{label(record, "Tipo_de_Programa") + "must be 0 to 15"};
    typo = static_cast<uint8_t>((typo & 0x0F) | (*data.Tipo_de_Programa << 4));
  }
  out.Typo = decode_typo(typo);

  uint8_t alt = encode_alt_install(out.Alt_Install);
  bool method_bits_given = false;
  for (std::size_t bit = 0; bit < data.alt_install.size(); ++bit) {
    if (!data.alt_install[bit]) continue;
    alt = static_cast<uint8_t>((alt & ~(1u << bit)) | (*data.alt_install[bit] << bit));
    method_bits_given = method_bits_given || bit < 6;
  }
  if (data.method) {
    if (*data.method < 0 || *data.method > 6)
      throw build_error{label(record, "method") + "must be 1 to 6 (or 0 for none)"};
    if (!method_bits_given) {
      alt &= 0xC0;
      for (const install_method& method : install_methods)
        if (method.digit == *data.method) alt = static_cast<uint8_t>(alt | (1u << method.bit));
    }
  }
  out.Alt_Install = decode_alt_install(alt);
  if (data.method) {
    const auto shown = install_method_of(out.Alt_Install);
    const int digit = shown ? shown->digit : 0;
    if (digit != *data.method)
      throw build_error{label(record, "method") + std::to_string(*data.method) +
                        " disagrees with the Alt_Install bits, which give " +
                        std::to_string(digit)};
  }
}

CD_FILE build_record(const record_data& data, std::size_t record, const CD_FILE& blank) {
  CD_FILE out = blank;
  if (data.raw) {
    if (data.raw->size() != static_cast<std::size_t>(LSJ))
      throw build_error{label(record, "raw") + "must hold " + std::to_string(LSJ) + " bytes"};
    out = decode_record(data.raw->data());
  }
  put_text(out.Nombre, record, "Nombre", data.Nombre, 26);
  put_text(out.N_Install, record, "N_Install", data.N_Install, 8);
  put_text(out.N_Exe, record, "N_Exe", data.N_Exe, 8);
  put_text(out.Dir_P, record, "Dir_P", data.Dir_P, 40);
  put_text(out.N_Img, record, "N_Img", data.N_Img, 8);
  if (data.Comentario) {
    if (data.Comentario->size() > COMMENT_LINES)
      throw build_error{label(record, "Comentario") + "more than 32 lines"};
    for (std::size_t line = 0; line < data.Comentario->size(); ++line)
      put_text(out.Comentario[line], record, "Comentario line " + std::to_string(line + 1),
               (*data.Comentario)[line], COMMENT_EDITOR_LIMIT);
  }
  put_bits(out, data, record);
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> build_catalog(const catalog_data& data,
                                                  const catalog_identity& identity,
                                                  std::string* error) {
  try {
    if (data.records.size() > EDITOR_RECORD_LIMIT)
      throw build_error{"the editor addresses at most 32767 records; the data has " +
                        std::to_string(data.records.size())};
    const new_catalog created = editor_creation_values(identity.platform, identity.category);
    Cabecera header = created.header;
    if (data.header_raw) {
      if (data.header_raw->size() != static_cast<std::size_t>(LSC))
        throw build_error{"header: raw: must hold " + std::to_string(LSC) + " bytes"};
      header_bytes raw{};
      std::memcpy(raw.data(), data.header_raw->data(), raw.size());
      header = decode_header(raw);
    }
    // A catalog always holds a record: data without any gives the new catalog's blank record.
    const std::size_t count = data.records.empty() ? 1 : data.records.size();
    header.Records = static_cast<int32_t>(count - 1);

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(bytes_needed_for(static_cast<int64_t>(count))));
    const header_bytes encoded = encode_header(header);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    for (std::size_t record = 0; record < count; ++record) {
      const CD_FILE built = data.records.empty()
                                ? created.blank
                                : build_record(data.records[record], record, created.blank);
      const record_bytes encoded_record = encode_record(built);
      bytes.insert(bytes.end(), encoded_record.begin(), encoded_record.end());
    }
    if (data.trailing_raw)
      bytes.insert(bytes.end(), data.trailing_raw->begin(), data.trailing_raw->end());
    return bytes;
  } catch (const build_error& failure) {
    *error = failure.text;
    return std::nullopt;
  }
}

std::string hex_of(const uint8_t* bytes, std::size_t count) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

std::optional<std::vector<uint8_t>> bytes_of_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = nibble(hex[2 * i]), low = nibble(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return out;
}
