// The catalog file layer's order of changes, the same on every system over its table of system
// calls. Ownership is a lock that ends with the process however it ends and leaves no file in the
// folder (the folder goes onto the menu's disc as it is). A replacement is a new file in the same
// folder, owned before it takes the catalog's name, so ownership passes across the rename without
// a gap; a patch in place is protected by an undo record beside the catalog, removed once the
// patch is on the disk. Every change opens what it needs before it changes anything, so that it
// fails with the catalog as it was or succeeds, and names what went wrong after it took place.
#include "catalog/catalog_file.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "catalog/private/file_steps.h"
#include "catalog/private/side_files.h"
#include "catalog/private/system_calls.h"
#include "catalog/private/undo_record.h"
#include "platform/utf8_paths.h"

struct catalog_file {
  system_handle handle;
  std::string path;      // as the caller named it
  std::string own_name;  // where its symbolic links lead: the side files lie beside it
  std::string error;
  std::string warning;
};

namespace {

// The tries at owning a catalog whose name moves to another file, or whose holder lets it go,
// while it is being locked, and the pause before each next one.
constexpr int OWNERSHIP_TRIES = 50;
constexpr auto OWNERSHIP_RETRY_PAUSE = std::chrono::milliseconds(2);
// Bytes copied per read and write by a replacement.
constexpr std::size_t COPY_BLOCK_BYTES = std::size_t{1} << 20;

const catalog_system_calls& calls() {
  return catalog_calls();
}

// The last part of a path, as an undo record names its catalog.
std::string file_name_of(const std::string& path) {
  return utf8_of(path_of(path).filename());
}

// The folder of the catalog's own file, opened for flushing before a change makes any.
system_handle open_folder_of(const std::string& own_name, std::string& error) {
  const system_handle folder = calls().open_folder(folder_of(own_name));
  if (folder == NO_HANDLE)
    error = "its folder cannot be opened to make the change durable: " + last_error_text();
  return folder;
}

// --- Ownership --------------------------------------------------------------------------------

catalog_open_status status_of(regular_open status) {
  switch (status) {
    case regular_open::opened:
      return catalog_open_status::opened;
    case regular_open::missing:
      return catalog_open_status::missing;
    case regular_open::not_a_file:
      return catalog_open_status::not_a_file;
    case regular_open::failed:
      break;
  }
  return catalog_open_status::failed;
}

catalog_open_result refused(catalog_open_status status, std::string reason = {}) {
  catalog_open_result result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

catalog_open_result opened(system_handle handle, const std::string& path,
                           const std::string& own_name) {
  catalog_open_result result;
  result.status = catalog_open_status::opened;
  result.file = new catalog_file{handle, path, own_name, {}, {}};
  return result;
}

// Where a rename cannot replace an open file, an owner replacing the catalog lets the old file go
// for a moment while the new content waits, owned, as the side file: the old file is no catalog
// to take then, since it is about to lose its name. A side file that is no trusted file of its
// own is no replacement.
bool replacement_under_way(const std::string& own_name, system_handle catalog) {
  const side_file side = look_at_side(own_name + NEW_CONTENT_SUFFIX, catalog);
  if (side.look != side_look::trusted) return false;
  const bool owned_elsewhere = locked_elsewhere(side.handle);
  calls().close(side.handle);
  return owned_elsewhere;
}

// The names the owned catalog has beyond its own, not counting the second name an interrupted
// creation leaves it, which the recovery removes.
int64_t other_names(const std::string& own_name, system_handle catalog) {
  const int64_t names = calls().link_count(catalog);
  if (names <= 1) return 0;
  const side_file creation = look_at_side(own_name + NEW_CONTENT_SUFFIX, catalog);
  return names - 1 - (creation.look == side_look::same_file ? 1 : 0);
}

std::string several_names_text(int64_t others) {
  return "has " + std::to_string(others + 1) +
         " names (hard links), and a change under one of them could not be finished under "
         "another after a crash; give it a name of its own (copy it, and put the copy in its "
         "place)";
}

// Opens `path` for reading and writing, refusing all but a regular file, and takes its lock
// without waiting.
catalog_open_result open_owned(const std::string& path) {
  for (int attempt = 0; attempt < OWNERSHIP_TRIES; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(OWNERSHIP_RETRY_PAUSE);
    std::string own_name;
    if (!calls().resolve_links(path, own_name))
      return refused(catalog_open_status::failed, last_error_text());
    system_handle handle = NO_HANDLE;
    std::string reason;
    const regular_open status = calls().open_regular(own_name, handle, reason);
    if (status != regular_open::opened) return refused(status_of(status), std::move(reason));
    // Before the lock, so that openers of two names of one file are each told why, and neither
    // that the other holds it for the moment it takes to find out.
    const int64_t others = other_names(own_name, handle);
    if (others > 0) {
      calls().close(handle);
      return refused(catalog_open_status::failed, several_names_text(others));
    }
    if (!calls().lock(handle)) {
      const int error = system_last_error();
      if (!system_error_is(error, system_failure::locked)) {
        calls().close(handle);
        return refused(catalog_open_status::failed, system_error_text(error));
      }
      catalog_open_result result = refused(catalog_open_status::held);
      calls().lock_holder(handle, result.holder_program, result.holder_process);
      calls().close(handle);
      // No holder listed any more: it replaced the file meanwhile, and the lock it holds sits on
      // the new one, or it gave the catalog up, which may be ours now. Either way look again.
      if (result.holder_process != 0 || attempt + 1 == OWNERSHIP_TRIES) return result;
      continue;
    }
    // The owner may have replaced the catalog between the open and the lock: the lock then sits
    // on a file that no longer has the name, and ownership must be taken again on the new one.
    if (!calls().name_reaches(path, handle) || !calls().name_reaches(own_name, handle) ||
        replacement_under_way(own_name, handle)) {
      calls().close(handle);
      continue;
    }
    return opened(handle, path, own_name);
  }
  return refused(catalog_open_status::failed, "the file keeps being replaced");
}

// --- The undo record ---------------------------------------------------------------------------

// Puts the old bytes of an undo record back and gives the file its old length; false when the
// file cannot be written.
bool apply_undo_record(catalog_file* file, const std::vector<uint8_t>& record) {
  int64_t length = 0;
  const auto restore = [&](int64_t offset, const uint8_t* bytes, std::size_t size) {
    return write_all_at(file->handle, offset, bytes, size);
  };
  if (!restore_undo_record(record, restore, &length)) return false;
  const int64_t now = calls().length(file->handle);
  if (now < 0) return false;
  if (now > length && !calls().resize(file->handle, length)) return false;
  return calls().flush(file->handle);
}

// The undo record in the trusted side file `side`, whole; false, with `why`, when it cannot be
// read or is larger than a change of a catalog can be.
bool read_undo_record(system_handle side, std::vector<uint8_t>& record, std::string& why) {
  const int64_t length = calls().length(side);
  if (length < 0 || !std::in_range<std::size_t>(length)) {
    why = last_error_text();
    return false;
  }
  if (static_cast<std::size_t>(length) > MOST_UNDO_RECORD_BYTES) {
    why = "larger than the undo record of any change of a catalog";
    return false;
  }
  record.resize(static_cast<std::size_t>(length));
  if (!read_all_at(side, 0, record.data(), record.size())) {
    why = last_error_text();
    return false;
  }
  return true;
}

// What an owner interrupted by a crash left beside the catalog, where it is the catalog's own:
// an unfinished new content (the catalog itself was never touched by it) goes, and so does the
// second name an unfinished creation gave the catalog; an undo record that belongs to the catalog
// is played back, then goes, and one that was cut while it was written (before the catalog was
// touched) goes. Anything else is left as it is, and `left_alone` (when given) names it. False
// only when a record that belongs to the catalog cannot be played back.
bool recover_leftovers(catalog_file* file, std::vector<std::string>* left_alone) {
  bool names_changed = false;
  const auto leave = [&](const std::string& side, const std::string& why) {
    if (left_alone != nullptr) left_alone->push_back(side + ": " + why + "; left as it is");
  };
  const auto remove = [&](const std::string& side) {
    if (!remove_name(side)) return leave(side, "cannot be removed: " + last_error_text());
    names_changed = true;
  };

  const std::string new_content = file->own_name + NEW_CONTENT_SUFFIX;
  const side_file replacement = look_at_side(new_content, file->handle);
  if (replacement.look == side_look::same_file) remove(new_content);
  if (replacement.look == side_look::refused) leave(new_content, replacement.why);
  if (replacement.look == side_look::trusted) {
    const bool busy = locked_elsewhere(replacement.handle);
    calls().close(replacement.handle);
    if (busy)
      leave(new_content, "another program is writing it");
    else
      remove(new_content);
  }

  const std::string undo = file->own_name + UNDO_SUFFIX;
  const side_file found = look_at_side(undo, file->handle);
  if (found.look == side_look::same_file || found.look == side_look::refused)
    leave(undo, found.why);
  if (found.look == side_look::trusted) {
    std::vector<uint8_t> record;
    std::string why;
    const bool read = read_undo_record(found.handle, record, why);
    calls().close(found.handle);
    const int64_t length = calls().length(file->handle);
    const auto read_catalog = [&](int64_t offset, uint8_t* bytes, std::size_t count) {
      return read_all_at(file->handle, offset, bytes, count);
    };
    if (!read) {
      leave(undo, why);
    } else if (!undo_record_checks(record)) {
      remove(undo);
    } else if (undo_record_agrees(record, file_name_of(file->own_name), length, read_catalog)) {
      if (!apply_undo_record(file, record)) return false;
      remove(undo);
    } else {
      leave(undo, "an undo record of another content of the catalog");
    }
  }

  if (!names_changed) return true;
  // The names come back after a power cut unless this reaches the disk; a record played back
  // again gives the same bytes, and a new content found again is removed again.
  std::string error;
  const system_handle folder = open_folder_of(file->own_name, error);
  if (folder == NO_HANDLE || !calls().flush_folder(folder))
    file->warning = error.empty() ? "its folder could not be flushed: " + last_error_text() : error;
  if (folder != NO_HANDLE) calls().close(folder);
  return true;
}

// --- New content -------------------------------------------------------------------------------

// Writes `pieces` into the new side file `side` of the catalog, gives it the catalog's owner and
// permissions (it was made for its owner alone, so no one may read it meanwhile who could not read
// the catalog) and flushes it; false, with the file's error, when any of it fails.
bool write_new_content(catalog_file* file, system_handle side, const catalog_piece* pieces,
                       std::size_t count) {
  std::vector<uint8_t> block(COPY_BLOCK_BYTES);
  int64_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const catalog_piece& piece = pieces[i];
    if (piece.bytes != nullptr) {
      if (!write_all_at(side, at, piece.bytes, static_cast<std::size_t>(piece.length)))
        return false;
      at += piece.length;
      continue;
    }
    for (int64_t done = 0; done < piece.length;) {
      const auto step = static_cast<std::size_t>(
          std::min<int64_t>(piece.length - done, static_cast<int64_t>(block.size())));
      if (!read_all_at(file->handle, piece.source_offset + done, block.data(), step) ||
          !write_all_at(side, at, block.data(), step))
        return false;
      // The disk starts on each block at once, while the next is copied, so the flush before
      // the rename waits only for the last ones.
      calls().start_writeback(side, at, static_cast<int64_t>(step));
      done += static_cast<int64_t>(step);
      at += static_cast<int64_t>(step);
    }
  }
  // A system that lets this user write the catalog but not give a file its owner, its access
  // list or its attributes keeps the catalog as it is rather than change who may use it.
  if (!calls().copy_owner_and_permissions(file->handle, side)) {
    file->error = "cannot give the new content the catalog's owner, group and permissions: " +
                  last_error_text();
    return false;
  }
  return calls().flush(side);
}

// What a change that writes a new content needs, opened before it changes anything: the folder of
// the catalog's own file, for its flush, and the new side file, its owner's alone and owned.
struct new_content {
  std::string path;
  system_handle folder = NO_HANDLE;
  system_handle side = NO_HANDLE;
};
bool open_new_content(catalog_file* file, new_content& content) {
  content.path = file->own_name + NEW_CONTENT_SUFFIX;
  content.folder = open_folder_of(file->own_name, file->error);
  if (content.folder == NO_HANDLE) return false;
  bool held = false;
  content.side =
      create_side(content.path, file->handle, new_file_access::owner_only, file->error, held);
  if (content.side != NO_HANDLE) return true;
  calls().close(content.folder);
  return false;
}

// Whether the trusted side file `side` holds what the catalog holds, byte for byte.
bool holds_the_catalog(catalog_file* file, system_handle side) {
  const int64_t length = calls().length(file->handle);
  if (length < 0 || calls().length(side) != length) return false;
  std::vector<uint8_t> ours(COPY_BLOCK_BYTES), theirs(COPY_BLOCK_BYTES);
  for (int64_t at = 0; at < length;) {
    const auto step =
        static_cast<std::size_t>(std::min<int64_t>(length - at, static_cast<int64_t>(ours.size())));
    if (!read_all_at(file->handle, at, ours.data(), step) ||
        !read_all_at(side, at, theirs.data(), step) ||
        !std::equal(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(step), theirs.begin()))
      return false;
    at += static_cast<int64_t>(step);
  }
  return true;
}

}  // namespace

catalog_open_result catalog_file_open(const std::string& path) {
  catalog_open_result result = open_owned(path);
  if (result.file == nullptr) return result;
  if (!recover_leftovers(result.file, &result.left_alone)) {
    result.reason = "cannot finish an interrupted change: " + last_error_text();
    catalog_file_close(result.file);
    result.file = nullptr;
    result.status = catalog_open_status::failed;
    return result;
  }
  result.warning = result.file->warning;
  return result;
}

catalog_open_result catalog_file_create(const std::string& path, const uint8_t* bytes,
                                        std::size_t count) {
  std::string own_name, error;
  if (!calls().resolve_links(path, own_name))
    return refused(catalog_open_status::failed, last_error_text());
  // What the name is already is never created over, and what is no regular file is refused as
  // what it is (on Windows a device's name, NUL or CON, names the device in every folder).
  system_handle there = NO_HANDLE;
  switch (calls().open_to_inspect(own_name, there, error)) {
    case regular_open::opened:
      calls().close(there);
      return refused(catalog_open_status::exists);
    case regular_open::not_a_file:
      return refused(catalog_open_status::not_a_file, error);
    case regular_open::missing:
    case regular_open::failed:
      break;
  }
  error.clear();
  const system_handle folder = open_folder_of(own_name, error);
  if (folder == NO_HANDLE) return refused(catalog_open_status::failed, error);
  const std::string side = own_name + NEW_CONTENT_SUFFIX;
  bool held = false;
  const system_handle handle =
      create_side(side, NO_HANDLE, new_file_access::as_any_new_file, error, held);
  const auto give_up = [&](catalog_open_result result) {
    if (handle != NO_HANDLE) calls().close(handle);
    calls().close(folder);
    return result;
  };
  if (handle == NO_HANDLE)
    return give_up(held ? refused(catalog_open_status::held)
                        : refused(catalog_open_status::failed, error));
  // Written and flushed under a side name, then given the catalog's name in a way that fails when
  // the name exists, where a plain rename would replace it.
  if (!write_all_at(handle, 0, bytes, count) || !calls().flush(handle)) {
    const catalog_open_result failed = refused(catalog_open_status::failed, last_error_text());
    remove_name(side);
    return give_up(failed);
  }
  const naming named = calls().name_without_replacing(handle, side, own_name);
  const int name_error = system_last_error();
  if (named != naming::renamed) remove_name(side);
  if (named == naming::failed) {
    calls().flush_folder(folder);
    return give_up(system_error_is(name_error, system_failure::exists)
                       ? refused(catalog_open_status::exists)
                       : refused(catalog_open_status::failed, system_error_text(name_error)));
  }
  // From here the catalog is there.
  std::string warning;
  if (!calls().flush_folder(folder))
    warning = "its folder could not be flushed: " + last_error_text();
  calls().close(folder);
  system_handle catalog = calls().reopen_renamed(handle, own_name);
  if (catalog == NO_HANDLE) catalog = handle;
  catalog_open_result result = opened(catalog, path, own_name);
  result.warning = result.file->warning = warning;
  return result;
}

void catalog_file_close(catalog_file* file) {
  if (file == nullptr) return;
  if (file->handle != NO_HANDLE) calls().close(file->handle);
  delete file;
}

const std::string& catalog_file_path(const catalog_file* file) {
  return file->path;
}
const std::string& catalog_file_own_name(const catalog_file* file) {
  return file->own_name;
}
const std::string& catalog_file_error(const catalog_file* file) {
  return file->error;
}
const std::string& catalog_file_warning(const catalog_file* file) {
  return file->warning;
}

int64_t catalog_file_length(catalog_file* file) {
  const int64_t length = calls().length(file->handle);
  if (length < 0) file->error = last_error_text();
  return length;
}

bool catalog_file_read_at(catalog_file* file, int64_t offset, uint8_t* bytes, std::size_t count) {
  if (offset < 0) return false;
  if (read_all_at(file->handle, offset, bytes, count)) return true;
  const int error = system_last_error();
  file->error = system_error_is(error, system_failure::ends_before) ? "the file ends before"
                                                                    : system_error_text(error);
  return false;
}

// The undo record is on the disk under its name before the catalog is touched, and its name is
// gone from the disk before the patch counts as done, so a record found at open always belongs
// to a patch that did not finish.
bool catalog_file_patch(catalog_file* file, const catalog_patch* patches, std::size_t count) {
  file->warning.clear();
  // A patch whose rollback failed left its record: it is played back before a new one takes
  // its place.
  if (!recover_leftovers(file, nullptr)) {
    file->error = last_error_text();
    return false;
  }
  const system_handle folder = open_folder_of(file->own_name, file->error);
  if (folder == NO_HANDLE) return false;
  const int64_t length = catalog_file_length(file);
  std::vector<uint8_t> record;
  const auto read_old = [&](int64_t offset, uint8_t* bytes, std::size_t size) {
    return read_all_at(file->handle, offset, bytes, size);
  };
  if (length < 0 ||
      !build_undo_record(file_name_of(file->own_name), patches, count, length, read_old, record)) {
    file->error = last_error_text();
    calls().close(folder);
    return false;
  }
  const std::string undo = file->own_name + UNDO_SUFFIX;
  bool held = false;
  const system_handle undo_handle =
      create_side(undo, file->handle, new_file_access::owner_only, file->error, held);
  if (undo_handle == NO_HANDLE) {
    if (held) file->error = undo + ": another program is writing it";
    calls().close(folder);
    return false;
  }
  const auto finish = [&](bool done) {
    calls().close(undo_handle);
    calls().close(folder);
    return done;
  };
  if (!write_all_at(undo_handle, 0, record.data(), record.size()) || !calls().flush(undo_handle) ||
      !calls().flush_folder(folder)) {
    file->error = last_error_text();
    remove_name(undo);
    return finish(false);
  }
  bool patched = true;
  for (std::size_t i = 0; i < count && patched; ++i)
    patched = write_all_at(file->handle, patches[i].offset, patches[i].bytes, patches[i].count);
  patched = patched && calls().flush(file->handle);
  if (!patched) file->error = last_error_text();
  // A refused write (a full disk) must not leave a half patch: the record puts it back. Where
  // even that fails, the record stays for the next open.
  if (!patched && !apply_undo_record(file, record)) return finish(false);
  // A record that stayed would undo the finished patch at the next open: one that cannot go is
  // emptied, which makes it a record cut while it was written; one that cannot even be emptied
  // undoes the patch now.
  if (!remove_name(undo) && !(calls().resize(undo_handle, 0) && calls().flush(undo_handle))) {
    file->error = "cannot remove its undo record: " + last_error_text();
    apply_undo_record(file, record);
    return finish(false);
  }
  if (!calls().flush_folder(folder))
    file->warning = "its folder could not be flushed: " + last_error_text();
  return finish(patched);
}

bool catalog_file_replace(catalog_file* file, const catalog_piece* pieces, std::size_t count) {
  file->warning.clear();
  // A record a failed patch left would put its old bytes over the new content at the next open.
  if (!recover_leftovers(file, nullptr)) {
    file->error = last_error_text();
    return false;
  }
  const int64_t others = other_names(file->own_name, file->handle);
  if (others > 0) {
    file->error = several_names_text(others);
    return false;
  }
  new_content content;
  if (!open_new_content(file, content)) return false;
  auto give_up = [&]() {
    if (file->error.empty()) file->error = last_error_text();
    remove_name(content.path);
    calls().close(content.side);
    calls().close(content.folder);
    return false;
  };
  file->error.clear();
  if (!write_new_content(file, content.side, pieces, count)) return give_up();
  if (!calls().rename_over(content.side, content.path, file->own_name, file->handle))
    return give_up();
  // From here the new content is the catalog. The new file holds the lock already; the old one,
  // now nameless, is let go once the new one is the catalog's.
  system_handle catalog = calls().reopen_renamed(content.side, file->own_name);
  if (catalog == NO_HANDLE) catalog = content.side;
  if (file->handle != NO_HANDLE) calls().close(file->handle);
  file->handle = catalog;
  if (!calls().flush_folder(content.folder))
    file->warning = "its folder could not be flushed: " + last_error_text();
  calls().close(content.folder);
  return true;
}

bool catalog_file_keep_copy(catalog_file* file, const std::string& suffix) {
  const std::string name = file->own_name + suffix;
  const side_file there = look_at_side(name, file->handle);
  if (there.look == side_look::trusted) {
    const bool same = holds_the_catalog(file, there.handle);
    calls().close(there.handle);
    if (!same) file->error = "exists already and holds another content";
    return same;
  }
  if (there.look != side_look::absent) {
    file->error = there.why;
    return false;
  }
  new_content content;
  if (!open_new_content(file, content)) return false;
  file->error.clear();
  const int64_t length = catalog_file_length(file);
  const catalog_piece whole = {nullptr, 0, length};
  bool kept = length >= 0 && write_new_content(file, content.side, &whole, 1);
  const naming named =
      kept ? calls().name_without_replacing(content.side, content.path, name) : naming::failed;
  if (file->error.empty() && named == naming::failed)
    file->error = system_error_is(system_last_error(), system_failure::exists)
                      ? "exists already and holds another content"
                      : last_error_text();
  if (named != naming::renamed) remove_name(content.path);
  kept = named != naming::failed && calls().flush_folder(content.folder);
  if (named != naming::failed && !kept) file->error = last_error_text();
  calls().close(content.side);
  calls().close(content.folder);
  return kept;
}
