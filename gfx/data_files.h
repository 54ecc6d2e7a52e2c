// The data files the program reads (the icon file): the working folder's own copy wins, and the
// copy installed with the program stands in for a folder that has none.
#pragma once

#include <string>

// The folder of the data installed with the program, decided at start from where the executable
// lies; empty (the default) when the program has no installed data, as in the tests.
void set_installed_data_folder(const std::string& folder);

// The file to open for the data file `name`: the working folder's file of that name in any
// letter case, else the installed one (in any case), else `name` itself, whose open then fails.
std::string data_file_to_read(const std::string& name);

// The folder that holds the running executable, or empty when the system does not say.
std::string executable_folder();

// The folder where the program's installed data lies for an executable in `program_folder`:
// beside it when it holds `name` (a build tree, an unpacked archive), else ../share/kolmi.
std::string installed_data_folder_for(const std::string& program_folder, const std::string& name);
