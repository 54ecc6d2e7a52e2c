// A file's owner, group and mode on POSIX systems.
#include <sys/stat.h>

#include "tests/support/file_identity.h"

namespace test_support {

std::string file_identity(const std::filesystem::path& file) {
  struct stat status;
  if (stat(file.c_str(), &status) != 0) return "no file";
  return "owner " + std::to_string(status.st_uid) + " group " + std::to_string(status.st_gid) +
         " mode " + std::to_string(status.st_mode & 07777);
}

bool give_unusual_identity(const std::filesystem::path& file) {
  return chmod(file.c_str(), 0604) == 0;
}

}  // namespace test_support
