// Windows finds a file under any spelling of its name, so the name the program asks for is the
// name to open: the file is found as it is, and a new one gets the system's own name.
#include "gfx/file_names.h"

std::string existing_name_in_any_case(const std::string& path) { return path; }
