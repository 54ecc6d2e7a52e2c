// The editor's built-in layout written out as layout definition files: its button table as a
// button definition file, and its drawing modes as the groups of a static definition file.
#pragma once

#include <optional>
#include <span>
#include <string>

struct exported_layout {
  std::string button_file;  // one sequence: the buttons of layout mode 0
  std::string static_file;  // one group per drawing mode, numbered as the mode
};

// The drawing modes that become groups, in the order the file holds them.
std::span<const int> exported_groups();

// Empty, with *error set, when a value or a text of the layout has no notation in the files
// (a negative coordinate, a text with a comma, a line end or a group marker in it, or longer
// than a text record carries).
std::optional<exported_layout> export_layout(std::string* error);
