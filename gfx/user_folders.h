// The folders the desktop gives each user for the files of its programs.
#pragma once

#include <string>

// The user's folder for program data: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share, as the XDG base directories have it; empty when neither is known.
std::string user_data_folder();
