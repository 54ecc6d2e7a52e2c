// Work done as another user, where the test's own user would hide the fault (root passes every
// permission) or where a second user plants files: in a child process that takes the user's
// identity, on POSIX systems the test runs as root on (system_ability::other_users).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// Users that are no person on any system: the unprivileged user a program runs as, and a second
// one that plants files where the first works.
constexpr uint32_t VICTIM_USER = 65534;  // nobody
constexpr uint32_t PLANTER_USER = 65533;

// Runs `work` as the user `user` (and a group of the same number, with no other groups) in a
// child process, and gives back the text it returned; "the child failed: ..." when it could not.
std::string as_user(uint32_t user, const std::function<std::string()>& work);

// The command line that runs `command` as `user` (setpriv), for a program run as another user.
std::vector<std::string> run_as_user(uint32_t user, std::vector<std::string> command);

// Gives `path` the user `user` (and the group of that number) as its owner.
bool give_to_user(const std::string& path, uint32_t user);

}  // namespace test_support
