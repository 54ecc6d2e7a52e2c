// Two versions of a catalog merged record by record.
#include "tools/kolmi_catalog/versions/catalog_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <list>
#include <unordered_map>

#include "catalog/catalog_format.h"
#include "tools/kolmi_catalog/record_view.h"
#include "tools/kolmi_catalog/versions/catalog_diff.h"
#include "tools/kolmi_catalog/versions/record_matching.h"

namespace {

// The header's bytes that are not the count.
constexpr std::size_t HEADER_TEXT_BYTES = offsetof(Cabecera, Records);

// A record of the merged catalog: the bytes it takes, and whether ours added it.
struct merged_record {
  const uint8_t* bytes;
  bool added_by_ours = false;
};

bool same_bytes(const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, LSJ) == 0;
}

bool same_header(const catalog_image& a, const catalog_image& b) {
  return std::memcmp(a.bytes.data(), b.bytes.data(), HEADER_TEXT_BYTES) == 0;
}

std::string named(const catalog_image& image, std::size_t index) {
  return "record " + std::to_string(index + 1) + " (" +
         as_on_screen(field_utf8(image.record(static_cast<int64_t>(index)).Nombre)) + ")";
}

// The fields one side changed in a record, as a conflict names them.
std::string changed_fields(const catalog_image& from, std::size_t from_index,
                           const catalog_image& to, std::size_t to_index) {
  std::string names;
  for (const field_difference& field :
       record_differences(from.record_bytes(static_cast<int64_t>(from_index)),
                          to.record_bytes(static_cast<int64_t>(to_index))))
    names += (names.empty() ? "" : ", ") + field.field;
  return names.empty() ? "the bytes behind its texts" : names;
}

class merger {
 public:
  merger(const catalog_image& base, const catalog_image& ours, const catalog_image& theirs)
      : base_(base),
        ours_(ours),
        theirs_(theirs),
        to_ours_(match_records(record_names(base), record_names(ours))),
        to_theirs_(match_records(record_names(base), record_names(theirs))) {}

  merge_result run() {
    if (!same_header(ours_, base_) && !same_header(theirs_, base_) && !same_header(ours_, theirs_))
      conflicts_.push_back("the header: changed in both");
    start_from_ours();
    take_theirs();
    merge_result result;
    if (conflicts_.empty()) result.bytes = merged_bytes();
    result.conflicts = std::move(conflicts_);
    return result;
  }

 private:
  using place = std::list<merged_record>::iterator;

  const uint8_t* base_bytes(std::size_t i) const {
    return base_.record_bytes(static_cast<int64_t>(i));
  }
  const uint8_t* ours_bytes(std::size_t i) const {
    return ours_.record_bytes(static_cast<int64_t>(i));
  }
  const uint8_t* theirs_bytes(std::size_t i) const {
    return theirs_.record_bytes(static_cast<int64_t>(i));
  }

  // The records in our order, each of the common version with the content the two sides agree
  // on; records that theirs deleted and we left alone are gone.
  void start_from_ours() {
    for (std::size_t j = 0; j < to_ours_.old_of_new.size(); ++j) {
      const auto base = to_ours_.old_of_new[j];
      if (!base) {
        records_.push_back({ours_bytes(j), true});
        continue;
      }
      const auto theirs = to_theirs_.new_of_old[*base];
      const bool ours_changed = !same_bytes(base_bytes(*base), ours_bytes(j));
      if (!theirs) {
        if (ours_changed)
          conflicts_.push_back(named(base_, *base) + ": changed in ours (" +
                               changed_fields(base_, *base, ours_, j) + "), deleted in theirs");
        else
          continue;  // deleted on their side
      }
      const uint8_t* bytes = ours_bytes(j);
      if (theirs && !same_bytes(base_bytes(*base), theirs_bytes(*theirs))) {
        if (!ours_changed)
          bytes = theirs_bytes(*theirs);
        else if (!same_meaning(ours_bytes(j), theirs_bytes(*theirs)))
          conflicts_.push_back(named(base_, *base) + ": changed in both (ours: " +
                               changed_fields(base_, *base, ours_, j) +
                               "; theirs: " + changed_fields(base_, *base, theirs_, *theirs) + ")");
      }
      placed_base_[*base] = records_.insert(records_.end(), {bytes});
    }
    for (std::size_t i = 0; i < to_ours_.new_of_old.size(); ++i)
      if (!to_ours_.new_of_old[i] && to_theirs_.new_of_old[i] &&
          !same_bytes(base_bytes(i), theirs_bytes(*to_theirs_.new_of_old[i])))
        conflicts_.push_back(named(base_, i) + ": deleted in ours, changed in theirs (" +
                             changed_fields(base_, i, theirs_, *to_theirs_.new_of_old[i]) + ")");
  }

  // Their additions and moves, each put behind the record it follows on their side (after what
  // we added there, so that at one place our records come first).
  void take_theirs() {
    std::optional<place> previous;  // where their last record that we kept stands
    for (std::size_t k = 0; k < to_theirs_.old_of_new.size(); ++k) {
      const auto base = to_theirs_.old_of_new[k];
      if (base && !to_theirs_.moved[*base]) {
        const auto kept = placed_base_.find(*base);
        if (kept != placed_base_.end()) previous = kept->second;
        continue;
      }
      if (base) {
        const auto kept = placed_base_.find(*base);
        if (kept == placed_base_.end()) continue;  // deleted here: named in start_from_ours
        if (to_ours_.new_of_old[*base] && to_ours_.moved[*base]) {
          conflicts_.push_back(named(base_, *base) + ": moved in both");
          previous = kept->second;
          continue;
        }
        const merged_record moved = *kept->second;
        records_.erase(kept->second);
        previous = kept->second = records_.insert(behind_ours_added(previous), moved);
        continue;
      }
      // Added there. The same record added here at the same place is one record; another one
      // of the same name added here at the same place is a conflict.
      bool already_here = false;
      const std::string name = field_utf8(theirs_.record(static_cast<int64_t>(k)).Nombre);
      for (place here = behind(previous); here != records_.end() && here->added_by_ours; ++here) {
        if (same_meaning(here->bytes, theirs_bytes(k))) {
          already_here = true;
          previous = here;
          break;
        }
        if (field_utf8(decode_record(here->bytes).Nombre) == name) {
          conflicts_.push_back(named(theirs_, k) + ": added in both, differently");
          already_here = true;
          break;
        }
      }
      if (!already_here) previous = records_.insert(behind_ours_added(previous), {theirs_bytes(k)});
    }
  }

  place behind(const std::optional<place>& previous) {
    return previous ? std::next(*previous) : records_.begin();
  }
  place behind_ours_added(const std::optional<place>& previous) {
    place at = behind(previous);
    while (at != records_.end() && at->added_by_ours) ++at;
    return at;
  }

  std::vector<uint8_t> merged_bytes() const {
    const uint8_t* header = (same_header(ours_, base_) ? theirs_ : ours_).bytes.data();
    header_bytes head;
    std::copy(header, header + LSC, head.begin());
    Cabecera counted = decode_header(head);
    counted.Records = static_cast<int32_t>(records_.size()) - 1;
    head = encode_header(counted);
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (const merged_record& record : records_)
      bytes.insert(bytes.end(), record.bytes, record.bytes + LSJ);
    if (ours_.bytes.size() > bytes.size())
      bytes.insert(bytes.end(), ours_.bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                   ours_.bytes.end());
    return bytes;
  }

  const catalog_image& base_;
  const catalog_image& ours_;
  const catalog_image& theirs_;
  const record_matching to_ours_, to_theirs_;
  std::list<merged_record> records_;
  std::unordered_map<std::size_t, place> placed_base_;
  std::vector<std::string> conflicts_;
};

}  // namespace

merge_result merge_catalogs(const catalog_image& base, const catalog_image& ours,
                            const catalog_image& theirs) {
  return merger(base, ours, theirs).run();
}
