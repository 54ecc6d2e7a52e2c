// Which record of one version of a catalog is which record of another.
#include "tools/kolmi_catalog/versions/record_matching.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct span {
  std::size_t old_begin, old_end, new_begin, new_end;
};

class matcher {
 public:
  matcher(const std::vector<std::string>& old_names, const std::vector<std::string>& new_names)
      : old_(old_names), new_(new_names) {
    result_.new_of_old.resize(old_.size());
    result_.old_of_new.resize(new_.size());
    result_.moved.resize(old_.size());
  }

  record_matching run() {
    in_order();
    by_name_where_moved();
    by_place_between_matches();
    return std::move(result_);
  }

 private:
  void pair(std::size_t old_index, std::size_t new_index, bool moved = false) {
    result_.new_of_old[old_index] = new_index;
    result_.old_of_new[new_index] = old_index;
    result_.moved[old_index] = moved;
  }

  // The longest run of names both versions keep in order, found as patience sorting finds it:
  // the names that stand once in each part anchor the match, the parts between anchors are
  // matched the same way, and equal names at the ends of a part match as they stand. Parts wait
  // on a list rather than in nested calls, since a catalog turned upside down would nest one
  // call a record.
  void in_order() {
    std::vector<span> parts{{0, old_.size(), 0, new_.size()}};
    while (!parts.empty()) {
      span part = parts.back();
      parts.pop_back();
      while (part.old_begin < part.old_end && part.new_begin < part.new_end &&
             old_[part.old_begin] == new_[part.new_begin])
        pair(part.old_begin++, part.new_begin++);
      while (part.old_begin < part.old_end && part.new_begin < part.new_end &&
             old_[part.old_end - 1] == new_[part.new_end - 1])
        pair(--part.old_end, --part.new_end);
      if (part.old_begin == part.old_end || part.new_begin == part.new_end) continue;
      const std::vector<std::pair<std::size_t, std::size_t>> anchors = unique_anchors(part);
      std::size_t old_from = part.old_begin, new_from = part.new_begin;
      for (const auto& [old_index, new_index] : anchors) {
        pair(old_index, new_index);
        parts.push_back({old_from, old_index, new_from, new_index});
        old_from = old_index + 1;
        new_from = new_index + 1;
      }
      if (!anchors.empty()) parts.push_back({old_from, part.old_end, new_from, part.new_end});
    }
  }

  // The names that stand once in each version's part, the longest run of them that both keep in
  // the same order.
  std::vector<std::pair<std::size_t, std::size_t>> unique_anchors(const span& part) const {
    struct seen {
      std::size_t old_count = 0, new_count = 0, old_index = 0, new_index = 0;
    };
    std::unordered_map<std::string_view, seen> names;
    for (std::size_t i = part.old_begin; i < part.old_end; ++i) {
      seen& name = names[old_[i]];
      ++name.old_count;
      name.old_index = i;
    }
    for (std::size_t i = part.new_begin; i < part.new_end; ++i) {
      seen& name = names[new_[i]];
      ++name.new_count;
      name.new_index = i;
    }
    // The unique names in old order, each with its new place.
    std::vector<std::pair<std::size_t, std::size_t>> unique;
    for (std::size_t i = part.old_begin; i < part.old_end; ++i) {
      const seen& name = names[old_[i]];
      if (name.old_count == 1 && name.new_count == 1) unique.emplace_back(i, name.new_index);
    }
    // The longest rising run of new places: piles of patience sorting, each card remembering
    // the top of the pile to its left when it was laid.
    std::vector<std::size_t> pile_tops;  // indices into `unique`
    std::vector<std::optional<std::size_t>> before(unique.size());
    for (std::size_t card = 0; card < unique.size(); ++card) {
      const auto pile = std::lower_bound(pile_tops.begin(), pile_tops.end(), card,
                                         [&](std::size_t top, std::size_t laid) {
                                           return unique[top].second < unique[laid].second;
                                         });
      if (pile != pile_tops.begin()) before[card] = *(pile - 1);
      if (pile == pile_tops.end())
        pile_tops.push_back(card);
      else
        *pile = card;
    }
    std::vector<std::pair<std::size_t, std::size_t>> run;
    for (std::optional<std::size_t> card = pile_tops.empty() ? std::nullopt
                                                             : std::optional(pile_tops.back());
         card; card = before[*card])
      run.push_back(unique[*card]);
    std::reverse(run.begin(), run.end());
    return run;
  }

  // A record left over on both sides under the same name moved: the first of the old ones
  // matches the first of the new ones.
  void by_name_where_moved() {
    std::unordered_map<std::string_view, std::vector<std::size_t>> left_new;
    for (std::size_t i = new_.size(); i-- > 0;)
      if (!result_.old_of_new[i]) left_new[new_[i]].push_back(i);
    for (std::size_t i = 0; i < old_.size(); ++i) {
      if (result_.new_of_old[i]) continue;
      const auto found = left_new.find(old_[i]);
      if (found == left_new.end() || found->second.empty()) continue;
      pair(i, found->second.back(), true);
      found->second.pop_back();
    }
  }

  // Between two records matched in order, what is left on both sides is matched by place: a
  // record whose name changed is still the record that stands there.
  void by_place_between_matches() {
    std::size_t old_index = 0, new_index = 0;
    while (old_index < old_.size() || new_index < new_.size()) {
      std::vector<std::size_t> old_left, new_left;
      for (; old_index < old_.size() && !in_order_match(old_index); ++old_index)
        if (!result_.new_of_old[old_index]) old_left.push_back(old_index);
      for (; new_index < new_.size() && !in_order_match_new(new_index); ++new_index)
        if (!result_.old_of_new[new_index]) new_left.push_back(new_index);
      for (std::size_t i = 0; i < old_left.size() && i < new_left.size(); ++i)
        pair(old_left[i], new_left[i]);
      ++old_index;
      ++new_index;
    }
  }

  bool in_order_match(std::size_t old_index) const {
    return result_.new_of_old[old_index] && !result_.moved[old_index];
  }
  bool in_order_match_new(std::size_t new_index) const {
    const auto old_index = result_.old_of_new[new_index];
    return old_index && !result_.moved[*old_index];
  }

  const std::vector<std::string>& old_;
  const std::vector<std::string>& new_;
  record_matching result_;
};

}  // namespace

record_matching match_records(const std::vector<std::string>& old_names,
                              const std::vector<std::string>& new_names) {
  return matcher(old_names, new_names).run();
}
