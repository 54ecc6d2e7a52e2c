// The character sets import data comes in: UTF-8, or the Windows and DOS code pages that older
// spreadsheets and editors save text in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class text_encoding { utf8, cp1252, cp437 };

// The encoding a name on the command line gives (utf-8, cp1252, cp437, in any case).
std::optional<text_encoding> encoding_named(std::string_view name);

// The text in UTF-8. Input said to be UTF-8 is checked, and where it is not, nullopt and *error
// name the line and the byte; a byte cp1252 leaves undefined is refused the same way. UTF-8 comes
// back as the very string given, with its spare room.
std::optional<std::string> text_as_utf8(std::string bytes, text_encoding encoding,
                                        std::string* error);
