// The text screen behind standard output, for the programs that list things on it.
#pragma once

#include <string_view>

// Clears the text screen and puts the cursor home, as the run-time library's clrscr did. Only a
// terminal gets the clearing sequence: output sent to a file or a pipe stays the listing alone.
void clrscr();

// Writes UTF-8 text to standard output at once: a terminal or a console shows its characters, a
// file or a pipe gets the bytes.
void write_standard_output(std::string_view utf8);

// Whether standard output is a terminal or a console, where bytes that are no text (a workbook)
// would only garble the screen.
bool standard_output_is_terminal();
