// The text screen behind standard output, for the programs that list things on it.
#pragma once

// Clears the text screen and puts the cursor home, as the run-time library's clrscr did. Only a
// terminal gets the clearing sequence: output sent to a file or a pipe stays the listing alone.
void clrscr();
