// Two versions of a catalog compared record by record and field by field.
#include "tools/kolmi_catalog/versions/catalog_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <tuple>

#include "catalog/install_methods.h"
#include "catalog/record_fields.h"
#include "tools/kolmi_catalog/record_view.h"
#include "tools/kolmi_catalog/versions/record_matching.h"

namespace {

// Compares two catalogs by turning each header or record into a list of named values and keeping
// the pairs that differ. The records are matched by their names; the old ones are then walked for
// deletions, moves and changes, the new ones for additions, and a sort puts all of it into the
// order of the new version. Values are paired by position, so both sides of a comparison have to
// be built from the same fields.
field_value text_value(const char* text, std::size_t width) {
  return {field_value::type::text, field_utf8(text, width)};
}

// Members that a kind does not use hold the same defaults on both sides, so comparing all three is
// right for each kind.
bool operator==(const field_value& a, const field_value& b) {
  return a.kind == b.kind && a.text == b.text && a.number == b.number;
}

Alt_Install_bits alt_install_of(const uint8_t* record) {
  return decode_alt_install(record[offsetof(CD_FILE, Alt_Install)]);
}

field_value value_of(const uint8_t* record, const record_field& field, std::size_t line) {
  switch (field.kind) {
    case field_kind::text:
    case field_kind::comment_line:
      return text_value(text_in(record, field, line), field.width);
    case field_kind::number:
      return {field_value::type::number, "", bits_in(record, field)};
    case field_kind::flag:
      return {field_value::type::flag, "", bits_in(record, field)};
    case field_kind::method:
    case field_kind::method_name:
      break;
  }
  // Both method kinds end here: the value comes from the whole Alt_Install byte, not from the
  // field's own bit. A byte that tells no method gives digit 0 and an empty name.
  const install_method* method = install_method_of(alt_install_of(record));
  return {field_value::type::method, method ? method->name : "", method ? method->digit : 0};
}

std::string name_of(const record_field& field, std::size_t line) {
  return field.kind == field_kind::comment_line
             ? std::string(field.name) + "_" + std::to_string(line + 1)
             : std::string(field.name);
}

bool is_method_bit(const record_field& field) {
  // The mask holds for Alt_Install alone, so the group is tested too: a flag of another group may
  // have the same bit number.
  return field.kind == field_kind::flag && field.group == field_group::Alt_Install &&
         ((1u << field.bit) & INSTALL_METHOD_BITS) != 0;
}

std::string name_in(const catalog_image& image, int64_t index) {
  return field_utf8(image.record(index).Nombre);
}

// The values of two lists of the same fields that differ.
std::vector<field_difference> differences(std::vector<named_value> before,
                                          std::vector<named_value> after) {
  std::vector<field_difference> out;
  // Entry i of both lists must be the same field, and `after` must not be the shorter one. The
  // strings are moved out only after the pair was compared.
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!(before[i].value == after[i].value))
      out.push_back(
          {std::move(before[i].field), std::move(before[i].value), std::move(after[i].value)});
  return out;
}

}  // namespace

std::string value_text(const field_value& value) {
  switch (value.kind) {
    case field_value::type::text:
      return "\"" + as_on_screen(value.text) + "\"";
    case field_value::type::number:
      return std::to_string(value.number);
    case field_value::type::flag:
      return value.number ? "true" : "false";
    case field_value::type::method:
      break;
  }
  // No method has no name to show, so it is a bare 0 and not "0 ()".
  return value.number == 0 ? "0" : std::to_string(value.number) + " (" + value.text + ")";
}

std::vector<named_value> header_values(const Cabecera& header) {
  const auto number = [](char byte) {
    // A plain char may be signed; through uint8_t a byte of 0xFF reads as 255 and not as -1.
    return field_value{field_value::type::number, "", static_cast<uint8_t>(byte)};
  };
  return {
      {"Nombre_del_Programa",
       text_value(header.Nombre_del_Programa, sizeof header.Nombre_del_Programa)},
      {"Comentario_Inicial",
       text_value(header.Comentario_Inicial, sizeof header.Comentario_Inicial)},
      {"VerHi", number(header.VerHi)},
      {"VerLow", number(header.VerLow)},
      {"Register", number(header.Register)},
  };
}

bool has_several_methods(const uint8_t* record) {
  return method_bits_set(alt_install_of(record)) > 1;
}

std::vector<named_value> record_values(const uint8_t* record, bool method_bits) {
  std::vector<named_value> values;
  for (const record_field& field : RECORD_FIELDS) {
    // The method's value already carries its name, so the name's own entry would repeat it.
    if (field.kind == field_kind::method_name || (is_method_bit(field) && !method_bits)) continue;
    for (std::size_t line = 0; line < columns_of(field); ++line)
      values.push_back({name_of(field, line), value_of(record, field, line), &field});
  }
  return values;
}

std::vector<field_difference> record_differences(const uint8_t* before, const uint8_t* after) {
  // One answer serves both records. Were the bits listed for only one of them, its list would be
  // longer and the fields behind them would be paired with the wrong ones.
  const bool method_bits = has_several_methods(before) || has_several_methods(after);
  return differences(record_values(before, method_bits), record_values(after, method_bits));
}

// A name's position in the list is its record's index, which lets the matching's indexes be used
// on the image directly. Each name ends at its first zero byte.
std::vector<std::string> record_names(const catalog_image& image) {
  std::vector<std::string> names;
  for (int64_t index = 0; index < image.complete_records(); ++index)
    names.push_back(field_text<sizeof(CD_FILE::Nombre)>(image.record(index).Nombre).c_str());
  return names;
}

// Bytes that no table entry reads may differ and the answer is still true, so this is weaker than
// a memcmp of the records.
bool same_meaning(const uint8_t* a, const uint8_t* b) {
  return record_differences(a, b).empty();
}

catalog_difference compare_catalogs(const catalog_image& before, const catalog_image& after) {
  catalog_difference difference;
  if (before.has_header() && after.has_header())
    difference.header = differences(header_values(before.header()), header_values(after.header()));
  const record_matching matching = match_records(record_names(before), record_names(after));

  // Each change is put where it shows in the new version; a deleted record just after the new
  // place of the record it followed.
  struct placed {
    // Odd slots belong to the new records, even ones to the gaps between them. With old A, B, C
    // and new A, C, the deleted B gets slot 2, between A's slot 1 and C's slot 3.
    std::size_t slot;   // 2 x the new index + 1, or 2 x (the new index it comes before)
    std::size_t order;  // its old index, among several in one slot
    record_difference change;
  };
  std::vector<placed> changes;
  const auto number = [](std::optional<std::size_t> index) -> std::optional<int64_t> {
    if (!index) return std::nullopt;
    return static_cast<int64_t>(*index) + 1;
  };
  const auto add = [&](std::size_t slot, std::size_t order, record_change change,
                       std::optional<std::size_t> old_index, std::optional<std::size_t> new_index,
                       std::vector<field_difference> fields = {}) {
    // An added record is the one case without an old index, and it always brings a new one, so one
    // of the two can be read.
    const std::string name = old_index ? name_in(before, static_cast<int64_t>(*old_index))
                                       : name_in(after, static_cast<int64_t>(*new_index));
    changes.push_back(
        {slot, order, {change, number(old_index), number(new_index), name, std::move(fields)}});
  };
  std::size_t after_last_kept = 0;  // the slot behind the last record matched in order
  for (std::size_t old_index = 0; old_index < matching.new_of_old.size(); ++old_index) {
    const auto new_index = matching.new_of_old[old_index];
    const bool moved = matching.moved[old_index];
    if (!new_index) {
      add(after_last_kept, old_index, record_change::deleted, old_index, std::nullopt);
      continue;
    }
    // A moved record does not shift this slot, or the deletions that follow it in the old version
    // would show at its new place.
    if (!moved) after_last_kept = 2 * (*new_index + 1);
    const uint8_t* old_bytes = before.record_bytes(static_cast<int64_t>(old_index));
    const uint8_t* new_bytes = after.record_bytes(static_cast<int64_t>(*new_index));
    // Most records of two versions are the same bytes, which need no field compared.
    if (!moved && std::memcmp(old_bytes, new_bytes, LSJ) == 0) continue;
    std::vector<field_difference> fields = record_differences(old_bytes, new_bytes);
    // A move is listed even when no field differs. A record that stayed in order and differs only
    // in bytes without meaning is not listed.
    if (!fields.empty() || moved)
      add(2 * *new_index + 1, old_index, moved ? record_change::moved : record_change::changed,
          old_index, new_index, std::move(fields));
  }
  // No other change can have an added record's slot, since no old record is matched to it; its
  // order can therefore be 0.
  for (std::size_t new_index = 0; new_index < matching.old_of_new.size(); ++new_index)
    if (!matching.old_of_new[new_index])
      add(2 * new_index + 1, 0, record_change::added, std::nullopt, new_index);
  // Deletions behind the same kept record share an even slot, and their old index keeps them in
  // the old order.
  std::stable_sort(changes.begin(), changes.end(), [](const placed& a, const placed& b) {
    return std::tie(a.slot, a.order) < std::tie(b.slot, b.order);
  });
  for (placed& change : changes) difference.records.push_back(std::move(change.change));
  return difference;
}
