// Catalogs read from JSON in one pass over the text, each record built as soon as it is read.
//
// The text is read where it lies, value by value, with no document tree: a full catalog's data
// is tens of megabytes. What a refusal says does not depend on the order the data gives its
// members in: a member the import does not know, or one given twice, is told first, then the
// refused value of the member that comes first in the order the import reads them. Text that is
// no JSON at all is told apart from refused data only when something is refused, by a second walk
// over the whole text, which also says where it breaks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "tools/kolmi_catalog/exchange/exchange.h"
#include "tools/kolmi_catalog/exchange/json_walk.h"
#include "tools/kolmi_catalog/exchange/table.h"

namespace {

namespace json = simdjson::ondemand;

static_assert(DATA_SPARE_ROOM >= simdjson::SIMDJSON_PADDING);

// A value of another kind than asked for, or a number out of range, is refused as its member's
// value (false); any other failure means that the text is no JSON (thrown).
bool refused(simdjson::error_code code) {
  if (code == simdjson::INCORRECT_TYPE || code == simdjson::NUMBER_ERROR ||
      code == simdjson::NUMBER_OUT_OF_RANGE)
    return true;
  throw json_fault{code};
}

template <typename T>
bool got(simdjson::simdjson_result<T>&& result, T& out) {
  const simdjson::error_code code = std::move(result).get(out);
  return code == simdjson::SUCCESS || !refused(code);
}

// Where a member stands, for its refusal ("record 3: Typo.Install"); spelled out only then.
struct place {
  std::size_t record = 0;  // from 1; 0 outside the records
  std::string_view within;
  std::string text(std::string_view member) const {
    return (record ? "record " + std::to_string(record) + ": " : std::string()) +
           std::string(within) + std::string(member);
  }
};

// Of the refusals met, the one with the lowest rank.
class first_refusal {
 public:
  void note(std::size_t rank, std::string text) {
    if (!held_ || rank < held_->first) held_.emplace(rank, std::move(text));
  }
  void tell() {
    if (held_) throw exchange_error{std::move(held_->second)};
  }
  bool any() const { return held_.has_value(); }

 private:
  std::optional<std::pair<std::size_t, std::string>> held_;
};

std::string_view text_in(json::value& value, const place& at, std::string_view name) {
  const auto text = text_of(value);
  if (!text) throw exchange_error{at.text(name) + ": must be a text"};
  return *text;
}

bool flag_in(json::value& value, const place& at, std::string_view name) {
  bool flag = false;
  if (!got(value.get_bool(), flag)) throw exchange_error{at.text(name) + ": must be true or false"};
  return flag;
}

// A whole number, or nullopt for null.
std::optional<int64_t> whole_in(json::value& value, const place& at, std::string_view name) {
  if (checked(value.is_null())) return std::nullopt;
  int64_t number = 0;
  if (!got(value.get_int64(), number))
    throw exchange_error{at.text(name) + ": must be a whole number"};
  return number;
}

std::optional<int> small_whole_in(json::value& value, const place& at, std::string_view name) {
  const auto number = whole_in(value, at, name);
  if (number && (*number < INT32_MIN || *number > INT32_MAX))
    throw exchange_error{at.text(name) + ": must be a whole number"};
  return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// Raw bytes, into the room `bytes` has.
void raw_in(json::value& value, const place& at, std::string_view name,
            std::optional<std::vector<uint8_t>>& bytes) {
  const auto hex = text_of(value);
  if (!bytes) bytes.emplace();
  if (!hex || !bytes_of_hex(*hex, *bytes))
    throw exchange_error{at.text(name) + ": must be a text of hexadecimal digits"};
}

json::object object_in(json::value& value, const place& at, std::string_view name) {
  json::object members;
  if (!got(value.get_object(), members))
    throw exchange_error{at.text(name) + ": must be an object"};
  return members;
}

// The name of a member, found among `names`: its index there, else names.size() with the name
// in `key`. Names are compared as they stand in the text, from `likely` on (the data mostly
// gives them in the export's order), and unescaped only when that finds none of them.
template <std::size_t Count>
std::size_t member_index(json::field& member, const std::array<std::string_view, Count>& names,
                         std::size_t likely, std::string_view& key) {
  const json::raw_json_string raw = member.key();
  for (std::size_t tried = 0, i = likely; tried < Count; ++tried, i = i + 1 == Count ? 0 : i + 1)
    if (raw.unsafe_is_equal(names[i])) return i;
  key = checked(member.unescaped_key());
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), key) - names.begin());
}

// Reads the members of an object in the data's order, each with `read(index in names, value)`.
// Only the first of two members with one name could be read, and a member the import does not
// know (a misspelt name) would have its value lost: such a member is refused as soon as it is
// seen. Of the values `read` refuses, the one of the member first in `names` is told. Gives the
// members seen, a bit each.
template <std::size_t Count, typename Read>
uint32_t read_members(json::object& members, const std::array<std::string_view, Count>& names,
                      const place& at, Read&& read) {
  static_assert(Count <= 32);
  uint32_t seen = 0;
  std::size_t next = 0;
  first_refusal refused;
  for (auto one : members) {
    json::field member = checked(std::move(one));
    std::string_view key;
    const std::size_t index = member_index(member, names, next, key);
    if (index == Count) throw exchange_error{at.text(key) + ": not a member the import knows"};
    if (seen & (1u << index)) throw exchange_error{at.text(names[index]) + ": given twice"};
    seen |= 1u << index;
    next = index + 1 == Count ? 0 : index + 1;
    try {
      read(index, member.value());
    } catch (exchange_error& failure) {
      refused.note(index, std::move(failure.text));
    }
  }
  refused.tell();
  return seen;
}

// The members of one of a record's objects, the field of RECORD_FIELDS each stands for, and what
// a refusal puts before a member's name ("Typo.").
template <std::size_t Count>
struct group_members {
  std::array<std::string_view, Count> names;
  std::array<std::size_t, Count> fields;
  std::array<char, 16> prefix;
  std::size_t prefix_size;
  std::string_view within() const { return {prefix.data(), prefix_size}; }
};

constexpr std::size_t fields_in(field_group group) {
  std::size_t count = 0;
  for (const record_field& field : RECORD_FIELDS) count += field.group == group ? 1 : 0;
  return count;
}

template <field_group Group>
constexpr group_members<fields_in(Group)> members_of() {
  group_members<fields_in(Group)> out{};
  const std::string_view name = FIELD_GROUP_NAMES[static_cast<std::size_t>(Group)];
  for (const char c : name) out.prefix[out.prefix_size++] = c;
  if (!name.empty()) out.prefix[out.prefix_size++] = '.';
  std::size_t member = 0;
  for (std::size_t at = 0; at < RECORD_FIELDS.size(); ++at) {
    if (RECORD_FIELDS[at].group != Group) continue;
    out.names[member] = RECORD_FIELDS[at].member;
    out.fields[member++] = at;
  }
  return out;
}

constexpr auto record_fields = members_of<field_group::record>();
// A record's members: its number, its own fields, the objects of the other groups in their
// order, its raw bytes.
constexpr std::size_t NUMBER = 0, FIRST_FIELD = 1, TYPO = FIRST_FIELD + record_fields.names.size(),
                      ALT_INSTALL = TYPO + 1, METHOD = TYPO + 2, RAW = TYPO + 3;
constexpr std::array<std::string_view, RAW + 1> record_members = [] {
  std::array<std::string_view, RAW + 1> names{};
  names[NUMBER] = "number";
  for (std::size_t i = 0; i < record_fields.names.size(); ++i)
    names[FIRST_FIELD + i] = record_fields.names[i];
  for (const field_group group : {field_group::Typo, field_group::Alt_Install, field_group::method})
    names[TYPO + static_cast<std::size_t>(group) - 1] =
        FIELD_GROUP_NAMES[static_cast<std::size_t>(group)];
  names[RAW] = "raw";
  return names;
}();
constexpr auto typo_members = members_of<field_group::Typo>();
constexpr auto alt_install_members = members_of<field_group::Alt_Install>();
constexpr auto method_members = members_of<field_group::method>();
const std::array<std::string_view, 5> header_members = {"Records", "VerHi", "VerLow", "Register",
                                                        "raw"};

void put_text(std::optional<std::string>& field, std::string_view text) {
  if (field)
    field->assign(text);  // into the room the previous record's text left
  else
    field.emplace(text);
}

// Reads one record after another into the same record_data, whose texts keep their room, so that
// a catalog of records alike is read without asking for memory a record.
class record_reader {
 public:
  const record_data& read(json::value& value, std::size_t index) {
    const place at{index + 1, ""};
    json::object members;
    if (!got(value.get_object(), members))
      throw exchange_error{"record " + std::to_string(index + 1) + ": must be an object"};
    record_.number.reset();
    record_.typo_flags.fill(std::nullopt);
    record_.Tipo_de_Programa.reset();
    record_.alt_install.fill(std::nullopt);
    record_.method.reset();
    bool method_named = false;
    const uint32_t seen =
        read_members(members, record_members, at, [&](std::size_t member, json::value& one) {
          if (member == NUMBER) {
            record_.number = whole_in(one, at, "number");
          } else if (member < TYPO) {
            const auto id = static_cast<field_id>(record_fields.fields[member - FIRST_FIELD]);
            if (record_field_of(id).kind == field_kind::comment_line)
              read_comment(one, at);
            else
              put_text(record_.text(id), text_in(one, at, record_members[member]));
          } else if (member == TYPO) {
            read_bits(one, at, typo_members);
          } else if (member == ALT_INSTALL) {
            read_bits(one, at, alt_install_members);
          } else if (member == METHOD) {
            method_named = read_method(one, at);
          } else if (member == RAW) {
            raw_in(one, at, "raw", record_.raw);
          }
        });
    for (std::size_t i = 0; i < record_fields.fields.size(); ++i) {
      if (seen & (1u << (FIRST_FIELD + i))) continue;
      const auto id = static_cast<field_id>(record_fields.fields[i]);
      if (record_field_of(id).kind == field_kind::comment_line)
        record_.Comentario.reset();
      else
        record_.text(id).reset();
    }
    if (!(seen & (1u << RAW))) record_.raw.reset();
    if (!method_named) record_.method_name.reset();
    return record_;
  }

 private:
  void read_comment(json::value& value, const place& at) {
    const auto refused = [&] {
      return exchange_error{at.text("Comentario") + ": must be a list of texts"};
    };
    json::array lines;
    if (!got(value.get_array(), lines)) throw refused();
    if (!record_.Comentario) record_.Comentario.emplace();
    std::vector<std::string>& kept = *record_.Comentario;
    std::size_t count = 0;
    for (auto line : lines) {
      json::value item = checked(std::move(line));
      const auto text = text_of(item);
      if (!text) throw refused();
      if (count < kept.size())
        kept[count].assign(*text);
      else
        kept.emplace_back(*text);
      ++count;
    }
    kept.resize(count);
  }

  // The flags of Typo or of Alt_Install, and the category among Typo's.
  template <std::size_t Count>
  void read_bits(json::value& value, const place& at, const group_members<Count>& fields) {
    const std::string_view group = fields.within().substr(0, fields.within().size() - 1);
    json::object bits = object_in(value, at, group);
    const place within{at.record, fields.within()};
    read_members(bits, fields.names, within, [&](std::size_t member, json::value& one) {
      const record_field& field = RECORD_FIELDS[fields.fields[member]];
      if (field.kind == field_kind::flag)
        record_.flag(field) = flag_in(one, within, field.member);
      else
        record_.Tipo_de_Programa = small_whole_in(one, within, field.member);
    });
  }

  // The method as a digit, as the digit and the name, or null for none; true when it gives the
  // name.
  bool read_method(json::value& value, const place& at) {
    int64_t digit = 0;
    if (checked(value.is_null())) {
      record_.method = 0;
      put_text(record_.method_name, "");
      return true;
    }
    if (got(value.get_int64(), digit)) {
      record_.method = static_cast<int>(std::clamp<int64_t>(digit, -1, 7));
      return false;
    }
    json::object members;
    if (!got(value.get_object(), members))
      throw exchange_error{at.text("method") +
                           ": must be a digit, an object with a digit, or null"};
    const place within{at.record, method_members.within()};
    bool named = false;
    record_.method = 0;
    read_members(members, method_members.names, within, [&](std::size_t member, json::value& one) {
      const record_field& field = RECORD_FIELDS[method_members.fields[member]];
      if (field.kind == field_kind::method) {
        record_.method = small_whole_in(one, within, field.member).value_or(0);
      } else {
        put_text(record_.method_name, text_in(one, within, field.member));
        named = true;
      }
    });
    return named;
  }

  record_data record_;
};

// The refusals of a catalog's data by rank: the shape of the data first, then its members' names,
// then its parts in the order they are read.
enum catalog_rank : std::size_t { NO_RECORDS, TWICE, NO_NAME, CHOSEN, HEADER, TRAILING, RECORDS };

const char* const no_records = "the data must be an object with a list \"records\"";

// Data whose list of catalogs comes after parts of a catalog of its own, which were read: it is
// read again from the start as the data of several catalogs.
struct several_catalogs {};

class json_reader {
 public:
  // With `several`, the data is known to hold a list of catalogs.
  json_reader(const read_options& options, catalog_data& data, bool several)
      : options_(options), data_(data), collector_("", options.builder), several_(several) {}

  void read(json::document& document) {
    json::object top;
    if (!got(document.get_object(), top)) throw exchange_error{no_records};
    first_refusal refused;
    read_catalog(top, refused, true);
    refused.tell();
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
      throw json_fault{simdjson::TRAILING_CONTENT};  // more behind the data's object
  }

 private:
  // The members of a catalog's object, or of the data's: there, a list of catalogs makes the
  // data that of several, whose own catalog parts are passed over.
  void read_catalog(json::object& members, first_refusal& refused, bool top) {
    std::vector<std::string_view> seen;
    bool records_seen = false;
    for (auto one : members) {
      json::field member = checked(std::move(one));
      const std::string_view key = checked(member.unescaped_key());
      json::value& value = member.value();
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        refused.note(TWICE, std::string(key) + ": given twice");
        continue;
      }
      seen.push_back(key);
      if (top && key == "catalogs") {
        if (!several_ && read_parts_) throw several_catalogs{};
        several_ = true;
        read_catalogs(value, refused);
      } else if (top && several_) {
        pass_over(value);
      } else if (key == "records") {
        records_seen = true;
        read_records(value, refused);
      } else if (key == "header" && checked(value.type()) == json::json_type::object) {
        read_header(value, refused);
      } else if (key == "trailing_raw") {
        read_parts_ = true;
        try {
          raw_in(value, {}, "trailing_raw", data_.trailing_raw);
        } catch (exchange_error& failure) {
          refused.note(TRAILING, std::move(failure.text));
        }
      } else {
        pass_over(value);
      }
    }
    if (!(top && several_) && !records_seen) refused.note(NO_RECORDS, no_records);
  }

  void read_records(json::value& value, first_refusal& refused) {
    read_parts_ = true;
    json::array records;
    if (!got(value.get_array(), records)) return refused.note(NO_RECORDS, no_records);
    try {
      for (auto one : records) {
        json::value record = checked(std::move(one));
        collector_.add(reader_.read(record, collector_.records(data_)), data_);
      }
    } catch (exchange_error& failure) {
      refused.note(RECORDS, std::move(failure.text));
    }
  }

  // The header's values are the catalog's own, but for its raw bytes.
  void read_header(json::value& value, first_refusal& refused) {
    read_parts_ = true;
    json::object members = checked(value.get_object());
    try {
      read_members(members, header_members, {0, "header."},
                   [&](std::size_t member, json::value& one) {
                     if (header_members[member] == "raw")
                       raw_in(one, {0, "header: "}, "raw", data_.header_raw);
                     else
                       pass_over(one);
                   });
    } catch (exchange_error& failure) {
      refused.note(HEADER, std::move(failure.text));
    }
  }

  // Of the list of catalogs, the one the options name, read as the data of one catalog.
  void read_catalogs(json::value& value, first_refusal& refused) {
    json::array catalogs;
    if (!got(value.get_array(), catalogs))
      return refused.note(NO_RECORDS, "catalogs: must be a list of catalogs");
    if (options_.catalog.empty())
      return refused.note(NO_NAME, "the data holds several catalogs; name the one to read");
    if (refused.any()) return;  // one that outranks whatever the catalogs hold
    const std::string wanted = catalog_key(options_.catalog);
    std::string names;
    bool found = false;
    try {
      for (auto one : catalogs) {
        json::value catalog = checked(std::move(one));
        if (found) {
          pass_over(catalog);
          continue;
        }
        json::object members = object_in(catalog, {0, "catalogs: "}, "a catalog");
        const std::string file = file_of(members);
        checked(members.reset());
        if (catalog_key(file) != wanted) {
          names += (names.empty() ? "" : ", ") + file;
          pass_over_members(members);
          continue;
        }
        found = true;
        first_refusal inside;
        read_catalog(members, inside, false);
        inside.tell();
      }
      if (!found) throw exchange_error{"the data holds no catalog " + wanted + ", only " + names};
    } catch (exchange_error& failure) {
      refused.note(CHOSEN, std::move(failure.text));
    }
  }

  // The member "file" of a catalog among several.
  static std::string file_of(json::object& members) {
    for (auto one : members) {
      json::field member = checked(std::move(one));
      if (checked(member.unescaped_key()) == "file")
        return std::string(text_in(member.value(), {0, "catalogs: "}, "file"));
    }
    throw exchange_error{"catalogs: a catalog without its \"file\""};
  }

  const read_options& options_;
  catalog_data& data_;
  record_collector collector_;
  record_reader reader_;
  bool several_;
  bool read_parts_ = false;  // records, header or trailing bytes of a catalog of the data's own
};

}  // namespace

std::optional<catalog_data> data_from_json(const std::string& data, std::string* error,
                                           const read_options& options) {
  std::string_view text = data;
  // Editors on Windows save UTF-8 with a byte order mark in front.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The reader reads a little past the text's end: a text without the room for it is copied.
  std::size_t room = data.capacity() - static_cast<std::size_t>(text.data() - data.data());
  simdjson::padded_string copy;
  if (room < text.size() + simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(text);
    text = copy;
    room = copy.size() + simdjson::SIMDJSON_PADDING;
  }
  std::string refusal;
  json::parser parser;
  for (bool several = false;;) {
    catalog_data read;
    json::document document;
    try {
      if (const auto code = parser.iterate(text, room).get(document)) throw json_fault{code};
      json_reader(options, read, several).read(document);
      return read;
    } catch (const several_catalogs&) {
      if (options.builder) options.builder->clear();
      several = true;
      continue;
    } catch (exchange_error& failure) {
      refusal = std::move(failure.text);
    } catch (const json_fault& failure) {
      refusal = "not JSON: " + std::string(simdjson::error_message(failure.code));
    }
    break;
  }
  // Only JSON is refused for what it holds; text that breaks anywhere is told as no JSON.
  const auto broken = where_json_breaks(parser, text, room);
  *error = broken ? "not JSON: " + *broken : refusal;
  return std::nullopt;
}
