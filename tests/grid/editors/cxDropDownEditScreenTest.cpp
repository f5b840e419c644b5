// The drop-down editors on the screen: an open combo list and a popup edit's popup with its
// grip against their golden pictures, and under the private X server a combo box walked
// through with xdotool (opened by a click on its button and by F4, an item picked with the
// mouse and with the keys, the list closed by a click outside), the screen matching the
// headless capture at each step.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors/cxDropDownEdit.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors/DropDownScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

class DropDownScreenTest : public DropDownFormTest {
protected:
  TcxComboBox* Combo = nullptr;
  void SetUp() override {
    DropDownFormTest::SetUp();
    SetHeadlessMonitors({});
    Form = MakeForm(30, 30, 240, 160);
    Form->SetColor(clBtnFace);
    Combo = Add<TcxComboBox>(Form, "Combo", Bounds(10, 10, 160, 21));
    for (const char* s : {"Apple", "Banana", "Cherry", "Damson"})
      Combo->Properties()->Items()->Add(s);
    Combo->SetEditValue(Variant(AnsiString("Apple")));
  }
};

std::string Text(TcxCustomTextEdit* E) {
  AnsiString s;
  E->GetDisplayText(s);
  return s;
}

// The X server works at its own pace: up to five seconds.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(DropDownScreenTest, AnOpenComboListLooksAsTheGoldenPicture) {
  InjectMouse(790, 590);
  Form->Show();
  Pump();
  Combo->DropDown();
  Pump();
  ASSERT_TRUE(Combo->DroppedDown());
  ExpectWindowMatchesGolden(Combo->PopupWindow()->Handle(), "combo_list.png");
}

TEST_F(DropDownScreenTest, APopupEditsPopupWithItsGripLooksAsTheGoldenPicture) {
  auto* panel = Add<TPanel>(Form, "Panel", Bounds(10, 60, 140, 70));
  panel->SetColor(clWindow);
  panel->SetCaption("Content");
  auto* edit = Add<TcxPopupEdit>(Form, "Popup", Bounds(10, 40, 160, 21));
  edit->Properties()->SetPopupControl(panel);
  edit->Properties()->SetPopupSysPanelStyle(true);
  edit->PopupWindow()->SetRunsModal(false);
  InjectMouse(790, 590);
  Form->Show();
  Pump();
  edit->DropDown();
  Pump();
  ASSERT_TRUE(edit->DroppedDown());
  const TcxPopupFrameInfo& f = edit->PopupWindow()->GetViewInfo()->Frame;
  EXPECT_FALSE(f.SizeGripRect.IsEmpty());
  ExpectWindowMatchesGolden(edit->PopupWindow()->Handle(), "popup_edit.png");
  edit->CloseUp(false);
  EXPECT_EQ(panel->Parent(), Form);
}

TEST_F(DropDownScreenTest, AComboBoxWalkedThroughOnTheDisplayShowsEachStep) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is shown on a display")) return;
  TScopeExit cleanUp([this] { FreeForm(); });
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  auto click = [&](TControl* C, TPoint P) { screen.ClickAt(C, P); };
  auto expectOnScreen = [&](HWND Wnd, const char* Step) {
    screen.ExpectShowsCapture(Wnd, Step, [&] { Pump(); });
  };
  TcxComboBoxLookupData* data = Combo->GetLookupData();
  expectOnScreen(Form->Handle(), "closed");

  // A click on the drop-down button opens the list.
  const TRect button = Combo->ViewInfo()->Button(0)->VisibleBounds;
  click(Combo, Point((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2));
  ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); })) << "no click arrived";
  TcxCustomEditListBox* list = data->GetListBox();
  expectOnScreen(Combo->PopupWindow()->Handle(), "opened by its button");

  // A click on a row picks it and closes the list.
  const TRect row = list->ItemRect(2);
  click(list, Point(row.Left + 20, (row.Top + row.Bottom) / 2));
  EXPECT_TRUE(WaitFor([&] { return !Combo->DroppedDown() && Text(Combo) == "Cherry"; }))
      << Text(Combo);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  expectOnScreen(Form->Handle(), "picked with the mouse");

  // F4 opens it, Up moves the highlighted row, Enter takes it.
  click(Combo->InnerTextEdit(), Point(20, 6));
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == Combo->InnerTextEdit()->Handle(); }));
  xdo("key --delay 40 F4");
  ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); })) << "F4 did not open the list";
  xdo("key --delay 40 Up");
  ASSERT_TRUE(WaitFor([&] { return data->ListItemIndex() == 1; }));
  EXPECT_EQ(Text(Combo), "Cherry") << "only the highlighted row moves";
  expectOnScreen(Combo->PopupWindow()->Handle(), "a row highlighted by the keys");
  xdo("key --delay 40 Return");
  EXPECT_TRUE(WaitFor([&] { return !Combo->DroppedDown() && Text(Combo) == "Banana"; }))
      << Text(Combo);
  expectOnScreen(Form->Handle(), "picked with the keys");

  // A click outside closes the list without taking the highlighted row.
  xdo("key --delay 40 F4");
  ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); }));
  xdo("key --delay 40 Down");
  ASSERT_TRUE(WaitFor([&] { return data->ListItemIndex() == 2; }));
  click(Form, Point(200, 150));
  EXPECT_TRUE(WaitFor([&] { return !Combo->DroppedDown(); }));
  EXPECT_EQ(Text(Combo), "Banana");
  expectOnScreen(Form->Handle(), "closed by a click outside");
}

// The button pressed and held opens the list; dragging into it highlights the row under the
// pointer (the editor hands its press on to the list), and releasing the button there takes
// that row and closes the list.
TEST_F(DropDownScreenTest, OnTheDisplayDraggingFromTheButtonIntoTheListPicksTheRowReleasedOn) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is shown on a display")) return;
  TScopeExit cleanUp([this] { FreeForm(); });
  Form->Show();
  Pump();
  auto moveTo = [&](const TPoint& Screen, const std::string& Then = "") {
    screen.Xdo("mousemove " + std::to_string(Screen.X) + " " + std::to_string(Screen.Y) +
               (Then.empty() ? "" : " " + Then));
  };
  TcxComboBoxLookupData* data = Combo->GetLookupData();
  const TRect button = Combo->ViewInfo()->Button(0)->VisibleBounds;
  const TPoint pressed = Combo->ClientToScreen(
      Point((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2));
  moveTo(pressed, "mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return Combo->DroppedDown(); })) << "the press did not open the list";
  TcxCustomEditListBox* list = data->GetListBox();
  ASSERT_TRUE(list && list->HandleAllocated());
  // Down the list with the button held: each row passed is highlighted in turn.
  for (int item : {1, 3}) {
    const TRect row = list->ItemRect(item);
    moveTo(list->ClientToScreen(Point(row.Left + 20, (row.Top + row.Bottom) / 2)));
    EXPECT_TRUE(WaitFor([&] { return data->ListItemIndex() == item; }))
        << "row " << item << ": " << data->ListItemIndex();
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(Text(Combo), "Apple") << "only the highlighted row moves";
  }
  screen.ExpectShowsCapture(Combo->PopupWindow()->Handle(), "a row highlighted by the drag",
                            [&] { Pump(); });
  const TRect row = list->ItemRect(2);
  moveTo(list->ClientToScreen(Point(row.Left + 20, (row.Top + row.Bottom) / 2)), "mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return !Combo->DroppedDown() && Text(Combo) == "Cherry"; }))
      << Text(Combo);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  screen.ExpectShowsCapture(Form->Handle(), "the row released on taken", [&] { Pump(); });
}
