// The list box as the system's where the editors' lists lean on it: typed characters search the
// items (AutoComplete's prefix on the clock, or one character at a time), the focus look a list
// takes from the WM_SETFOCUS its own handling receives, and variable rows measured again by a
// new window.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A list box whose OnClick and OnDrawItem are noted.
struct TTypedListEvents : TObject {
  int Clicks = 0;
  std::vector<std::pair<int, bool>> Drawn; // item, drawn with odFocused
  void Click(TObject*) { ++Clicks; }
  void DrawItem(TWinControl*, int Index, TRect, TOwnerDrawState State) {
    Drawn.emplace_back(Index, State.Contains(odFocused));
  }
};

class ListBoxTypingTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TListBox* L = nullptr;
  TTypedListEvents Ev;
  void Make(std::initializer_list<const char*> Items) {
    F = MakeForm(0, 0, 200, 150);
    L = Add<TListBox>(F, "L", Bounds(5, 5, 150, 120));
    for (const char* s : Items) L->Items()->Add(s);
    L->SetOnClick(MakeEvent<&TTypedListEvents::Click>(&Ev));
    F->SetActiveControl(L);
    F->Show();
    Pump();
  }
  // Types S, each character Gap ms after the one before.
  void Type(const std::string& S, UInt64 Gap = 100) {
    for (char c : S) {
      Clock.Advance(Gap);
      if (c == '\b') InjectKeyPress(VK_BACK);
      else InjectText(AnsiString(1, c));
      Pump();
    }
  }
};

TEST_F(ListBoxTypingTest, AutoCompleteSelectsByThePrefixTypedWithinHalfASecond) {
  Make({"Apple", "Apricot", "Banana", "banjo", "Cherry"});
  struct TStep {
    const char* Keys; // '\b' is Backspace
    UInt64 Gap;       // ms before each key
    const char* Selected;
  } steps[] = {
      {"a", 1000, "Apple"},       {"pr", 100, "Apricot"}, // "apr"
      {"b", 600, "Banana"},                               // a pause starts a new prefix
      {"anj", 100, "banjo"},                              // case ignored
      {"\b", 100, "Banana"},                              // "ban"
      {"x", 100, "Banana"},       // "banx" finds nothing: the selection stays
      {"\b\b\b\b", 100, "Apple"}, // a prefix taken back to nothing: the first item
      {"c", 499, "Cherry"},       // within half a second: "" + "c"
      {"h", 499, "Cherry"},       // "ch"
      {"a", 500, "Apple"},        // half a second on: a new prefix ("cha" would find nothing)
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Keys);
    Type(s.Keys, s.Gap);
    ASSERT_GE(L->ItemIndex(), 0);
    EXPECT_EQ(L->Items()->Strings(L->ItemIndex()), s.Selected);
  }
  // Each found item is reported, as the class library's list reports it.
  EXPECT_GT(Ev.Clicks, 0);
  // Enter and Escape are no search characters.
  const int index = L->ItemIndex();
  InjectKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(L->ItemIndex(), index);
}

TEST_F(ListBoxTypingTest, WithoutAutoCompleteEachCharacterStepsToTheNextItemWithIt) {
  Make({"Banana", "Apple", "banjo", "Bean"});
  L->SetAutoComplete(false);
  const char* expected[] = {"Banana", "banjo", "Bean", "Banana"};
  for (const char* e : expected) {
    Type("b", 10); // quick keys do not build a prefix here
    EXPECT_EQ(L->Items()->Strings(L->ItemIndex()), e);
  }
  Type("z");
  EXPECT_EQ(L->Items()->Strings(L->ItemIndex()), "Banana");
}

TEST_F(ListBoxTypingTest, AVirtualListIsSearchedThroughItsOwnerAndAMultipleSelectionNarrows) {
  Make({});
  struct TOwner : TObject {
    std::vector<std::string> Asked;
    std::vector<std::string> Rows{"alpha", "beta", "bravo", "charlie"};
    int Find(TWinControl*, const AnsiString& S) {
      Asked.push_back(S);
      for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].compare(0, S.size(), S) == 0) return int(i);
      return -1;
    }
    void Data(TWinControl*, int Index, AnsiString& Text) { Text = Rows[size_t(Index)]; }
  } owner;
  L->SetStyle(lbVirtual);
  L->SetOnDataFind(MakeEvent<&TOwner::Find>(&owner));
  L->SetOnData(MakeEvent<&TOwner::Data>(&owner));
  L->SetCount(4);
  Type("br");
  EXPECT_EQ(owner.Asked, (std::vector<std::string>{"b", "br"}));
  EXPECT_EQ(L->ItemIndex(), 2);
  // A multiple-selection list: typing selects the found item alone.
  L->SetMultiSelect(true);
  L->SetSelected(0, true);
  L->SetSelected(3, true);
  Type("c", 1000);
  EXPECT_EQ(L->SelCount(), 1);
  EXPECT_TRUE(L->Selected(3));
  EXPECT_EQ(L->ItemIndex(), 3);
}

TEST_F(ListBoxTypingTest, TheFocusLookFollowsTheFocusMessagesTheListHandles) {
  F = MakeForm(0, 0, 200, 150);
  auto* edit = Add<TEdit>(F, "E", Bounds(5, 5, 150, 21));
  L = Add<TListBox>(F, "L", Bounds(5, 30, 150, 100));
  L->SetStyle(lbOwnerDrawFixed);
  L->SetOnDrawItem(MakeEvent<&TTypedListEvents::DrawItem>(&Ev));
  for (const char* s : {"one", "two", "three"}) L->Items()->Add(s);
  L->SetItemIndex(1);
  F->SetActiveControl(edit);
  F->Show();
  Pump();
  auto focusedRows = [&] {
    Ev.Drawn.clear();
    L->Repaint();
    std::vector<int> rows;
    for (auto [i, focused] : Ev.Drawn)
      if (focused) rows.push_back(i);
    return rows;
  };
  EXPECT_EQ(focusedRows(), std::vector<int>{});
  // Handed WM_SETFOCUS by its owner (a drop-down list whose editor keeps the keyboard), the list
  // draws its current item focused; the focus stays in the edit.
  TMessage m{WM_SETFOCUS, WPARAM(edit->Handle()), 0, 0};
  L->DefaultHandler(m);
  EXPECT_EQ(focusedRows(), std::vector<int>{1});
  EXPECT_EQ(GetFocus(), edit->Handle());
  m.Msg = WM_KILLFOCUS;
  L->DefaultHandler(m);
  EXPECT_EQ(focusedRows(), std::vector<int>{});
  // Real focus comes the same way.
  L->SetFocus();
  Pump();
  EXPECT_EQ(focusedRows(), std::vector<int>{1});
  edit->SetFocus();
  Pump();
  EXPECT_EQ(focusedRows(), std::vector<int>{});
}

TEST_F(ListBoxTypingTest, ANewWindowMeasuresVariableRowsAgain) {
  F = MakeForm(0, 0, 200, 150);
  L = Add<TListBox>(F, "L", Bounds(5, 5, 150, 120));
  struct TMeasure : TObject {
    int Height = 10;
    int Calls = 0;
    void Measure(TWinControl*, int Index, int& H) {
      ++Calls;
      H = Height + Index;
    }
  } measure;
  L->SetStyle(lbOwnerDrawVariable);
  L->SetOnMeasureItem(MakeEvent<&TMeasure::Measure>(&measure));
  for (const char* s : {"one", "two", "three"}) L->Items()->Add(s);
  F->Show();
  Pump();
  EXPECT_EQ(L->RowHeight(2), 12);
  // The measured heights stay with the window, as the system list keeps them...
  measure.Height = 20;
  EXPECT_EQ(L->RowHeight(2), 12);
  // ...until a new window measures every row again.
  L->RecreateWnd();
  Pump();
  EXPECT_EQ(L->RowHeight(0), 20);
  EXPECT_EQ(L->RowHeight(2), 22);
  EXPECT_EQ(L->ItemRect(1).Top, 20);
}

} // namespace
