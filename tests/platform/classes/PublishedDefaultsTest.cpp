// The check over the class registry that every suite runs on its classes: it must report each
// kind of drift between a constructor and the published defaults, and nothing else.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/classes/TypInfo.h"
#include "tests/support/PublishedDefaults.h"

namespace {

// A box whose constructor drifted from what its class publishes: an enumeration, a property of
// its pen (a sub-object), and an event.
class TDriftedBox : public TGaugeBox {
  DECLARE_CLASS(TDriftedBox, TGaugeBox)
public:
  explicit TDriftedBox(TComponent* AOwner) : TGaugeBox(AOwner) {
    SetKind(gBar);
    Pen()->SetWidth(2);
    SetOnChange(MakeEvent<&TDriftedBox::Changed>(this));
  }
  void Changed(TObject*) {}
};

} // namespace

BEGIN_PUBLISHED(TDriftedBox, TGaugeBox)
END_PUBLISHED(TDriftedBox, TGaugeBox)

TEST(PublishedDefaults, EveryDriftIsReportedAndAMatchingClassIsClean) {
  EXPECT_EQ(PublishedDefaultMismatches(TGaugeBox::StaticClass()), std::vector<std::string>{});
  const std::vector<std::string> drift = {
      "TDriftedBox.Kind holds gBar, its published default is gNeedle",
      "TDriftedBox.Pen.Width holds 2, its published default is 1",
      "TDriftedBox.OnChange has an event assigned",
  };
  EXPECT_EQ(PublishedDefaultMismatches(TDriftedBox::StaticClass()), drift);

  // The walk over the registry finds the class once it is registered.
  RegisterClasses({TGaugeBox::StaticClass(), TDriftedBox::StaticClass()});
  EXPECT_EQ(PublishedDefaultMismatches(), drift);
  UnRegisterClass(TDriftedBox::StaticClass());
  EXPECT_EQ(PublishedDefaultMismatches(), std::vector<std::string>{});
}
