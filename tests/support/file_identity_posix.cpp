// A file's owner, group, mode, access control list and extended attributes on POSIX systems.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "tests/support/file_identity.h"

namespace test_support {

namespace {

// The access list's attribute, in the system's own layout: a version, then entries of a tag, the
// permissions and the user or group they name.
constexpr const char* ACCESS_LIST = "system.posix_acl_access";
constexpr const char* DEFAULT_ACCESS_LIST = "system.posix_acl_default";
constexpr uint32_t ACL_VERSION = 2;
constexpr uint16_t USER_OBJECT = 0x01, NAMED_USER = 0x02, GROUP_OBJECT = 0x04, MASK = 0x10,
                   OTHER = 0x20;
constexpr uint32_t NO_ID = 0xFFFFFFFF;
// A user that is no one's on any system, and the one the issue of the widened group had.
constexpr uint32_t OTHER_USER = 65533;

struct acl_entry {
  uint16_t tag, permissions;
  uint32_t id;
};

std::string acl_bytes(const std::vector<acl_entry>& entries) {
  std::string bytes;
  const auto put = [&](uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(ACL_VERSION, 4);
  for (const acl_entry& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

std::string hex(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (const char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
    text += digits;
  }
  return text;
}

// Every extended attribute (the access list among them), by name, with its value.
std::string attributes_of(const std::filesystem::path& file) {
  const ssize_t size = llistxattr(file.c_str(), nullptr, 0);
  if (size <= 0) return {};
  std::string list(static_cast<std::size_t>(size), '\0');
  list.resize(static_cast<std::size_t>(std::max<ssize_t>(0, llistxattr(file.c_str(), list.data(), list.size()))));
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size(); at += names.back().size() + 1)
    names.emplace_back(list.c_str() + at);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    std::string value(static_cast<std::size_t>(std::max<ssize_t>(0, lgetxattr(file.c_str(), name.c_str(), nullptr, 0))), '\0');
    value.resize(static_cast<std::size_t>(std::max<ssize_t>(0, lgetxattr(file.c_str(), name.c_str(), value.data(), value.size()))));
    text += " " + name + "=" + hex(value);
  }
  return text;
}

bool set_attribute(const std::filesystem::path& file, const char* name, const std::string& value) {
  // A file system that keeps no such attribute has none to lose.
  return setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0 || errno == ENOTSUP;
}

}  // namespace

std::string file_identity(const std::filesystem::path& file) {
  struct stat status;
  if (stat(file.c_str(), &status) != 0) return "no file";
  return "owner " + std::to_string(status.st_uid) + " group " + std::to_string(status.st_gid) +
         " mode " + std::to_string(status.st_mode & 07777) + attributes_of(file);
}

// Mode 0640 and an access list that lets another user write, which shows as the group's bits
// (the list's mask): a copy of the mode alone would let the whole group write. And an extended
// attribute of the user's own.
bool give_unusual_identity(const std::filesystem::path& file) {
  return chmod(file.c_str(), 0640) == 0 &&
         set_attribute(file, ACCESS_LIST,
                       acl_bytes({{USER_OBJECT, 6, NO_ID},
                                  {NAMED_USER, 6, OTHER_USER},
                                  {GROUP_OBJECT, 4, NO_ID},
                                  {MASK, 6, NO_ID},
                                  {OTHER, 0, NO_ID}})) &&
         set_attribute(file, "user.kolmi-test", "kept");
}

// With an access list the group's bits are its mask, which bounds every entry but the owner's.
bool only_its_owner_may_use(const std::filesystem::path& file) {
  struct stat status;
  return stat(file.c_str(), &status) == 0 && (status.st_mode & 077) == 0;
}

bool give_wide_default_access(const std::filesystem::path& folder) {
  return set_attribute(folder, DEFAULT_ACCESS_LIST,
                       acl_bytes({{USER_OBJECT, 7, NO_ID},
                                  {NAMED_USER, 7, OTHER_USER},
                                  {GROUP_OBJECT, 7, NO_ID},
                                  {MASK, 7, NO_ID},
                                  {OTHER, 7, NO_ID}}));
}

}  // namespace test_support
