// Combo box styles: owner-drawn items of measured heights, the always-shown list of csSimple,
// keys and the mouse in the open list, incremental search, completion and the CB_ messages.

#include <map>

#include "FormsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct TComboLog : TObject {
  Lines Log;
  std::map<int, int> Heights; // item -> height OnMeasureItem answers
  std::vector<std::pair<int, TOwnerDrawState>> Drawn;
  static TCustomComboBox* C(TObject* S) { return static_cast<TCustomComboBox*>(S); }
  void Change(TObject* S) { Log.push_back("Change:" + C(S)->Text()); }
  void Select(TObject* S) { Log.push_back("Select:" + IntToStr(C(S)->ItemIndex())); }
  void DropDown(TObject*) { Log.push_back("DropDown"); }
  void CloseUp(TObject*) { Log.push_back("CloseUp"); }
  void Measure(TWinControl*, int Index, int& Height) {
    if (Heights.count(Index)) Height = Heights[Index];
  }
  void Draw(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    Drawn.push_back({Index, State});
    TCanvas* c = static_cast<TCustomComboBox*>(Control)->Canvas();
    c->Brush()->SetColor(State.Contains(odSelected) ? clRed : clLime);
    c->FillRect(Rect);
  }
  void Hook(TCustomComboBox* C) {
    C->SetOnChange(MakeEvent<&TComboLog::Change>(this));
    C->SetOnSelect(MakeEvent<&TComboLog::Select>(this));
    C->SetOnDropDown(MakeEvent<&TComboLog::DropDown>(this));
    C->SetOnCloseUp(MakeEvent<&TComboLog::CloseUp>(this));
  }
};

// A parent that records the notification codes its children send it.
class TNotifiedPanel : public TPanel {
public:
  explicit TNotifiedPanel(TComponent* AOwner) : TPanel(AOwner) {}
  std::vector<int> Codes;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_COMMAND) Codes.push_back(HiWord(Message.WParam));
    TPanel::Dispatch(Message);
  }
};

const char* const Cities[] = {"Ankara", "Bursa", "Izmir", "Istanbul", "Antalya", "Adana"};

class ComboStylesTest : public FormsTest {
protected:
  TComboLog Ev;
  TForm* F = nullptr;
  TComboBox* C = nullptr;
  TComboBox* Make(TComboBoxStyle Style, int Height = 21) {
    F = MakeForm(40, 40, 300, 260);
    C = Add<TComboBox>(F, "C", Bounds(10, 10, 150, Height));
    C->SetStyle(Style);
    for (const char* s : Cities) C->Items()->Add(s);
    Ev.Hook(C);
    F->SetActiveControl(C);
    F->Show();
    Pump();
    return C;
  }
  HWND List() {
    COMBOBOXINFO info;
    EXPECT_TRUE(GetComboBoxInfo(C->Handle(), &info));
    return info.hwndList;
  }
  TRect ListRect() {
    TRect r;
    GetWindowRect(List(), &r);
    return r;
  }
  TRect ItemRect(int Index) {
    TRect r;
    EXPECT_EQ(SendMessage(List(), LB_GETITEMRECT, WPARAM(Index), LPARAM(&r)), 1);
    return r;
  }
  int Highlighted() { return int(SendMessage(List(), LB_GETCURSEL, 0, 0)); }
  void Keys(std::initializer_list<int> Vks) {
    for (int k : Vks) InjectKeyPress(k);
    Pump();
  }
  void AltDown() {
    InjectKey(VK_MENU, true);
    InjectKeyPress(VK_DOWN);
    InjectKey(VK_MENU, false);
    Pump();
  }
};
} // namespace

TEST_F(ComboStylesTest, VariableOwnerDrawMeasuresEveryRowAndSizesTheListToThem) {
  Ev.Heights = {{0, 30}, {1, 10}, {3, 24}};
  F = MakeForm(40, 40, 300, 260);
  C = Add<TComboBox>(F, "C", Bounds(10, 10, 150, 21));
  C->SetStyle(csOwnerDrawVariable);
  C->SetItemHeight(18);
  C->SetDropDownCount(4);
  C->SetOnMeasureItem(MakeEvent<&TComboLog::Measure>(&Ev));
  C->SetOnDrawItem(MakeEvent<&TComboLog::Draw>(&Ev));
  for (const char* s : Cities) C->Items()->Add(s);
  F->SetActiveControl(C);
  F->Show();
  Pump();
  EXPECT_EQ(SendMessage(C->Handle(), CB_GETITEMHEIGHT, 0, 0), 30);
  EXPECT_EQ(SendMessage(C->Handle(), CB_GETITEMHEIGHT, 2, 0), 18); // unmeasured: ItemHeight
  EXPECT_EQ(SendMessage(C->Handle(), CB_GETITEMHEIGHT, 9, 0), CB_ERR);

  C->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(List());
  // Rows stack at their own heights; the list shows DropDownCount rows plus its border.
  struct {
    int Index, Top, Bottom;
  } rows[] = {{0, 0, 30}, {1, 30, 40}, {2, 40, 58}, {3, 58, 82}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.Index);
    TRect ir = ItemRect(r.Index);
    EXPECT_EQ(ir.Top, r.Top);
    EXPECT_EQ(ir.Bottom, r.Bottom);
  }
  EXPECT_EQ(ListRect().Height(), 82 + 2);
  // A point picks the row whose band holds it.
  TRect lr = ListRect();
  InjectMouse(lr.Left + 20, lr.Top + 1 + 35);
  Pump();
  EXPECT_EQ(Highlighted(), 1);

  // Drawn: the list rows without odComboBoxEdit, then (closed) the text part with it.
  Ev.Drawn.clear();
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(C->ItemIndex(), 1);
  UpdateWindow(C->Handle());
  ASSERT_FALSE(Ev.Drawn.empty());
  auto last = Ev.Drawn.back();
  EXPECT_EQ(last.first, 1);
  EXPECT_TRUE(last.second.Contains(odComboBoxEdit));
  EXPECT_TRUE(last.second.Contains(odFocused));
  EXPECT_TRUE(last.second.Contains(odSelected));
  Ev.Drawn.clear();
  C->SetDroppedDown(true);
  Pump();
  UpdateWindow(List());
  ASSERT_FALSE(Ev.Drawn.empty());
  bool sawSelectedRow = false;
  for (auto& d : Ev.Drawn) {
    if (d.second.Contains(odComboBoxEdit)) continue;
    if (d.second.Contains(odSelected)) {
      EXPECT_EQ(d.first, 1);
      sawSelectedRow = true;
    }
  }
  EXPECT_TRUE(sawSelectedRow);
  // What the owner drew is what shows: the chosen row red, the rows around it lime, each
  // over its own measured band (inside the list's one-pixel border).
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(List(), &w, &h);
  ASSERT_EQ(h, 84);
  auto at = [&](int Y) { return px[size_t(Y * w + 20)] & 0xFFFFFF; };
  struct {
    int Y;
    uint32_t Rgb;
  } bands[] = {{1, 0x00FF00},  {30, 0x00FF00}, {31, 0xFF0000},
               {40, 0xFF0000}, {41, 0x00FF00}, {82, 0x00FF00}};
  for (auto& b : bands) EXPECT_EQ(at(b.Y), b.Rgb) << "y=" << b.Y;
}

TEST_F(ComboStylesTest, SimpleStyleShowsItsListBelowTheTextAlways) {
  Make(csSimple, 120);
  HWND list = List();
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(C->DroppedDown());
  COMBOBOXINFO info;
  ASSERT_TRUE(GetComboBoxInfo(C->Handle(), &info));
  EXPECT_EQ(info.stateButton, DWORD(STATE_SYSTEM_INVISIBLE));
  EXPECT_TRUE(info.rcButton.IsEmpty());
  // The list fills the client area below the text part.
  TRect lr = ListRect();
  TPoint origin = C->ClientToScreen(Point(0, 0));
  EXPECT_EQ(lr.Left, origin.X);
  EXPECT_EQ(lr.Top, origin.Y + info.rcItem.Bottom);
  EXPECT_EQ(lr.Right, origin.X + C->ClientWidth());
  EXPECT_EQ(lr.Bottom, origin.Y + C->ClientHeight());
  EXPECT_EQ(SendMessage(C->Handle(), CB_GETITEMHEIGHT, WPARAM(-1), 0), info.rcItem.Height());
  // F4 opens nothing; Down chooses and the list follows.
  Keys({VK_F4, VK_DOWN, VK_DOWN});
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(Ev.Log, (Lines{"Change:Ankara", "Select:0", "Change:Bursa", "Select:1"}));
  // A click on a row chooses it at once and leaves the focus with the combo box.
  Ev.Log.clear();
  TRect r3 = ItemRect(3);
  InjectMouse(lr.Left + 2 + 10, lr.Top + 2 + r3.Top + 3, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(C->Text(), "Istanbul");
  EXPECT_EQ(Ev.Log, (Lines{"Change:Istanbul", "Select:3"}));
  EXPECT_EQ(GetFocus(), C->Handle());
  // A taller text part moves the list down.
  SendMessage(C->Handle(), CB_SETITEMHEIGHT, WPARAM(-1), 30);
  EXPECT_EQ(ListRect().Top, origin.Y + 30);
}

TEST_F(ComboStylesTest, KeysInTheOpenListMoveTheHighlightAndEnterOrEscapeDecide) {
  struct Case {
    const char* Name;
    std::vector<int> Keys; // after the list was opened with F4 on item 0
    int ItemIndex;
    Lines Log;
  };
  const Case cases[] = {
      {"enter chooses",
       {VK_DOWN, VK_DOWN, VK_RETURN},
       2,
       {"DropDown", "CloseUp", "Change:Izmir", "Select:2"}},
      {"escape cancels", {VK_DOWN, VK_DOWN, VK_ESCAPE}, 0, {"DropDown", "CloseUp"}},
      {"end then up",
       {VK_END, VK_UP, VK_RETURN},
       4,
       {"DropDown", "CloseUp", "Change:Antalya", "Select:4"}},
      {"f4 closes choosing",
       {VK_NEXT, VK_F4},
       3,
       {"DropDown", "CloseUp", "Change:Istanbul", "Select:3"}},
      {"same item: no change", {VK_DOWN, VK_UP, VK_RETURN}, 0, {"DropDown", "CloseUp"}},
  };
  Make(csDropDownList);
  C->SetDropDownCount(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C->SetItemIndex(0);
    Ev.Log.clear();
    Keys({VK_F4});
    ASSERT_TRUE(C->DroppedDown());
    // While open, keys move only the highlight: no events yet.
    for (int k : c.Keys) {
      if (k == VK_RETURN || k == VK_ESCAPE || k == VK_F4) {
        EXPECT_EQ(C->ItemIndex(), 0);
      }
      InjectKeyPress(k);
      Pump();
    }
    EXPECT_FALSE(C->DroppedDown());
    EXPECT_EQ(C->ItemIndex(), c.ItemIndex);
    EXPECT_EQ(Ev.Log, c.Log);
  }
  // Alt+Down opens and closes as F4 does; Escape with the list closed is not the combo's.
  C->SetItemIndex(0);
  AltDown();
  EXPECT_TRUE(C->DroppedDown());
  AltDown();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(SendMessage(C->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

TEST_F(ComboStylesTest, MouseTracksTheOpenListAndAReleaseOnARowChooses) {
  Make(csDropDownList);
  C->SetItemIndex(0);
  TPoint button = At(C, C->ClientWidth() - 5, 8);
  InjectMouse(button.X, button.Y, TInjectMouse::Click);
  Pump();
  ASSERT_TRUE(C->DroppedDown());
  TRect lr = ListRect();
  // Hovering moves the highlight, nothing is chosen yet.
  InjectMouse(lr.Left + 10, lr.Top + 1 + ItemRect(2).Top + 4);
  Pump();
  EXPECT_EQ(Highlighted(), 2);
  InjectMouse(lr.Left + 10, lr.Top + 1 + ItemRect(4).Top + 4);
  Pump();
  EXPECT_EQ(Highlighted(), 4);
  EXPECT_EQ(C->ItemIndex(), 0);
  InjectMouse(lr.Left + 10, lr.Top + 1 + ItemRect(4).Top + 4, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 4);
  EXPECT_EQ(Ev.Log, (Lines{"DropDown", "CloseUp", "Change:Antalya", "Select:4"}));

  // Press on the control, drag into the list and release on a row: that row is chosen.
  Ev.Log.clear();
  TPoint inside = At(C, 20, 8);
  InjectMouse(inside.X, inside.Y, TInjectMouse::Down);
  Pump();
  ASSERT_TRUE(C->DroppedDown());
  lr = ListRect();
  int y1 = lr.Top + 1 + ItemRect(1).Top + 4;
  InjectMouse(lr.Left + 10, y1);
  Pump();
  EXPECT_EQ(Highlighted(), 1);
  InjectMouse(lr.Left + 10, y1, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(Ev.Log, (Lines{"DropDown", "CloseUp", "Change:Bursa", "Select:1"}));

  // A second click on the control closes the list without a choice.
  Ev.Log.clear();
  InjectMouse(inside.X, inside.Y, TInjectMouse::Click);
  Pump();
  ASSERT_TRUE(C->DroppedDown());
  InjectMouse(inside.X, inside.Y, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(Ev.Log, (Lines{"DropDown", "CloseUp"}));
}

TEST_F(ComboStylesTest, LettersSearchIncrementallyInTheListStyles) {
  struct Case {
    const char* Name;
    const char* Typed;
    int Pause; // milliseconds before the last character
    int Expected;
  };
  // Items: Ankara Bursa Izmir Istanbul Antalya Adana.
  const Case cases[] = {
      {"one letter", "b", 0, 1},
      {"prefix", "is", 0, 3},
      {"same letter steps", "aa", 0, 5},
      {"same letter wraps", "aaa", 0, 0},
      {"pause restarts: no item starts with s", "is", 1500, 2},
      {"no match keeps", "x", 0, 0},
      {"case ignored", "AD", 0, 5},
  };
  Make(csDropDownList);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C->SetItemIndex(0);
    Clock.Advance(5000); // a fresh search
    AnsiString t = c.Typed;
    for (size_t i = 0; i < t.size(); ++i) {
      if (i + 1 == t.size() && c.Pause) Clock.Advance(DWORD(c.Pause));
      InjectText(t.substr(i, 1));
      Pump();
    }
    EXPECT_EQ(C->ItemIndex(), c.Expected);
  }
  // In the open list the search moves the highlight only.
  C->SetItemIndex(0);
  Clock.Advance(5000);
  Ev.Log.clear();
  Keys({VK_F4});
  InjectText("i");
  Pump();
  EXPECT_EQ(Highlighted(), 2);
  EXPECT_EQ(C->ItemIndex(), 0);
  Keys({VK_RETURN});
  EXPECT_EQ(C->ItemIndex(), 2);
}

TEST_F(ComboStylesTest, DropDownCompletesTypedTextFromTheItems) {
  Make(csDropDown);
  C->SetText("");
  Ev.Log.clear();
  InjectText("is");
  Pump();
  // The completion is selected, so typing goes on over it.
  EXPECT_EQ(C->Text(), "Istanbul");
  EXPECT_EQ(C->SelText(), "tanbul");
  EXPECT_EQ(C->ItemIndex(), 3);
  EXPECT_EQ(Ev.Log, (Lines{"Change:Izmir", "Change:Istanbul"}));
  // Backspace takes the completion away and completes nothing.
  Keys({VK_BACK});
  EXPECT_EQ(C->Text(), "Is");
  EXPECT_EQ(C->ItemIndex(), -1);
  InjectText("x");
  Pump();
  EXPECT_EQ(C->Text(), "Isx");
  // Without AutoComplete, text stays as typed; MaxLength stops typing.
  C->SetAutoComplete(false);
  C->SetText("");
  C->SetMaxLength(3);
  InjectText("ankara");
  Pump();
  EXPECT_EQ(C->Text(), "ank");
  // Left, Shift+Home and typing edit inside the text.
  C->SetMaxLength(0);
  C->SetText("Bursa");
  Keys({VK_END, VK_LEFT});
  InjectKey(VK_SHIFT, true);
  Keys({VK_HOME});
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(C->SelText(), "Burs");
  InjectText("Ank");
  Pump();
  EXPECT_EQ(C->Text(), "Anka");
}

TEST_F(ComboStylesTest, MessagesOfTheSystemComboBoxAnswerAsItDoes) {
  Make(csDropDown);
  HWND h = C->Handle();
  char buf[32] = {};
  struct Case {
    const char* Name;
    UINT Msg;
    WPARAM W;
    const char* Text;
    LRESULT Expected;
  };
  const Case cases[] = {
      {"count", CB_GETCOUNT, 0, nullptr, 6},
      {"find prefix from start", CB_FINDSTRING, WPARAM(-1), "an", 0},
      {"find prefix after 0", CB_FINDSTRING, 0, "an", 4},
      {"find prefix wraps", CB_FINDSTRING, 4, "an", 0},
      {"find ignores case", CB_FINDSTRING, WPARAM(-1), "ISt", 3},
      {"find none", CB_FINDSTRING, WPARAM(-1), "zz", CB_ERR},
      {"exact not prefix", CB_FINDSTRINGEXACT, WPARAM(-1), "ank", CB_ERR},
      {"exact ignores case", CB_FINDSTRINGEXACT, WPARAM(-1), "ADANA", 5},
      {"text length", CB_GETLBTEXTLEN, 3, nullptr, 8},
      {"text length out of range", CB_GETLBTEXTLEN, 6, nullptr, CB_ERR},
      {"no cursel yet", CB_GETCURSEL, 0, nullptr, -1},
      {"set cursel", CB_SETCURSEL, 2, nullptr, 2},
      {"cursel", CB_GETCURSEL, 0, nullptr, 2},
      {"set cursel out of range", CB_SETCURSEL, 9, nullptr, CB_ERR},
      {"closed", CB_GETDROPPEDSTATE, 0, nullptr, 0},
      {"item height", CB_GETITEMHEIGHT, 0, nullptr, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SendMessage(h, c.Msg, c.W, LPARAM(c.Text)), c.Expected);
  }
  EXPECT_EQ(C->ItemIndex(), -1); // the out-of-range CB_SETCURSEL cleared it
  EXPECT_EQ(SendMessage(h, CB_GETLBTEXT, 1, LPARAM(buf)), 5);
  EXPECT_STREQ(buf, "Bursa");
  // CB_SHOWDROPDOWN opens and closes with the events of the user's way.
  Ev.Log.clear();
  SendMessage(h, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_EQ(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0), 1);
  SendMessage(h, CB_SHOWDROPDOWN, 0, 0);
  EXPECT_EQ(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(Ev.Log, (Lines{"DropDown", "CloseUp"}));
  SendMessage(h, CB_SETITEMHEIGHT, 0, 20);
  EXPECT_EQ(C->ItemHeight(), 20);
  EXPECT_EQ(SendMessage(h, CB_SETITEMHEIGHT, 0, 0), CB_ERR);
}

TEST_F(ComboStylesTest, DropDownListIsAsTallAsItsRowsAndWideEnoughForTheLongestItem) {
  Make(csDropDownList);
  struct Case {
    int Count, DropDownCount, Rows;
  };
  const Case cases[] = {{6, 8, 6}, {6, 4, 4}, {0, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count * 100 + c.DropDownCount);
    C->Items()->Clear();
    for (int i = 0; i < c.Count; ++i) C->Items()->Add(Cities[i]);
    C->SetDropDownCount(c.DropDownCount);
    C->SetDroppedDown(true);
    Pump();
    EXPECT_EQ(ListRect().Height(), c.Rows * 16 + 2);
    EXPECT_GE(ListRect().Width(), C->Width());
    C->SetDroppedDown(false);
  }
  C->Items()->Add("An item much longer than the control is wide, really");
  C->SetDroppedDown(true);
  Pump();
  EXPECT_GT(ListRect().Width(), C->Width());
}

TEST_F(ComboStylesTest, FixedOwnerDrawUsesItemHeightAndNotifiesItsParent) {
  F = MakeForm(40, 40, 300, 260);
  auto* panel = new TNotifiedPanel(F);
  panel->SetParent(F);
  panel->SetBounds(0, 0, 300, 260);
  C = Add<TComboBox>(panel, "C", Bounds(10, 10, 150, 24));
  C->SetStyle(csOwnerDrawFixed);
  C->SetItemHeight(22);
  Ev.Heights = {{0, 40}}; // not asked: only the variable style measures
  C->SetOnMeasureItem(MakeEvent<&TComboLog::Measure>(&Ev));
  C->SetOnDrawItem(MakeEvent<&TComboLog::Draw>(&Ev));
  for (const char* s : Cities) C->Items()->Add(s);
  Ev.Hook(C);
  F->SetActiveControl(C);
  F->Show();
  Pump();
  C->SetDroppedDown(true);
  Pump();
  for (int i : {0, 1, 2}) EXPECT_EQ(ItemRect(i).Top, i * 22) << i;
  EXPECT_EQ(ListRect().Height(), 6 * 22 + 2);
  // Every row of the open list is drawn by the owner.
  UpdateWindow(List());
  Ev.Drawn.clear();
  InvalidateRect(List(), nullptr, true);
  UpdateWindow(List());
  EXPECT_GE(Ev.Drawn.size(), 6u);
  // The codes arrive at the parent in the order of the events.
  panel->Codes.clear();
  Keys({VK_DOWN, VK_RETURN});
  EXPECT_EQ(panel->Codes, (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  panel->Codes.clear();
  Keys({VK_F4, VK_ESCAPE});
  EXPECT_EQ(panel->Codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(Ev.Log,
            (Lines{"DropDown", "CloseUp", "Change:Ankara", "Select:0", "DropDown", "CloseUp"}));
  // An editable combo box reports typing as CBN_EDITCHANGE.
  C->SetStyle(csDropDown);
  panel->Codes.clear();
  InjectText("b");
  Pump();
  EXPECT_EQ(panel->Codes, (std::vector<int>{CBN_EDITCHANGE}));
}

TEST_F(ComboStylesTest, TheOpenListClosesOnAPressElsewhereAndScrollsByItsBarAndTheWheel) {
  Make(csDropDownList);
  C->SetDropDownCount(3);
  C->SetItemIndex(0);
  Keys({VK_F4});
  ASSERT_TRUE(C->DroppedDown());
  int top = int(SendMessage(List(), LB_GETTOPINDEX, 0, 0));
  EXPECT_EQ(top, 0);
  // The bar's lower arrow scrolls a row; the list stays open and the mouse comes back.
  TRect lr = ListRect();
  InjectMouse(lr.Right - 3, lr.Bottom - 4, TInjectMouse::Click);
  Pump();
  ASSERT_TRUE(C->DroppedDown());
  EXPECT_EQ(SendMessage(List(), LB_GETTOPINDEX, 0, 0), 1);
  // The wheel over the control scrolls the open list as well.
  InjectMouse(lr.Left + 5, lr.Top + 5, TInjectMouse::Wheel, mbNone, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessage(List(), LB_GETTOPINDEX, 0, 0), 3);
  // A press on the empty form closes the list without a choice.
  Ev.Log.clear();
  TPoint away = At(F, 250, 200);
  InjectMouse(away.X, away.Y, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_EQ(Ev.Log, Lines{"CloseUp"});
  EXPECT_EQ(GetCapture(), HWND(nullptr));
}

TEST_F(ComboStylesTest, VariableHeightListBoxScrollsAndHitsByItsMeasuredRows) {
  Ev.Heights = {{0, 30}, {1, 10}, {2, 18}, {3, 24}, {4, 40}, {5, 12}};
  F = MakeForm(40, 40, 300, 260);
  auto* l = Add<TListBox>(F, "L", Bounds(10, 10, 120, 60));
  l->SetStyle(lbOwnerDrawVariable);
  l->SetOnMeasureItem(MakeEvent<&TComboLog::Measure>(&Ev));
  for (const char* s : Cities) l->Items()->Add(s);
  F->Show();
  Pump();
  // Made exactly 60 pixels high inside its frame.
  l->SetHeight(60 + l->Height() - l->ClientHeight());
  HWND h = l->Handle();
  EXPECT_EQ(SendMessage(h, LB_GETITEMHEIGHT, 4, 0), 40);
  EXPECT_EQ(SendMessage(h, LB_GETITEMHEIGHT, 6, 0), LB_ERR);
  // The last page holds rows 4 and 5 (52 pixels); row 3 would not fit with them.
  SendMessage(h, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(l->TopIndex(), 4);
  EXPECT_EQ(l->ItemAtPos(Point(5, 45), true), 5);
  EXPECT_EQ(l->ItemAtPos(Point(5, 55), true), -1);
  EXPECT_EQ(l->ItemRect(3).Top, -24);
  // A row set by message changes the layout at once.
  SendMessage(h, LB_SETITEMHEIGHT, 4, 20);
  SendMessage(h, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(l->TopIndex(), 3); // 24 + 20 + 12 = 56
  SendMessage(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(l->ItemRect(2), TRect(0, 40, l->ClientWidth(), 58));
}
