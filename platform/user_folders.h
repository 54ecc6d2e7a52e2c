// The folders the desktop gives each user for the files of its programs, and who the user is.
#pragma once

#include <string>

// The user's folder for program data: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share, as the XDG base directories have it; empty when neither is known.
std::string user_data_folder();

// How the user's data folder is named to the user ("$XDG_DATA_HOME", "%APPDATA%"), and what is
// missing when user_data_folder() is empty.
const char* user_data_folder_name();
const char* user_data_folder_unknown_reason();

// The name the system knows the user running this program by; "uid N" where it has no name.
std::string user_name();

// Makes the folder `path` and whichever of its parents are missing, each for this user alone
// (0700, as the XDG base directories ask of the folders a program makes there), with each new
// name durable in its parent before the next is made. True when the folder is there; false and
// *error, in the system's words, when it cannot be made.
bool make_user_folder(const std::string& path, std::string* error);
