// The dialog controls on a real display: a form with a spin edit and a colour combo shown
// through the SDL2 backend on a private X server, driven with xdotool (keys, clicks on the
// arrows, the combo's button, a row of its open list, a right click on a control the popup-menu
// controller watches), and compared with golden pictures and with the headless captures.

#include <memory>

#include "PSControlsTestSupport.h"
#include "platform/forms/Menus.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSPopupMan.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class dxPSControlsDisplayTest : public PSControlsTest {
protected:
  void TearDown() override {
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    ReleasedxPSColorDialog();
    PSControlsTest::TearDown();
    SetUserBackend(nullptr);
  }
  // Why the test cannot run on the display; "" when it can.
  static std::string NoDisplay(const TXvfb& X) {
    if (!X.Running()) return "Xvfb could not start; the controls are not shown on a display";
    if (RunCommand("command -v xdotool").empty()) return "xdotool is not installed";
    return "";
  }
  // The test's windows are made on the private display while this lives; at its end they are
  // freed and the backend is headless again, before the X server goes.
  class TOnDisplay {
  public:
    TOnDisplay(const TXvfb& X, dxPSControlsDisplayTest* Test)
        : FDisplay(X.Display()), FTest(Test) {}
    ~TOnDisplay() {
      delete FTest->Form;
      FTest->Form = nullptr;
      FTest->Pump();
      SetUserBackend(nullptr);
    }
    TOnDisplay(const TOnDisplay&) = delete;
    TOnDisplay& operator=(const TOnDisplay&) = delete;

  private:
    TDisplayScope FDisplay;
#ifdef __SANITIZE_ADDRESS__
    // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are never
    // freed. Leaks of the controls are checked by the headless suites.
    __lsan::ScopedDisabler FSystemLibraries;
#endif
    dxPSControlsDisplayTest* FTest;
  };
  // xdotool on the private display.
  static void Xdo(const TXvfb& X, const std::string& Args) {
    RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
  }
  static std::string At(TControl* C, int X, int Y) {
    const TPoint p = C->ClientToScreen(Point(X, Y));
    return std::to_string(p.X) + " " + std::to_string(p.Y);
  }
  // The window's headless capture matches its golden picture and what the screen shows there.
  static void ExpectShownAsGolden(const TXvfb& X, HWND Wnd, const std::string& Golden) {
    TempDir dir;
    const std::string shot = dir.File("shot.png");
    ASSERT_TRUE(CaptureWindowToPng(Wnd, shot));
    int w = 0, h = 0;
    WindowPixels(Wnd, &w, &h);
    ExpectPictureMatchesGolden(shot, Golden, GalleryTolerance * w * h);
    TRect where;
    GetWindowRect(Wnd, &where);
    const TScreenDiff d = CompareScreenWithCapture(X, where, shot);
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << Golden << " on the screen: " << d.Said;
  }
};

TEST_F(dxPSControlsDisplayTest, ASpinEditAndAnOpenColourComboOnTheDisplay) {
  TXvfb x(640, 1024); // tall enough for the list of 47 colours below the combo
  if (const std::string why = NoDisplay(x); !why.empty()) GTEST_SKIP() << why;
  TOnDisplay shown(x, this);
  Form->SetBounds(40, 40, 260, 120);
  auto* spin = Add<TdxPSSpinEdit>("Spin", 12, 12, 90, 22);
  spin->SetMaxValue(100);
  spin->SetLegendText("%");
  spin->SetUsePageIncr(true);
  spin->SetValue(50);
  auto* combo = Add<TdxPSColorCombo>("Colors", 12, 48, 150, 22);
  combo->SetShowAutoColor(true);
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Reset");
  menu->Items()->Add(item);
  combo->SetPopupMenu(menu);
  dxPSPopupMenuController()->RegisterControl(combo);
  ShowForm();
  spin->SetFocus();
  Pump();

  // The form as shown: the first comparison hands the windows to the SDL2 backend.
  ExpectShownAsGolden(x, Form->Handle(), "controls_form.png");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");

  // Keys and clicks through the X server step the spin edit.
  Xdo(x, "key Up Up Prior");
  EXPECT_TRUE(PumpUntil([&] { return spin->Text() == "62 %"; })) << spin->Text();
  TdxUpDown* line = spin->LineButtons();
  Xdo(x, "mousemove " + At(line, 3, line->Height() - 3) + " click 1");
  EXPECT_TRUE(PumpUntil([&] { return spin->Text() == "61 %"; })) << spin->Text();
  TdxUpDown* page = spin->PageButtons();
  Xdo(x, "mousemove " + At(page, 3, page->Height() - 3) + " click 1");
  EXPECT_TRUE(PumpUntil([&] { return spin->Text() == "51 %"; })) << spin->Text();
  Xdo(x, "mousemove 1 1"); // the pointer away from the arrows, which light up under it
  PumpUntil([] { return false; }, nullptr, 200);
  ExpectShownAsGolden(x, Form->Handle(), "controls_spin_stepped.png");

  // The colour combo's list opens under F4 and shows every colour.
  combo->SetFocus();
  Pump();
  Xdo(x, "key F4");
  ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
  EXPECT_EQ(combo->DropDownCount(), 47);
  PumpUntil([] { return false; }, nullptr, 200);
  ExpectShownAsGolden(x, combo->ListHandle(), "colorcombo_open.png");
  // A click on the row of "Teal" (the auto entry, Black, Olive, then Teal) chooses it.
  TPoint row{10, combo->ItemHeight() * 3 + combo->ItemHeight() / 2};
  ClientToScreen(combo->ListHandle(), &row);
  Xdo(x, "mousemove " + std::to_string(row.X) + " " + std::to_string(row.Y) + " click 1");
  EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown() && combo->Text() == "Teal"; }))
      << combo->Text();
  EXPECT_EQ(combo->ColorValue(), clTeal);
  // A click on its drop-down button opens the list as well; a click on "Green", the row after
  // "Teal", chooses it.
  Clock.Advance(GetDoubleClickTime() + 1);
  Xdo(x, "mousemove " + At(combo, combo->Width() - 8, combo->Height() / 2) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
  PumpUntil([] { return false; }, nullptr, 200);
  row = {10, combo->ItemHeight() * 4 + combo->ItemHeight() / 2};
  ClientToScreen(combo->ListHandle(), &row);
  Xdo(x, "mousemove " + std::to_string(row.X) + " " + std::to_string(row.Y) + " click 1");
  EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown() && combo->Text() == "Green"; }))
      << combo->Text();
  EXPECT_EQ(combo->ColorValue(), clGreen);

  // A right click on the watched combo shows its menu through the controller, at the pointer.
  HWND shownMenu = nullptr;
  TRect shownAt;
  TMenuIdleSteps steps;
  steps.Run({[&] {
               EnumWindows([&](HWND W) {
                 if (IsWindowVisible(W) && GetClassNameStr(W) == "#32768") shownMenu = W;
                 return !shownMenu;
               });
               if (shownMenu) GetWindowRect(shownMenu, &shownAt);
               InjectKeyPress(VK_ESCAPE);
             },
             [] {}});
  Xdo(x, "mousemove " + At(combo, 20, 5) + " click 3");
  EXPECT_TRUE(PumpUntil([&] { return shownMenu != nullptr; }));
  EXPECT_EQ(menu->PopupComponent(), combo);
  EXPECT_EQ(shownAt.TopLeft(), combo->ClientToScreen(Point(20, 5)));
}

TEST_F(dxPSControlsDisplayTest, AValueEditTypedAndSteppedInRomanNumeralsOnTheDisplay) {
  TXvfb x(640, 480);
  if (const std::string why = NoDisplay(x); !why.empty()) GTEST_SKIP() << why;
  TOnDisplay shown(x, this);
  Form->SetBounds(40, 40, 200, 80);
  auto* edit = Add<TdxPSValueEdit>("StartAt", 12, 12, 90, 22);
  edit->SetMaxValue(10000);
  edit->SetIntValueType(ivtCapitalRoman);
  edit->SetValue(1);
  ShowForm();
  edit->SetFocus();
  edit->SelectAll();
  Pump();
  ASSERT_EQ(edit->Text(), "I");
  ExpectShownAsGolden(x, Form->Handle(), "valueedit_form.png");

  // Typed over the selection through the X server: the lower-case and decimal keys are refused,
  // the numerals taken; Up steps from the number they read.
  Xdo(x, "type XIa4V");
  EXPECT_TRUE(PumpUntil([&] { return edit->Text() == "XIV"; })) << edit->Text();
  Xdo(x, "key Up");
  EXPECT_TRUE(PumpUntil([&] { return edit->Text() == "XV"; })) << edit->Text();
  PumpUntil([] { return false; }, nullptr, 200);
  ExpectShownAsGolden(x, Form->Handle(), "valueedit_stepped.png");
  EXPECT_EQ(edit->AsInteger(), 15);
}

} // namespace
