// The file primitives on POSIX systems. Ownership is an exclusive flock on the open file; the
// system lists its holder in /proc/locks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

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
  return "not a regular file";
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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

// Never blocks on a FIFO or a device: the name is looked at first, and the open itself does not
// wait; the open file is looked at again, as the name may have moved meanwhile.
regular_open system_open_regular(const std::string& path, system_handle& handle,
                                 std::string& reason) {
  struct stat named;
  if (stat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return regular_open::missing;
    reason = std::strerror(errno);
    return regular_open::failed;
  }
  if (!S_ISREG(named.st_mode)) {
    reason = not_a_file_reason(named.st_mode);
    return regular_open::not_a_file;
  }
  const int descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return regular_open::missing;
    reason = std::strerror(errno);
    return regular_open::failed;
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

system_handle system_open_or_create(const std::string& path, new_file_access access,
                                    system_handle like, bool& created) {
  mode_t mode = 0666;  // as any new file, less the umask
  if (access == new_file_access::owner_only) mode = 0600;
  if (access == new_file_access::as_file_like) {
    struct stat status;
    if (fstat(descriptor_of(like), &status) != 0) return NO_HANDLE;
    mode = status.st_mode & 07777;
  }
  created = ::access(path.c_str(), F_OK) != 0;
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  return descriptor < 0 ? NO_HANDLE : descriptor;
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

bool system_read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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

bool system_exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

bool system_remove(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool system_link(const std::string& path, const std::string& name) {
  return link(path.c_str(), name.c_str()) == 0;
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

bool system_copy_owner_and_permissions(system_handle from, system_handle to) {
  struct stat status;
  if (fstat(descriptor_of(from), &status) != 0) return false;
  if ((status.st_uid != geteuid() || status.st_gid != getegid()) &&
      fchown(descriptor_of(to), status.st_uid, status.st_gid) != 0)
    return false;
  return fchmod(descriptor_of(to), status.st_mode & 07777) == 0;
}

bool system_flush_folder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = fsync(descriptor) == 0;
  system_close(descriptor);
  return flushed;
}
