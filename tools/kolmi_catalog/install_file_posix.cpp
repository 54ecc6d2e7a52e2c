#include "tools/kolmi_catalog/install_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/regular_file.h"

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// An editor marks the catalog it has open with a shared lock; its edits would go on into the
// replaced file and be lost, so a marked catalog is refused (-2, with *error). Otherwise an open
// descriptor holding the catalog's lock until the new file is in place, or -1 when there is no
// catalog yet.
int lock_catalog_to_replace(const std::string& target, std::string* error) {
  std::string why;
  std::FILE* existing = open_regular_file(target.c_str(), "rb", &why);
  if (existing == nullptr && errno == ENOENT) return -1;
  if (existing == nullptr) {
    *error = target + ": " + why;
    return -2;
  }
  const int fd = ::dup(::fileno(existing));
  std::fclose(existing);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    *error = target + ": is open in the editor; open another catalog there or leave it first";
    return -2;
  }
  return fd;
}

bool place_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes, bool replace,
                        std::string* error) {
  const std::string folder = folder_of(target);
  std::string temporary = folder + "/.kolmi-catalog-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = folder + ": cannot create a temporary file: " + std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    *error =
        target + ": cannot write the new catalog: " + std::strerror(written ? errno : write_errno);
    return false;
  }
  // Without --force the new file must not take the place of one that appeared meanwhile: link
  // fails when the name exists, where rename would replace it.
  const bool placed = replace ? ::rename(temporary.c_str(), target.c_str()) == 0
                              : ::link(temporary.c_str(), target.c_str()) == 0;
  const int place_errno = errno;
  if (!replace || !placed) ::unlink(temporary.c_str());
  if (!placed) {
    *error = target + ": " +
             (place_errno == EEXIST ? std::string("exists already (use --force to replace it)")
                                    : std::strerror(place_errno));
    return false;
  }
  if (!sync_folder(folder)) {
    *error = folder + ": the new catalog is in place but the folder could not be synced";
    return false;
  }
  return true;
}

}  // namespace

bool install_catalog_file(const std::string& target, const std::vector<uint8_t>& bytes,
                          bool replace, std::string* error) {
  struct stat existing;
  if (!replace && ::stat(target.c_str(), &existing) == 0) {
    *error = target + ": exists already (use --force to replace it)";
    return false;
  }
  const int locked = replace ? lock_catalog_to_replace(target, error) : -1;
  if (locked == -2) return false;
  const bool placed = place_catalog_file(target, bytes, replace, error);
  if (locked >= 0) ::close(locked);
  return placed;
}
