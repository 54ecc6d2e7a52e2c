// What a spreadsheet makes on its own of a text it takes for something else: a number written its
// own way, a date or a time, a flag in its own case, a value without the blanks around it. Told
// from a text's old and new forms, so that an import can tell such a change from the user's edit.
#pragma once

#include <optional>
#include <string_view>

// The cause in words ("drops the zeros in front of a text it takes for a number") when `after`
// is a form a spreadsheet makes of `before` by itself; nullopt for any other change.
std::optional<std::string_view> spreadsheet_reformat(std::string_view before,
                                                     std::string_view after);
