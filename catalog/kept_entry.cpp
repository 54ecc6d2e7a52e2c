// The file of one kept entry: its lines of text and its bytes.
#include "catalog/kept_entry.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace {

// Turns a kept entry into the bytes of its file, and reads the lines at the start of such a file
// back into an entry. Encoding writes the magic line, "key value" lines, a blank line and then the
// payload unchanged. Decoding walks those lines, hands each one after the magic to take_value, and
// reports where the payload begins and how long it is said to be, without touching it. Strings are
// escaped on the way out and unescaped on the way in, and times pass through the two UTC functions
// at the end.
constexpr std::string_view MAGIC_LINE = "kolmi kept 1";

// '%' and the control characters as %XX, so a value never ends its line.
std::string escaped(std::string_view value) {
  std::string out;
  for (const char c : value) {
    // Unsigned, because UTF-8 bytes from 0x80 up are negative where char is signed and would pass
    // the test below 0x20. "50%" and a line feed become "50%25%0A".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses escaped, taking hex digits of either case. In "a%0Ab" the digits 0 and 10 give byte 10,
// and the index then skips both. A '%' without two hex digits behind it makes the whole value
// invalid.
std::optional<std::string> unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = hex_digit(value[i + 1]), low = hex_digit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The whole text has to be the number: empty text, a leading space or "12x" gives nullopt, as does
// a value outside Number's range.
template <typename Number>
std::optional<Number> number_of(std::string_view text) {
  Number value{};
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failed != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const char* kind_name(kept_kind kind) {
  return kind == kept_kind::record ? "record" : "catalog";
}

// One line "key value" of the entry's start, or nothing at its blank line.
struct entry_line {
  std::string_view key, value;
};
// Splits at the first space only, so a path with spaces stays whole in the value. A line without a
// space is a key with an empty value.
entry_line split_line(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return {line, {}};
  return {line.substr(0, space), line.substr(space + 1)};
}

// Sets the member of `entry` that `key` names; false for a value that is not one of its kind.
// A key the store does not know is passed over, so that a later store's entries still list.
bool take_value(kept_entry& entry, std::string_view key, std::string_view value,
                std::optional<std::size_t>& payload_bytes) {
  const auto text = [&](std::string& member) {
    const auto plain = unescaped(value);
    if (plain) member = *plain;
    return plain.has_value();
  };
  // The member's own type sets the range: "platform 40000" does not fit an int16_t and is refused,
  // not wrapped. A refused value leaves the member as it was.
  const auto number = [&](auto& member) {
    const auto parsed = number_of<std::remove_reference_t<decltype(member)>>(value);
    if (parsed) member = *parsed;
    return parsed.has_value();
  };
  if (key == "kind") {
    if (value != "record" && value != "catalog") return false;
    entry.kind = value == "record" ? kept_kind::record : kept_kind::catalog;
    return true;
  }
  if (key == "time") {
    const auto time = time_of_utc_text(value);
    if (time) entry.time_ms = *time;
    return time.has_value();
  }
  if (key == "user") return text(entry.user);
  if (key == "catalog") return text(entry.catalog);
  if (key == "replaced-by") return text(entry.replaced_by);
  if (key == "platform") return number(entry.platform);
  if (key == "category") return number(entry.category);
  if (key == "record") return number(entry.record_number);
  // The count goes out through payload_bytes because the entry has no member for it. Being
  // optional, it lets the decoder tell a missing line from "bytes 0".
  if (key == "bytes") {
    std::size_t count = 0;
    if (!number(count)) return false;
    payload_bytes = count;
    return true;
  }
  return true;
}

}  // namespace

// The decoder needs the magic line first and the blank line last; the keys between may come in any
// order. The payload may hold line feeds, since it is found by offset and length.
std::vector<uint8_t> encode_kept_entry(const kept_entry& entry) {
  std::string text = std::string(MAGIC_LINE) + "\n";
  const auto line = [&](const char* key, const std::string& value) {
    text += std::string(key) + " " + value + "\n";
  };
  line("kind", kind_name(entry.kind));
  line("time", utc_time_text(entry.time_ms));
  line("user", escaped(entry.user));
  line("catalog", escaped(entry.catalog));
  line("platform", std::to_string(entry.platform));
  line("category", std::to_string(entry.category));
  if (entry.kind == kept_kind::record) line("record", std::to_string(entry.record_number));
  if (entry.kind == kept_kind::catalog) line("replaced-by", escaped(entry.replaced_by));
  line("bytes", std::to_string(entry.bytes.size()));
  text += "\n";
  std::vector<uint8_t> out(text.begin(), text.end());
  out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
  return out;
}

// `error` must not be null, as every refusal writes to it. The two payload outputs are set only on
// success, and the entry comes back without id or bytes. The stated length is not compared with
// the file here; read_entry_file in the store does that.
std::optional<kept_entry> decode_kept_header(std::string_view start, std::size_t& payload_offset,
                                             std::size_t& payload_bytes, std::string* error) {
  const auto refuse = [&](const std::string& why) -> std::optional<kept_entry> {
    *error = why;
    return std::nullopt;
  };
  kept_entry entry;
  std::optional<std::size_t> counted;
  bool has_time = false;
  std::size_t at = 0;
  // Ends only at the blank line or a refusal. Each pass moves `at` beyond a line feed, so a start
  // cut off before the blank line runs out of them and is refused.
  for (int line_number = 1;; ++line_number) {
    const std::size_t end = start.find('\n', at);
    if (end == std::string_view::npos) return refuse("its description does not end");
    const std::string_view line = start.substr(at, end - at);
    at = end + 1;
    if (line_number == 1) {
      if (line != MAGIC_LINE) return refuse("it does not start as a kept entry does");
      continue;
    }
    if (line.empty()) break;
    const entry_line parts = split_line(line);
    if (!take_value(entry, parts.key, parts.value, counted))
      return refuse("line " + std::to_string(line_number) + ": " + std::string(parts.key) +
                    " has no such value");
    has_time = has_time || parts.key == "time";
  }
  // Only these two are required. Other missing keys keep the defaults of kept_entry, so an entry
  // without a kind line counts as a record.
  if (!counted || !has_time) return refuse("it does not say when it was kept or how long it is");
  // What belongs to the other kind means nothing here.
  if (entry.kind == kept_kind::catalog) entry.record_number = 0;
  if (entry.kind == kept_kind::record) entry.replaced_by.clear();
  payload_offset = at;
  payload_bytes = *counted;
  return entry;
}

std::string utc_time_text(int64_t time_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds(time_ms)};
  // floor rounds towards the past, so times before 1970 work too: -1 ms falls on 1969-12-31 with a
  // clock of 23:59:59.999, where truncation would leave a negative clock.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{time - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
                unsigned{date.month()}, unsigned{date.day()},
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count()));
  return text;
}

std::optional<int64_t> time_of_utc_text(std::string_view text) {
  // 2025-03-14T10:15:00.123Z: the numbers at their places, the signs between them.
  constexpr std::string_view SHAPE = "0000-00-00T00:00:00.000Z";
  if (text.size() != SHAPE.size()) return std::nullopt;
  for (std::size_t i = 0; i < SHAPE.size(); ++i)
    if (SHAPE[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != SHAPE[i])
      return std::nullopt;
  const auto field = [&](std::size_t at, std::size_t width) {
    // Dereferenced unchecked: the loop above has proved that the places read here hold digits, and
    // at most four of them fit an int.
    return *number_of<int>(text.substr(at, width));
  };
  using namespace std::chrono;
  const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(5, 2))},
                            day{static_cast<unsigned>(field(8, 2))}};
  const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  // The shape admits digits that form no time. ok() refuses 2025-02-29, and a leap second written
  // as 60 is refused too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto time =
      sys_days{date} + hours(hour) + minutes(minute) + seconds(second) + milliseconds(field(20, 3));
  return duration_cast<milliseconds>(time.time_since_epoch()).count();
}
