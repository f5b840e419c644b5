#include <gtest/gtest.h>

#include "platform/classes/Classes.h"
#include "serial/CPort.h"
#include "tests/support/PublishedDefaults.h"

// A new port, its parity, flow control, buffer and time-outs included, holds every default it
// publishes: a stored description that leaves a property out reads back as the default.
TEST(PublishedDefaults, EveryRegisteredClassStartsAtItsDefaults) {
  RegisterSerialClasses();
  ASSERT_EQ(GetClass("TComPort"), TComPort::StaticClass());
  for (const std::string& mismatch : PublishedDefaultMismatches()) ADD_FAILURE() << mismatch;
}
