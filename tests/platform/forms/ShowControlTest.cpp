// Show asks the parent chain to bring the control into view before it shows it; and the
// button layouts are stored by name.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"

namespace {

class TShowRecorder : public TPanel {
public:
  using TPanel::TPanel;
  std::vector<TControl*> Asked;
  void ShowControl(TControl* AControl) override {
    Asked.push_back(AControl);
    TPanel::ShowControl(AControl);
  }
};

using ShowControlTest = FormsTest;

TEST_F(ShowControlTest, ShowAsksEveryParentUpTheChainWithItsOwnChild) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* outer = new TShowRecorder(f);
  outer->SetParent(f);
  auto* inner = new TShowRecorder(f);
  inner->SetParent(outer);
  auto* leaf = new TPanel(f);
  leaf->SetParent(inner);
  leaf->Hide();
  leaf->Show();
  EXPECT_TRUE(leaf->Visible());
  ASSERT_EQ(inner->Asked.size(), 1u);
  EXPECT_EQ(inner->Asked[0], leaf);
  ASSERT_EQ(outer->Asked.size(), 1u);
  EXPECT_EQ(outer->Asked[0], inner);
  // Setting Visible directly asks nobody.
  leaf->SetVisible(false);
  leaf->SetVisible(true);
  EXPECT_EQ(inner->Asked.size(), 1u);
}

TEST(ButtonLayout, StoredByName) {
  PTypeInfo info = TypeInfoOf(static_cast<TButtonLayout*>(nullptr));
  EXPECT_EQ(GetEnumName(info, blGlyphLeft), "blGlyphLeft");
  EXPECT_EQ(GetEnumName(info, blGlyphBottom), "blGlyphBottom");
  EXPECT_EQ(GetEnumValue(info, "blGlyphTop"), int(blGlyphTop));
}

} // namespace
