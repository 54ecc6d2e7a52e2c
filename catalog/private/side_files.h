// The side files of a catalog: its new content while a change writes it, its undo record while a
// patch is under way. They are named from the catalog's own name and lie in its folder, where
// anyone who may write there can plant a file of that name, so each is looked at where its name
// lies, never followed through a link or opened when it is no file, and trusted only when it is
// as safe as the catalog itself.
#pragma once

#include <string>

#include "platform/file_primitives.h"

constexpr const char* NEW_CONTENT_SUFFIX = ".kolmi-new";
constexpr const char* UNDO_SUFFIX = ".kolmi-undo";

enum class side_look {
  absent,
  trusted,    // a regular file as safe as the catalog: open for reading in `handle`
  same_file,  // a second name of the catalog itself
  refused,    // anything else: see `why`
};
struct side_file {
  side_look look = side_look::absent;
  system_handle handle = NO_HANDLE;
  std::string why;
};

// Looks at the side file `path` of the catalog open as `catalog` (NO_HANDLE for one not yet made)
// where its name lies, without following a link or blocking on what is no file.
side_file look_at_side(const std::string& path, system_handle catalog);

// A new side file `path` for a change of the catalog open as `catalog` (NO_HANDLE while it is
// being made), empty and owned. An own leftover of an interrupted change is removed first; any
// other file of that name is left alone and the change refused. NO_HANDLE, with `why`, when it
// cannot be had; `held` then says whether another program is writing the one there.
system_handle create_side(const std::string& path, system_handle catalog, new_file_access access,
                          std::string& why, bool& held);
