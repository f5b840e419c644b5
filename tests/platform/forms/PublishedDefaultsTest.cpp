#include "tests/support/PublishedDefaults.h"
#include "FormsTestSupport.h"

// A new control of every class the layer registers for descriptions, its font, constraints and
// other parts included, holds every default it publishes: a stored description that leaves a
// property out reads back as the default.
TEST_F(FormsTest, EveryRegisteredClassStartsAtItsDefaults) {
  RegisterFormsClasses();
  for (const std::string& mismatch : PublishedDefaultMismatches()) ADD_FAILURE() << mismatch;
}
