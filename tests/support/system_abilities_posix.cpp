// Linux has everything the tests may ask of a system.
#include "tests/support/system_abilities.h"

namespace test_support {

bool system_has(system_ability) {
  return true;
}

}  // namespace test_support
