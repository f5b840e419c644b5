// List boxes: extended selection by mouse and keys, sorted items in the Turkish collation,
// columns, tab stops, whole-row heights, and the virtual styles' search, objects and failing
// data.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ComCtrlsTestSupport.h"
#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

struct TClickCount : TObject {
  int N = 0;
  void Clicked(TObject*) { ++N; }
};

class ListBoxStylesTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TListBox* L = nullptr;
  TClickCount Clicks;
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(20, 20, 240, 160);
    L = Add<TListBox>(F, "L", Bounds(10, 10, 120, 84)); // 80 pixels inside: 5 rows of 16
    L->SetOnClick(MakeEvent<&TClickCount::Clicked>(&Clicks));
    for (int i = 0; i < 8; ++i) L->Items()->Add("item " + IntToStr(i));
    F->Show();
    Pump();
  }
  // 0xRRGGBB of the list's client pixel (X, Y), as it shows.
  uint32_t ClientPixel(int X, int Y) const {
    TRect w;
    GetWindowRect(L->Handle(), &w);
    const TPoint c = L->ClientToScreen(Point(X, Y));
    return PixelAt(L->Handle(), c.X - w.Left, c.Y - w.Top);
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> v;
    for (int i = 0; i < L->Count(); ++i)
      if (L->Selected(i)) v.push_back(i);
    return v;
  }
};

// One step of a selection sequence: a click on a row or a key, with modifiers held.
struct TStep {
  enum { ClickRow, Key } Kind;
  int Value; // the row clicked, or the virtual key
  std::vector<int> Held;
};
TStep ClickOn(int Row, std::vector<int> Held = {}) { return {TStep::ClickRow, Row, Held}; }
TStep Press(int VK, std::vector<int> Held = {}) { return {TStep::Key, VK, Held}; }

} // namespace

TEST_F(ListBoxStylesTest, ExtendedSelectionFollowsShiftAndCtrlFromTheAnchor) {
  struct Case {
    const char* Name;
    bool Extended;
    std::vector<TStep> Steps;
    std::vector<int> Selected;
    int Caret;
  };
  const Case cases[] = {
      {"click selects one", true, {ClickOn(1), ClickOn(3)}, {3}, 3},
      {"shift click ranges from the anchor",
       true,
       {ClickOn(1), ClickOn(3, {VK_SHIFT})},
       {1, 2, 3},
       3},
      {"shift range upwards", true, {ClickOn(4), ClickOn(2, {VK_SHIFT})}, {2, 3, 4}, 2},
      {"a second shift click replaces the range",
       true,
       {ClickOn(2), ClickOn(4, {VK_SHIFT}), ClickOn(0, {VK_SHIFT})},
       {0, 1, 2},
       0},
      {"ctrl click toggles and keeps the rest",
       true,
       {ClickOn(0), ClickOn(2, {VK_CONTROL}), ClickOn(4, {VK_CONTROL}), ClickOn(2, {VK_CONTROL})},
       {0, 4},
       2},
      {"ctrl click moves the anchor",
       true,
       {ClickOn(0), ClickOn(3, {VK_CONTROL}), ClickOn(4, {VK_SHIFT})},
       {3, 4},
       4},
      {"shift and ctrl add a range",
       true,
       {ClickOn(0), ClickOn(2, {VK_CONTROL}), ClickOn(4, {VK_SHIFT, VK_CONTROL})},
       {0, 2, 3, 4},
       4},
      {"arrow selects one", true, {ClickOn(1), Press(VK_DOWN), Press(VK_DOWN)}, {3}, 3},
      {"shift arrows extend",
       true,
       {ClickOn(2), Press(VK_DOWN, {VK_SHIFT}), Press(VK_DOWN, {VK_SHIFT})},
       {2, 3, 4},
       4},
      {"shift end ranges to the last",
       true,
       {ClickOn(4), Press(VK_END, {VK_SHIFT})},
       {4, 5, 6, 7},
       7},
      {"ctrl arrows move the caret alone",
       true,
       {ClickOn(1), Press(VK_DOWN, {VK_CONTROL}), Press(VK_DOWN, {VK_CONTROL})},
       {1},
       3},
      {"ctrl space toggles the caret item",
       true,
       {ClickOn(1), Press(VK_DOWN, {VK_CONTROL}), Press(VK_DOWN, {VK_CONTROL}),
        Press(VK_SPACE, {VK_CONTROL})},
       {1, 3},
       3},
      {"without extended a click toggles", false, {ClickOn(1), ClickOn(3), ClickOn(1)}, {3}, 1},
      {"without extended shift is a plain toggle",
       false,
       {ClickOn(1), ClickOn(3, {VK_SHIFT})},
       {1, 3},
       3},
      {"without extended space toggles the caret",
       false,
       {ClickOn(0), Press(VK_DOWN), Press(VK_DOWN), Press(VK_SPACE)},
       {0, 2},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    L->SetMultiSelect(false);
    L->SetMultiSelect(true);
    L->SetExtendedSelect(c.Extended);
    L->SetItemIndex(-1);
    L->SetTopIndex(0);
    for (const TStep& s : c.Steps) {
      for (int vk : s.Held) InjectKey(vk, true);
      if (s.Kind == TStep::ClickRow) {
        TPoint p = At(L, 5, 16 * s.Value + 8);
        InjectMouse(p.X, p.Y, TInjectMouse::Click);
      } else {
        InjectKeyPress(s.Value);
      }
      for (int vk : s.Held) InjectKey(vk, false);
      Pump();
      Clock.Advance(1000); // no double clicks
    }
    EXPECT_EQ(SelectedRows(), c.Selected);
    EXPECT_EQ(L->ItemIndex(), c.Caret);
    EXPECT_EQ(L->SelCount(), int(c.Selected.size()));
  }
}

TEST_F(ListBoxStylesTest, ExtendedSelectionReportsEachChangeThroughOnClick) {
  L->SetMultiSelect(true);
  Clicks.N = 0;
  for (int row : {0, 2}) {
    TPoint p = At(L, 5, 16 * row + 8);
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
    Clock.Advance(1000);
  }
  InjectKey(VK_SHIFT, true);
  InjectKeyPress(VK_DOWN);
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Clicks.N, 3);
  // Ctrl with an arrow moves the caret only: no change, no click.
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_DOWN);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Clicks.N, 3);
}

// The order of Turkish words as the locale collates them, from an outside judge: Python's
// locale.strxfrm in tr_TR.UTF-8 when that locale is installed, else ICU's Turkish collator.
// Empty when neither is available.
static std::vector<std::string> JudgeTurkishOrder(const std::vector<std::string>& Words) {
  TempDir dir;
  const std::string in = dir.Path() + "/words.txt";
  {
    std::ofstream out(in);
    for (const std::string& w : Words) out << w << '\n';
  }
  const std::string script =
      "import sys, locale\n"
      "w = [x for x in open(sys.argv[1], encoding='utf-8').read()"
      ".split('\\n') if x]\n"
      "try:\n"
      "    locale.setlocale(locale.LC_COLLATE, 'tr_TR.UTF-8')\n"
      "    key = locale.strxfrm\n"
      "except locale.Error:\n"
      "    try:\n"
      "        import icu\n"
      "    except ImportError:\n"
      "        sys.exit(0)\n"
      "    key = icu.Collator.createInstance(icu.Locale('tr_TR')).getSortKey\n"
      "print('\\n'.join(sorted(w, key=key)))\n";
  const std::string py = dir.Path() + "/judge.py";
  std::ofstream(py) << script;
  std::istringstream lines(RunCommand("/usr/bin/python3 " + py + " " + in + " 2>/dev/null"));
  std::vector<std::string> order;
  for (std::string l; std::getline(lines, l);)
    if (!l.empty()) order.push_back(l);
  return order;
}

TEST_F(ListBoxStylesTest, SortedItemsTakeTheTurkishCollationOrder) {
  // Words that differ in their letters (not only in case or accents), so every collation of the
  // language agrees on their order.
  const std::vector<std::string> words = {
      "üzüm", "cam",    "ılık",  "şeker", "İnce",  "çay",  "göl",   "Işık", "ot",
      "öğle", "sis",    "sıra",  "gaz",   "iğne",  "uzun", "Çanta", "hal",  "Ördek",
      "su",   "zeytin", "dünya", "ğ",     "kalem", "un",   "oyun",  "Şule", "güneş"};
  const std::vector<std::string> judged = JudgeTurkishOrder(words);
  if (judged.size() != words.size()) GTEST_SKIP() << "no Turkish collation to judge by";
  L->Items()->Clear();
  L->SetSorted(true);
  for (const std::string& w : words) L->Items()->Add(Utf8ToCp1254(w));
  std::vector<std::string> shown;
  for (int i = 0; i < L->Count(); ++i) shown.push_back(Cp1254ToUtf8(L->ItemText(i)));
  EXPECT_EQ(shown, judged);
  // LB_ADDSTRING goes to its place; LB_INSERTSTRING where it is told, as the system list does.
  EXPECT_EQ(L->Perform(LB_ADDSTRING, 0, LPARAM("\xE7ivi")), 3); // çivi after cam, Çanta, çay
  EXPECT_EQ(L->Perform(LB_INSERTSTRING, 0, LPARAM("zz")), 0);
  EXPECT_EQ(L->Items()->Strings(0), "zz");
}

TEST_F(ListBoxStylesTest, SortingAnUnsortedListOrdersWhatIsThereAndKeepsDuplicates) {
  L->Items()->Clear();
  for (const char* s : {"b", "a", "C", "a", "c"}) L->Items()->Add(s);
  L->SetSorted(true);
  EXPECT_EQ(L->Items()->CommaText(), "a,a,b,C,c"); // equal texts keep their arrival order
  L->Items()->Add("B");
  EXPECT_EQ(L->Items()->CommaText(), "a,a,b,B,C,c");
  L->SetSorted(false);
  L->Items()->Add("a");
  EXPECT_EQ(L->Items()->Strings(L->Count() - 1), "a");
}

TEST_F(ListBoxStylesTest, ColumnsRunDownThenAcrossAndScrollByColumns) {
  F->SetColor(clWhite);
  L->Items()->Clear();
  for (int i = 0; i < 23; ++i) L->Items()->Add("c" + IntToStr(i));
  L->SetColumns(2);
  // The bar below takes its height from the client area: 80 pixels stay inside for 5 rows.
  L->SetHeight(84 + GetSystemMetrics(SM_CYHSCROLL));
  L->SetItemIndex(0);
  Pump();
  // 120 wide with the 2-pixel edges: columns of (120 + 2 - 3) / 2 = 59 pixels, 5 rows each.
  EXPECT_EQ(L->ColumnWidth(), 59);
  EXPECT_EQ(L->ItemRect(7), TRect(59, 32, 118, 48));
  EXPECT_EQ(L->ItemAtPos(Point(70, 40), true), 7);
  EXPECT_EQ(L->ItemAtPos(Point(5, 79), true), 4);
  // Pixel probes: item 0 is selected (highlight at the top left); the second column's first row
  // is the window colour, its text inked where the first column's first row is not selected.
  EXPECT_EQ(ClientPixel(40, 8), RgbOf(clHighlight));
  EXPECT_EQ(ClientPixel(100, 8), RgbOf(clWindow));
  EXPECT_EQ(ClientPixel(40, 24), RgbOf(clWindow));
  // The horizontal bar scrolls a column at a time; the selected item stays in view.
  L->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(L->TopIndex(), 5);
  // Five columns; two of 59 need 118 pixels, one more than the 116 inside the edges, so one
  // shows whole and the last one may come to the left edge.
  L->Perform(WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(L->TopIndex(), 20);
  L->SetItemIndex(2);
  EXPECT_EQ(L->TopIndex(), 0);
  L->SetItemIndex(17);
  EXPECT_EQ(L->TopIndex(), 15);
  // Right and left move by a column's rows.
  L->SetItemIndex(6);
  L->SetFocus();
  InjectKeyPress(VK_RIGHT);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 11);
  InjectKeyPress(VK_LEFT);
  InjectKeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 1);
  EXPECT_EQ(L->Perform(LB_SETCOLUMNWIDTH, 40, 0), 0);
  EXPECT_EQ(L->ItemRect(5), TRect(40, 0, 80, 16));
}

TEST_F(ListBoxStylesTest, TabStopsLieEveryTabWidthDialogUnits) {
  UseFixedMetricTestFont(true);
  L->Items()->Clear();
  L->Items()->Add("\tX");
  L->SetItemIndex(-1);
  // The first dark pixel of the row's text, left of the client area's right edge.
  auto firstInk = [this] {
    Pump();
    for (int x = 0; x < L->ClientWidth(); ++x)
      for (int y = 2; y < 14; ++y)
        if ((ClientPixel(x, y) & 0xFF) < 0x80) return x;
    return -1;
  };
  TEXTMETRIC tm{};
  HDC dc = GetDC(L->Handle());
  SelectObject(dc, L->Font()->Handle());
  GetTextMetrics(dc, &tm);
  ReleaseDC(L->Handle(), dc);
  ASSERT_GT(tm.tmAveCharWidth, 0);
  for (int tw : {16, 40, 80}) {
    SCOPED_TRACE(tw);
    L->SetTabWidth(tw);
    const int stop = tw * int(tm.tmAveCharWidth) / 4;
    const int ink = firstInk();
    // The X starts at the stop (2 pixels in from the row's left, where the tabs count from),
    // within the glyph's own side bearing.
    EXPECT_GE(ink, 2 + stop);
    EXPECT_LE(ink, 2 + stop + int(tm.tmAveCharWidth) / 2 + 1);
  }
  // One stop through the message sets the spacing too; none means 32 dialog units.
  int stops = 24;
  EXPECT_EQ(L->Perform(LB_SETTABSTOPS, 1, LPARAM(&stops)), 1);
  EXPECT_EQ(L->TabWidth(), 24);
  EXPECT_EQ(L->Perform(LB_SETTABSTOPS, 0, 0), 1);
  EXPECT_EQ(L->TabWidth(), 32);
  UseFixedMetricTestFont(false);
}

TEST_F(ListBoxStylesTest, IntegralHeightKeepsWholeRows) {
  // Rows of 16 pixels: 70 high (66 inside the 2-pixel edges) gives four whole rows.
  L->SetIntegralHeight(true);
  L->SetHeight(70);
  EXPECT_EQ(L->ClientHeight(), 64);
  EXPECT_EQ(L->Height(), 68);
  L->SetItemHeight(20);
  L->SetHeight(100);
  EXPECT_EQ(L->ClientHeight(), 80);
  L->SetHeight(10); // lower than one row: as given
  EXPECT_EQ(L->Height(), 10);
  // Off, the height stands as given; variable heights never snap.
  L->SetIntegralHeight(false);
  L->SetHeight(70);
  EXPECT_EQ(L->Height(), 70);
  L->SetStyle(lbOwnerDrawVariable);
  L->SetIntegralHeight(true);
  EXPECT_EQ(L->Height(), 70);
}

namespace {
struct TVirtualData : TObject {
  int Fail = -1; // the item whose text raises
  TObject Tag;
  std::vector<std::string> Seen;
  void Data(TWinControl*, int Index, AnsiString& S) {
    if (Index == Fail) throw Exception("no row " + IntToStr(Index));
    S = "row " + IntToStr(Index);
  }
  int Find(TWinControl*, const AnsiString& S) {
    Seen.push_back(S);
    return S == "row 7" ? 7 : S == "far" ? 5000 : -1;
  }
  void Object(TWinControl*, int Index, TObject*& O) { O = Index == 3 ? &Tag : nullptr; }
};
} // namespace

TEST_F(ListBoxStylesTest, VirtualListsSearchAndTakeObjectsFromTheirEvents) {
  TVirtualData d;
  L->SetStyle(lbVirtual);
  L->SetOnData(MakeEvent<&TVirtualData::Data>(&d));
  L->SetCount(100);
  EXPECT_EQ(L->FindPrefix("row 7"), -1); // no OnDataFind: nothing is found
  L->SetOnDataFind(MakeEvent<&TVirtualData::Find>(&d));
  L->SetOnDataObject(MakeEvent<&TVirtualData::Object>(&d));
  EXPECT_EQ(L->Perform(LB_FINDSTRING, WPARAM(-1), LPARAM("row 7")), 7);
  EXPECT_EQ(L->FindPrefix("far"), -1); // an answer past the count is no item
  EXPECT_EQ(d.Seen, (std::vector<std::string>{"row 7", "far"}));
  EXPECT_EQ(L->ItemObject(3), &d.Tag);
  EXPECT_EQ(L->ItemObject(4), nullptr);
  EXPECT_EQ(L->ItemObject(100), nullptr);
  EXPECT_EQ(L->Count(), 100);
}

TEST_F(ListBoxStylesTest, AFailingRowPaintsEmptyAndReportsOnce) {
  TVirtualData d;
  std::vector<std::string> errors;
  Application->SetExceptionSink(
      [&](const AnsiString&, const AnsiString& Message) { errors.push_back(Message); });
  F->SetColor(clWhite);
  L->SetStyle(lbVirtual);
  L->SetOnData(MakeEvent<&TVirtualData::Data>(&d));
  L->SetCount(10);
  d.Fail = 1;
  L->Repaint();
  EXPECT_EQ(errors, std::vector<std::string>{"no row 1."});
  // The failing row is the window colour all along; the rows after it are painted.
  auto inkInRow = [this](int Row) {
    for (int y = 16 * Row + 1; y < 16 * Row + 15; ++y)
      for (int x = 0; x < 60; ++x)
        if (ClientPixel(x, y) != RgbOf(clWindow)) return true;
    return false;
  };
  EXPECT_FALSE(inkInRow(1));
  EXPECT_TRUE(inkInRow(2));
  EXPECT_EQ(errors.size(), 1u);
  // Once the data is there again, the row paints and nothing more is reported.
  d.Fail = -1;
  L->Repaint();
  EXPECT_TRUE(inkInRow(1));
  EXPECT_EQ(errors.size(), 1u);
  Application->SetExceptionSink(nullptr);
}
