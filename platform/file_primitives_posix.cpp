// The file primitives on POSIX systems. Ownership is an exclusive flock on the open file; the
// system lists its holder in /proc/locks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_primitives.h"

namespace {

int descriptor_of(system_handle handle) {
  return static_cast<int>(handle);
}

// What a name that is not a regular file names, in words.
std::string not_a_file_reason(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISLNK(mode)) return "a symbolic link, not a file";
  return "not a regular file";
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// As many as the system itself follows in one path.
constexpr int MOST_LINKS_FOLLOWED = 40;

std::string program_of(long process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The system's code of each failure a caller tells apart.
int code_of(system_failure failure) {
  switch (failure) {
    case system_failure::not_found:
      return ENOENT;
    case system_failure::exists:
      return EEXIST;
    case system_failure::locked:
      return EWOULDBLOCK;
    case system_failure::disk_full:
      return ENOSPC;
    case system_failure::ends_before:
      return ENODATA;
  }
  return EINVAL;
}

#if defined(__linux__)
// The access control list is an extended attribute of its own on Linux, and goes over with them.
constexpr const char* ACCESS_LIST = "system.posix_acl_access";

// The names of the file's extended attributes; empty where its file system keeps none.
bool attribute_names(int descriptor, std::vector<std::string>& names) {
  names.clear();
  const ssize_t size = flistxattr(descriptor, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string list(static_cast<std::size_t>(size), '\0');
  const ssize_t got = flistxattr(descriptor, list.data(), list.size());
  if (got < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    names.emplace_back(list.c_str() + at);
    at += names.back().size() + 1;
  }
  return true;
}

bool attribute_value(int descriptor, const std::string& name, std::string& value) {
  const ssize_t size = fgetxattr(descriptor, name.c_str(), nullptr, 0);
  if (size < 0) return false;
  value.assign(static_cast<std::size_t>(size), '\0');
  const ssize_t got = fgetxattr(descriptor, name.c_str(), value.data(), value.size());
  if (got < 0) return false;
  value.resize(static_cast<std::size_t>(got));
  return true;
}

// Every extended attribute of `from` goes to `to`; one `to` already has with the same value (a
// security label its folder gave it) is left as it is. An access list that `to` took over from
// its folder's default and `from` does not have goes.
bool copy_extended_attributes(int from, int to) {
  std::vector<std::string> names, present;
  if (!attribute_names(from, names) || !attribute_names(to, present)) return false;
  for (const std::string& name : names) {
    std::string value, there;
    if (!attribute_value(from, name, value)) return false;
    if (attribute_value(to, name, there) && there == value) continue;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  const auto has = [](const std::vector<std::string>& list, const char* name) {
    for (const std::string& entry : list)
      if (entry == name) return true;
    return false;
  };
  return !has(present, ACCESS_LIST) || has(names, ACCESS_LIST) ||
         fremovexattr(to, ACCESS_LIST) == 0;
}
#else
// Elsewhere no extended attribute is copied: macOS, the one other system kept possible, has calls
// of its own for them.
bool copy_extended_attributes(int, int) {
  return true;
}
#endif

// Never blocks on a FIFO or a device: the name is looked at first, and the open itself does not
// wait; the open file is looked at again, as the name may have moved meanwhile.
regular_open open_checked(const std::string& path, int flags, bool follow, system_handle& handle,
                          std::string& reason) {
  struct stat named;
  if ((follow ? stat(path.c_str(), &named) : lstat(path.c_str(), &named)) != 0) {
    if (errno == ENOENT) return regular_open::missing;
    reason = std::strerror(errno);
    return regular_open::failed;
  }
  if (!S_ISREG(named.st_mode)) {
    reason = not_a_file_reason(named.st_mode);
    return regular_open::not_a_file;
  }
  const int descriptor =
      open(path.c_str(), flags | (follow ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return regular_open::missing;
    reason = errno == ELOOP ? not_a_file_reason(S_IFLNK) : std::strerror(errno);
    return errno == ELOOP ? regular_open::not_a_file : regular_open::failed;
  }
  struct stat opened;
  if (fstat(descriptor, &opened) != 0) {
    reason = std::strerror(errno);
    close(descriptor);
    return regular_open::failed;
  }
  if (!S_ISREG(opened.st_mode)) {
    reason = not_a_file_reason(opened.st_mode);
    close(descriptor);
    return regular_open::not_a_file;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  handle = descriptor;
  return regular_open::opened;
}

}  // namespace

int system_last_error() {
  return errno;
}

std::string system_error_text(int code) {
  return std::strerror(code);
}

bool system_error_is(int code, system_failure failure) {
  return code == code_of(failure);
}

void system_set_error(system_failure failure) {
  errno = code_of(failure);
}

regular_open system_open_regular(const std::string& path, system_handle& handle,
                                 std::string& reason) {
  return open_checked(path, O_RDWR, true, handle, reason);
}

regular_open system_open_to_inspect(const std::string& path, system_handle& handle,
                                    std::string& reason) {
  return open_checked(path, O_RDONLY, false, handle, reason);
}

system_handle system_create_new(const std::string& path, new_file_access access) {
  const mode_t mode = access == new_file_access::owner_only ? 0600 : 0666;  // less the umask
  const int descriptor =
      open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return descriptor < 0 ? NO_HANDLE : descriptor;
}

bool system_resolve_links(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hops = 0; hops <= MOST_LINKS_FOLLOWED; ++hops) {
    struct stat status;
    if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      target = at;
      return true;
    }
    std::string leads_to(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0) + 256,
                         '\0');
    const ssize_t length = readlink(at.c_str(), leads_to.data(), leads_to.size());
    if (length <= 0 || static_cast<std::size_t>(length) == leads_to.size()) return false;
    leads_to.resize(static_cast<std::size_t>(length));
    // A relative link is read from the folder the link lies in.
    const std::size_t slash = at.rfind('/');
    at = leads_to.front() == '/' || slash == std::string::npos ? leads_to
                                                               : at.substr(0, slash + 1) + leads_to;
  }
  errno = ELOOP;
  return false;
}

void system_close(system_handle handle) {
  const int saved = errno;
  close(descriptor_of(handle));
  errno = saved;
}

int64_t system_read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) {
  ssize_t got;
  do got = pread(descriptor_of(handle), bytes, count, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

int64_t system_write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                        std::size_t count) {
  ssize_t written;
  do written = pwrite(descriptor_of(handle), bytes, count, static_cast<off_t>(offset));
  while (written < 0 && errno == EINTR);
  if (written == 0) {
    errno = ENOSPC;
    return -1;
  }
  return written;
}

void system_start_writeback(system_handle handle, int64_t offset, int64_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(descriptor_of(handle), static_cast<off_t>(offset), static_cast<off_t>(count),
                  SYNC_FILE_RANGE_WRITE);
#else
  (void)handle, (void)offset, (void)count;
#endif
}

bool system_flush(system_handle handle) {
  int result;
  do result = fdatasync(descriptor_of(handle));
  while (result != 0 && errno == EINTR);
  return result == 0;
}

int64_t system_length(system_handle handle) {
  struct stat status;
  if (fstat(descriptor_of(handle), &status) != 0) return -1;
  return status.st_size;
}

bool system_resize(system_handle handle, int64_t length) {
  return ftruncate(descriptor_of(handle), static_cast<off_t>(length)) == 0;
}

bool system_lock(system_handle handle) {
  return flock(descriptor_of(handle), LOCK_EX | LOCK_NB) == 0;
}

bool system_name_reaches(const std::string& path, system_handle handle) {
  struct stat named, opened;
  return stat(path.c_str(), &named) == 0 && fstat(descriptor_of(handle), &opened) == 0 &&
         same_file(named, opened);
}

// The system lists every flock in /proc/locks with the process that took it and the device and
// inode of its file; other systems, or a hidden /proc, tell nothing.
void system_lock_holder(system_handle handle, std::string& program, int64_t& process) {
  struct stat status;
  if (fstat(descriptor_of(handle), &status) != 0) return;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;  // a waiter, not a holder
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long holder = 0;
    if (!(fields >> number >> kind >> mode >> access >> holder >> file) || kind != "FLOCK")
      continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3)
      continue;
    if (inode != status.st_ino || major_number != major(status.st_dev) ||
        minor_number != minor(status.st_dev))
      continue;
    program = program_of(holder);
    process = holder;
    return;
  }
}

bool system_remove(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

// By a second link, or where the file system has no links (the FAT of DOS media) by a rename that
// replaces nothing.
naming system_name_without_replacing(system_handle, const std::string& path_now,
                                     const std::string& path) {
  if (link(path_now.c_str(), path.c_str()) == 0) return naming::linked;
  if (errno == EEXIST) return naming::failed;
  if (renameat2(AT_FDCWD, path_now.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
    return naming::failed;
  return naming::renamed;
}

bool system_rename_over(system_handle, const std::string& path_now, const std::string& path,
                        system_handle&) {
  return rename(path_now.c_str(), path.c_str()) == 0;
}

// The lock belongs to the open file, which the rename does not touch.
system_handle system_reopen_renamed(system_handle handle, const std::string&) {
  return handle;
}

bool system_same_file(system_handle a, system_handle b) {
  struct stat first, second;
  return fstat(descriptor_of(a), &first) == 0 && fstat(descriptor_of(b), &second) == 0 &&
         same_file(first, second);
}

int64_t system_link_count(system_handle handle) {
  struct stat status;
  return fstat(descriptor_of(handle), &status) == 0 ? static_cast<int64_t>(status.st_nlink) : -1;
}

// Group write is the catalog's own only for the catalog's group. An access list's named users and
// groups may write no more than the group bits (its mask) allow.
bool system_trusted_beside(system_handle side, system_handle file) {
  struct stat found;
  if (fstat(descriptor_of(side), &found) != 0 || !S_ISREG(found.st_mode)) return false;
  const bool made_here = found.st_uid == geteuid() || found.st_uid == 0;
  if (file == NO_HANDLE) return made_here && (found.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  struct stat own;
  if (fstat(descriptor_of(file), &own) != 0) return false;
  if (!made_here && found.st_uid != own.st_uid) return false;
  const bool others_write = (own.st_mode & S_IWOTH) != 0;
  const bool group_writes =
      others_write || ((own.st_mode & S_IWGRP) != 0 && own.st_gid == found.st_gid);
  return ((found.st_mode & S_IWOTH) == 0 || others_write) &&
         ((found.st_mode & S_IWGRP) == 0 || group_writes);
}

bool system_copy_owner_and_permissions(system_handle from, system_handle to) {
  struct stat status;
  if (fstat(descriptor_of(from), &status) != 0) return false;
  if ((status.st_uid != geteuid() || status.st_gid != getegid()) &&
      fchown(descriptor_of(to), status.st_uid, status.st_gid) != 0)
    return false;
  // The mode first: the access list that follows sets the group bits to its mask again.
  return fchmod(descriptor_of(to), status.st_mode & 07777) == 0 &&
         copy_extended_attributes(descriptor_of(from), descriptor_of(to));
}

system_handle system_open_folder(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return descriptor < 0 ? NO_HANDLE : descriptor;
}

bool system_flush_folder(system_handle folder) {
  int result;
  do result = fsync(descriptor_of(folder));
  while (result != 0 && errno == EINTR);
  return result == 0;
}
