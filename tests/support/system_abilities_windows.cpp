// Windows has none of the POSIX-only things the tests may ask of a system; the tests that need
// them have Windows forms of their own where the behaviour matters there. Its shells leave file
// patterns to the program.
#include "tests/support/system_abilities.h"

namespace test_support {

bool system_has(system_ability ability) {
  return ability == system_ability::programs_expand_patterns;
}

}  // namespace test_support
