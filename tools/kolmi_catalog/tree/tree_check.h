// A catalog's records checked against the compilation they describe: each record's directory,
// and in it its installer, its executable and its picture, looked for as the menu program would
// look for them from DOS; and each name checked for being one DOS can hold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/tree/compilation_tree.h"
#include "tools/kolmi_catalog/tree/dos_names.h"

// The kinds of finding, each of which can be left out of a check.
enum class tree_finding_kind { directory, installer, executable, picture, dos_name };

struct tree_finding_kind_name {
  tree_finding_kind kind;
  std::string_view name;  // as --skip takes it and the findings end with it
};
inline constexpr std::array<tree_finding_kind_name, 5> TREE_FINDING_KINDS = {{
    {tree_finding_kind::directory, "directory"},
    {tree_finding_kind::installer, "installer"},
    {tree_finding_kind::executable, "executable"},
    {tree_finding_kind::picture, "picture"},
    {tree_finding_kind::dos_name, "dos-name"},
}};
std::string_view kind_name(tree_finding_kind kind);
std::optional<tree_finding_kind> kind_named(std::string_view name);

// How a name a record gives is looked for in a folder of the tree.
struct file_rule {
  bool looked_up = false;  // false: the file does not lie in the tree as the record names it
  // For a name without a dot, the extensions tried in turn; a name with a dot is taken as it is.
  std::array<std::string_view, 4> extensions{};
  bool any_extension = false;  // or the name with any extension, or with none
  bool folder = false;         // or a folder of that name
};

// What the installation method says of the installer and the executable: the archive or image
// an installer unpacks holds the program's files, so its executable lies in the tree only where
// the program runs from its directory as it lies (copied with XCopy, or not installed).
struct method_rule {
  int digit;             // the editor's choice; 0 for a record with no method bit
  bool needs_installer;  // a record of this method must name its installer
  file_rule installer;   // N_Install
  file_rule executable;  // N_Exe, when EXE says SI
};
inline constexpr file_rule NOT_IN_TREE{};
inline constexpr file_rule PROGRAM_FILE{true, {"EXE", "COM", "BAT"}};
inline constexpr std::array<method_rule, 7> METHOD_RULES = {{
    {0, false, NOT_IN_TREE, PROGRAM_FILE},
    {1, true, {true, {"VCP"}}, NOT_IN_TREE},  // a VGA_COPY disk image
    {2, true, {true, {"ARJ"}}, NOT_IN_TREE},
    {3, true, {true, {"ZIP"}}, NOT_IN_TREE},
    {4, false, {true, {}, true, true}, PROGRAM_FILE},  // what XCopy copies: a folder or files
    {5, true, PROGRAM_FILE, NOT_IN_TREE},              // the program's own installer
    {6, false, NOT_IN_TREE, PROGRAM_FILE},             // not installed: run where it lies
}};
// N_Img, when Img says SI: a picture in the record's directory, or in the one folder of
// pictures the check is given, in a format of the menu's screen: PCX, as the editor's own icon
// file is, under that name or under the name .IMG the icon file has, or BMP or GIF.
inline constexpr file_rule PICTURE_FILE{true, {"PCX", "IMG", "BMP", "GIF"}};

struct tree_check_options {
  dos_path root{std::nullopt, true, {}};  // the DOS folder the tree stands for: \ of any drive
  // The folder of every picture (see folder_in_tree), else each record's directory.
  std::optional<compilation_tree::place> pictures;
  std::array<bool, TREE_FINDING_KINDS.size()> skipped{};  // by the kind's place in the table
};

// The folder a DOS path names in the tree, found as a record's directory is; nullopt and *why
// when it is not there.
std::optional<compilation_tree::place> folder_in_tree(compilation_tree& tree,
                                                      const tree_check_options& options,
                                                      std::string_view path, std::string* why);

struct tree_finding {
  int64_t record;     // from 1
  std::string name;   // the record's Nombre, as the list shows it
  std::string field;  // Dir_P, N_Install, N_Exe, N_Img
  tree_finding_kind kind;
  std::string text;
};

// Entries of the tree that DOS cannot tell apart are a fault of the tree, named once, at the
// first record that meets them, however many catalogs and records meet them after it.
using twins_reported = std::set<std::string>;

// The records of `image` against `tree`, in record order.
std::vector<tree_finding> check_against_tree(const catalog_image& image, compilation_tree& tree,
                                             const tree_check_options& options,
                                             twins_reported& twins);
// A finding as check prints it: "record 3 (Doom): N_Install: no DOOM.ARJ in \JUEGOS\DOOM
// [installer]".
std::string tree_finding_text(const tree_finding& found);
