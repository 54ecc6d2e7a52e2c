// The catalog file layer's order of changes, the same on every system over the calls of
// platform/file_primitives.h. Ownership is a lock that ends with the process however it ends and
// leaves no file in the folder (the folder goes onto the menu's disc as it is). A replacement is a
// new file in the same folder, owned before it takes the catalog's name, so ownership passes
// across the rename without a gap; a patch in place is protected by an undo record beside the
// catalog, removed once the patch is on the disk.
#include "catalog/catalog_file.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "catalog/private/system_calls.h"
#include "catalog/private/undo_record.h"
#include "platform/utf8_paths.h"

struct catalog_file {
  system_handle handle;
  std::string path;
  std::string error;
};

namespace {

// The tries at owning a catalog whose name moves to another file, or whose holder lets it go,
// while it is being locked, and the pause before each next one.
constexpr int OWNERSHIP_TRIES = 50;
constexpr auto OWNERSHIP_RETRY_PAUSE = std::chrono::milliseconds(2);
// Bytes copied per read and write by a replacement.
constexpr std::size_t COPY_BLOCK_BYTES = std::size_t{1} << 20;
// Side files, named from the catalog's real name so that each catalog has its own.
constexpr const char* NEW_CONTENT_SUFFIX = ".kolmi-new";
constexpr const char* UNDO_SUFFIX = ".kolmi-undo";

std::string last_error_text() {
  return system_error_text(system_last_error());
}

// --- Whole transfers ----------------------------------------------------------------------------

bool write_all_at(system_handle handle, int64_t offset, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const int64_t written = catalog_calls().write_at(handle, offset, bytes, count);
    if (written < 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const int64_t got = catalog_calls().read_at(handle, offset, bytes, count);
    if (got < 0) return false;
    if (got == 0) {
      system_set_error(system_failure::ends_before);
      return false;
    }
    bytes += got;
    offset += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// True when there is no file of that name any more.
bool remove_name(const std::string& path) {
  return catalog_calls().remove(path) ||
         system_error_is(system_last_error(), system_failure::not_found);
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

catalog_open_result opened(system_handle handle, const std::string& path) {
  catalog_open_result result;
  result.status = catalog_open_status::opened;
  result.file = new catalog_file{handle, path, {}};
  return result;
}

// Where a rename cannot replace an open file, an owner replacing the catalog lets the old file go
// for a moment while the new content waits, owned, as the side file: the old file is no catalog
// to take then, since it is about to lose its name.
bool replacement_under_way(const std::string& path) {
  system_handle side = NO_HANDLE;
  std::string ignored;
  if (catalog_calls().open_regular(path + NEW_CONTENT_SUFFIX, side, ignored) !=
      regular_open::opened)
    return false;
  const bool owned_elsewhere =
      !catalog_calls().lock(side) && system_error_is(system_last_error(), system_failure::locked);
  catalog_calls().close(side);
  return owned_elsewhere;
}

// Opens `path` for reading and writing, refusing all but a regular file, and takes its lock
// without waiting.
catalog_open_result open_owned(const std::string& path) {
  for (int attempt = 0; attempt < OWNERSHIP_TRIES; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(OWNERSHIP_RETRY_PAUSE);
    system_handle handle = NO_HANDLE;
    std::string reason;
    const regular_open status = catalog_calls().open_regular(path, handle, reason);
    if (status != regular_open::opened) return refused(status_of(status), std::move(reason));
    if (!catalog_calls().lock(handle)) {
      const int error = system_last_error();
      if (!system_error_is(error, system_failure::locked)) {
        catalog_calls().close(handle);
        return refused(catalog_open_status::failed, system_error_text(error));
      }
      catalog_open_result result = refused(catalog_open_status::held);
      catalog_calls().lock_holder(handle, result.holder_program, result.holder_process);
      catalog_calls().close(handle);
      // No holder listed any more: it replaced the file meanwhile, and the lock it holds sits on
      // the new one, or it gave the catalog up, which may be ours now. Either way look again.
      if (result.holder_process != 0 || attempt + 1 == OWNERSHIP_TRIES) return result;
      continue;
    }
    // The owner may have replaced the catalog between the open and the lock: the lock then sits
    // on a file that no longer has the name, and ownership must be taken again on the new one.
    if (catalog_calls().name_reaches(path, handle) && !replacement_under_way(path))
      return opened(handle, path);
    catalog_calls().close(handle);
  }
  return refused(catalog_open_status::failed, "the file keeps being replaced");
}

// A side file of a catalog (new content or undo), created empty and owned; a leftover of an
// interrupted change is emptied and reused. NO_HANDLE, with the error, when it cannot be had.
system_handle open_side_file(const std::string& side, new_file_access access,
                             system_handle like = NO_HANDLE) {
  bool created = false;
  const system_handle handle = catalog_calls().open_or_create(side, access, like, created);
  if (handle == NO_HANDLE) return NO_HANDLE;
  if (!catalog_calls().lock(handle)) {
    catalog_calls().close(handle);
    system_set_error(system_failure::locked);
    return NO_HANDLE;
  }
  if (!catalog_calls().resize(handle, 0)) {
    catalog_calls().close(handle);
    return NO_HANDLE;
  }
  return handle;
}

// --- The undo record ---------------------------------------------------------------------------

// Puts the old bytes of a checked undo record back and gives the file its old length; false when
// the file cannot be written.
bool apply_undo_record(catalog_file* file, const std::vector<uint8_t>& record) {
  int64_t length = 0;
  const auto restore = [&](int64_t offset, const uint8_t* bytes, std::size_t size) {
    return write_all_at(file->handle, offset, bytes, size);
  };
  if (!restore_undo_record(record, restore, &length)) return false;
  const int64_t now = catalog_calls().length(file->handle);
  if (now < 0) return false;
  if (now > length && !catalog_calls().resize(file->handle, length)) return false;
  return catalog_calls().flush(file->handle);
}

// What an owner interrupted by a crash left beside the catalog: an unfinished new content (the
// catalog itself was never touched by it) goes; an undo record is played back, then goes.
bool recover_leftovers(catalog_file* file) {
  bool changed = false;
  const std::string new_content = file->path + NEW_CONTENT_SUFFIX;
  if (catalog_calls().exists(new_content)) {
    if (!remove_name(new_content)) return false;
    changed = true;
  }
  const std::string undo = file->path + UNDO_SUFFIX;
  std::vector<uint8_t> record;
  if (catalog_calls().exists(undo)) {
    if (!catalog_calls().read_file(undo, record)) return false;
    // A record that does not check was cut while it was written, before the catalog was touched.
    if (undo_record_checks(record) && !apply_undo_record(file, record)) return false;
    if (!remove_name(undo)) return false;
    changed = true;
  }
  return !changed || catalog_calls().flush_folder(folder_of(file->path));
}

}  // namespace

catalog_open_result catalog_file_open(const std::string& path) {
  catalog_open_result result = open_owned(path);
  if (result.file != nullptr && !recover_leftovers(result.file)) {
    result.reason = "cannot finish an interrupted change: " + last_error_text();
    catalog_file_close(result.file);
    result.file = nullptr;
    result.status = catalog_open_status::failed;
  }
  return result;
}

catalog_open_result catalog_file_create(const std::string& path, const uint8_t* bytes,
                                        std::size_t count) {
  const std::string side = path + NEW_CONTENT_SUFFIX;
  const system_handle handle = open_side_file(side, new_file_access::as_any_new_file);
  if (handle == NO_HANDLE) {
    const int error = system_last_error();
    if (system_error_is(error, system_failure::locked)) return refused(catalog_open_status::held);
    return refused(catalog_open_status::failed, system_error_text(error));
  }
  // Written and flushed under a side name, then given the catalog's name in a way that fails when
  // the name exists, where a plain rename would replace it.
  const bool written = write_all_at(handle, 0, bytes, count) && catalog_calls().flush(handle);
  const int write_error = system_last_error();
  const naming named =
      written ? catalog_calls().name_without_replacing(handle, side, path) : naming::failed;
  const int name_error = system_last_error();
  if (named != naming::renamed) remove_name(side);
  const std::string folder = folder_of(path);
  if (named == naming::failed) {
    catalog_calls().close(handle);
    catalog_calls().flush_folder(folder);
    if (written && system_error_is(name_error, system_failure::exists))
      return refused(catalog_open_status::exists);
    return refused(catalog_open_status::failed,
                   system_error_text(written ? name_error : write_error));
  }
  if (!catalog_calls().flush_folder(folder)) {
    const int error = system_last_error();
    catalog_calls().close(handle);
    return refused(catalog_open_status::failed, system_error_text(error));
  }
  const system_handle catalog = catalog_calls().reopen_renamed(handle, path);
  if (catalog == NO_HANDLE) {
    const int error = system_last_error();
    catalog_calls().close(handle);
    return refused(catalog_open_status::failed, system_error_text(error));
  }
  return opened(catalog, path);
}

void catalog_file_close(catalog_file* file) {
  if (file == nullptr) return;
  if (file->handle != NO_HANDLE) catalog_calls().close(file->handle);
  delete file;
}

const std::string& catalog_file_path(const catalog_file* file) {
  return file->path;
}
const std::string& catalog_file_error(const catalog_file* file) {
  return file->error;
}

int64_t catalog_file_length(catalog_file* file) {
  const int64_t length = catalog_calls().length(file->handle);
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
  const std::string folder = folder_of(file->path);
  const std::string undo = file->path + UNDO_SUFFIX;
  // A patch whose rollback failed left its record: it is played back before a new one takes
  // its place.
  if (catalog_calls().exists(undo) && !recover_leftovers(file)) {
    file->error = last_error_text();
    return false;
  }
  const int64_t length = catalog_file_length(file);
  std::vector<uint8_t> record;
  const auto read_old = [&](int64_t offset, uint8_t* bytes, std::size_t size) {
    return read_all_at(file->handle, offset, bytes, size);
  };
  if (length < 0 || !build_undo_record(patches, count, length, read_old, record)) {
    file->error = last_error_text();
    return false;
  }
  const system_handle undo_handle = open_side_file(undo, new_file_access::owner_only);
  if (undo_handle == NO_HANDLE) {
    file->error = last_error_text();
    return false;
  }
  const bool saved = write_all_at(undo_handle, 0, record.data(), record.size()) &&
                     catalog_calls().flush(undo_handle) && catalog_calls().flush_folder(folder);
  const int save_error = system_last_error();
  catalog_calls().close(undo_handle);
  if (!saved) {
    file->error = system_error_text(save_error);
    remove_name(undo);
    return false;
  }
  bool patched = true;
  for (std::size_t i = 0; i < count && patched; ++i)
    patched = write_all_at(file->handle, patches[i].offset, patches[i].bytes, patches[i].count);
  patched = patched && catalog_calls().flush(file->handle);
  if (!patched) {
    // A refused write (a full disk) must not leave a half patch: the record puts it back.
    file->error = last_error_text();
    if (!apply_undo_record(file, record)) return false;  // the record stays for the next open
  }
  return remove_name(undo) && catalog_calls().flush_folder(folder) && patched;
}

bool catalog_file_replace(catalog_file* file, const catalog_piece* pieces, std::size_t count) {
  const std::string folder = folder_of(file->path);
  const std::string side = file->path + NEW_CONTENT_SUFFIX;
  const system_handle handle = open_side_file(side, new_file_access::as_file_like, file->handle);
  if (handle == NO_HANDLE) {
    file->error = last_error_text();
    return false;
  }
  auto give_up = [&](int error) {
    file->error = system_error_text(error);
    remove_name(side);
    catalog_calls().close(handle);
    return false;
  };
  // A system that lets this user write the catalog but not give a file its owner keeps the
  // catalog as it is rather than take it over.
  if (!catalog_calls().copy_owner_and_permissions(file->handle, handle))
    return give_up(system_last_error());

  std::vector<uint8_t> block(COPY_BLOCK_BYTES);
  int64_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const catalog_piece& piece = pieces[i];
    if (piece.bytes != nullptr) {
      if (!write_all_at(handle, at, piece.bytes, static_cast<std::size_t>(piece.length)))
        return give_up(system_last_error());
      at += piece.length;
      continue;
    }
    for (int64_t done = 0; done < piece.length;) {
      const auto step = static_cast<std::size_t>(
          std::min<int64_t>(piece.length - done, static_cast<int64_t>(block.size())));
      if (!read_all_at(file->handle, piece.source_offset + done, block.data(), step))
        return give_up(system_last_error());
      if (!write_all_at(handle, at, block.data(), step)) return give_up(system_last_error());
      // The disk starts on each block at once, while the next is copied, so the flush before
      // the rename waits only for the last ones.
      catalog_calls().start_writeback(handle, at, static_cast<int64_t>(step));
      done += static_cast<int64_t>(step);
      at += static_cast<int64_t>(step);
    }
  }
  if (!catalog_calls().flush(handle)) return give_up(system_last_error());
  if (!catalog_calls().rename_over(handle, side, file->path, file->handle))
    return give_up(system_last_error());
  // The new file holds the lock already; the old one, now nameless, is let go once the new one
  // is the catalog's.
  const system_handle catalog = catalog_calls().reopen_renamed(handle, file->path);
  if (catalog == NO_HANDLE) {
    file->error = last_error_text();
    catalog_calls().close(handle);
    return false;
  }
  if (file->handle != NO_HANDLE) catalog_calls().close(file->handle);
  file->handle = catalog;
  if (!catalog_calls().flush_folder(folder)) {
    file->error = last_error_text();
    return false;
  }
  return true;
}

bool catalog_file_add_name(catalog_file* file, const std::string& name) {
  if (!catalog_calls().link(file->path, name)) {
    file->error = last_error_text();
    return false;
  }
  if (catalog_calls().flush_folder(folder_of(name))) return true;
  file->error = last_error_text();
  return false;
}
