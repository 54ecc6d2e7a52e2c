// The folders the desktop gives each user for the files of its programs.
#pragma once

#include <string>

// The user's folder for program data: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share, as the XDG base directories have it; empty when neither is known.
std::string user_data_folder();

// How the user's data folder is named to the user ("$XDG_DATA_HOME", "%APPDATA%"), and what is
// missing when user_data_folder() is empty.
const char* user_data_folder_name();
const char* user_data_folder_unknown_reason();
