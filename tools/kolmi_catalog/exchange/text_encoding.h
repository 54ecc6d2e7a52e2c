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

// What a text was before a program read its UTF-8 bytes as Latin-1 or cp1252, a character a byte
// ("ñ" read as "Ã±"), as a spreadsheet that opens UTF-8 in the Windows code page does; nullopt
// for a text that is no such reading: every character must stand for a byte of those code pages,
// and the bytes must be UTF-8 with a character beyond ASCII among them.
std::optional<std::string> utf8_read_as_latin1(std::string_view text);

// The byte order mark of UTF-8, U+FEFF, which programs on Windows put in front of UTF-8 text.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The same mark as it reads in Latin-1 or cp1252: what a spreadsheet that opened
// UTF-8 in the Windows code page makes of the mark, and keeps as text when it saves again.
inline constexpr std::string_view BYTE_ORDER_MARK_AS_LATIN1 = "ï»¿";
