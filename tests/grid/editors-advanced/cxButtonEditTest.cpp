// The button edit: its one ellipsis button, the click by the mouse and by the click key
// reaching OnButtonClick with the button's index, the mask it inherits, the style values it
// stores, and the button clicked on a real display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxButtonEdit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/ScreenSession.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

struct TButtonClicks : TObject {
  std::vector<int> Indexes;
  TObject* Sender = nullptr;
  void Clicked(TObject* S, int Index) {
    Sender = S;
    Indexes.push_back(Index);
  }
};

class TExposedButtonEdit : public TcxButtonEdit {
public:
  using TcxButtonEdit::GetNotPublishedStyleValues;
  using TcxButtonEdit::TcxButtonEdit;
};

class ButtonEditTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 240, 60);
    F->SetColor(clBtnFace);
    E = Add<TcxButtonEdit>(F, "Edit", Bounds(10, 10, 200, 21));
    E->Properties()->SetOnButtonClick(MakeEvent<&TButtonClicks::Clicked>(&Clicks));
    F->Show();
    Pump();
  }
  // The screen point at the middle of button I.
  TPoint OnButton(int I) {
    const TRect r = E->ViewInfo()->Button(I)->VisibleBounds;
    return E->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  TForm* F = nullptr;
  TcxButtonEdit* E = nullptr;
  TButtonClicks Clicks;
};

TEST(ButtonEditProperties, OneEllipsisButtonAndTheButtonEditAsContainer) {
  TcxButtonEditProperties p(nullptr);
  ASSERT_EQ(p.Buttons()->Count(), 1);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(p.Buttons()->Items(0)->Visible());
  EXPECT_TRUE(p.GetContainerClass() == TcxCustomEditClass::Of<TcxButtonEdit>());
  // A copy keeps one button, not two.
  TcxButtonEditProperties q(nullptr);
  q.Assign(&p);
  EXPECT_EQ(q.Buttons()->Count(), 1);
  TExposedButtonEdit e(nullptr);
  const TcxContainerStyleValues v = e.GetNotPublishedStyleValues();
  EXPECT_TRUE(v.ContainsOrd(svPopupBorderStyle));
  EXPECT_FALSE(v.ContainsOrd(svButtonStyle));
  EXPECT_FALSE(v.ContainsOrd(svButtonTransparency));
}

TEST_F(ButtonEditTest, TheMouseAndTheClickKeyPressTheButton) {
  ASSERT_EQ(E->ViewInfo()->ButtonCount(), 1);
  const TPoint p = OnButton(0);
  ASSERT_EQ(WindowFromPoint(p), E->Handle()) << "the button is part of the window";
  InjectMouse(p.X, p.Y);
  Pump();
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Clicks.Indexes, std::vector<int>{0});
  EXPECT_EQ(Clicks.Sender, E);
  // Pressed and dragged off: no click.
  Clock.Advance(1000);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  InjectMouse(p.X - 150, p.Y);
  Pump();
  InjectMouse(p.X - 150, p.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Clicks.Indexes.size(), 1u);
  // Ctrl+Enter clicks the default button.
  E->Properties()->Buttons()->Items(0)->SetDefault(true);
  E->SetFocus();
  Pump();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_RETURN);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Clicks.Indexes, (std::vector<int>{0, 0}));
}

TEST_F(ButtonEditTest, TheMaskOfTheMaskEditApplies) {
  E->Properties()->SetEditMask("000");
  E->SetFocus();
  Pump();
  for (int k : {'1', 'A', '2', '3', '4'}) InjectKeyPress(k);
  Pump();
  EXPECT_EQ(E->InnerEditControl()->Text(), "123"); // the letter is refused, the fourth digit too
}

// On the private X server: the button edit shows as its headless capture and a click on the
// button made through the X server reaches OnButtonClick.
TEST_F(ButtonEditTest, OnTheDisplayAClickOnTheButtonFiresTheEvent) {
  TScreenSession screen;
  if (!screen.Running()) GTEST_SKIP() << "Xvfb could not start";
  const TXvfb& x = screen.X();
  F->Hide();
  InjectMouse(790, 590);
  TForm* f = MakeForm(40, 40, 240, 50);
  f->SetColor(clBtnFace);
  E = Add<TcxButtonEdit>(f, "Shown", Bounds(10, 10, 200, 21));
  E->Properties()->SetOnButtonClick(MakeEvent<&TButtonClicks::Clicked>(&Clicks));
  E->SetEditValue(Variant("Sayaç 7"_a));
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "button_edit.png", 30);
  const TPoint p = OnButton(0);
  screen.ClickAt(p.X, p.Y);
  ASSERT_TRUE(PumpUntil([&] { return !Clicks.Indexes.empty(); }, nullptr, 5000))
      << "the click did not reach the button";
  EXPECT_EQ(Clicks.Indexes, std::vector<int>{0});
  delete f;
  Owned.pop_back();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
