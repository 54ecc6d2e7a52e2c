// Names and paths as DOS reads them.
#include "tools/kolmi_catalog/tree/dos_names.h"

#include <array>
#include <cstdint>

namespace {

// Both limits count bytes, which are characters here because names arrive in code page 437, one
// byte each.
constexpr std::size_t MOST_NAME_CHARACTERS = 8;
constexpr std::size_t MOST_EXTENSION_CHARACTERS = 3;

// Besides letters, digits and the bytes 128 to 255, the characters a DOS directory entry may
// hold; everything else (blanks, control bytes, " * + , / : ; < = > ? [ \ ] |) DOS refuses.
constexpr std::string_view NAME_SIGNS = "!#$%&'()-@^_`{}~";

// Names DOS gives its devices, whatever extension follows them.
constexpr std::array<std::string_view, 12> DEVICE_NAMES = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool allowed_in_names(char c) {
  // Plain char may be signed, so the byte is compared unsigned; otherwise 128 to 255 could come
  // out negative and miss this test.
  const auto byte = static_cast<uint8_t>(c);
  if (byte >= 128) return true;
  const char upper = ascii_upper(c);
  if ((upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && NAME_SIGNS.find(c) != std::string_view::npos;
}

// Called for refused characters only, so bytes from 128 up do not get here and what is quoted is
// plain ASCII. Control bytes are given by number, a tab as "the control byte 9", to keep them out
// of the message.
std::string character_text(char c) {
  const auto byte = static_cast<uint8_t>(c);
  if (c == ' ') return "a blank";
  if (byte < 32) return "the control byte " + std::to_string(byte);
  if (byte == 127) return "the byte 127";
  return std::string("'") + c + "'";
}

// Compares the whole base without regard to ASCII case: "nul" matches NUL, "NULL" does not.
bool is_device_name(std::string_view base) {
  std::string upper(base);
  for (char& c : upper) c = ascii_upper(c);
  for (const std::string_view device : DEVICE_NAMES)
    if (upper == device) return true;
  return false;
}

}  // namespace

dos_path parse_dos_path(std::string_view text) {
  dos_path path;
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    path.drive = ascii_upper(text[0]);
    text.remove_prefix(2);
  }
  const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
  if (!text.empty() && is_separator(text.front())) {
    path.from_root = true;
    text.remove_prefix(1);
  }
  // A separator at the end names the same folder as none ("\JUEGOS\" is "\JUEGOS").
  if (!text.empty() && is_separator(text.back())) text.remove_suffix(1);
  // An empty text, "D:" or "\" ends here with no parts; the loop below would add an empty one.
  if (text.empty()) return path;
  while (true) {
    std::size_t end = 0;
    while (end < text.size() && !is_separator(text[end])) ++end;
    // Each round takes the text up to the next separator, so "A\\B" with a doubled separator gives
    // "A", "" and "B". Only one separator was dropped at the end, so a doubled one there also
    // leaves an empty part.
    path.parts.emplace_back(text.substr(0, end));
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return path;
}

std::string dos_path_text(const dos_path& path) {
  std::string text;
  if (path.drive) text += std::string(1, *path.drive) + ":";
  // Written only for a path from the root: "D:JUEGOS" keeps its meaning and does not become
  // "D:\JUEGOS".
  if (path.from_root) text += "\\";
  for (std::size_t i = 0; i < path.parts.size(); ++i) text += (i == 0 ? "" : "\\") + path.parts[i];
  return text;
}

std::optional<std::string> dos_name_fault(std::string_view name) {
  if (name.empty()) return "an empty name";
  // Without a dot, find gives npos and the base is the whole name. "DOOM." has an empty extension
  // and passes.
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty()) return "no name before the dot";
  // Tested before the characters, so the loop below meets one dot at most and can pass over it.
  if (extension.find('.') != std::string_view::npos) return "more than one dot";
  for (const char c : name)
    if (c != '.' && !allowed_in_names(c)) return character_text(c) + ", which DOS refuses in names";
  if (base.size() > MOST_NAME_CHARACTERS)
    return std::to_string(base.size()) + " characters before the extension; DOS holds " +
           std::to_string(MOST_NAME_CHARACTERS);
  if (extension.size() > MOST_EXTENSION_CHARACTERS)
    return "an extension of " + std::to_string(extension.size()) + " characters; DOS holds " +
           std::to_string(MOST_EXTENSION_CHARACTERS);
  // Only the base counts, so "nul.txt" is refused too; the message gives it as written.
  if (is_device_name(base)) return "the name of the DOS device " + std::string(base);
  return std::nullopt;
}
