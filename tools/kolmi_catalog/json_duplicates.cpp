#include "tools/kolmi_catalog/json_duplicates.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using json = nlohmann::json;

// One object or list open at the place the parser has reached.
struct container {
  bool is_object;
  std::vector<std::string> members;  // an object's names so far; the last is being read
  std::size_t elements = 0;          // a list's elements begun so far
};

class duplicate_finder : public json::json_sax_t {
 public:
  std::optional<std::string> found;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    value();
    open_.push_back({true, {}});
    return true;
  }
  bool key(string_t& name) override {
    std::vector<std::string>& members = open_.back().members;
    if (std::find(members.begin(), members.end(), name) != members.end()) {
      found = place_of(name) + ": given twice";
      return false;  // the answer is known: stop reading
    }
    members.push_back(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    value();
    open_.push_back({false, {}});
    return true;
  }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<container> open_;

  // A value begins: in a list it is the next element.
  bool value() {
    if (!open_.empty() && !open_.back().is_object) ++open_.back().elements;
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  // The path of member `name` of the innermost object, the record of "records" named apart.
  std::string place_of(const std::string& name) const {
    std::string record, path;
    for (std::size_t depth = 0; depth < open_.size(); ++depth) {
      const container& here = open_[depth];
      if (here.is_object) {
        if (depth + 1 == open_.size()) break;
        const bool records_list =
            depth == 0 && here.members.back() == "records" && !open_[1].is_object;
        if (records_list) {
          record = "record " + std::to_string(open_[1].elements);
          ++depth;  // the list's element is the record itself
          continue;
        }
        path += here.members.back() + ".";
      } else {
        path += std::to_string(here.elements) + ".";
      }
    }
    path += name;
    return record.empty() ? path : record + ": " + path;
  }
};

}  // namespace

std::optional<std::string> json_member_given_twice(std::string_view text) {
  duplicate_finder finder;
  json::sax_parse(text, &finder);
  return finder.found;
}
