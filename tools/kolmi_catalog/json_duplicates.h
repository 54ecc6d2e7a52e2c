// JSON data may name a member twice; a parser keeps one of the values and drops the other
// without a word, so an import of such data would lose a value the user wrote. The data is
// looked through for a member given twice before it is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The first member given twice in one object, as "record 3: Typo.T_Dibujo: given twice" for one
// inside the third element of "records", or as "header.raw: given twice" elsewhere; nothing when
// there is none or the text is no JSON at all (the parser then says what is wrong with it).
std::optional<std::string> json_member_given_twice(std::string_view text);
