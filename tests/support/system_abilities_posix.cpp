// Linux has everything the tests may ask of a system, but for programs left to expand their own
// file patterns (its shells expand them); acting as other users needs root.
#include <unistd.h>

#include "tests/support/system_abilities.h"

namespace test_support {

bool system_has(system_ability ability) {
  return ability != system_ability::programs_expand_patterns &&
         (ability != system_ability::other_users || geteuid() == 0);
}

}  // namespace test_support
