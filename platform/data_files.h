// The data files the program reads (the icon file): the working folder's own copy wins, and the
// copy installed with the program stands in for a folder that has none.
#pragma once

#include <string>

// The folder of the running program, decided at start from where its executable lies; empty
// (the default) when the program has no installed data, as in the tests.
void set_program_folder(const std::string& folder);

// The file to open for the data file `name`: the working folder's file of that name in any
// letter case; else the installed one, beside the program (a build tree, an unpacked archive) or
// in ../share/kolmi of its folder (any install prefix, the package); else `name` itself, whose
// open then fails.
std::string data_file_to_read(const std::string& name);

// The folder that holds the running executable, or empty when the system does not say.
std::string executable_folder();
// The running executable's own file, or empty when the system does not say.
std::string executable_path();
