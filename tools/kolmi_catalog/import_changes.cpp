// An import's changes to the catalog it replaces, found by comparing the two catalogs.
#include "tools/kolmi_catalog/import_changes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "catalog/catalog_format.h"
#include "tools/kolmi_catalog/exchange/spreadsheet_reformat.h"
#include "tools/kolmi_catalog/exchange/table.h"

namespace {

// Records a catalog has for the comparison: none where the file was no catalog.
int64_t records_of(const catalog_image& image) {
  // The claimed count must lie from 1 to MOST_CATALOG_RECORDS before complete_records() is used.
  // changes_of reads a 0 from here as was_catalog false, so a header that claims no records is
  // treated like a file that was no catalog.
  if (!image.has_header() || image.claimed_records() < 1 ||
      image.claimed_records() > MOST_CATALOG_RECORDS)
    return 0;
  return image.complete_records();
}

bool same_record(const catalog_image& before, int64_t old_index, const catalog_image& after,
                 int64_t index) {
  // Both indices count from 0, whereas origins and the data's numbers count from 1. Nothing is
  // checked here: callers keep them below the record counts, as LSJ bytes are read from both
  // pointers.
  return std::memcmp(before.record_bytes(old_index), after.record_bytes(index), LSJ) == 0;
}

// The record of `before` each record of `after` was, from 1, or 0 for one added. Record n is the
// one the data numbers n (an export numbers each record by its place), of several so numbered
// the one that kept its bytes; a record renumbered to move it, or one the data numbers nothing,
// is the record whose bytes it has, of those not yet taken; where the data numbers no record,
// records are matched by their place.
std::vector<int64_t> origins_of(const catalog_image& before, int64_t before_records,
                                const catalog_image& after, int64_t after_records,
                                const std::vector<int64_t>& numbers) {
  std::vector<int64_t> origins(static_cast<std::size_t>(after_records), 0);
  // `numbers` may be shorter than the catalog; a record past its end counts as numbered 0.
  const auto number_of = [&](int64_t index) {
    return static_cast<std::size_t>(index) < numbers.size()
               ? numbers[static_cast<std::size_t>(index)]
               : 0;
  };
  bool numbered = false;
  // One nonzero number is enough to turn matching by place off, even a number no old record has: a
  // lone 999 against 10 old records leaves all the matching to the bytes.
  for (int64_t index = 0; index < after_records; ++index) numbered = numbered || number_of(index);
  if (!numbered) {
    // With 3 records before and 5 after this gives 1, 2, 3, 0, 0: the last two count as added.
    // With fewer after than before, the old ones at the end are named by no origin and count as
    // removed.
    for (int64_t index = 0; index < std::min(before_records, after_records); ++index)
      origins[static_cast<std::size_t>(index)] = index + 1;
    return origins;
  }
  // Of the records numbered n, the one chosen for record n: the first, unless a later one kept its
  // bytes and the first did not.
  std::vector<int64_t> chosen(static_cast<std::size_t>(before_records), -1);
  for (int64_t index = 0; index < after_records; ++index) {
    const int64_t number = number_of(index);
    // A number outside 1 to before_records has no place in `chosen`. Its record keeps origin 0
    // here and may still be matched by its bytes below.
    if (number < 1 || number > before_records) continue;
    int64_t& choice = chosen[static_cast<std::size_t>(number - 1)];
    // Say indices 1 and 4 are both numbered 2. Index 1 is chosen first; if its bytes differ from
    // old record 2 and those of index 4 do not, index 4 takes over. If both kept the bytes, or
    // neither did, index 1 stays.
    if (choice < 0 || (!same_record(before, number - 1, after, choice) &&
                       same_record(before, number - 1, after, index)))
      choice = index;
  }
  std::vector<bool> taken(static_cast<std::size_t>(before_records), false);
  for (int64_t old_index = 0; old_index < before_records; ++old_index) {
    const int64_t choice = chosen[static_cast<std::size_t>(old_index)];
    if (choice < 0) continue;
    // A record has one number, so it can be the choice of one old record at most, and no origin is
    // written twice in this loop.
    origins[static_cast<std::size_t>(choice)] = old_index + 1;
    taken[static_cast<std::size_t>(old_index)] = true;
  }
  // The records left on both sides, matched by their bytes.
  std::unordered_multimap<std::string_view, int64_t> left;
  // The keys are views into the bytes of `before`, not copies, so those must stay as they are
  // while the map lives. Old records may be identical, hence a multimap: two equal ones can be
  // matched by two new ones.
  for (int64_t old_index = 0; old_index < before_records; ++old_index)
    if (!taken[static_cast<std::size_t>(old_index)])
      left.emplace(
          std::string_view(reinterpret_cast<const char*>(before.record_bytes(old_index)), LSJ),
          old_index);
  for (int64_t index = 0; index < after_records && !left.empty(); ++index) {
    if (origins[static_cast<std::size_t>(index)] != 0) continue;
    const auto found =
        left.find(std::string_view(reinterpret_cast<const char*>(after.record_bytes(index)), LSJ));
    if (found == left.end()) continue;
    origins[static_cast<std::size_t>(index)] = found->second + 1;
    // A matched old record is used up. If one old record is left and two new ones have its bytes,
    // the first gets it and the second stays 0, an added record.
    left.erase(found);
  }
  return origins;
}

// The columns compared: every one but the record's place and the method's name, which follows
// its digit.
bool compared(const table_column& column) {
  // Without this, a record both moved and edited would count its new place as a further changed
  // field, and a new method digit would count twice.
  return column.name != "number" && column.name != "method_name";
}

// The table must have a column "Nombre": without one this gives the number of columns, and name()
// uses the result as an index unchecked.
std::size_t nombre_column() {
  const std::vector<table_column>& columns = table_columns(false);
  return static_cast<std::size_t>(
      std::find_if(columns.begin(), columns.end(),
                   [](const table_column& column) { return column.name == "Nombre"; }) -
      columns.begin());
}

// Turns records into rows of cells and compares them column by column. It refers to both catalogs
// without owning them, so they must outlive it. The two rows are reused from call to call, so
// results are copied out of them before the next call.
class record_comparer {
 public:
  record_comparer(const catalog_image& before, const catalog_image& after)
      : before_(before), after_(after) {}

  // The fields of record `old_index` of before that record `index` of after changes.
  std::vector<field_change> fields(int64_t old_index, int64_t index) {
    std::vector<field_change> out;
    // An empty result means identical bytes and nothing else, because a difference no column shows
    // still gets an entry at the end. changes_of relies on this to count unchanged records.
    if (same_record(before_, old_index, after_, index)) return out;
    // The `false` here must agree with the one given to table_columns, since cells and columns are
    // paired by index.
    record_cells(before_, old_index, false, old_row_);
    record_cells(after_, index, false, new_row_);
    const std::vector<table_column>& columns = table_columns(false);
    for (std::size_t column = 0; column < columns.size(); ++column) {
      if (!compared(columns[column]) || old_row_[column] == new_row_[column]) continue;
      field_change& change = out.emplace_back();
      change.field = columns[column].name;
      change.before = old_row_[column];
      change.after = new_row_[column];
      // Cells of other kinds are never tested for a spreadsheet's doing, so reformats() counts
      // text cells only.
      if (columns[column].kind == cell_kind::text)
        change.reformat = spreadsheet_reformat(change.before, change.after);
    }
    // Bytes no column shows: those behind a text's terminator, which raw data carries.
    if (out.empty()) out.push_back({"the bytes behind its texts' ends", "", "", std::nullopt});
    return out;
  }

  std::string name(const catalog_image& image, int64_t index) {
    record_cells(image, index, false, new_row_);
    return new_row_[nombre_column()];
  }

 private:
  const catalog_image& before_;
  const catalog_image& after_;
  std::vector<std::string> old_row_, new_row_;
};

bool same_bytes(const std::vector<uint8_t>& a, std::size_t a_from, std::size_t a_to,
                const std::vector<uint8_t>& b, std::size_t b_from, std::size_t b_to) {
  // The lengths are compared first, which keeps std::equal from reading past the range in `b`. Two
  // empty ranges are equal, wherever they start.
  return a_to - a_from == b_to - b_from &&
         std::equal(a.begin() + static_cast<std::ptrdiff_t>(a_from),
                    a.begin() + static_cast<std::ptrdiff_t>(a_to),
                    b.begin() + static_cast<std::ptrdiff_t>(b_from));
}

// The header's bytes but its count, which follows the records.
bool same_header(const catalog_image& before, const catalog_image& after) {
  constexpr std::size_t COUNT_AT = 143;
  // Bytes 0 to 142 are compared, so both catalogs must have at least that many. An import that
  // only adds records changes the count and leaves header_changed false.
  return same_bytes(before.bytes, 0, COUNT_AT, after.bytes, 0, COUNT_AT);
}

std::size_t end_of_records(int64_t records) {
  return static_cast<std::size_t>(bytes_needed_for(records));
}

// Deleting a record leaves bytes behind the last one, which no reader reads; an import keeps them
// only where its data carries them.
std::string trailing_text(const import_changes& changes) {
  // trailing_before is above 0 in this case: with nothing behind the last record on either side,
  // there would be no change to tell.
  if (changes.trailing_dropped)
    return "the " + std::to_string(changes.trailing_before) +
           " bytes behind the last record (left by deletions) are not kept";
  return "the bytes behind the last record changed";
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

std::size_t import_changes::reformats() const {
  std::size_t count = 0;
  // Only changed records are searched; added and removed ones are stored without fields.
  for (const record_change& record : changed)
    for (const field_change& field : record.fields) count += field.reformat.has_value();
  return count;
}

import_changes changes_of(const catalog_image* before, const catalog_image& after,
                          const std::vector<int64_t>& numbers) {
  import_changes changes;
  // Set ahead of the early returns, because summary_line prints it for a new file too.
  changes.records = after.complete_records();
  // was_catalog keeps its default of true here, so new_file has to be tested first, as
  // summary_line does.
  if (!before) return changes;
  changes.new_file = false;
  const int64_t before_records = records_of(*before);
  changes.was_catalog = before_records > 0;
  if (!changes.was_catalog) return changes;
  const std::vector<int64_t> origins =
      origins_of(*before, before_records, after, changes.records, numbers);
  record_comparer compare(*before, after);
  // An old record is the origin of one new record at most, so the sums hold: unchanged, changed
  // and added make up the new catalog, unchanged, changed and removed the old one. With 10 before
  // and 9 after, one of them added, 8 are matched and 2 removed.
  std::vector<bool> kept(static_cast<std::size_t>(before_records), false);
  for (int64_t index = 0; index < changes.records; ++index) {
    const int64_t origin = origins[static_cast<std::size_t>(index)];
    if (origin == 0) {
      changes.added.push_back({index + 1, 0, compare.name(after, index), {}});
      continue;
    }
    kept[static_cast<std::size_t>(origin - 1)] = true;
    std::vector<field_change> fields = compare.fields(origin - 1, index);
    if (fields.empty()) {
      ++changes.unchanged;
      continue;
    }
    // The size is taken before the fields are moved into the record below.
    changes.fields_changed += fields.size();
    changes.changed.push_back({index + 1, origin, compare.name(after, index), std::move(fields)});
  }
  for (int64_t old_index = 0; old_index < before_records; ++old_index)
    if (!kept[static_cast<std::size_t>(old_index)])
      changes.removed.push_back({0, old_index + 1, compare.name(*before, old_index), {}});
  changes.header_changed = !same_header(*before, after);
  // The cap at the real size keeps the subtraction below from wrapping around and makes the
  // trailing range empty where the bytes end early.
  const std::size_t old_end = std::min(end_of_records(before_records), before->bytes.size());
  const std::size_t new_end = std::min(end_of_records(changes.records), after.bytes.size());
  changes.trailing_before = before->bytes.size() - old_end;
  // The two ranges start at their own catalogs' ends of records, so the same trailing bytes pushed
  // along by an added record are no change.
  changes.trailing_changed = !same_bytes(before->bytes, old_end, before->bytes.size(), after.bytes,
                                         new_end, after.bytes.size());
  changes.trailing_dropped = changes.trailing_changed && new_end == after.bytes.size();
  return changes;
}

// Changed records come first, then added, removed, the header and the trailing bytes. A new file,
// or one that replaced no catalog, gives no lines, as changes_of returned before filling anything
// in.
std::vector<std::string> change_lines(const import_changes& changes, const std::string& file) {
  std::vector<std::string> lines;
  const std::vector<table_column>& columns = table_columns(false);
  // A field_change holds only the column's name, so its kind is looked up again. The entry for
  // bytes no column shows matches no column and is not text.
  const auto is_text = [&](const std::string& field) {
    return std::any_of(columns.begin(), columns.end(), [&](const table_column& column) {
      return column.name == field && column.kind == cell_kind::text;
    });
  };
  for (const record_change& record : changes.changed) {
    std::string where = file + ": record " + std::to_string(record.record);
    // A record that was third and is now fifth reads "record 5 (3 before)".
    if (record.before != record.record) where += " (" + std::to_string(record.before) + " before)";
    for (const field_change& field : record.fields) {
      std::string line = where + ": " + field.field;
      // Two compared cells differ, so at least one has text. Both are empty only in the entry for
      // bytes no column shows, which would otherwise end in a bare arrow.
      if (!field.before.empty() || !field.after.empty()) {
        const bool text = is_text(field.field);
        line += ": " + (text ? quoted(field.before) : field.before) + " -> " +
                (text ? quoted(field.after) : field.after);
      }
      if (field.reformat) line += " (a spreadsheet " + std::string(*field.reformat) + ")";
      lines.push_back(line);
    }
  }
  for (const record_change& record : changes.added)
    lines.push_back(file + ": record " + std::to_string(record.record) + ": added " +
                    quoted(record.name));
  // A removed record has no place in the new catalog, so its old one is given.
  for (const record_change& record : changes.removed)
    lines.push_back(file + ": record " + std::to_string(record.before) + " before: removed " +
                    quoted(record.name));
  if (changes.header_changed) lines.push_back(file + ": the header's texts or versions");
  if (changes.trailing_changed) lines.push_back(file + ": " + trailing_text(changes));
  return lines;
}

std::string summary_line(const import_changes& changes, const std::string& file,
                         std::size_t formula_texts, bool dry_run) {
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string line = file + ": " + (dry_run ? "would import " : "imported ") +
                     count(static_cast<std::size_t>(changes.records), "record", "records");
  if (changes.new_file) {
    line += " into a new catalog";
  } else if (!changes.was_catalog) {
    line += " in place of a file that was no catalog";
  } else {
    // Only the fields take a singular: "1 changed (1 field), 2 added, 0 removed, 7 as they were".
    line += ": " + std::to_string(changes.changed.size()) + " changed (" +
            count(changes.fields_changed, "field", "fields") + "), " +
            std::to_string(changes.added.size()) + " added, " +
            std::to_string(changes.removed.size()) + " removed, " +
            std::to_string(changes.unchanged) + " as they were";
    if (changes.header_changed) line += "; the header changed";
    if (changes.trailing_changed) line += "; " + trailing_text(changes);
  }
  // Told in all three cases above, a new catalog included, since it is about the data read and not
  // about what was replaced.
  if (formula_texts > 0)
    line += "; " + count(formula_texts, "formula cell", "formula cells") +
            " read as the formula's text";
  if (dry_run) line += "; nothing written";
  return line;
}
