// The user's data folder on POSIX systems, after the XDG rules, and who the user is.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user_folders.h"

namespace {

// A new name in a folder is on the disk once the folder itself is flushed.
bool flush_folder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return flushed;
}

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "a/b" gives "a", "/a" gives "/" and a bare "a" gives "."; "/" and "." are their own parents.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_folder(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a folder counts as one.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string user_data_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over as if unset, and HOME is tried next.
  if (data_home != nullptr && data_home[0] == '/') return data_home;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

const char* user_data_folder_name() { return "$XDG_DATA_HOME"; }

const char* user_data_folder_unknown_reason() { return "neither XDG_DATA_HOME nor HOME is set"; }

std::string user_name() {
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  const uid_t user = ::geteuid();
  // A user without an entry yields 0 with `found` null, so both are tested. The name points into
  // `buffer` and is copied out by the return.
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0')
    return found->pw_name;
  return "uid " + std::to_string(user);
}

bool make_user_folder(const std::string& path, std::string* error) {
  // The missing folders, from the innermost outwards.
  std::vector<std::string> missing;
  // With only /home/u there, /home/u/a/b collects /home/u/a/b, then /home/u/a, and stops at
  // /home/u.
  for (std::string folder = path; !folder.empty() && !is_folder(folder);
       folder = parent_of(folder)) {
    missing.push_back(folder);
    // parent_of would return the same name again, and the walk would never end.
    if (folder == "/" || folder == ".") break;
  }
  // Outermost first, since mkdir makes one level and needs the parent there.
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    // EEXIST is no failure: another process may have made the folder since the walk, or "a/b/" was
    // listed after "a/b". The next check catches a file of that name.
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
      *error = *folder + ": " + std::strerror(errno);
      return false;
    }
    if (!is_folder(*folder)) {
      *error = *folder + ": is not a folder";
      return false;
    }
    if (!flush_folder(parent_of(*folder))) {
      *error = parent_of(*folder) + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}
