#include <gtest/gtest.h>

#include "controls/panels/RzBorder.h"
#include "platform/forms/Forms.h"
#include "tests/support/PublishedDefaults.h"

// A new object of every class the panel library registers, and of the standard controls beside
// them, holds every default it publishes: a stored description that leaves a property out reads
// back as the default.
TEST(PublishedDefaults, EveryRegisteredClassStartsAtItsDefaults) {
  RegisterFormsClasses();
  RegisterPanelsClasses();
  for (const std::string& mismatch : PublishedDefaultMismatches()) ADD_FAILURE() << mismatch;
}
