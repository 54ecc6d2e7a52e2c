// A catalog difference as text, CSV and JSON.
#include "tools/kolmi_catalog/versions/diff_output.h"

#include <nlohmann/json.hpp>

#include "tools/kolmi_catalog/exchange/table.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// Writes one catalog difference in three forms: lines for people, CSV rows and a JSON document.
// Each form goes through the header's fields and then the records in the order the difference has
// them, and turns values into text in its own way. The three share the names of the changes, while
// the label that opens a record's lines serves the text form alone. Nothing here sorts or filters,
// so what the comparison left out is missing from all three.
const char* change_name(record_change change) {
  switch (change) {
    case record_change::changed:
      return "changed";
    case record_change::added:
      return "added";
    case record_change::deleted:
      return "deleted";
    case record_change::moved:
      break;
  }
  return "moved";
}

// One of the two numbers must be set. An unchanged number is written once, "record 3 (Doom)"; two
// different ones give "record 3, now 5 (Doom)".
std::string label(const record_difference& record) {
  std::string text = "record ";
  if (!record.old_number)
    text += std::to_string(*record.new_number);
  else if (!record.new_number || *record.new_number == *record.old_number)
    text += std::to_string(*record.old_number);
  else
    text += std::to_string(*record.old_number) + ", now " + std::to_string(*record.new_number);
  return text + " (" + as_on_screen(record.name) + ")";
}

std::string field_line(const std::string& where, const field_difference& field) {
  return where + ": " + field.field + ": " + value_text(field.before) + " -> " +
         value_text(field.after) + "\n";
}

// The value as export's CSV has it: digits, "true" or "false", a text guarded against a
// spreadsheet that would run it as a formula.
std::string csv_value(const field_value& value) {
  switch (value.kind) {
    case field_value::type::text: {
      // A text that already begins with an apostrophe gets a second one, so 'x becomes ''x.
      // Whoever takes one leading apostrophe off each text then has the original back.
      const bool guarded =
          starts_like_formula(value.text) || (!value.text.empty() && value.text.front() == '\'');
      return (guarded ? "'" : "") + value.text;
    }
    case field_value::type::flag:
      return value.number ? "true" : "false";
    case field_value::type::number:
    case field_value::type::method:
      break;
  }
  // A method is its digit alone here; its name appears in the text and JSON forms.
  return std::to_string(value.number);
}

std::string csv_row(const std::vector<std::string>& values) {
  std::string row;
  for (const std::string& value : values) {
    // An empty row marks the first cell. This holds even when that cell's value is empty, as its
    // two quotes are in the row by the time the second one comes.
    row += row.empty() ? "\"" : ",\"";
    // A quote inside a value is doubled, so a "b" c is written as "a ""b"" c"; commas and line
    // breaks need nothing more than the quotes around the cell.
    for (const char c : value) row += c == '"' ? std::string("\"\"") : std::string(1, c);
    row += "\"";
  }
  return row + "\r\n";
}

std::string number_text(const std::optional<int64_t>& number) {
  return number ? std::to_string(*number) : "";
}

nlohmann::ordered_json json_value(const field_value& value) {
  switch (value.kind) {
    case field_value::type::text:
      return value.text;
    case field_value::type::number:
      return value.number;
    case field_value::type::flag:
      return value.number != 0;
    case field_value::type::method:
      break;
  }
  // Pairs that each begin with a string are read by the library as an object, so this is one
  // object with two keys and not a list of lists.
  return {{"digit", value.number}, {"name", value.text}};
}

nlohmann::ordered_json json_fields(const std::vector<field_difference>& fields) {
  // Made an array at once, because a default value is null: without fields the document has []
  // here.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const field_difference& field : fields)
    list.push_back({{"field", field.field},
                    {"old", json_value(field.before)},
                    {"new", json_value(field.after)}});
  return list;
}

}  // namespace

std::string difference_text(const catalog_difference& difference) {
  std::string out;
  for (const field_difference& field : difference.header) out += field_line("header", field);
  for (const record_difference& record : difference.records) {
    const std::string where = label(record);
    // A changed record gets no line of its own, only those of its fields.
    if (record.change == record_change::added || record.change == record_change::deleted)
      out += where + ": " + change_name(record.change) + "\n";
    // This line comes before the lines of the fields that changed in the move. It is worded
    // without the label, which would name the new number a second time.
    if (record.change == record_change::moved)
      out += "record " + std::to_string(*record.old_number) + " (" + as_on_screen(record.name) +
             "): moved to " + std::to_string(*record.new_number) + "\n";
    for (const field_difference& field : record.fields) out += field_line(where, field);
  }
  return out;
}

std::string difference_csv(const catalog_difference& difference) {
  // The heading is written even when nothing differs. Rows have seven cells: four that tell the
  // record and three for the field, with the record's number and name left blank for the header.
  std::string out = csv_row({"change", "old_number", "new_number", "name", "field", "old", "new"});
  for (const field_difference& field : difference.header)
    out += csv_row(
        {"header", "", "", "", field.field, csv_value(field.before), csv_value(field.after)});
  for (const record_difference& record : difference.records) {
    const std::vector<std::string> which = {
        change_name(record.change), number_text(record.old_number), number_text(record.new_number),
        csv_value({field_value::type::text, record.name})};
    // An addition, a deletion or a plain move has no fields to list; without this row of three
    // blank cells it would be missing from the CSV.
    if (record.fields.empty()) {
      std::vector<std::string> row = which;
      row.insert(row.end(), {"", "", ""});
      out += csv_row(row);
    }
    // The record's four cells are repeated for each field, so every row can be read by itself.
    for (const field_difference& field : record.fields) {
      std::vector<std::string> row = which;
      row.insert(row.end(), {field.field, csv_value(field.before), csv_value(field.after)});
      out += csv_row(row);
    }
  }
  return out;
}

std::string difference_json(const catalog_difference& difference, const std::string& old_file,
                            const std::string& new_file) {
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const record_difference& record : difference.records) {
    nlohmann::ordered_json entry = {{"change", change_name(record.change)}};
    // A number that does not exist leaves its key out, where the CSV has an empty cell.
    if (record.old_number) entry["old_number"] = *record.old_number;
    if (record.new_number) entry["new_number"] = *record.new_number;
    entry["name"] = record.name;
    entry["fields"] = json_fields(record.fields);
    records.push_back(std::move(entry));
  }
  const nlohmann::ordered_json document = {{"old", old_file},
                                           {"new", new_file},
                                           {"equal", difference.equal()},
                                           {"header", json_fields(difference.header)},
                                           {"records", std::move(records)}};
  // A file name that is no UTF-8 (a Linux name may be any bytes) is written with U+FFFD.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
