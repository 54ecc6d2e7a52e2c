// The data an import reads: a file or standard input, whole, in memory.
#pragma once

#include <string>

// Reads `path` ("-" for standard input) into `text`, with room behind its bytes for the readers'
// look-ahead (see DATA_SPARE_ROOM). False and *error for data that cannot be read, or that is
// longer than the data of any catalog, which is then not held in memory.
bool read_data(const std::string& path, std::string& text, std::string* error);
