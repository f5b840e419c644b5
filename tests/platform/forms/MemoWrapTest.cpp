// The memo's rows: word wrapping at two widths, caret moves by rows keeping the column, the
// scroll bars following the text, the EM_ line messages, alignment and the editing limits.
// A fixed-pitch font makes every width a count of characters.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Rows of the fixture at 12 and 20 characters (a position is a byte of the CR LF text):
//   "alpha beta gamma" | "supercalifragilistic end" | "" | "last"
const char* const Fixture = "alpha beta gamma\r\nsupercalifragilistic end\r\n\r\nlast";

class MemoWrapTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TMemo* M = nullptr;
  int CharW = 0, LineH = 0;

  // A memo whose text area is Chars characters wide and Rows rows high.
  TMemo* Make(int Chars, int Rows, TScrollStyle Bars = ssNone) {
    F = MakeForm(20, 20, 500, 400);
    M = Add<TMemo>(F, "M", Bounds(10, 10, 200, 100));
    M->Font()->SetName("Courier New");
    M->Font()->SetSize(10);
    M->SetScrollBars(Bars);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, M->Font()->Handle());
    TSize sz;
    GetTextExtentPoint32(dc, "x", 1, &sz);
    CharW = sz.cx;
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    LineH = tm.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    F->SetActiveControl(M);
    F->Show();
    Pump();
    Resize(Chars, Rows);
    return M;
  }
  void Resize(int Chars, int Rows) {
    // One pixel of margin each side, one above the first row; the frame and the scroll bars
    // come on top.
    M->SetWidth(2 + Chars * CharW + M->Width() - M->ClientWidth());
    M->SetHeight(2 + Rows * LineH + M->Height() - M->ClientHeight());
    Pump();
  }
  LRESULT Em(UINT Msg, WPARAM W = 0, LPARAM L = 0) { return SendMessage(M->Handle(), Msg, W, L); }
  std::vector<int> RowStarts() {
    std::vector<int> v;
    int n = int(Em(EM_GETLINECOUNT));
    for (int i = 0; i < n; ++i) v.push_back(int(Em(EM_LINEINDEX, WPARAM(i))));
    return v;
  }
  void Keys(std::initializer_list<int> Vks, bool Ctrl = false) {
    if (Ctrl) InjectKey(VK_CONTROL, true);
    for (int k : Vks) InjectKeyPress(k);
    if (Ctrl) InjectKey(VK_CONTROL, false);
    Pump();
  }
  SCROLLINFO Bar(int Which) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(M->Handle(), Which, &si));
    return si;
  }
};
} // namespace

TEST_F(MemoWrapTest, RowsBreakAtWordsWithinTheWidthAndLinesKeepTheHardLines) {
  Make(12, 5);
  M->SetText(Fixture);
  struct Case {
    int Chars;
    bool Wrap;
    std::vector<int> Starts;
  };
  const Case cases[] = {
      // The blank after "beta" stays on its row; the long word breaks at the edge.
      {12, true, {0, 11, 18, 30, 44, 46}},
      // The blank at the edge after "supercalifragilistic" stays with it.
      {20, true, {0, 18, 39, 44, 46}},
      {12, false, {0, 18, 44, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chars * 10 + c.Wrap);
    M->SetWordWrap(c.Wrap);
    Resize(c.Chars, 5);
    EXPECT_EQ(RowStarts(), c.Starts);
    EXPECT_EQ(M->Lines()->Count(), 4);
    EXPECT_EQ(M->Lines()->Strings(1), "supercalifragilistic end");
    EXPECT_EQ(Em(EM_LINEINDEX, WPARAM(c.Starts.size())), -1);
  }
  // The other line messages count the same rows (at 12 characters).
  M->SetWordWrap(true);
  Resize(12, 5);
  struct Msg {
    const char* Name;
    UINT Id;
    WPARAM W;
    LRESULT Expected;
  };
  const Msg msgs[] = {
      {"row of a char in the broken word", EM_LINEFROMCHAR, 31, 3},
      {"row of a soft break's position", EM_LINEFROMCHAR, 11, 1},
      {"row of the end", EM_LINEFROMCHAR, 50, 5},
      {"length of a soft row", EM_LINELENGTH, 3, 11},
      {"length of a broken word row", EM_LINELENGTH, 20, 12},
      {"length of the empty line", EM_LINELENGTH, 44, 0},
      {"length past the text", EM_LINELENGTH, 999, 0},
  };
  for (const Msg& m : msgs) {
    SCOPED_TRACE(m.Name);
    EXPECT_EQ(Em(m.Id, m.W), m.Expected);
  }
  // A click lands in the row under it: third character of the fourth row.
  Click(M, 1 + 2 * CharW + 1, 1 + 3 * LineH + LineH / 2);
  Pump();
  EXPECT_EQ(M->SelStart(), 32);
  // Lines edited: the rows follow at once.
  M->Lines()->Insert(0, "new first");
  EXPECT_EQ(M->Lines()->Count(), 5);
  EXPECT_EQ(RowStarts().front(), 0);
  EXPECT_EQ(RowStarts()[1], 11); // "new first\r\n" is one row
  M->Lines()->Delete(0);
  EXPECT_EQ(M->Text(), Fixture);
  M->Lines()->SetText("one\r\ntwo");
  EXPECT_EQ(M->Text(), "one\r\ntwo");
  EXPECT_EQ(Em(EM_GETLINECOUNT), 2);
  M->Clear();
  EXPECT_EQ(Em(EM_GETLINECOUNT), 1); // an empty memo still has its one row
}

TEST_F(MemoWrapTest, UpAndDownKeepTheColumnAndHomeEndStayOnTheRow) {
  Make(30, 5);
  M->SetText("abcdefgh\r\nab\r\nabcdefgh\r\n\r\nabcdefghij");
  M->SetSelStart(6); // row 0, column 6
  struct Step {
    int Key;
    bool Ctrl;
    int Caret;
  };
  const Step steps[] = {
      {VK_DOWN, false, 12}, // "ab" is short: its end
      {VK_DOWN, false, 20}, // back to column 6
      {VK_DOWN, false, 24}, // the empty line
      {VK_DOWN, false, 32}, // column 6 again
      {VK_DOWN, false, 32}, // the last row: stays
      {VK_UP, false, 24},   {VK_UP, false, 20}, {VK_HOME, false, 14}, {VK_END, false, 22},
      {VK_UP, false, 12},   {VK_END, true, 36}, {VK_HOME, true, 0},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    Keys({s.Key}, s.Ctrl);
    EXPECT_EQ(M->SelStart(), s.Caret);
  }
  // CaretPos counts the hard line and its column.
  M->SetSelStart(20);
  EXPECT_EQ(M->CaretPos(), Point(6, 2));
  M->SetCaretPos(Point(99, 1));
  EXPECT_EQ(M->SelStart(), 12);

  // Wrapped: Home and End go to the row's ends, not the hard line's.
  M->SetText(Fixture);
  Resize(12, 5);
  M->SetSelStart(13); // in "gamma"
  Keys({VK_HOME});
  EXPECT_EQ(M->SelStart(), 11);
  Keys({VK_UP, VK_END});
  EXPECT_EQ(M->SelStart(), 10); // before the blank that ends the soft row
  EXPECT_EQ(Em(EM_LINEFROMCHAR, WPARAM(-1)), 0);
  // Shift extends the selection over rows.
  M->SetSelStart(2);
  InjectKey(VK_SHIFT, true);
  Keys({VK_DOWN});
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(M->SelStart(), 2);
  EXPECT_EQ(M->SelLength(), 11);
}

TEST_F(MemoWrapTest, PagesAndScrollBarsFollowTheCaretAndTheText) {
  Make(20, 3, ssBoth);
  M->SetWordWrap(false);
  TStringList sl;
  for (int i = 0; i < 10; ++i) sl.Add("line " + IntToStr(i));
  M->Lines()->Assign(&sl);
  M->SetSelStart(0);
  Pump();
  SCROLLINFO v = Bar(SB_VERT);
  EXPECT_EQ(v.nMin, 0);
  EXPECT_EQ(v.nMax, 9);
  EXPECT_EQ(int(v.nPage), 3);
  EXPECT_EQ(v.nPos, 0);
  // A page down moves the view and the caret by the rows shown less one.
  Keys({VK_NEXT});
  EXPECT_EQ(Em(EM_LINEFROMCHAR, WPARAM(-1)), 2);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 2);
  EXPECT_EQ(Bar(SB_VERT).nPos, 2);
  Keys({VK_END}, true);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 7);
  EXPECT_EQ(Bar(SB_VERT).nPos, 7);
  Keys({VK_PRIOR});
  EXPECT_EQ(Em(EM_LINEFROMCHAR, WPARAM(-1)), 7);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 5);
  // The scroll bar scrolls the view, not the caret; EM_SCROLLCARET brings it back in view.
  SendMessage(M->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 0);
  EXPECT_EQ(Em(EM_LINEFROMCHAR, WPARAM(-1)), 7);
  Em(EM_SCROLLCARET);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 5);
  // Lines removed: the range shrinks and the view stays inside it.
  M->Lines()->SetText("a\r\nb");
  EXPECT_EQ(Bar(SB_VERT).nMax, 1);
  EXPECT_EQ(Em(EM_GETFIRSTVISIBLELINE), 0);
  // Horizontal: pixels of the widest row against the client width.
  M->SetText("short\r\n" + AnsiString(50, 'w'));
  SCROLLINFO h = Bar(SB_HORZ);
  EXPECT_EQ(h.nMax, 50 * CharW + 2 - 1);
  EXPECT_EQ(int(h.nPage), M->ClientWidth());
  // Both bars of the style stay shown, so the three rows that fit do not change with the
  // text; the page is cut to the two rows of the range.
  EXPECT_EQ((M->ClientHeight() - 2) / LineH, 3);
  EXPECT_EQ(Bar(SB_VERT).nMax, 1);
  EXPECT_EQ(int(Bar(SB_VERT).nPage), 2);
  // The caret at the end of the long line scrolls sideways with it; the bar scrolls the view
  // between the ends.
  const int last = h.nMax - int(h.nPage) + 1;
  M->SetSelStart(int(M->Text().size()));
  EXPECT_EQ(Bar(SB_HORZ).nPos, last);
  SendMessage(M->Handle(), WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
  SendMessage(M->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(Bar(SB_HORZ).nPos, CharW);
  SendMessage(M->Handle(), WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(Bar(SB_HORZ).nPos, last);
  // Wrapped, nothing is left to scroll sideways.
  M->SetWordWrap(true);
  Pump();
  EXPECT_EQ(Bar(SB_HORZ).nMax, 0);
  EXPECT_EQ(Em(EM_GETLINECOUNT), 4); // 50 characters on rows of 20
}

TEST_F(MemoWrapTest, AlignmentLimitsAndKeysThatTheMemoWants) {
  Make(20, 4);
  M->SetText("abcd\r\nabcdefgh");
  struct Case {
    TAlignment Align;
    int FirstX; // EM_POSFROMCHAR of each row's start, in characters from the margin
    int SecondX;
  };
  const Case cases[] = {{taLeftJustify, 0, 0}, {taRightJustify, 16, 12}, {taCenter, 8, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Align));
    M->SetAlignment(c.Align);
    EXPECT_EQ(LoWord(DWORD(Em(EM_POSFROMCHAR, 0))), 1 + c.FirstX * CharW);
    EXPECT_EQ(LoWord(DWORD(Em(EM_POSFROMCHAR, 6))), 1 + c.SecondX * CharW);
  }
  M->SetAlignment(taLeftJustify);
  // MaxLength counts the CR LF of Enter; ReadOnly refuses typing.
  M->SetText("");
  M->SetMaxLength(5);
  InjectText("abcd");
  Keys({VK_RETURN});
  InjectText("xyz");
  Pump();
  EXPECT_EQ(M->Text(), "abcdx");
  M->SetMaxLength(0);
  M->SetReadOnly(true);
  InjectText("q");
  Keys({VK_RETURN});
  EXPECT_EQ(M->Text(), "abcdx");
  M->SetReadOnly(false);
  // WantTabs keeps Tab in the text; WantReturns off leaves Enter to the form.
  M->SetWantTabs(true);
  M->SetSelStart(0);
  Keys({VK_TAB});
  EXPECT_EQ(M->Text(), "\tabcdx");
  auto* ok = Add<TButton>(F, "Ok", Bounds(300, 300, 75, 25));
  ok->SetDefault(true);
  Rec.Hook(ok);
  M->SetWantReturns(false);
  Keys({VK_RETURN});
  EXPECT_EQ(M->Text(), "\tabcdx");
  EXPECT_EQ(Rec.Log, Lines{"Ok:Click"});
}

TEST_F(MemoWrapTest, LinesSpliceTheTextAndLeaveTheRestAsItWas) {
  Make(30, 4);
  struct Case {
    const char* Name;
    const char* Text;
    std::function<void(TStrings*)> Edit;
    const char* After;
  };
  const Case cases[] = {
      {"insert keeps the final break", "a\r\nb\r\n", [](TStrings* L) { L->Insert(0, "x"); },
       "x\r\na\r\nb\r\n"},
      {"add after a final break", "a\r\n", [](TStrings* L) { L->Add("b"); }, "a\r\nb"},
      {"add to nothing", "", [](TStrings* L) { L->Add("b"); }, "b"},
      {"delete the last line", "a\r\nb", [](TStrings* L) { L->Delete(1); }, "a"},
      {"delete before a final break", "a\r\nb\r\n", [](TStrings* L) { L->Delete(1); }, "a\r\n"},
      {"delete the first line", "a\r\nb", [](TStrings* L) { L->Delete(0); }, "b"},
      {"put keeps a bare LF", "a\nb", [](TStrings* L) { L->SetStrings(0, "zz"); }, "zz\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    M->SetText(c.Text);
    c.Edit(M->Lines());
    EXPECT_EQ(M->Text(), c.After);
  }
  M->SetText("a\r\nb");
  EXPECT_THROW(M->Lines()->Delete(2), EStringListError);
  EXPECT_THROW(M->Lines()->Insert(3, "x"), EStringListError);
  EXPECT_EQ(M->Text(), "a\r\nb");
}
