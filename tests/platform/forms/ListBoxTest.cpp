// The list box: selection by mouse and keys with LBN_SELCHANGE reaching OnClick, multiple
// selection, virtual items, owner drawing and the LB_ messages.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"

namespace {
// Drives one TListBox by injected mouse and key input, by setters and by LB_ messages, then checks
// selection, scroll position and items. The handlers append to a shared Log that tests compare
// whole, so a missing, extra or misplaced event fails. The fixture refills the list with eight
// items and shows the form before each test body runs. Tests call Pump after injecting input and
// before reading the result, and clear the Log when earlier events would blur the next check.
struct TListEvents : TObject {
  Lines Log;
  void Click(TObject* S) {
    Log.push_back("Click:" + std::to_string(static_cast<TCustomListBox*>(S)->ItemIndex()));
  }
  void Data(TWinControl*, int Index, AnsiString& S) { S = "row " + std::to_string(Index); }
  void Draw(TWinControl*, int Index, TRect R, TOwnerDrawState State) {
    Log.push_back("Draw:" + std::to_string(Index) + (State.Contains(odSelected) ? "*" : "") + "@" +
                  std::to_string(R.Top));
  }
};
} // namespace

class ListBoxTest : public FormsTest {
protected:
  TListEvents Ev;
  TForm* F = nullptr;
  TListBox* L = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(20, 20, 200, 120);
    // Eight items of 16 pixels need 128, so three rows stay out of view and the top index can
    // reach 3.
    L = Add<TListBox>(F, "L", Bounds(10, 10, 120, 84)); // 80 pixels inside: 5 rows of 16
    L->SetOnClick(MakeEvent<&TListEvents::Click>(&Ev));
    for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h"}) L->Items()->Add(s);
    F->Show();
    Pump();
  }
};

TEST_F(ListBoxTest, MouseAndKeysSelectAndReportThroughOnClick) {
  // Y is 35, inside row 2, which covers 32 to 47.
  TPoint p = L->ClientToScreen(Point(5, 16 * 2 + 3));
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 2);
  // From row 2 the keys lead to 3, 4, 7 and 0. The last Up finds row 0 already selected, so it
  // adds no entry to the log.
  for (int vk : {VK_DOWN, VK_DOWN, VK_END, VK_HOME, VK_UP}) InjectKeyPress(vk);
  Pump();
  EXPECT_EQ(Ev.Log, (Lines{"Click:2", "Click:3", "Click:4", "Click:7", "Click:0"}));
  InjectKeyPress(VK_END);
  Pump();
  EXPECT_EQ(L->TopIndex(), 3); // the selected item stays in view
  EXPECT_EQ(L->ItemAtPos(Point(5, 1), true), 3);
  // 79 is the last pixel inside: 79 / 16 = 4 rows below the top row 3 gives item 7.
  EXPECT_EQ(L->ItemAtPos(Point(5, 79), true), 7);
  // Setting ItemIndex in code is no click.
  Ev.Log.clear();
  L->SetItemIndex(1);
  EXPECT_EQ(Ev.Log, Lines{});
  // An index past the last item clears the selection instead of throwing.
  L->SetItemIndex(99);
  EXPECT_EQ(L->ItemIndex(), -1);
}

// A press and a drag with the button held: the selection follows the pointer over the rows,
// each change reported; the pointer past the rows or moving without the button changes nothing.
TEST_F(ListBoxTest, DraggingWithTheButtonHeldMovesTheSelection) {
  auto at = [&](int Y) { return L->ClientToScreen(Point(5, Y)); };
  TPoint p = at(16 * 1 + 3);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  // 35 is in row 2; 72 and 76 both lie in row 4, so the second reports nothing; 200 is below the
  // rows and leaves 4 selected.
  for (int y : {16 * 2 + 3, 16 * 4 + 8, 16 * 4 + 12, 200}) {
    p = at(y);
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
  }
  Pump();
  EXPECT_EQ(L->ItemIndex(), 4);
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  p = at(16 * 0 + 3);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 4);
  EXPECT_EQ(Ev.Log, (Lines{"Click:1", "Click:2", "Click:4"}));
}

TEST_F(ListBoxTest, MultiSelectTogglesAndCounts) {
  L->SetMultiSelect(true);
  L->SetExtendedSelect(false); // a click toggles
  // Row 2 is clicked twice, on and off again, so only 0 and 4 remain.
  for (int row : {0, 2, 2, 4}) {
    // Without the pause the two clicks on row 2 could count as a double click.
    Clock.Advance(1000);
    TPoint p = L->ClientToScreen(Point(5, 16 * row + 3));
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
  }
  EXPECT_TRUE(L->Selected(0));
  EXPECT_FALSE(L->Selected(2));
  EXPECT_TRUE(L->Selected(4));
  EXPECT_EQ(L->SelCount(), 2);
  EXPECT_EQ(L->Perform(LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_THROW(L->Selected(8), EListError);
}

TEST_F(ListBoxTest, VirtualOwnerDrawnItemsComeFromTheirEvents) {
  L->SetStyle(lbVirtualOwnerDraw);
  L->SetOnData(MakeEvent<&TListEvents::Data>(&Ev));
  L->SetOnDrawItem(MakeEvent<&TListEvents::Draw>(&Ev));
  L->SetCount(1000);
  L->SetItemIndex(1);
  char buf[32];
  // LB_GETTEXT returns the length without the terminator: "row 999" has 7 characters.
  EXPECT_EQ(L->Perform(LB_GETTEXT, 999, LPARAM(buf)), 7);
  EXPECT_STREQ(buf, "row 999");
  EXPECT_EQ(L->Perform(LB_GETTEXT, 1000, LPARAM(buf)), LB_ERR);
  Ev.Log.clear();
  L->Repaint();
  // Only the five rows in view of the 1000 are drawn, each at 16 times its index.
  EXPECT_EQ(Ev.Log, (Lines{"Draw:0@0", "Draw:1*@16", "Draw:2@32", "Draw:3@48", "Draw:4@64"}));
}

TEST_F(ListBoxTest, ListMessagesEditTheItems) {
  EXPECT_EQ(L->Perform(LB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(L->Perform(LB_ADDSTRING, 0, LPARAM("z")), 8);
  EXPECT_EQ(L->Perform(LB_INSERTSTRING, 0, LPARAM("first")), 0);
  EXPECT_EQ(L->Items()->Strings(0), "first");
  // The result is the count left: 8 items, two added, one deleted.
  EXPECT_EQ(L->Perform(LB_DELETESTRING, 1, 0), 9);
  EXPECT_EQ(L->Perform(LB_DELETESTRING, 50, 0), LB_ERR);
  EXPECT_EQ(L->Perform(LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(L->Perform(LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(L->Perform(LB_GETTEXTLEN, 0, 0), 5);
  TRect r;
  EXPECT_EQ(L->Perform(LB_GETITEMRECT, 1, LPARAM(&r)), 1);
  EXPECT_EQ(r.Top, 16);
  L->Perform(LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(L->Perform(LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(L->ItemIndex(), -1);
  EXPECT_EQ(L->Perform(LB_SETCOUNT, 5, 0), LB_ERR); // only virtual lists take a count
}
