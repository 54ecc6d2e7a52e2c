// The catalog file layer on POSIX systems. Ownership is an exclusive flock on the catalog's open
// file, so it ends with the process however it ends and leaves no file in the folder (the folder
// goes onto the menu's disc as it is). A replacement is a new file in the same folder, locked
// before it takes the name, so ownership passes across the rename without a gap; a patch in place
// is protected by an undo record beside the catalog, removed once the patch is on the disk.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "gfx/catalog_file.h"
#include "gfx/catalog_file_hooks.h"
#include "gfx/catalog_undo_record.h"

struct catalog_file {
  int descriptor;
  std::string path;
  std::string error;
};

namespace {

// The tries at owning a catalog whose name moves to another file, or whose holder lets it go,
// while it is being locked.
constexpr int OWNERSHIP_TRIES = 8;

std::string system_text(int error_number) {
  return std::strerror(error_number);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// --- System calls, each seen by the recorder ---------------------------------------------------

bool write_all_at(int descriptor, const std::string& path, int64_t offset, const uint8_t* bytes,
                  std::size_t count) {
  std::size_t kept = 0;
  if (!catalog_file_write_allowed(offset, count, kept)) {
    if (kept > 0 &&
        pwrite(descriptor, bytes, kept, static_cast<off_t>(offset)) == static_cast<ssize_t>(kept) &&
        catalog_file_recorder() != nullptr)
      catalog_file_recorder()->wrote(path, offset, bytes, kept);
    errno = ENOSPC;
    return false;
  }
  while (count > 0) {
    const ssize_t written = pwrite(descriptor, bytes, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    if (catalog_file_recorder() != nullptr)
      catalog_file_recorder()->wrote(path, offset, bytes, static_cast<std::size_t>(written));
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all_at(int descriptor, int64_t offset, uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = pread(descriptor, bytes, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    offset += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool flush_data(int descriptor, const std::string& path) {
  int result;
  do result = fdatasync(descriptor);
  while (result != 0 && errno == EINTR);
  if (result != 0) return false;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->flushed(path);
  return true;
}

bool resize(int descriptor, const std::string& path, int64_t length) {
  if (ftruncate(descriptor, static_cast<off_t>(length)) != 0) return false;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->resized(path, length);
  return true;
}

bool flush_folder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = fsync(descriptor) == 0;
  close(descriptor);
  if (flushed && catalog_file_recorder() != nullptr) catalog_file_recorder()->folder_flushed(folder);
  return flushed;
}

bool remove_name(const std::string& path) {
  if (unlink(path.c_str()) != 0) return errno == ENOENT;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->removed(path);
  return true;
}

// Gives the file `from` the name `to` unless `to` exists (EEXIST then): by a second link, or where
// the file system has no links (the FAT of DOS media) by a rename that replaces nothing.
bool give_name(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    if (catalog_file_recorder() != nullptr) catalog_file_recorder()->linked(from, to);
    return true;
  }
  if (errno == EEXIST) return false;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return false;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->renamed(from, to);
  return true;
}

// --- Ownership --------------------------------------------------------------------------------

std::string program_of(long process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The system lists every flock in /proc/locks with the process that took it and the device and
// inode of its file; other systems, or a hidden /proc, tell nothing.
void find_holder(int descriptor, catalog_open_result& result) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;  // a waiter, not a holder
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long process = 0;
    if (!(fields >> number >> kind >> mode >> access >> process >> file) || kind != "FLOCK")
      continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3)
      continue;
    if (inode != status.st_ino || major_number != major(status.st_dev) ||
        minor_number != minor(status.st_dev))
      continue;
    result.holder_program = program_of(process);
    result.holder_process = process;
    return;
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a name that is not a regular file names, in words.
std::string not_a_file_reason(mode_t mode) {
  if (S_ISDIR(mode)) return system_text(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}

catalog_open_result refused(catalog_open_status status, std::string reason = {}) {
  catalog_open_result result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// Opens `path` for reading and writing, never blocking on a FIFO or a device and refusing all but
// a regular file, and takes its exclusive lock without waiting.
catalog_open_result open_owned(const std::string& path) {
  for (int attempt = 0; attempt < OWNERSHIP_TRIES; ++attempt) {
    struct stat named;
    if (stat(path.c_str(), &named) != 0) {
      if (errno == ENOENT) return refused(catalog_open_status::missing);
      return refused(catalog_open_status::failed, system_text(errno));
    }
    if (!S_ISREG(named.st_mode))
      return refused(catalog_open_status::not_a_file, not_a_file_reason(named.st_mode));
    const int descriptor =
        open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
      if (errno == ENOENT) continue;  // removed between the look and the open
      return refused(catalog_open_status::failed, system_text(errno));
    }
    struct stat opened;
    if (fstat(descriptor, &opened) != 0) {
      const int error_number = errno;
      close(descriptor);
      return refused(catalog_open_status::failed, system_text(error_number));
    }
    if (!S_ISREG(opened.st_mode)) {
      close(descriptor);
      return refused(catalog_open_status::not_a_file, not_a_file_reason(opened.st_mode));
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        const int error_number = errno;
        close(descriptor);
        return refused(catalog_open_status::failed, system_text(error_number));
      }
      catalog_open_result result = refused(catalog_open_status::held);
      find_holder(descriptor, result);
      close(descriptor);
      // No holder listed any more: it replaced the file meanwhile, and the lock it holds sits on
      // the new one, or it gave the catalog up, which may be ours now. Either way look again.
      if (result.holder_process != 0 || attempt + 1 == OWNERSHIP_TRIES) return result;
      continue;
    }
    // The owner may have replaced the catalog between the open and the lock: the lock then sits
    // on a file that no longer has the name, and ownership must be taken again on the new one.
    struct stat now_named;
    if (stat(path.c_str(), &now_named) == 0 && same_file(now_named, opened)) {
      catalog_open_result result;
      result.status = catalog_open_status::opened;
      result.file = new catalog_file{descriptor, path, {}};
      return result;
    }
    close(descriptor);
  }
  return refused(catalog_open_status::failed, "the file keeps being replaced");
}

// A side file of `path` (new content or undo), created empty and locked; a leftover of an
// interrupted change is emptied and reused. -1 with errno when it cannot be had.
int open_side_file(const std::string& side, mode_t mode) {
  const bool existed = access(side.c_str(), F_OK) == 0;
  const int descriptor = open(side.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (descriptor < 0) return -1;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    close(descriptor);
    errno = EWOULDBLOCK;
    return -1;
  }
  if (!existed && catalog_file_recorder() != nullptr) catalog_file_recorder()->created(side);
  if (!resize(descriptor, side, 0)) {
    const int saved = errno;
    close(descriptor);
    errno = saved;
    return -1;
  }
  return descriptor;
}

// --- The undo record ---------------------------------------------------------------------------

bool build_undo_record(catalog_file* file, const catalog_patch* patches, std::size_t count,
                       int64_t length, std::vector<uint8_t>& record) {
  return build_undo_record(patches, count, length,
                           [&](int64_t offset, uint8_t* bytes, std::size_t size) {
                             return read_all_at(file->descriptor, offset, bytes, size);
                           },
                           record);
}

// Puts the old bytes of a checked undo record back and gives the file its old length; false when
// the file cannot be written.
bool apply_undo_record(catalog_file* file, const std::vector<uint8_t>& record) {
  int64_t length = 0;
  const auto restore = [&](int64_t offset, const uint8_t* bytes, std::size_t size) {
    return write_all_at(file->descriptor, file->path, offset, bytes, size);
  };
  if (!restore_undo_record(record, restore, &length)) return false;
  struct stat status;
  if (fstat(file->descriptor, &status) != 0) return false;
  if (status.st_size > length && !resize(file->descriptor, file->path, length)) return false;
  return flush_data(file->descriptor, file->path);
}

bool read_whole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// What an owner interrupted by a crash left beside the catalog: an unfinished new content (the
// catalog itself was never touched by it) goes; an undo record is played back, then goes.
bool recover_leftovers(catalog_file* file) {
  const std::string folder = folder_of(file->path);
  bool changed = false;
  const std::string new_content = file->path + NEW_CONTENT_SUFFIX;
  if (access(new_content.c_str(), F_OK) == 0) {
    if (!remove_name(new_content)) return false;
    changed = true;
  }
  const std::string undo = file->path + UNDO_SUFFIX;
  std::vector<uint8_t> record;
  if (access(undo.c_str(), F_OK) == 0) {
    if (!read_whole(undo, record)) return false;
    // A record that does not check was cut while it was written, before the catalog was touched.
    if (undo_record_checks(record) && !apply_undo_record(file, record)) return false;
    if (!remove_name(undo)) return false;
    changed = true;
  }
  return !changed || flush_folder(folder);
}

}  // namespace

catalog_open_result catalog_file_open(const std::string& path) {
  catalog_open_result result = open_owned(path);
  if (result.file != nullptr && !recover_leftovers(result.file)) {
    result.reason = "cannot finish an interrupted change: " + system_text(errno);
    catalog_file_close(result.file);
    result.file = nullptr;
    result.status = catalog_open_status::failed;
  }
  return result;
}

catalog_open_result catalog_file_create(const std::string& path, const uint8_t* bytes,
                                        std::size_t count) {
  const std::string side = path + NEW_CONTENT_SUFFIX;
  const int descriptor = open_side_file(side, 0666);  // as any new file, less the umask
  if (descriptor < 0) {
    if (errno == EWOULDBLOCK) return refused(catalog_open_status::held);
    return refused(catalog_open_status::failed, system_text(errno));
  }
  // Written and flushed under a side name, then given the catalog's name by a link, which fails
  // when the name exists where a rename would replace it.
  const bool written =
      write_all_at(descriptor, side, 0, bytes, count) && flush_data(descriptor, side);
  const int write_error = errno;
  const bool linked = written && give_name(side, path);
  const int link_error = errno;
  remove_name(side);
  if (!linked) {
    close(descriptor);
    flush_folder(folder_of(path));
    if (written && link_error == EEXIST) return refused(catalog_open_status::exists);
    return refused(catalog_open_status::failed, system_text(written ? link_error : write_error));
  }
  if (!flush_folder(folder_of(path))) {
    const int folder_error = errno;
    close(descriptor);
    return refused(catalog_open_status::failed, system_text(folder_error));
  }
  catalog_open_result result;
  result.status = catalog_open_status::opened;
  result.file = new catalog_file{descriptor, path, {}};
  return result;
}

void catalog_file_close(catalog_file* file) {
  if (file == nullptr) return;
  close(file->descriptor);
  delete file;
}

const std::string& catalog_file_path(const catalog_file* file) {
  return file->path;
}
const std::string& catalog_file_error(const catalog_file* file) {
  return file->error;
}

int64_t catalog_file_length(catalog_file* file) {
  struct stat status;
  if (fstat(file->descriptor, &status) != 0) {
    file->error = system_text(errno);
    return -1;
  }
  return status.st_size;
}

bool catalog_file_read_at(catalog_file* file, int64_t offset, uint8_t* bytes, std::size_t count) {
  if (offset < 0) return false;
  if (read_all_at(file->descriptor, offset, bytes, count)) return true;
  file->error = errno != 0 ? system_text(errno) : "the file ends before";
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
  if (access(undo.c_str(), F_OK) == 0 && !recover_leftovers(file)) {
    file->error = system_text(errno);
    return false;
  }
  const int64_t length = catalog_file_length(file);
  std::vector<uint8_t> record;
  if (length < 0 || !build_undo_record(file, patches, count, length, record)) {
    file->error = system_text(errno);
    return false;
  }
  const int undo_descriptor = open_side_file(undo, 0600);
  if (undo_descriptor < 0) {
    file->error = system_text(errno);
    return false;
  }
  const bool saved = write_all_at(undo_descriptor, undo, 0, record.data(), record.size()) &&
                     flush_data(undo_descriptor, undo) && flush_folder(folder);
  close(undo_descriptor);
  if (!saved) {
    file->error = system_text(errno);
    remove_name(undo);
    return false;
  }
  bool patched = true;
  for (std::size_t i = 0; i < count && patched; ++i)
    patched = write_all_at(file->descriptor, file->path, patches[i].offset, patches[i].bytes,
                           patches[i].count);
  patched = patched && flush_data(file->descriptor, file->path);
  if (!patched) {
    // A refused write (a full disk) must not leave a half patch: the record puts it back.
    file->error = system_text(errno);
    if (!apply_undo_record(file, record)) return false;  // the record stays for the next open
  }
  return remove_name(undo) && flush_folder(folder) && patched;
}

bool catalog_file_replace(catalog_file* file, const catalog_piece* pieces, std::size_t count) {
  struct stat old_status;
  if (fstat(file->descriptor, &old_status) != 0) {
    file->error = system_text(errno);
    return false;
  }
  const std::string folder = folder_of(file->path);
  const std::string side = file->path + NEW_CONTENT_SUFFIX;
  const int descriptor = open_side_file(side, old_status.st_mode & 07777);
  if (descriptor < 0) {
    file->error = system_text(errno);
    return false;
  }
  auto give_up = [&](int error_number) {
    file->error = system_text(error_number);
    close(descriptor);
    remove_name(side);
    return false;
  };
  // The new file takes the old one's owner, group and mode; a system that lets this user write
  // the catalog but not give a file its owner keeps the catalog as it is rather than take it over.
  if ((old_status.st_uid != geteuid() || old_status.st_gid != getegid()) &&
      fchown(descriptor, old_status.st_uid, old_status.st_gid) != 0)
    return give_up(errno);
  if (fchmod(descriptor, old_status.st_mode & 07777) != 0) return give_up(errno);

  std::vector<uint8_t> block(catalog_file_copy_block_bytes());
  int64_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const catalog_piece& piece = pieces[i];
    if (piece.bytes != nullptr) {
      if (!write_all_at(descriptor, side, at, piece.bytes, static_cast<std::size_t>(piece.length)))
        return give_up(errno);
      at += piece.length;
      continue;
    }
    for (int64_t done = 0; done < piece.length;) {
      const auto step = static_cast<std::size_t>(
          std::min<int64_t>(piece.length - done, static_cast<int64_t>(block.size())));
      if (!read_all_at(file->descriptor, piece.source_offset + done, block.data(), step))
        return give_up(errno != 0 ? errno : EIO);
      if (!write_all_at(descriptor, side, at, block.data(), step)) return give_up(errno);
#ifdef SYNC_FILE_RANGE_WRITE
      // The disk starts on each block at once, while the next is copied, so the flush before
      // the rename waits only for the last ones (Linux; elsewhere the flush does it all).
      sync_file_range(descriptor, static_cast<off_t>(at), static_cast<off_t>(step),
                      SYNC_FILE_RANGE_WRITE);
#endif
      done += static_cast<int64_t>(step);
      at += static_cast<int64_t>(step);
    }
  }
  if (!flush_data(descriptor, side)) return give_up(errno);
  if (rename(side.c_str(), file->path.c_str()) != 0) return give_up(errno);
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->renamed(side, file->path);
  // The new file holds the lock already; the old one, now nameless, is let go.
  close(file->descriptor);
  file->descriptor = descriptor;
  if (!flush_folder(folder)) {
    file->error = system_text(errno);
    return false;
  }
  return true;
}

bool catalog_file_keep_as(catalog_file* file, const std::string& name) {
  if (link(file->path.c_str(), name.c_str()) != 0) {
    file->error = system_text(errno);
    return false;
  }
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->linked(file->path, name);
  if (flush_folder(folder_of(name))) return true;
  file->error = system_text(errno);
  return false;
}

