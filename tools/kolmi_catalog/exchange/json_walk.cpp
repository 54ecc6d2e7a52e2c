// JSON walked value by value, and where a text stops being JSON.
#include "tools/kolmi_catalog/exchange/json_walk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace {

namespace json = simdjson::ondemand;

const char* start_of(json::value& value) { return value.raw_json_token().data(); }
const char* start_of(json::document& document) {
  const auto at = document.current_location();
  return at.error() ? nullptr : at.value_unsafe();
}

// Runs `read`, placing a fault it throws without a place at `at`.
template <typename Read>
void placed_at(const char* at, Read&& read) {
  try {
    read();
  } catch (json_fault& fault) {
    if (fault.at == nullptr) fault.at = at;
    throw;
  }
}

// The walk over the data's value itself or over any value inside it.
template <typename Value>
void walk(Value& value) {
  const char* at = start_of(value);
  if constexpr (std::is_same_v<Value, json::value>) {
    if (value.current_depth() > MOST_JSON_DEPTH) throw json_fault{simdjson::DEPTH_ERROR, at};
  }
  switch (checked(value.type(), at)) {
    case json::json_type::object: {
      json::object members = checked(value.get_object(), at);
      pass_over_members(members);
      break;
    }
    case json::json_type::array:
      for (auto one : checked(value.get_array(), at)) {
        json::value element = checked(std::move(one));
        walk(element);
      }
      break;
    case json::json_type::string:
      if constexpr (std::is_same_v<Value, json::value>)
        placed_at(at, [&] { text_of(value); });
      else
        checked(value.get_string(), at);
      break;
    case json::json_type::number:
      checked(value.get_number(), at);
      break;
    case json::json_type::boolean:
      checked(value.get_bool(), at);
      break;
    case json::json_type::null:
      if (!checked(value.is_null(), at)) throw json_fault{simdjson::N_ATOM_ERROR, at};
      break;
  }
}

// What the parser's first look at the whole text finds wrong comes without a place: the text is
// looked through for it, text by text and bracket by bracket.
struct text_shape {
  const char* open_text = nullptr;  // the opening quote of a text the data ends inside
  const char* control = nullptr;    // the first control character inside a text
  const char* after_top = nullptr;  // behind the bracket that closes the first object or list
};

text_shape shape_of(std::string_view text) {
  text_shape shape;
  int depth = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_text = false;
      else if (static_cast<unsigned char>(c) < 0x20 && shape.control == nullptr)
        shape.control = text.data() + i;
      continue;
    }
    if (c == '"') {
      in_text = true;
      shape.open_text = text.data() + i;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0 && shape.after_top == nullptr) {
      shape.after_top = text.data() + i + 1;
    }
  }
  if (!in_text) shape.open_text = nullptr;
  return shape;
}

// The place of a fault the parser's first look found, and what it is when the look through the
// text tells better: the parser takes an object that closes with more behind it for one cut short.
void place_by_shape(std::string_view text, simdjson::error_code& code, const char*& at) {
  const text_shape shape = shape_of(text);
  if (code == simdjson::UNCLOSED_STRING) at = shape.open_text;
  if (code == simdjson::UNESCAPED_CHARS) at = shape.control;
  if (code != simdjson::INCOMPLETE_ARRAY_OR_OBJECT) return;
  at = nullptr;  // at the end, unless more follows the first object or list
  if (shape.after_top == nullptr) return;
  const auto behind = static_cast<std::size_t>(shape.after_top - text.data());
  const std::size_t more = text.find_first_not_of(" \t\r\n", behind);
  if (more == std::string_view::npos) return;
  code = simdjson::TRAILING_CONTENT;
  at = text.data() + more;
}

const char* reason_of(simdjson::error_code code) {
  static constexpr std::array<std::pair<simdjson::error_code, const char*>, 14> reasons = {{
      {simdjson::INCORRECT_TYPE, "a word that is none of true, false and null"},
      {simdjson::T_ATOM_ERROR, "a word that is none of true, false and null"},
      {simdjson::F_ATOM_ERROR, "a word that is none of true, false and null"},
      {simdjson::N_ATOM_ERROR, "a word that is none of true, false and null"},
      {simdjson::NUMBER_ERROR, "a number written wrongly, or too large to read"},
      {simdjson::STRING_ERROR, "a text with an escape that is none"},
      {simdjson::UNESCAPED_CHARS, "a control character in a text, which must be written escaped"},
      {simdjson::UNCLOSED_STRING, "a text whose closing quote is missing"},
      {simdjson::TAPE_ERROR, "a comma, colon, bracket or brace missing or out of place"},
      {simdjson::TRAILING_CONTENT, "more behind the end of the data"},
      {simdjson::INCOMPLETE_ARRAY_OR_OBJECT, "the data ends inside an object or a list"},
      {simdjson::DEPTH_ERROR, "objects and lists nested more than 1024 deep"},
      {simdjson::UTF8_ERROR, "bytes that are no UTF-8"},
      {simdjson::EMPTY, "the data is empty"},
  }};
  for (const auto& [known, reason] : reasons)
    if (known == code) return reason;
  return simdjson::error_message(code);
}

// A comma, colon or bracket out of place, or a value that is none: JSON's values start with one
// of these.
const char* structure_reason(char found) {
  return std::string_view("{}[],:\"-0123456789tfn").find(found) == std::string_view::npos
             ? "no value: a value is a text, a number, an object, a list, true, false or null"
             : reason_of(simdjson::TAPE_ERROR);
}

// "line 3, column 9", counting characters, not bytes.
std::string place_text(std::string_view text, std::size_t offset) {
  const std::size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t from = newline == std::string_view::npos ? 0 : newline + 1;
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) line += text[i] == '\n' ? 1 : 0;
  for (std::size_t i = from; i < offset; ++i)
    column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A few characters of the line from `offset` on, to show what stands there; control characters
// escaped, so that none reaches a terminal as its command.
std::string excerpt(std::string_view text, std::size_t offset) {
  std::size_t end = std::min({text.size(), offset + 16, text.find_first_of("\r\n", offset)});
  while (end < text.size() && end > offset &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  std::string shown;
  for (const char c : text.substr(offset, end - offset)) {
    if (static_cast<unsigned char>(c) >= 0x20) {
      shown += c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
    shown += escaped;
  }
  return shown;
}

}  // namespace

std::optional<std::string_view> text_of(json::value& value) {
  const std::string_view token = value.raw_json_token();  // with the blanks that follow it
  if (token.empty() || token.front() != '"') return std::nullopt;
  const std::size_t close = token.find_last_of('"');
  const std::string_view inside = token.substr(1, close - 1);
  if (close > 0 && inside.find('\\') == std::string_view::npos) {
    checked(value.get_raw_json_string());
    return inside;
  }
  return checked(value.get_string());
}

void pass_over(json::value& value) { walk(value); }

void pass_over_members(json::object& members) {
  for (auto one : members) {
    json::field member = checked(std::move(one));
    const char* name = member.key().raw() - 1;  // its opening quote; unescaping consumes the key
    checked(member.unescaped_key(), name);
    pass_over(member.value());
  }
}

std::optional<std::string> where_json_breaks(json::parser& parser, std::string_view text,
                                             std::size_t room) {
  json::document document;
  simdjson::error_code code = parser.iterate(text, room).get(document);
  const char* at = nullptr;
  if (code == simdjson::SUCCESS) {
    try {
      walk(document);
      if (document.current_location().error() == simdjson::OUT_OF_BOUNDS) return std::nullopt;
      throw json_fault{simdjson::TRAILING_CONTENT};
    } catch (const json_fault& fault) {
      code = fault.code;
      at = fault.at != nullptr ? fault.at : start_of(document);
    }
  }
  if (code == simdjson::EMPTY) return reason_of(code);
  place_by_shape(text, code, at);
  // Without a place the fault lies at the end.
  const std::size_t offset = at != nullptr
                                 ? std::min(static_cast<std::size_t>(at - text.data()), text.size())
                                 : text.size();
  const std::string shown = excerpt(text, offset);
  // A structure broken at the very end is one that was never closed.
  if (code == simdjson::TAPE_ERROR && offset == text.size())
    code = simdjson::INCOMPLETE_ARRAY_OR_OBJECT;
  const char* reason =
      code == simdjson::TAPE_ERROR ? structure_reason(text[offset]) : reason_of(code);
  return place_text(text, offset) + ": " + reason + (shown.empty() ? "" : ": " + shown);
}
