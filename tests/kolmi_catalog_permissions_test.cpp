// Import and repair put a new file in a catalog's place. Where the user may not write the catalog
// the import is refused, and a replacement keeps the catalog's owner, group and mode. Run as an
// unprivileged user (nobody, when the test runs as root, as CI does), as people use the tool.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/catalog_exchange.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

namespace fs = std::filesystem;
using program_runner::finished;

bool running_as_root() {
  return ::geteuid() == 0;
}

struct unprivileged_user {
  uid_t uid;
  gid_t gid;
};

// The user the tool runs as: nobody when this test is root, else the user running it.
unprivileged_user tool_user() {
  if (!running_as_root()) return {::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  return {nobody->pw_uid, nobody->pw_gid};
}

// A folder open to all, without the sticky bit, so that anyone may rename over its files; it
// holds a copy of the tool, which an unprivileged user can run wherever the build lies.
struct shared_folder {
  test_support::scratch_folder scratch;
  fs::path tool = scratch.root() / "kolmi-catalog";
  shared_folder() {
    fs::copy_file(fs::path(KOLMI_BINARY_DIR) / "kolmi-catalog", tool);
    ::chmod(scratch.root().c_str(), 0777);
    std::ofstream(scratch.root() / "data.json") << R"({"records":[{"Nombre":"Nuevo"}]})";
    ::chmod((scratch.root() / "data.json").c_str(), 0644);
  }
  fs::path catalog() const { return scratch.root() / "CD_D05.dat"; }

  // A catalog of one record owned by `owner`:`group` with `mode`.
  std::vector<uint8_t> place_catalog(uid_t owner, gid_t group, mode_t mode) const {
    std::string error;
    const auto bytes = build_catalog(catalog_data{}, {1, 5}, &error).value();
    std::ofstream(catalog(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(::chown(catalog().c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(catalog().c_str(), mode), 0);
    return bytes;
  }

  // Runs the tool as the unprivileged user, or as this process's own user with `as_self`.
  finished run_as_user(std::vector<std::string> arguments, bool as_self = false) const {
    arguments.insert(arguments.begin(), tool.string());
    if (running_as_root() && !as_self)
      arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                           "--clear-groups", "--"});
    program_runner::running_program program(scratch.root(), {}, std::move(arguments));
    return program.wait();
  }
};

struct stat status_of(const fs::path& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  return status;
}

std::vector<uint8_t> bytes_of(const fs::path& file) {
  std::string error;
  return read_catalog_image(file.string(), &error).value_or(catalog_image{}).bytes;
}

const std::vector<std::string> import_force = {"import", "CD_D05.dat", "--from", "data.json",
                                               "--force"};

}  // namespace

TEST(KolmiCatalogPermissions, ImportRefusesACatalogTheUserMayNotWrite) {
  const shared_folder folder;
  const uid_t owner = running_as_root() ? 0 : tool_user().uid;  // root's, read-only, when we can
  const std::vector<uint8_t> before = folder.place_catalog(owner, 0, 0444);
  const finished result = folder.run_as_user(import_force);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("CD_D05.dat: Permission denied"), std::string::npos)
      << result.standard_error;
  EXPECT_EQ(bytes_of(folder.catalog()), before);
  EXPECT_EQ(status_of(folder.catalog()).st_uid, owner);
  EXPECT_EQ(status_of(folder.catalog()).st_mode & 07777, 0444u);
}

TEST(KolmiCatalogPermissions, AReplacedCatalogKeepsItsOwnerGroupAndMode) {
  const shared_folder folder;
  const unprivileged_user user = tool_user();
  const std::vector<uint8_t> before = folder.place_catalog(user.uid, user.gid, 0600);
  const finished imported = folder.run_as_user(import_force);
  EXPECT_EQ(imported.exit_code, 0) << imported.standard_error;
  EXPECT_NE(bytes_of(folder.catalog()), before);
  EXPECT_EQ(status_of(folder.catalog()).st_mode & 07777, 0600u);
  EXPECT_EQ(status_of(folder.catalog()).st_uid, user.uid);
  EXPECT_EQ(status_of(folder.catalog()).st_gid, user.gid);

  // A repair in place does the same, and its kept original is no more readable than the catalog.
  std::vector<uint8_t> damaged = bytes_of(folder.catalog());
  damaged[143] = 9;  // ten records claimed, one held
  std::ofstream(folder.catalog(), std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()),
             static_cast<std::streamsize>(damaged.size()));
  const finished repaired = folder.run_as_user({"repair", "CD_D05.dat"});
  EXPECT_EQ(repaired.exit_code, 0) << repaired.standard_error;
  const fs::path kept = folder.scratch.root() / "CD_D05.dat.damaged";
  EXPECT_EQ(bytes_of(kept), damaged);
  for (const fs::path& file : {folder.catalog(), kept}) {
    EXPECT_EQ(status_of(file).st_mode & 07777, 0600u) << file;
    EXPECT_EQ(status_of(file).st_uid, user.uid) << file;
  }
}

// A catalog the user may write through its group, owned by another user: replacing it would give
// it to this user, so it stays as it is.
TEST(KolmiCatalogPermissions, ACatalogOfAnotherOwnerIsNotTakenOver) {
  if (!running_as_root()) GTEST_SKIP() << "needs a second user: runs where the test is root";
  const shared_folder folder;
  const std::vector<uint8_t> before = folder.place_catalog(0, tool_user().gid, 0660);
  const finished result = folder.run_as_user(import_force);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("cannot be replaced: cannot give the new content the catalog's owner"),
            std::string::npos)
      << result.standard_error;
  EXPECT_EQ(bytes_of(folder.catalog()), before);
  EXPECT_EQ(status_of(folder.catalog()).st_uid, 0u);
}

// Root may give a file any owner: its import leaves a user's catalog that user's.
TEST(KolmiCatalogPermissions, RootsImportLeavesAUsersCatalogTheUsers) {
  if (!running_as_root()) GTEST_SKIP() << "shows what root does: runs where the test is root";
  const shared_folder folder;
  const unprivileged_user user = tool_user();
  const std::vector<uint8_t> before = folder.place_catalog(user.uid, user.gid, 0640);
  const finished imported = folder.run_as_user(import_force, true);
  EXPECT_EQ(imported.exit_code, 0) << imported.standard_error;
  EXPECT_NE(bytes_of(folder.catalog()), before);
  EXPECT_EQ(status_of(folder.catalog()).st_uid, user.uid);
  EXPECT_EQ(status_of(folder.catalog()).st_gid, user.gid);
  EXPECT_EQ(status_of(folder.catalog()).st_mode & 07777, 0640u);
}

// In a folder the user may write but not read (0333), the folder cannot be flushed after a
// rename, so the replacement is refused before it changes anything, and says why; it never
// reports a failure after the catalog has been replaced.
TEST(KolmiCatalogPermissions, AFolderThatCannotBeFlushedRefusesTheImportBeforeItChangesAnything) {
  if (!running_as_root()) GTEST_SKIP() << "root reads any folder: runs where the test is root";
  const shared_folder folder;
  const unprivileged_user user = tool_user();
  const std::vector<uint8_t> before = folder.place_catalog(user.uid, user.gid, 0644);
  ASSERT_EQ(::chmod(folder.scratch.root().c_str(), 0333), 0);
  const finished result = folder.run_as_user(import_force);
  ::chmod(folder.scratch.root().c_str(), 0777);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("its folder cannot be opened to make the change durable"),
            std::string::npos)
      << result.standard_error;
  EXPECT_EQ(bytes_of(folder.catalog()), before);
}

// An extended attribute the user may not give a file (one of the system's security space) keeps
// the catalog as it is rather than drop it.
TEST(KolmiCatalogPermissions, AnAttributeTheNewFileCannotTakeRefusesTheReplacement) {
  if (!running_as_root()) GTEST_SKIP() << "only root gives a security attribute: runs as root";
  const shared_folder folder;
  const unprivileged_user user = tool_user();
  const std::vector<uint8_t> before = folder.place_catalog(user.uid, user.gid, 0644);
  const std::string label = "kept";
  if (::setxattr(folder.catalog().c_str(), "security.kolmi-test", label.data(), label.size(), 0) != 0)
    GTEST_SKIP() << "the file system keeps no security attributes";
  const finished result = folder.run_as_user(import_force);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("cannot give the new content the catalog's owner"),
            std::string::npos)
      << result.standard_error;
  EXPECT_EQ(bytes_of(folder.catalog()), before);
}
