// The list box: incremental search on the manual clock, group rows and their painting, state
// colours, item hints, the fitted horizontal extent, wheel scrolling and stored descriptions.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzLstBox.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

namespace {

class TMatchCount : public TObject {
public:
  int Count = 0;
  // Ignores the sender and only counts, so a test can tell how often the list reported a match.
  void Matched(TObject*) { ++Count; }
};

// Shows a form with the list focused and an edit beside it that can take the focus away. The list
// stands at (10, 10) and measures 120 by 120, and the pixel and mouse tests depend on those
// numbers.
class ListBoxTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TRzListBox* L = nullptr;
  TEdit* O = nullptr;
  TMatchCount Matches;
  // Takes the focus away from the list and pumps, so that its reaction is complete before a test
  // looks at it.
  void Other() {
    O->SetFocus();
    Pump();
  }
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
    F = MakeForm(10, 10, 220, 160);
    L = Add<TRzListBox>(F, "L", Bounds(10, 10, 120, 120));
    O = Add<TEdit>(F, "O", Bounds(140, 10, 60, 21));
    // Two items share the start "al" in different case and the third differs from its first letter
    // on. The expected search results rest on these texts and on their order.
    for (const char* s : {"Alpha", "alpine", "Beta"}) L->Items()->Add(s);
    L->SetOnMatch(MakeEvent<&TMatchCount::Matched>(&Matches));
    F->Show();
    // Comes after Show, because a window that is not visible cannot take the focus.
    L->SetFocus();
    Pump();
  }
  void Type(const char* Text) {
    InjectText(Text);
    Pump();
  }
  // Moves the manual clock on and then pumps, so that whatever has fallen due runs at once without
  // real waiting.
  void Tick(int Ms) {
    Clock.Advance(UInt64(Ms));
    Pump();
  }
  // Takes a new picture of the window on every call, so it sees the latest painting but is costly
  // in a loop. Coordinates are those of the form, rows lie one after another, and the mask drops
  // the top byte to match Rgb.
  uint32_t PixelAt(int X, int Y) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    return px.at(size_t(Y) * size_t(w) + size_t(X)) & 0xFFFFFFu;
  }
  // ColorToRGB first resolves system colours such as clHighlight. A COLORREF keeps red in its
  // lowest byte while the window pixels keep it in bits 16 to 23, so the bytes are swapped: clRed,
  // 0x0000FF, becomes 0xFF0000.
  static uint32_t Rgb(TColor C) {
    const COLORREF v = ColorToRGB(C);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
  }
};

TEST_F(ListBoxTest, IncrementalSearchExtendsBeepsAndStartsAfreshAfterTheTimeOut) {
  struct Step {
    const char* Typed;
    int Index;
    const char* Search;
    int Beeps;
  };
  // The checks use the difference from this start value, so beeps made earlier do not count.
  const int beeps0 = BeepCount();
  // Case is ignored, so "a" to "alp" stay on Alpha and "alpi" moves to alpine. "z" fits nothing:
  // index and text stay and it beeps. Backspace shortens the text to "alp" and searches again from
  // the top, back to item 0. Beeps is a running total, so it is still 1 there.
  const Step steps[] = {{"a", 0, "a", 0},    {"l", 0, "al", 0},   {"p", 0, "alp", 0},
                        {"i", 1, "alpi", 0}, {"z", 1, "alpi", 1}, {"\b", 0, "alp", 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Typed);
    Type(s.Typed);
    EXPECT_EQ(L->ItemIndex(), s.Index);
    EXPECT_EQ(L->SearchString(), s.Search);
    EXPECT_EQ(BeepCount() - beeps0, s.Beeps);
    // The six steps take longer in total than the time-out tested below, so the text survives only
    // because each key starts the wait afresh.
    Tick(1000); // within the time-out of the last key
  }
  // The four letters that matched and the backspace each count; the refused "z" does not.
  EXPECT_EQ(Matches.Count, 5);
  // With the 1000 ticked after the backspace, 2500 have now passed since the last key, and the
  // text is dropped.
  Tick(1500);
  EXPECT_EQ(L->SearchString(), "");
  // Finds Beta only because the search starts anew; added to the old text it would have been
  // "alpb", which no item begins with.
  Type("b");
  EXPECT_EQ(L->ItemIndex(), 2);
  // Backspace on the last typed character goes back to the first item.
  Type("\b");
  EXPECT_EQ(L->ItemIndex(), 0);
  EXPECT_EQ(L->SearchString(), "");
  // Escape clears the selection; arrows clear the search text.
  Type("be");
  EXPECT_EQ(L->SearchString(), "be");
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_EQ(L->SearchString(), "");
  Type("\x1B");
  EXPECT_EQ(L->ItemIndex(), -1);
}

TEST_F(ListBoxTest, SpaceSearchesUnlessItTogglesAMultipleSelection) {
  L->Items()->Clear();
  for (const char* s : {"a b", "a c", "ab"}) L->Items()->Add(s);
  struct Case {
    bool Multi, Extended;
    const char* Search; // after typing "a "
    std::vector<bool> Selected;
  };
  // Item 0 ends up selected in every case, so it is the search text that shows whether Space was
  // taken into the search.
  const Case cases[] = {
      {false, true, "a ", {true, false, false}},
      {true, true, "a ", {true, false, false}}, // extended: Space is searched for
      {true, false, "a", {true, false, false}}, // simple: Space is left to toggle the item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Multi) + std::to_string(c.Extended));
    L->SetMultiSelect(c.Multi);
    L->SetExtendedSelect(c.Extended);
    // Lets the text typed in the previous case time out; otherwise "a " would be added to it.
    Tick(2000);
    Type("a ");
    EXPECT_EQ(L->SearchString(), c.Search);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(L->Selected(i), c.Selected[size_t(i)]) << i;
  }
}

TEST_F(ListBoxTest, ListStylesComeFromTheStoredDescription) {
  const char* text =
      "object F: TForm\r\n"
      "  Left = 0\r\n  Top = 0\r\n  Width = 300\r\n  Height = 200\r\n"
      "  object Lb: TRzListBox\r\n"
      "    Left = 0\r\n    Top = 0\r\n    Width = 122\r\n    Height = 70\r\n"
      "    Columns = 2\r\n    TabWidth = 20\r\n    IntegralHeight = True\r\n"
      "    MultiSelect = True\r\n    ExtendedSelect = False\r\n"
      "    Sorted = True\r\n"
      "    Items.Strings = (\r\n      'beta'\r\n      'zeta'\r\n      'alpha')\r\n"
      "  end\r\nend\r\n";
  auto* g = new TForm(nullptr, 0);
  // Handed to the fixture's list before anything is read, because the assertion below can leave
  // the test early.
  Owned.push_back(g);
  TStringStream in(text);
  ReadComponentText(&in, g);
  auto* lb = static_cast<TRzListBox*>(g->FindComponent("Lb"));
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(lb->Columns(), 2);
  EXPECT_EQ(lb->TabWidth(), 20);
  EXPECT_TRUE(lb->IntegralHeight());
  EXPECT_FALSE(lb->ExtendedSelect());
  EXPECT_TRUE(lb->Sorted());
  // The strings are stored as beta, zeta, alpha, so this order comes from Sorted.
  EXPECT_EQ(lb->Items()->CommaText(), "alpha,beta,zeta");
  g->Show();
  Pump();
  EXPECT_EQ(lb->ClientHeight() % lb->ItemHeight(), 0); // whole rows once it has its window
  TStringStream out("");
  WriteComponentText(&out, g);
  for (const char* p : {"Columns = 2", "TabWidth = 20", "ExtendedSelect = False", "Sorted = True"})
    EXPECT_NE(out.DataString().find(p), AnsiString::npos) << p;
}

TEST_F(ListBoxTest, GroupRowsAndTheirIndexes) {
  L->Items()->Clear();
  for (const char* s : {"Top", "//Today", "a", "/Today", "//Yesterday", "b", "//"})
    L->Items()->Add(s);
  struct Case {
    int Index;
    bool Group;
    int GroupIndex;
  };
  // A row's group index is that of the nearest group row at or above it, or -1 if there is none. A
  // single slash makes no group, while the bare prefix at 6 does. Out of range, -1 answers -1 and
  // 7, one past the end, still answers the last group, 6.
  const Case cases[] = {{0, false, -1}, {1, true, 1}, {2, false, 1},   {3, false, 1}, {4, true, 4},
                        {5, false, 4},  {6, true, 6}, {-1, false, -1}, {7, false, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(L->IsGroupItem(c.Index), c.Group);
    EXPECT_EQ(L->GroupIndexOf(c.Index), c.GroupIndex);
  }
  // A new prefix applies at once to the items already in the list.
  L->SetGroupPrefix("#");
  EXPECT_FALSE(L->IsGroupItem(1));
}

TEST_F(ListBoxTest, GroupHeaderIsAGradientBandInTheGroupFont) {
  L->Items()->Clear();
  L->Items()->Add("//Today");
  L->Items()->Add("/Today");
  L->SetColor(clWhite);
  L->SetGroupColor(clNavy);
  L->SetShowGroups(true);
  // Showing groups switches the list to owner drawing by itself; the test sets no Style.
  EXPECT_EQ(L->Style(), lbOwnerDrawFixed);
  // Neither a selected row nor the focus may show here: a selection painted in clHighlight would
  // be mistaken for the header text sought below.
  L->SetItemIndex(-1);
  Other();
  Pump();
  const int x0 = 10 + 2, y0 = 10 + 2; // inside the client edge
  const int h = L->ItemHeight();
  // The band runs from the group colour at the left to the list's colour at the right.
  EXPECT_EQ(PixelAt(x0, y0 + h - 1), Rgb(clNavy));
  EXPECT_EQ(PixelAt(x0 + L->ClientWidth() - 1, y0 + h - 1), Rgb(clWhite));
  // Its text, without the prefix, is in the group font's colour (highlight by default).
  int w = 0, hh = 0;
  // One picture serves both loops, since PixelAt would take a new one for each pixel.
  const std::vector<uint32_t> shot = WindowPixels(F->Handle(), &w, &hh);
  auto at = [&](int x, int y) { return shot[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; };
  bool headerText = false, plainText = false;
  // A single pixel of the exact highlight colour is enough. The second loop looks one row lower
  // for anything that is not white.
  for (int x = x0; x < x0 + 60; ++x)
    for (int y = y0; y < y0 + h; ++y) headerText |= at(x, y) == Rgb(clHighlight);
  for (int x = x0; x < x0 + 60; ++x)
    for (int y = y0 + h; y < y0 + 2 * h; ++y) plainText |= at(x, y) != Rgb(clWhite);
  EXPECT_TRUE(headerText);
  EXPECT_TRUE(plainText);
  // The ordinary row has no band.
  EXPECT_EQ(PixelAt(x0 + 1, y0 + 2 * h - 1), Rgb(clWhite));
  // Without gradients: the plain group colour across.
  L->SetUseGradients(false);
  Pump();
  // The same pixel was white at the end of the gradient.
  EXPECT_EQ(PixelAt(x0 + L->ClientWidth() - 1, y0 + h - 1), Rgb(clNavy));
}

TEST_F(ListBoxTest, ColoursFollowFocusAndEnabledState) {
  // Setting Color while focused with FocusColor equal to the normal colour keeps both in step.
  ASSERT_TRUE(L->Focused());
  L->SetColor(clAqua);
  EXPECT_EQ(L->FocusColor(), clAqua);
  EXPECT_EQ(L->NormalColor(), clAqua);
  // While the list has the focus, Color shows the focus colour at once. The normal colour stays
  // aqua behind it and returns when the focus goes.
  L->SetFocusColor(clYellow);
  EXPECT_EQ(L->Color(), clYellow);
  Other();
  EXPECT_EQ(L->Color(), clAqua);
  L->SetEnabled(false);
  // Disabling replaces the shown colour without losing the normal one, which enabling brings back.
  EXPECT_EQ(L->Color(), clBtnFace);
  L->SetEnabled(true);
  EXPECT_EQ(L->Color(), clAqua);
}

TEST_F(ListBoxTest, HintShowsOnlyForItemsWiderThanTheBox) {
  L->Items()->Clear();
  L->Items()->Add("short");
  L->Items()->Add("a very long item that does not fit into the box at all");
  // Three pixels into the second row, which holds the long text.
  const TPoint wide = L->ClientToScreen(Point(10, L->ItemHeight() + 3));
  InjectMouse(wide.X, wide.Y);
  Pump();
  ASSERT_NE(L->ItemHintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(L->ItemHintWindow()->Handle()));
  const TPoint narrow = L->ClientToScreen(Point(10, 3));
  InjectMouse(narrow.X, narrow.Y);
  Pump();
  // HandleAllocated is asked first, so a hint window without a handle counts as hidden as well.
  EXPECT_FALSE(L->ItemHintWindow()->HandleAllocated() &&
               IsWindowVisible(L->ItemHintWindow()->Handle()));
  // Below the last item: no hint either.
  InjectMouse(wide.X, wide.Y);
  Pump();
  const TPoint below = L->ClientToScreen(Point(10, 100));
  InjectMouse(below.X, below.Y);
  Pump();
  EXPECT_FALSE(L->ItemHintWindow()->HandleAllocated() &&
               IsWindowVisible(L->ItemHintWindow()->Handle()));
}

TEST_F(ListBoxTest, HorizontalExtentFitsTheWidestItemPlusAnX) {
  L->SetHorzScrollBar(true);
  Pump();
  // Measures on a separate bitmap in the list's own font, so the expected widths do not come from
  // the list.
  auto width = [&](const AnsiString& S) {
    TBitmap b;
    b.Canvas()->Font()->Assign(L->Font());
    return b.Canvas()->TextWidth(S);
  };
  // Switching the bar on measures nothing yet; a change of the items does.
  EXPECT_EQ(L->HorzExtent(), 0);
  L->Items()->Add("x");
  // The widest item is still "alpine", and the extent is measured as that text with an "x" added.
  EXPECT_EQ(L->HorzExtent(), width("alpinex"));
  const AnsiString wide = "an item much wider than the others";
  L->Items()->Add(wide);
  EXPECT_EQ(L->HorzExtent(), width(wide + "x"));
  // Asks the list window itself, so the extent must have reached it and not just the property.
  EXPECT_EQ(L->Perform(LB_GETHORIZONTALEXTENT, 0, 0), width(wide + "x"));
  // The box now scrolls sideways.
  L->Perform(WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_GT(L->HorzPosition(), 0);
}

TEST_F(ListBoxTest, WheelScrollsByLinesButNotAboveTheTop) {
  L->Items()->Clear();
  for (int i = 0; i < 40; ++i) L->Items()->Add("Item " + std::to_string(i));
  const TPoint p = L->ClientToScreen(Point(10, 10));
  // One notch down moves three lines, from 0 to 3.
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, 0, -1);
  Pump();
  EXPECT_EQ(L->TopIndex(), 3);
  L->SetTopIndex(1);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, 0, 1);
  Pump();
  EXPECT_EQ(L->TopIndex(), 0);
}

TEST_F(ListBoxTest, MessagesWindowListFromItsStoredDescription) {
  const char* text =
      "object F: TForm\r\n"
      "  Left = 0\r\n  Top = 0\r\n  Width = 300\r\n  Height = 200\r\n"
      "  object RzListBox1: TRzListBox\r\n"
      "    Left = 0\r\n    Top = 0\r\n    Width = 300\r\n    Height = 161\r\n"
      "    Align = alTop\r\n    ItemHeight = 15\r\n"
      "    Style = lbOwnerDrawFixed\r\n    ShowGroups = True\r\n"
      "    FrameFlat = True\r\n    FrameFocusStyle = fsFlat\r\n"
      "    FrameFlatStyle = fsGroove\r\n"
      "  end\r\nend\r\n";
  auto* g = new TForm(nullptr, 0);
  Owned.push_back(g);
  TStringStream in(text);
  ReadComponentText(&in, g);
  auto* lb = static_cast<TRzListBox*>(g->FindComponent("RzListBox1"));
  ASSERT_NE(lb, nullptr);
  // The frame settings are stored under other names than those read here: FrameFlat = True arrives
  // as FrameHotTrack and FrameFocusStyle = fsFlat as FrameHotStyle. The fsGroove stored for
  // FrameFlatStyle is not what FrameStyle answers.
  EXPECT_TRUE(lb->ShowGroups());
  EXPECT_TRUE(lb->FrameHotTrack());
  EXPECT_EQ(lb->FrameStyle(), fsStatus);
  EXPECT_EQ(lb->FrameHotStyle(), fsFlat);
  // Written back, the defaults stay out.
  TStringStream out("");
  WriteComponentText(&out, g);
  EXPECT_EQ(out.DataString().find("GroupPrefix"), AnsiString::npos);
  EXPECT_EQ(out.DataString().find("FocusColor"), AnsiString::npos);
}

} // namespace
