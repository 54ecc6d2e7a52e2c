// Everything written to the console and to standard output, in the program's own bytes.
#pragma once

#include <string>

const std::string& console_record();
