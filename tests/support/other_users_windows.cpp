// Windows tests run as one user: the tests that need another are skipped there
// (system_ability::other_users).
#include "tests/support/other_users.h"

namespace test_support {

std::string as_user(uint32_t, const std::function<std::string()>&) {
  return "the child failed: no other user on this system";
}

std::vector<std::string> run_as_user(uint32_t, std::vector<std::string> command) {
  return command;
}

bool give_to_user(const std::string&, uint32_t) {
  return false;
}

}  // namespace test_support
