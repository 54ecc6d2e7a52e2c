// JSON walked with simdjson's on-demand parser, the tool's one JSON parser: it reads each value
// where it lies in the text, and checks the text only as far as it is read. Here: the faults that
// make a text no JSON, the walk that reads a value only to know it is JSON, and, for data that is
// refused, where and why it stops being JSON, so that such data is told as no JSON rather than
// by the first value the import refuses.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// As deep as JSON is read: deeper text is no JSON to the import.
inline constexpr int32_t MOST_JSON_DEPTH = simdjson::DEFAULT_MAX_DEPTH;

// Thrown where the text turns out to be no JSON: the reading cannot go on. `at` is where the
// fault lies in the text, when the walk knows.
struct json_fault {
  simdjson::error_code code;
  const char* at = nullptr;
};

// A value the reading cannot go on without.
template <typename T>
T checked(simdjson::simdjson_result<T>&& result, const char* at = nullptr) {
  T out{};
  if (const simdjson::error_code code = std::move(result).get(out)) throw json_fault{code, at};
  return out;
}

// The text of a string value, or nullopt for a value of another kind. A text without escapes,
// which most are, is read where it lies instead of being copied out.
std::optional<std::string_view> text_of(simdjson::ondemand::value& value);

// A value, or an object's members, read only as far as it takes to know they are JSON.
void pass_over(simdjson::ondemand::value& value);
void pass_over_members(simdjson::ondemand::object& members);

// Nullopt when `text` is JSON; else where it stops being JSON and why, such as
// `line 3, column 9: a word that is none of true, false and null: tru }`, with what stands there
// at the end. The parser reads
// up to `room` bytes from the text's start, at least SIMDJSON_PADDING past its end.
std::optional<std::string> where_json_breaks(simdjson::ondemand::parser& parser,
                                             std::string_view text, std::size_t room);
