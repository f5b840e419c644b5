// Check boxes on the screen: the three states and the looks against their golden picture;
// under the private X server, a box clicked and toggled by real keys shows the value the
// injected input gave, and the window matches its headless capture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "grid/editors/cxCheckBox.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

class CheckBoxScreenTest : public FormsTest {
protected:
  // Unchecked, checked and grayed; then grayed shown inactive, a right-aligned caption and a
  // disabled checked box.
  TForm* MakeStatesForm() {
    TForm* f = MakeForm(40, 40, 330, 100);
    f->SetColor(clBtnFace);
    const char* captions[] = {"&Unchecked", "&Checked", "&Grayed", "Inactive", "Right", "Disabled"};
    for (int i = 0; i < 6; ++i) {
      auto* b = Add<TcxCheckBox>(f, ("B" + std::to_string(i)).c_str(),
                                 Bounds(10 + (i % 3) * 105, 10 + (i / 3) * 40, 100, 21));
      b->SetAutoSize(false);
      b->Properties()->SetCaption(captions[i]);
      b->Properties()->SetAllowGrayed(true);
    }
    auto box = [&](int I) { return static_cast<TcxCheckBox*>(f->Controls(I)); };
    box(1)->SetState(cbsChecked);
    box(2)->SetState(cbsGrayed);
    box(3)->Properties()->SetNullStyle(nssInactive);
    box(3)->SetState(cbsGrayed);
    box(4)->Properties()->Alignment()->SetHorz(taRightJustify);
    box(4)->Properties()->SetAlignment(box(4)->Properties()->Alignment());
    box(4)->SetState(cbsChecked);
    box(5)->SetState(cbsChecked);
    box(5)->SetEnabled(false);
    return f;
  }
};

bool Await(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(CheckBoxScreenTest, TheThreeStatesAndTheLooksAsTheGoldenPicture) {
  InjectMouse(790, 590);
  TForm* f = MakeStatesForm();
  f->Show();
  Pump();
  ExpectWindowMatchesGolden(f->Handle(), "check_box_states.png");
}

TEST_F(CheckBoxScreenTest, OnTheDisplayAClickAndTheSpaceKeyToggleTheValue) {
  TPrivateDisplay screen(800, 600);
  if (!screen.StartDisplayOnly("; the check box is not shown on a display")) return;
  InjectMouse(790, 590);
  TForm* f = MakeForm(40, 40, 240, 80);
  f->SetColor(clBtnFace);
  auto* b = Add<TcxCheckBox>(f, "B", Bounds(20, 20, 150, 21));
  b->SetAutoSize(false);
  b->Properties()->SetCaption("&Powered");
  b->Properties()->SetAllowGrayed(true);
  b->Properties()->SetValueChecked(Variant(AnsiString("on")));
  b->Properties()->SetValueUnchecked(Variant(AnsiString("off")));
  b->SetState(cbsUnchecked);
  f->Show();
  Pump();

  auto expectScreenAsCapture = [&](const char* When) {
    screen.ExpectShowsCapture(f->Handle(), When, [&] { Pump(); });
  };
  expectScreenAsCapture("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");

  const TRect g = b->CheckBoxViewInfo()->CheckBoxRect;
  const TPoint on = b->ClientToScreen(TPoint((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2));
  const std::string at = std::to_string(on.X) + " " + std::to_string(on.Y);
  // A click on the box: unchecked becomes grayed (AllowGrayed), the value Null.
  screen.Xdo("mousemove " + at + " click 1");
  EXPECT_TRUE(Await([&] { return b->State() == cbsGrayed; }));
  EXPECT_TRUE(b->EditValue().IsNull());
  EXPECT_TRUE(b->IsFocused());
  expectScreenAsCapture("clicked to grayed");
  // Space: grayed becomes checked, the value "on".
  screen.Xdo("key space");
  EXPECT_TRUE(Await([&] { return b->State() == cbsChecked; }));
  EXPECT_EQ(VarToStr(b->EditValue()), "on");
  // Another Space: unchecked, "off".
  screen.Xdo("key space");
  EXPECT_TRUE(Await([&] { return b->State() == cbsUnchecked; }));
  EXPECT_EQ(VarToStr(b->EditValue()), "off");
  expectScreenAsCapture("toggled by the keyboard");

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}
