// The spin and time editors on the screen: the three spin-button layouts and a time editor
// against their golden picture, and under the private X server a spin editor stepped by its
// buttons and keys and a time editor typed into and stepped, the text checked and the window
// matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

class SpinEditScreenTest : public FormsTest {
protected:
  LocaleScope Locale{LANG_ENGLISH_US};
  TForm* Form = nullptr;
  TcxSpinEdit* Vert = nullptr;  // buttons above each other
  TcxSpinEdit* Right = nullptr; // side by side at the right, with fast buttons
  TcxSpinEdit* Both = nullptr;  // down at the left, up at the right
  TcxTimeEdit* Time = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 180, 150);
    Form->SetColor(clBtnFace);
    Vert = Add<TcxSpinEdit>(Form, "Vert", Bounds(10, 10, 160, 25));
    Right = Add<TcxSpinEdit>(Form, "Right", Bounds(10, 45, 160, 25));
    Both = Add<TcxSpinEdit>(Form, "Both", Bounds(10, 80, 160, 25));
    Time = Add<TcxTimeEdit>(Form, "Time", Bounds(10, 115, 160, 25));
    for (TcxCustomSpinEdit* e :
         std::initializer_list<TcxCustomSpinEdit*>{Vert, Right, Both, Time}) {
      e->SetAutoSize(false);
      e->SetBounds(e->Left(), e->Top(), 160, 25);
    }
    Right->GetProperties()->SpinButtons()->SetPosition(sbpHorzRight);
    Right->GetProperties()->SpinButtons()->SetShowFastButtons(true);
    Both->GetProperties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
    for (TcxSpinEdit* e : {Vert, Right, Both}) e->GetProperties()->SetValueType(vtInt);
  }
  static AnsiString Shown(TcxCustomSpinEdit* E) { return E->InnerTextEdit()->Text(); }
};

bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(SpinEditScreenTest, LayoutsAndATimeLookAsTheGoldenPicture) {
  Vert->SetEditValue(Variant(int32_t(42)));
  Right->SetEditValue(Variant(int32_t(-7)));
  Both->SetEditValue(Variant(int32_t(1000)));
  Time->SetEditValue(VarFromDateTime(EncodeTime(9, 30, 15, 0)));
  Form->Show();
  Pump();
  ASSERT_EQ(Shown(Vert), "42");
  ASSERT_EQ(Shown(Time), "09:30:15");
  ExpectWindowMatchesGolden(Form->Handle(), "spin_edit_layouts.png");
}

TEST_F(SpinEditScreenTest, ButtonsKeysAndTypingOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is clicked on a display")) return;
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  auto clickAt = [&](TControl* C, TPoint P) { screen.ClickAt(C, P); };
  auto centre = [](TcxCustomSpinEdit* E, int AButton) {
    const TRect b = E->ViewInfo()->Button(AButton)->Bounds;
    return Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  };
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    screen.ExpectShowsCapture(Form->Handle(), AWhen, [&] { Pump(); });
  };

  // The up button of the vertical pair, then the fast up and the down of the right-hand row.
  TcxCustomInnerTextEdit* inner = Vert->InnerTextEdit();
  clickAt(inner, Point(5, 8));
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  clickAt(Vert, centre(Vert, 1));
  EXPECT_TRUE(WaitFor([&] { return Shown(Vert) == "1"; })) << Shown(Vert);
  clickAt(Vert, centre(Vert, 0));
  clickAt(Vert, centre(Vert, 0));
  EXPECT_TRUE(WaitFor([&] { return Shown(Vert) == "-1"; })) << Shown(Vert);
  // The keys: Up, Page Up, Page Down and Down.
  xdo("key --delay 30 Up Prior Prior Next");
  EXPECT_TRUE(WaitFor([&] { return Shown(Vert) == "10"; })) << Shown(Vert);
  expectScreenAsCaptured("vertical stepped");
  clickAt(Right, centre(Right, 3));
  EXPECT_TRUE(WaitFor([&] { return Shown(Right) == "10"; })) << Shown(Right);
  clickAt(Right, centre(Right, 0));
  EXPECT_TRUE(WaitFor([&] { return Shown(Right) == "9"; })) << Shown(Right);
  EXPECT_EQ(Vert->EditValue().AsInteger(), 10); // posted when it lost the focus
  clickAt(Both, centre(Both, 0));
  EXPECT_TRUE(WaitFor([&] { return Shown(Both) == "-1"; })) << Shown(Both);
  expectScreenAsCaptured("rows stepped");

  // The time editor: digits typed into the mask, then Up on the minutes.
  TcxCustomInnerTextEdit* time = Time->InnerTextEdit();
  clickAt(time, Point(1, 8));
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == time->Handle(); })) << "no click arrived";
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "00:00:00"; })) << Shown(Time);
  Time->SetSelStart(0);
  xdo("type --delay 30 '1759'");
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "17:59:00"; })) << Shown(Time);
  Time->SetSelStart(4);
  xdo("key --delay 30 Up");
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "18:00:00"; })) << Shown(Time);
  expectScreenAsCaptured("time typed and stepped");
  clickAt(inner, Point(5, 8));
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); }));
  EXPECT_NEAR(Time->EditValue().AsDouble(), EncodeTime(18, 0, 0, 0), 1e-9);

  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}

// Ultra-flat spin buttons on the display: a button of each layout held down by the pointer shows
// its highlight outline with the sides it shares with its neighbours (or, at the inner left edge,
// its side towards the text) in the pressed face colour; each editor stands at the bound its
// button steps towards, so the held button does not change the text.
TEST_F(SpinEditScreenTest, AHeldUltraFlatButtonLooksAsTheGoldenPicture) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is pressed on a display")) return;
  Time->SetVisible(false);
  for (TcxSpinEdit* e : {Vert, Right, Both}) {
    e->Style()->SetButtonStyle(btsUltraFlat);
    e->GetProperties()->SetMinValue(0);
    e->GetProperties()->SetMaxValue(5);
    e->SetEditValue(Variant(int32_t(e == Both ? 0 : 5)));
  }
  Form->Show();
  Pump();
  const struct {
    TcxSpinEdit* Editor;
    int Button;
    const char* Text;
    const char* Golden;
  } presses[] = {{Vert, 1, "5", "spin_ultra_flat_vert.png"},
                 {Right, 1, "5", "spin_ultra_flat_right.png"},
                 {Both, 0, "0", "spin_ultra_flat_both.png"}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.Golden);
    const TRect b = p.Editor->ViewInfo()->Button(p.Button)->Bounds;
    const TPoint at =
        p.Editor->ClientToScreen(Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    screen.Xdo("mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " mousedown 1");
    ASSERT_TRUE(WaitFor([&] {
      return p.Editor->ViewInfo()->Button(p.Button)->State == ebsPressed;
    })) << "the press never arrived";
    Pump();
    EXPECT_EQ(Shown(p.Editor), p.Text);
    ExpectWindowOnScreenMatchesGolden(screen.X, Form->Handle(), p.Golden, 30);
    screen.Xdo("mouseup 1");
    ASSERT_TRUE(
        WaitFor([&] { return p.Editor->ViewInfo()->Button(p.Button)->State != ebsPressed; }));
  }
  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}
