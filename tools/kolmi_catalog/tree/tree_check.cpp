// A catalog's records checked against the compilation they describe.
#include "tools/kolmi_catalog/tree/tree_check.h"

#include "catalog/install_methods.h"
#include "machine/cp437.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

using place = compilation_tree::place;
using entries = std::vector<compilation_tree::entry>;

// Both tables are read by their place: a method's rule by its digit, a kind by its value.
constexpr bool tables_in_order() {
  for (std::size_t i = 0; i < METHOD_RULES.size(); ++i)
    if (METHOD_RULES[i].digit != static_cast<int>(i)) return false;
  for (std::size_t i = 0; i < TREE_FINDING_KINDS.size(); ++i)
    if (static_cast<std::size_t>(TREE_FINDING_KINDS[i].kind) != i) return false;
  return true;
}
// A row out of place stops the build. A kind added to tree_finding_kind needs its row at the same
// place, since kind_name and the skipped flags index by the enum's value.
static_assert(tables_in_order());

// Takes its own copy to cut down and keeps the order, so the first entry left is still the first
// in byte order.
entries only_files(entries found) {
  std::erase_if(found, [](const auto& entry) { return entry.is_folder; });
  return found;
}

entries only_folders(entries found) {
  std::erase_if(found, [](const auto& entry) { return !entry.is_folder; });
  return found;
}

template <std::size_t Width>
std::string field_bytes(const char (&field)[Width]) {
  // Going through c_str() ends the text at its first zero byte, so empty() and the comparisons see
  // only what stands before it.
  return field_text<Width>(field).c_str();
}

// For messages and the name shown with them. Lookups convert with cp437_to_utf8 alone, so nothing
// as_on_screen does to a text reaches a file name.
std::string shown(std::string_view cp437) {
  return as_on_screen(cp437_to_utf8(cp437));
}

bool same_dos_name(std::string_view a, std::string_view b) {
  // dos_folded reads UTF-8, so both names are converted first; on raw code page 437 bytes the
  // accented letters would not fold.
  return dos_folded(cp437_to_utf8(a)) == dos_folded(cp437_to_utf8(b));
}

std::string in_folder(const std::string& name, const place& folder) {
  return name + " in " + folder.dos_text;
}

std::string below(const place& folder, const std::string& part_cp437) {
  // The root's text can be "\" itself, which already ends in the separator: "\" and JUEGOS give
  // "\JUEGOS", and that and DOOM give "\JUEGOS\DOOM".
  return folder.dos_text + (folder.dos_text.ends_with("\\") ? "" : "\\") + shown(part_cp437);
}

// "A, B or C".
std::string alternatives(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

// Several entries DOS takes for one name: it sees only one of them.
std::string twins_text(const entries& found, const place& folder) {
  std::string names;
  for (std::size_t i = 0; i < found.size(); ++i)
    names += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + as_on_screen(found[i].name);
  return in_folder(names, folder) + " are one name to DOS";
}

// How many of a path's leading parts the root stands for: a path from the drive's root lies in
// the tree when it starts with the root's folders; one without the separator starts where the
// menu program starts, in the root. Nothing for a path outside the tree.
std::optional<std::size_t> parts_the_root_covers(const dos_path& root, const dos_path& path,
                                                 const std::vector<std::string>& parts) {
  // Drives are compared only when both are given; a root without a drive stands for any.
  if (root.drive && path.drive && *root.drive != *path.drive) return std::nullopt;
  if (!path.from_root) return 0;
  // With the root \JUEGOS\CD1, the path \JUEGOS is too short and lies outside, while
  // \JUEGOS\CD1\DOOM gives 2 and the walk goes on at DOOM.
  if (parts.size() < root.parts.size()) return std::nullopt;
  for (std::size_t i = 0; i < root.parts.size(); ++i)
    if (!same_dos_name(parts[i], root.parts[i])) return std::nullopt;
  return root.parts.size();
}

// Either `folder` is set or `why` says what stopped the walk. `twins` may hold texts in both
// cases, from folders passed before a later part was missing.
struct walk_result {
  std::optional<place> folder;
  std::string why;                 // when there is none
  std::vector<std::string> twins;  // folders on the way that DOS cannot tell apart
};

// The folder a DOS path names, walked to as DOS walks, part by part from the drive's root.
walk_result walk_to(compilation_tree& tree, const tree_check_options& options,
                    std::string_view text) {
  const dos_path path = parse_dos_path(text);
  walk_result result;
  std::vector<std::string> parts;
  // "." and ".." are settled on the text before the root is compared. With the root \CD1, the path
  // \CD1\..\DOOM comes down to DOOM and is found to be outside, which a comparison of the
  // unreduced parts would miss.
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.empty()) {
      result.why = shown(text) + " leads above the root";
      return result;
    } else {
      parts.pop_back();
    }
  }
  const auto covered = parts_the_root_covers(options.root, path, parts);
  if (!covered) {
    result.why =
        shown(text) + " is outside the compilation's root " + shown(dos_path_text(options.root));
    return result;
  }
  place folder{tree.root_path(), shown(dos_path_text(options.root))};
  for (std::size_t i = *covered; i < parts.size(); ++i) {
    // The unfiltered entries are kept beside the folders so that the message can tell a missing
    // name from one that a file has.
    const entries named = tree.entries_named(folder, cp437_to_utf8(parts[i]));
    const entries found = only_folders(named);
    if (found.empty()) {
      result.why = "no folder " + in_folder(shown(parts[i]), folder) +
                   (named.empty() ? "" : " (a file has that name)");
      return result;
    }
    if (found.size() > 1) result.twins.push_back(twins_text(found, folder));
    // The path takes the spelling on disk, which a case-sensitive system needs to open it; the DOS
    // text keeps the record's spelling. Of several twins the walk follows the first in byte order,
    // the same one on every run.
    folder = {folder.path + "/" + found.front().name, below(folder, parts[i])};
  }
  result.folder = folder;
  return result;
}

// Checks one record and appends what it finds to `out`. It holds references to the record, tree,
// options, twins and output, so it must not outlive them, and a second run() would append the
// findings again.
class record_check {
 public:
  record_check(const CD_FILE& record, int64_t number, compilation_tree& tree,
               const tree_check_options& options, twins_reported& twins,
               std::vector<tree_finding>& out)
      : record_(record),
        number_(number),
        tree_(tree),
        options_(options),
        twins_(twins),
        out_(out),
        name_(shown(field_bytes(record.Nombre))) {}

  void run() {
    const std::string directory = field_bytes(record_.Dir_P);
    const std::string installer = field_bytes(record_.N_Install);
    const std::string executable = field_bytes(record_.N_Exe);
    const std::string picture = field_bytes(record_.N_Img);
    // A record with no text at all is the placeholder every catalog holds until it is filled.
    if (name_.empty() && directory.empty() && installer.empty() && executable.empty() &&
        picture.empty())
      return;

    const dos_path path = parse_dos_path(directory);
    // "." and ".." are steps and not names; dos_name_fault would refuse both for having nothing
    // before the dot.
    for (const std::string& part : path.parts)
      if (part != "." && part != "..") check_dos_name("Dir_P", part);
    // Empty fields are passed over here, because whether one may be empty depends on the method
    // and the flags tested below.
    for (const auto& [field, name] :
         {std::pair{"N_Install", &installer}, std::pair{"N_Exe", &executable},
          std::pair{"N_Img", &picture}})
      if (!name->empty()) check_dos_name(field, *name);

    // When there is no folder, directory_of has already added the finding. The lookups in it are
    // then left out, so one wrong directory does not also report each file as missing, but empty
    // fields are still reported.
    const std::optional<place> folder = directory_of(directory);
    const install_method* method = install_method_of(record_.Alt_Install);
    // A record without a method takes row 0. That row needs no installer, so `method->name` below
    // is read only when `method` is set; a change to row 0 must keep this so.
    const method_rule& rule = METHOD_RULES[method ? static_cast<std::size_t>(method->digit) : 0];
    if (installer.empty() && rule.needs_installer)
      add("N_Install", tree_finding_kind::installer,
          "empty; method " + std::to_string(rule.digit) + " (" + method->name +
              ") installs from one");
    else if (!installer.empty() && folder)
      look_for("N_Install", tree_finding_kind::installer, installer, rule.installer, *folder);

    // An empty name is reported under any method. Where the rule is NOT_IN_TREE, as for method 2,
    // look_for returns at once and a name that is given is not searched for.
    if (record_.Typo.Ejecutable) {
      if (executable.empty())
        add("N_Exe", tree_finding_kind::executable, "empty, but EXE says SI");
      else if (folder)
        look_for("N_Exe", tree_finding_kind::executable, executable, rule.executable, *folder);
    }
    if (record_.Typo.T_Dibujo) {
      // A folder of pictures given in the options takes precedence, and then the picture is looked
      // for even if the record's own directory was not found.
      const std::optional<place>& pictures = options_.pictures ? options_.pictures : folder;
      if (picture.empty())
        add("N_Img", tree_finding_kind::picture, "empty, but Img says SI");
      else if (pictures)
        look_for("N_Img", tree_finding_kind::picture, picture, PICTURE_FILE, *pictures);
    }
  }

 private:
  void add(const std::string& field, tree_finding_kind kind, std::string text) {
    // Every finding of this class passes through here, so this one test is what makes a skipped
    // kind disappear.
    if (options_.skipped[static_cast<std::size_t>(kind)]) return;
    out_.push_back({number_, name_, field, kind, std::move(text)});
  }

  void check_dos_name(const std::string& field, const std::string& name) {
    if (const auto fault = dos_name_fault(name))
      add(field, tree_finding_kind::dos_name, shown(name) + ": " + *fault);
  }

  void add_twins(const std::string& field, std::string text) {
    // insert tells whether the text is new. The set belongs to the caller and outlives this
    // record, so a text met before is not added again.
    if (twins_.insert(text).second) add(field, tree_finding_kind::dos_name, std::move(text));
  }

  std::optional<place> directory_of(const std::string& text) {
    if (text.empty()) {
      add("Dir_P", tree_finding_kind::directory, "empty; the record names no directory");
      return std::nullopt;
    }
    walk_result walked = walk_to(tree_, options_, text);
    // Reported before the result is looked at, because a walk that failed further down may still
    // have met twins.
    for (std::string& twins : walked.twins) add_twins("Dir_P", std::move(twins));
    if (!walked.folder) add("Dir_P", tree_finding_kind::directory, std::move(walked.why));
    return walked.folder;
  }

  // Looks for `name` in `folder` in each form the rule allows, and names the forms when none
  // is there.
  void look_for(const std::string& field, tree_finding_kind kind, const std::string& name,
                const file_rule& rule, const place& folder) {
    if (!rule.looked_up) return;
    const std::string utf8 = cp437_to_utf8(name);
    // Besides answering whether anything was found, this reports twins, so a file that is there
    // can still lead to a finding.
    const auto there = [&](const entries& found) {
      if (found.size() > 1) add_twins(field, twins_text(found, folder));
      return !found.empty();
    };
    const bool has_extension = name.find('.') != std::string::npos;
    std::vector<std::string> tried;
    if (has_extension) {
      if (there(only_files(tree_.entries_named(folder, utf8)))) return;
      tried.push_back(shown(name));
    }
    for (const std::string_view extension : rule.extensions) {
      // `extensions` has four places and the unused ones are empty. For DOOM under PROGRAM_FILE
      // this tries DOOM.EXE, DOOM.COM and DOOM.BAT, and the first one present ends the search.
      if (has_extension || extension.empty()) continue;
      const std::string with_extension = name + "." + std::string(extension);
      if (there(only_files(tree_.entries_named(folder, cp437_to_utf8(with_extension))))) return;
      tried.push_back(shown(with_extension));
    }
    if (rule.any_extension && !has_extension) {
      // The bare name comes first, then the name with any extension. LEEME.TXT and LEEME.DOC are
      // different names to DOS, so that second list is tested only for being empty and is not
      // taken for twins.
      if (there(only_files(tree_.entries_named(folder, utf8))) ||
          !only_files(tree_.entries_with_base(folder, utf8)).empty())
        return;
      tried.push_back(shown(name));
      tried.push_back(shown(name) + ".*");
    }
    std::string missing = "no " + alternatives(tried);
    // For DOOM under method 4 the finding reads "no DOOM or DOOM.* and no folder DOOM in \JUEGOS".
    // A name with a dot is looked for only as a file.
    if (rule.folder && !has_extension) {
      if (there(only_folders(tree_.entries_named(folder, utf8)))) return;
      missing += " and no folder " + shown(name);
    }
    add(field, kind, missing + " in " + folder.dos_text);
  }

  const CD_FILE& record_;
  int64_t number_;
  compilation_tree& tree_;
  const tree_check_options& options_;
  twins_reported& twins_;
  std::vector<tree_finding>& out_;
  std::string name_;
};

}  // namespace

std::string_view kind_name(tree_finding_kind kind) {
  return TREE_FINDING_KINDS[static_cast<std::size_t>(kind)].name;
}

std::optional<tree_finding_kind> kind_named(std::string_view name) {
  // The match is exact, case included; an unknown name gives nullopt for the caller to handle.
  for (const tree_finding_kind_name& kind : TREE_FINDING_KINDS)
    if (kind.name == name) return kind.kind;
  return std::nullopt;
}

std::optional<compilation_tree::place> folder_in_tree(compilation_tree& tree,
                                                      const tree_check_options& options,
                                                      std::string_view path, std::string* why) {
  // Of the options only `root` is used, so this can find the folder that is then stored in
  // `pictures`, provided `root` is set first. Twins met on the way are not reported here, and
  // `*why` is left alone on success.
  walk_result walked = walk_to(tree, options, path);
  if (!walked.folder) *why = std::move(walked.why);
  return walked.folder;
}

std::vector<tree_finding> check_against_tree(const catalog_image& image, compilation_tree& tree,
                                             const tree_check_options& options,
                                             twins_reported& twins) {
  std::vector<tree_finding> out;
  // Records are read from 0 but reported from 1. Each check is built and run within one
  // expression, so its references hold for as long as it needs them.
  for (int64_t index = 0; index < image.complete_records(); ++index)
    record_check(image.record(index), index + 1, tree, options, twins, out).run();
  return out;
}

std::string tree_finding_text(const tree_finding& found) {
  // The name has already been through `shown`; a record with an empty Nombre appears as "record 3
  // ()".
  return "record " + std::to_string(found.record) + " (" + found.name + "): " + found.field + ": " +
         found.text + " [" + std::string(kind_name(found.kind)) + "]";
}
