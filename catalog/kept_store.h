// The store of what the user deleted or replaced: a folder of the user's own (never the catalog
// folder, which goes onto the menu's disc as it is) holding one file an entry (kept_entry.h),
// each made durable, whole or not at all, through the catalog file layer before the change it
// keeps a copy against is made. The editor keeps every record it deletes there, the catalog
// tool every catalog it replaces; the tool lists the entries and brings them back.
//
// What is kept is bounded: entries older than the limit's days go, and, oldest first, as many as
// it takes to bring the store under its megabytes. The limit lies in the store's folder, so the
// editor and the tool keep the same one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/kept_entry.h"

// Where a program keeps what its user deletes, decided when it starts.
struct kept_store_place {
  std::string folder;          // the store's folder; empty when the user's data folder is unknown
  std::string unknown_reason;  // then: why it is unknown
  std::string user;            // who the entries are kept for
};

// The store of the user running this program: kolmi/deleted in the user's data folder
// ($XDG_DATA_HOME, %APPDATA%), read from the environment, so for the programs' start-up only.
kept_store_place user_kept_store();

struct kept_limit {
  int64_t days = 30;
  int64_t megabytes = 100;
  bool operator==(const kept_limit&) const = default;
};

// Keeps `entry` in the store at `folder`, making the folder when it is missing, and gives the
// entry its id: the local time of entry.time_ms (20250314-111500), with -2, -3, ... behind it
// when that id is taken. Durable when it returns true; false and *error when the entry could not
// be written, and then the store is as it was.
bool keep_in_store(const std::string& folder, kept_entry& entry, std::string* error);

// The store's entries, newest first. Each holds its description and the first bytes of what it
// keeps: a record's 1259 bytes, a catalog's header and first record. A file of the folder that is
// no whole entry is named in `unreadable` with the reason; a missing folder is an empty store.
struct kept_listing {
  std::vector<kept_entry> entries;
  std::vector<std::string> unreadable;
};
kept_listing list_store(const std::string& folder);

// The entry `id` with every byte it keeps; nullopt and *error when there is none or it is no
// whole entry.
std::optional<kept_entry> read_kept(const std::string& folder, const std::string& id,
                                    std::string* error);
// Removes the entry `id`; false and *error when it cannot be removed.
bool remove_kept(const std::string& folder, const std::string& id, std::string* error);
// Removes every entry; false and *error for one that cannot be removed (the others go still).
bool purge_store(const std::string& folder, std::string* error);

// The limit set for the store at `folder`, or the defaults when none was set.
kept_limit store_limit(const std::string& folder);
bool set_store_limit(const std::string& folder, const kept_limit& limit, std::string* error);
// Removes what the store's limit does not allow at `now_ms`; returns the ids removed, newest
// first.
std::vector<std::string> apply_store_limit(const std::string& folder, int64_t now_ms);

// The current time as kept_entry counts it.
int64_t time_now_ms();
// A time of kept_entry in local time, as people read it: 2025-03-14 11:15:00.
std::string local_time_text(int64_t time_ms);
