// The memo on the screen: a memo with both of its own scroll bars against its golden picture;
// under the private X server text typed with xdotool arriving as the same text and caret as the
// injected keys, the window matching its headless capture. And a fixed-list text edit whose
// native edit no longer shows its own text over the painted one.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors/cxMemo.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

class MemoScreenTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxMemo* Memo = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 205, 109);
    Form->SetColor(clBtnFace);
    Memo = Add<TcxMemo>(Form, "Memo", Bounds(10, 10, 185, 89));
  }
  // The form goes before the backend it was shown on.
  void CloseDisplayedForm() {
    Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
    delete Form;
    Pump();
  }
  void ClickAt(TPrivateDisplay& Screen, TControl* C) {
    const TPoint in = C->ClientToScreen(Point(40, 8));
    Screen.Xdo("mousemove " + std::to_string(in.X) + " " + std::to_string(in.Y) + " click 1");
  }
  void FillLongText() {
    Memo->GetProperties()->SetScrollBars(ssBoth);
    Memo->GetProperties()->SetWordWrap(false);
    for (int i = 1; i <= 12; ++i)
      Memo->Lines()->Add("Line " + IntToStr(i) + ": a text wider than the memo shows at once");
  }
};

bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

std::string Join(const Lines& Log) {
  std::string all;
  for (const std::string& line : Log) all += line + " ";
  return all;
}

// The memo editors' own events as "name" or "name@x,y" (in the editor's points), and a drop that
// takes the dragged editor's text.
struct TMemoEvents : TObject {
  Lines Log;
  static std::string At(const char* Name, int X, int Y) {
    return std::string(Name) + "@" + std::to_string(X) + "," + std::to_string(Y);
  }
  void Down(TObject*, TMouseButton, TShiftState, int X, int Y) { Log.push_back(At("down", X, Y)); }
  void Up(TObject*, TMouseButton, TShiftState, int X, int Y) { Log.push_back(At("up", X, Y)); }
  void Clicked(TObject*) { Log.push_back("click"); }
  void Over(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
    auto* object = dynamic_cast<TBaseDragControlObject*>(Source);
    Accept = object && dynamic_cast<TcxMemo*>(object->Control());
    if (Log.empty() || Log.back() != At("over", X, Y)) Log.push_back(At("over", X, Y));
  }
  void Drop(TObject* Sender, TObject* Source, int X, int Y) {
    auto* from = dynamic_cast<TcxMemo*>(dynamic_cast<TBaseDragControlObject*>(Source)->Control());
    static_cast<TcxMemo*>(Sender)->SetEditValue(from->EditValue());
    Log.push_back(At("drop", X, Y));
  }
};

} // namespace

TEST_F(MemoScreenTest, AMemoWithBothScrollBarsLooksAsTheGoldenPicture) {
  FillLongText();
  Form->Show();
  Pump();
  ASSERT_TRUE(Memo->VScrollBar()->Visible());
  ASSERT_TRUE(Memo->HScrollBar()->Visible());
  ExpectWindowMatchesGolden(Form->Handle(), "memo_both_bars.png");
}

TEST_F(MemoScreenTest, TypedTextArrivesOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is typed on a display")) return;
  Memo->GetProperties()->SetScrollBars(ssVertical);
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  TCustomEdit* inner = Memo->InnerEditControl();
  ClickAt(screen, inner);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  // Two lines, the second typed after Enter; then Left twice and a letter in the middle.
  xdo("type --delay 30 'Hello'");
  xdo("key --delay 30 Return");
  xdo("type --delay 30 'world'");
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "Hello\r\nworld"; })) << inner->Text();
  EXPECT_EQ(inner->SelStart(), 12);
  xdo("key --delay 30 Left Left");
  xdo("type --delay 30 'X'");
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "Hello\r\nworXld"; })) << inner->Text();
  EXPECT_EQ(inner->SelStart(), 11);
  EXPECT_EQ(inner->SelLength(), 0);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  screen.ExpectShowsCapture(Form->Handle(), "the form");
  CloseDisplayedForm();
}

TEST_F(MemoScreenTest, TabbingIntoAnAutoSelectingMemoSelectsItsTextOnTheDisplay) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is typed on a display")) return;
  Form->SetHeight(140);
  auto* before = Add<TcxTextEdit>(Form, "Before", Bounds(10, 105, 150, 21));
  Memo->GetProperties()->SetAutoSelect(true);
  Memo->SetEditValue(Variant(AnsiString("first\r\nsecond")));
  Form->Show();
  Pump();
  TCustomEdit* inner = Memo->InnerEditControl();
  ClickAt(screen, before->InnerEditControl());
  ASSERT_TRUE(WaitFor([&] { return before->IsFocused(); })) << "no click arrived";
  screen.Xdo("key --delay 30 Tab");
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "Tab did not arrive";
  EXPECT_EQ(inner->SelStart(), 0);
  EXPECT_EQ(inner->SelLength(), int(inner->Text().size())) << "entering selects the whole text";
  // Typing replaces the selected text.
  screen.Xdo("type --delay 30 'new'");
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "new"; })) << inner->Text();
  screen.ExpectShowsCapture(Form->Handle(), "after typing");
  CloseDisplayedForm();
}

TEST_F(MemoScreenTest, AFixedListEditorShowsOnlyItsPaintedTextOnTheDisplay) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is shown on a display")) return;
  Memo->SetVisible(false);
  auto* edit = Add<TStyledTextEdit>(Form, "List", Bounds(10, 10, 160, 21));
  edit->Props()->Style = cxesFixedList;
  for (const char* s : {"Apple", "Banana"}) edit->Props()->LookupItems()->Add(s);
  edit->SetEditValue(Variant(AnsiString("Banana")));
  Form->Show();
  Pump();
  ClickAt(screen, edit);
  ASSERT_TRUE(WaitFor([&] { return edit->IsFocused(); })) << "no click arrived";
  // Typing a searches the list: Apple, its tail after the A selected, painted by the view info.
  screen.Xdo("type --delay 30 'a'");
  EXPECT_TRUE(WaitFor([&] { return edit->InnerEditControl()->Text() == "Apple"; }));
  Pump();
  // The native edit has an empty window region: nothing of it is on the screen.
  EXPECT_FALSE(edit->IsInnerEditShown());
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(edit->InnerEditControl()->Handle(), rgn), ERROR);
  TRect box;
  GetRgnBox(rgn, &box);
  EXPECT_TRUE(box.IsEmpty());
  DeleteObject(rgn);

  // The display matches the headless capture, in which only the editor's painting shows.
  screen.ExpectShowsCapture(Form->Handle(), "the form");
  CloseDisplayedForm();
}

// A click on the native memo reaches the memo editor's own mouse and click events in the
// editor's points, and the editor has the focus.
TEST_F(MemoScreenTest, AClickOnTheNativeMemoReachesTheEditorsEvents) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is clicked on a display")) return;
  TMemoEvents events;
  Memo->SetOnMouseDown(MakeEvent<&TMemoEvents::Down>(&events));
  Memo->SetOnMouseUp(MakeEvent<&TMemoEvents::Up>(&events));
  Memo->SetOnClick(MakeEvent<&TMemoEvents::Clicked>(&events));
  Memo->SetEditValue(Variant(AnsiString("first\r\nsecond")));
  Form->Show();
  Pump();
  TCustomEdit* inner = Memo->InnerEditControl();
  ClickAt(screen, inner);
  ASSERT_TRUE(WaitFor([&] { return events.Log.size() >= 3; })) << Join(events.Log);
  const int x = 40 + inner->Left(), y = 8 + inner->Top();
  EXPECT_EQ(events.Log,
            (Lines{TMemoEvents::At("down", x, y), "click", TMemoEvents::At("up", x, y)}));
  EXPECT_TRUE(WaitFor([&] { return Memo->IsFocused(); }));
  screen.ExpectShowsCapture(Form->Handle(), "clicked");
  CloseDisplayedForm();
}

// A press on the native memo of an editor that drags automatically starts the editor's drag; a
// drag over another memo's native memo and the drop there reach that editor in its own points.
TEST_F(MemoScreenTest, ATextIsDraggedFromOneMemoIntoAnother) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is dragged on a display")) return;
  Form->SetWidth(400);
  auto* target = Add<TcxMemo>(Form, "Target", Bounds(205, 10, 185, 89));
  Memo->SetEditValue(Variant(AnsiString("Apricot")));
  Memo->SetDragMode(dmAutomatic);
  TMemoEvents events;
  target->SetOnDragOver(MakeEvent<&TMemoEvents::Over>(&events));
  target->SetOnDragDrop(MakeEvent<&TMemoEvents::Drop>(&events));
  Form->Show();
  Pump();

  auto xy = [](TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); };
  const TPoint a = Memo->InnerEditControl()->ClientToScreen(Point(20, 8));
  TCustomEdit* into = target->InnerEditControl();
  const TPoint b = into->ClientToScreen(Point(40, 20));
  screen.Xdo("mousemove " + xy(a) + " mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return Memo->Dragging(); })) << "the press starts the editor's drag";
  screen.Xdo("mousemove " + xy(Point(a.X + 10, a.Y + 15)));
  screen.Xdo("mousemove " + xy(b));
  screen.Xdo("mousemove " + xy(Point(b.X + 1, b.Y)));
  const std::string over = TMemoEvents::At("over", 41 + into->Left(), 20 + into->Top());
  EXPECT_TRUE(WaitFor([&] {
    return std::find(events.Log.begin(), events.Log.end(), over) != events.Log.end();
  })) << Join(events.Log);
  screen.ExpectShowsCapture(Form->Handle(), "dragging");
  screen.Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor([&] {
    return !events.Log.empty() && events.Log.back().rfind("drop", 0) == 0;
  })) << Join(events.Log);
  EXPECT_EQ(events.Log.back(), TMemoEvents::At("drop", 41 + into->Left(), 20 + into->Top()));
  EXPECT_FALSE(Memo->Dragging());
  EXPECT_EQ(VarToStr(target->EditValue()), "Apricot");
  screen.ExpectShowsCapture(Form->Handle(), "dropped");
  CloseDisplayedForm();
}
