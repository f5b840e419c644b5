// The memo: its line-break rules (cell text, inserted LF CR), the memo on a form (typing, Enter
// and Tab by WantReturns and WantTabs, Ctrl+A, paste under MaxLength, Lines and the value), its
// own scroll bars following the native memo over a long text, and its text drawn in cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxMemo.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

TEST(MemoText, CellTextStopsAtTheFirstLineBreakWithinTheLimit) {
  const AnsiString long300(300, 'x');
  const AnsiString breakLate = AnsiString(260, 'y') + "\r\nz";
  struct {
    AnsiString In, Out;
  } cases[] = {
      {"", ""},
      {"one line", "one line"},
      {"first\r\nsecond", "first"},
      {"first\nsecond", "first"},
      {"first\rsecond", "first"},
      {"\r\nsecond", ""},
      {long300, AnsiString(250, 'x')},
      {breakLate, AnsiString(250, 'y')}, // the break lies past the limit
  };
  for (auto& c : cases) EXPECT_EQ(MemoCellText(c.In), c.Out) << c.In;
}

TEST(MemoText, InsertedLfCrBecomesTwoLineBreaks) {
  struct {
    AnsiString In, Out;
  } cases[] = {
      {"a\n\rb", "a\r\n\r\nb"},
      {"a\r\nb", "a\r\nb"},     // a CR LF pair stays
      {"a\r\n\rb", "a\r\n\rb"}, // the pair is stepped over: the CR after it stays alone
      {"\n\r\n\r", "\r\n\r\n\r\n\r\n"},
      {"a\nb", "a\nb"}, // a lone LF stays
      {"a\n", "a\n"},
  };
  for (auto& c : cases) EXPECT_EQ(ConvertMemoLineBreaks(c.In), c.Out) << c.In;
}

TEST(MemoProperties, DefaultsAssignAndTheCellsDisplayText) {
  TcxMemoProperties p(nullptr);
  EXPECT_EQ(p.ScrollBars(), ssNone);
  EXPECT_TRUE(p.WantReturns());
  EXPECT_FALSE(p.WantTabs());
  EXPECT_TRUE(p.WordWrap());
  EXPECT_FALSE(p.AutoSelect());
  EXPECT_EQ(p.Alignment()->Vert(), taTopJustify);
  EXPECT_TRUE(p.IsMultiLine());
  AnsiString text;
  p.GetDisplayText(Variant(AnsiString("first\r\nsecond")), text);
  EXPECT_EQ(text, "first");
  p.GetDisplayText(Variant(AnsiString("first\r\nsecond")), text, true);
  EXPECT_EQ(text, "first\r\nsecond");

  TcxMemoProperties q(nullptr);
  q.SetScrollBars(ssBoth);
  q.SetWantTabs(true);
  q.SetWantReturns(false);
  q.SetWordWrap(false);
  q.SetMemoAlignment(taRightJustify);
  p.Assign(&q);
  EXPECT_EQ(p.ScrollBars(), ssBoth);
  EXPECT_TRUE(p.WantTabs());
  EXPECT_FALSE(p.WantReturns());
  EXPECT_FALSE(p.WordWrap());
  EXPECT_EQ(p.MemoAlignment(), taRightJustify);
  EXPECT_TRUE(p.WantsTab());
}

class MemoTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxMemo* M = nullptr;
  TcxTextEdit* Next = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 220, 140);
    M = Add<TcxMemo>(Form, "M", Bounds(10, 10, 185, 89));
    Next = Add<TcxTextEdit>(Form, "Next", Bounds(10, 105, 150, 21));
    Form->Show();
    Pump();
  }
  TcxCustomMemoProperties* Props() const { return M->GetProperties(); }
  void Focus() {
    M->InnerEditControl()->SetFocus();
    Pump();
  }
  AnsiString Text() const { return M->InnerEditControl()->Text(); }
  void Type(const AnsiString& S) {
    InjectText(S);
    Pump();
  }
  void Key(int VK, bool Ctrl = false) {
    if (Ctrl) InjectKey(VK_CONTROL, true);
    InjectKeyPress(VK);
    if (Ctrl) InjectKey(VK_CONTROL, false);
    Pump();
  }
};

// The native memo's focus changes reach the editor's focus state and OnFocusChanged, and the
// native memo offers the editor's popup menu.
struct TFocusCounter : TObject {
  int Changes = 0;
  void FocusChanged(TObject*) { ++Changes; }
};

TEST_F(MemoTest, FocusChangesAndThePopupMenuAreTheEditors) {
  TFocusCounter counter;
  M->SetOnFocusChanged(MakeEvent<&TFocusCounter::FocusChanged>(&counter));
  Next->InnerEditControl()->SetFocus();
  Pump();
  counter.Changes = 0;
  Focus();
  EXPECT_EQ(counter.Changes, 1);
  EXPECT_TRUE(M->ViewInfo()->ContainerState & csFocusedFlag);
  Next->InnerEditControl()->SetFocus();
  Pump();
  EXPECT_EQ(counter.Changes, 2);
  EXPECT_FALSE(M->ViewInfo()->ContainerState & csFocusedFlag);

  auto* menu = new TPopupMenu(Form);
  M->SetPopupMenu(menu);
  EXPECT_EQ(M->InnerEditControl()->GetPopupMenu(), menu);
}

TEST_F(MemoTest, TheMemosHelperAnswersTheInnerEditInterfaces) {
  IcxInnerTextEdit* text = nullptr;
  IcxCustomInnerEdit* custom = nullptr;
  IcxContainerInnerControl* inner = nullptr;
  ASSERT_TRUE(Supports(M->InnerMemo(), &text));
  ASSERT_TRUE(Supports(M->InnerMemo(), &custom));
  ASSERT_TRUE(Supports(M->InnerMemo(), &inner));
  EXPECT_EQ(text, M->InnerEdit()) << "the editor holds the same interface";
  EXPECT_EQ(text, M->GetInnerTextEdit());
  EXPECT_EQ(static_cast<IcxCustomInnerEdit*>(text), custom);
  EXPECT_EQ(M->InnerTextEdit(), nullptr) << "no single-line edit in a memo";
  EXPECT_EQ(inner->GetControl(), M->InnerMemo());
  EXPECT_EQ(inner->GetControlContainer(), M);
  EXPECT_TRUE(text->GetMultiLine());
  EXPECT_EQ(text->GetImeLastChar(), 0);
  Props()->SetEchoMode(eemPassword);
  text->SetEchoMode(eemPassword);
  EXPECT_EQ(text->GetEchoMode(), eemNormal) << "a memo never hides its text";
  EXPECT_EQ(M->InnerMemo()->PasswordChar(), 0);
  M->SetEditValue(Variant(AnsiString("one\r\ntwo")));
  EXPECT_EQ(VarToStr(custom->GetEditValue()), "one\r\ntwo");
  EXPECT_EQ(M->Lines()->Count(), 2);
  text->SetSelStart(5);
  text->SetSelLength(3);
  EXPECT_EQ(text->GetSelText(), "two") << "the line break counts two characters";
  // The editor draws the only frame; the own scroll bars lie over the memo's.
  const HWND wnd = M->InnerMemo()->Handle();
  EXPECT_FALSE(GetWindowLong(wnd, GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(MemoTest, AutoSelectIsTheMemosOwnAndASafeFocusSkipsIt) {
  M->SetEditValue(Variant(AnsiString("alpha\r\nbeta")));
  IcxInnerTextEdit* text = M->InnerEdit();
  EXPECT_FALSE(text->GetAutoSelect()) << "the memo properties' default";
  text->SetAutoSelect(true);
  EXPECT_TRUE(M->InnerMemo()->MemoAutoSelect());
  text->SafelySetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), M->InnerMemo()->Handle());
  EXPECT_EQ(M->InnerMemo()->SelLength(), 0);
  EXPECT_TRUE(text->GetAutoSelect()) << "auto select comes back after the safe focus";
  Next->InnerEditControl()->SetFocus();
  Pump();
  Focus();
  EXPECT_EQ(M->InnerMemo()->SelLength(), int(Text().size())) << "entering selects the text";
}

TEST_F(MemoTest, ANewMemoWrapsTypesEnterAndMovesTheFocusOnTab) {
  TcxMemo fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 185);
  EXPECT_EQ(fresh.Height(), 89);
  EXPECT_FALSE(fresh.AutoSize());
  EXPECT_TRUE(fresh.InnerMemo()->WordWrap());

  Focus();
  Type("ab");
  Key(VK_RETURN);
  Type("cd");
  EXPECT_EQ(Text(), "ab\r\ncd");
  EXPECT_EQ(M->Lines()->Count(), 2);
  Key(VK_TAB);
  EXPECT_EQ(Text(), "ab\r\ncd");
  EXPECT_TRUE(Next->IsFocused());
}

TEST_F(MemoTest, WantReturnsAndWantTabsDecideWhatEnterAndTabType) {
  Props()->SetWantReturns(false);
  Props()->SetWantTabs(true);
  Focus();
  Type("a");
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "a");
  Key(VK_RETURN, true); // Ctrl+Enter still types a line break
  Type("b");
  Key(VK_TAB);
  Type("c");
  EXPECT_EQ(Text(), "a\r\nb\tc");
}

TEST_F(MemoTest, CtrlASelectsTheWholeTextButCtrlAltADoesNot) {
  M->Lines()->Add("one");
  M->Lines()->Add("two");
  Focus();
  M->InnerEditControl()->SetSelStart(1);
  InjectKey(VK_CONTROL, true);
  InjectKey(VK_MENU, true);
  InjectKeyPress('A');
  InjectKey(VK_MENU, false);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(M->InnerEditControl()->SelLength(), 0);
  Key('A', true);
  EXPECT_EQ(M->InnerEditControl()->SelStart(), 0);
  EXPECT_EQ(M->InnerEditControl()->SelLength(), int(Text().size()));
}

TEST_F(MemoTest, UpAndDownNeverLeaveTheMemo) {
  int afterKeys = 0;
  struct TCounter : TObject {
    int* N = nullptr;
    void Handle(TObject*, Word&, TShiftState) { ++*N; }
  } counter;
  counter.N = &afterKeys;
  M->SetOnAfterKeyDown(MakeEvent<&TCounter::Handle>(&counter));
  M->Lines()->Add("one");
  M->Lines()->Add("two");
  Focus();
  M->InnerEditControl()->SetSelStart(0);
  Key(VK_UP); // on the first line: the native memo has no use for it, yet it stays
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(afterKeys, 0);
  Key(VK_RIGHT); // at the very end a Right goes to the host
  M->InnerEditControl()->SetSelStart(int(Text().size()));
  Key(VK_RIGHT);
  EXPECT_EQ(afterKeys, 1);
}

TEST_F(MemoTest, PasteUnderMaxLengthAndInsertedLineBreaks) {
  Props()->SetMaxLength(5);
  Focus();
  SetClipboardText("abcdef");
  M->InnerEditControl()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "abcde"); // six characters into an empty memo: the first five
  Props()->SetMaxLength(0);
  M->Lines()->Clear();
  SetClipboardText("x\n\ry");
  M->InnerEditControl()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "x\r\n\r\ny");
  EXPECT_EQ(M->Lines()->Count(), 3);
}

TEST_F(MemoTest, CutTakesTheSelectionOutUnlessReadOnlyWhichOnlyCopies) {
  M->SetEditValue(Variant(AnsiString("one\r\ntwo")));
  Focus();
  M->InnerEditControl()->SetSelStart(0);
  M->InnerEditControl()->SetSelLength(3);
  Props()->SetReadOnly(true);
  SetClipboardText("");
  M->InnerEditControl()->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "one");
  EXPECT_EQ(Text(), "one\r\ntwo");
  Props()->SetReadOnly(false);
  M->InnerEditControl()->SetSelStart(0);
  M->InnerEditControl()->SetSelLength(5);
  M->InnerEditControl()->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "one\r\n");
  EXPECT_EQ(Text(), "two");
  EXPECT_TRUE(M->EditModified());
}

TEST_F(MemoTest, LinesAndTheValueFollowEachOther) {
  M->Lines()->Add("first");
  M->Lines()->Add("second");
  EXPECT_EQ(VarToStr(M->EditValue()), "first\r\nsecond");
  M->SetEditValue(Variant(AnsiString("x\r\ny\r\nz")));
  EXPECT_EQ(M->Lines()->Count(), 3);
  EXPECT_EQ(M->Lines()->Strings(2), "z");
  // A programmatic clear takes the memo's text into the value.
  M->InnerEditControl()->SelectAll();
  M->ClearSelection();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(VarToStr(M->EditValue()), "");
}

TEST_F(MemoTest, InPlaceAnEnterTheMemoTypesNeverReachesTheHost) {
  auto cell = TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxMemo>(), nullptr, true);
  auto* memo = static_cast<TcxMemo*>(cell.get());
  memo->SetParent(Form);
  memo->SetBounds(10, 10, 150, 60);
  std::vector<Word> hostKeys;
  struct THost : TObject {
    std::vector<Word>* Keys = nullptr;
    void KeyDown(TObject*, Word& Key, TShiftState) { Keys->push_back(Key); }
  } host;
  host.Keys = &hostKeys;
  memo->SetOnKeyDown(MakeEvent<&THost::KeyDown>(&host));
  Pump();
  memo->InnerEditControl()->SetFocus();
  Pump();
  auto enters = [&] { return std::count(hostKeys.begin(), hostKeys.end(), Word(VK_RETURN)); };
  Type("a");
  Key(VK_RETURN);
  EXPECT_EQ(memo->InnerEditControl()->Text(), "a\r\n");
  EXPECT_EQ(enters(), 0);
  memo->GetProperties()->SetWantReturns(false);
  Key(VK_RETURN); // not typed: the host sees it
  EXPECT_EQ(enters(), 1);
  Key(VK_RETURN, true); // Ctrl+Enter types a line break and stays in the memo
  EXPECT_EQ(memo->InnerEditControl()->Text(), "a\r\n\r\n");
  EXPECT_EQ(enters(), 1);
  memo->SetParent(nullptr);
}

TEST_F(MemoTest, OwnScrollBarsFollowTheNativeMemoOverALongText) {
  Props()->SetScrollBars(ssBoth);
  Props()->SetWordWrap(false);
  Pump();
  TcxControlScrollBar* v = M->VScrollBar();
  TcxControlScrollBar* h = M->HScrollBar();
  for (int i = 0; i < 40; ++i)
    M->Lines()->Add("line " + IntToStr(i) + " with a text wider than the memo is wide, to scroll");
  Pump();
  HWND memo = M->InnerEditControl()->Handle();
  ASSERT_TRUE(v->Visible());
  ASSERT_TRUE(h->Visible());
  // Both bars lie where the native memo's system bars are.
  SCROLLBARINFO info{};
  ASSERT_TRUE(GetScrollBarInfo(memo, OBJID_VSCROLL, &info));
  TRect r = info.rcScrollBar;
  MapWindowRect(nullptr, M->Handle(), r);
  EXPECT_EQ(v->BoundsRect(), r);
  ASSERT_TRUE(GetScrollBarInfo(memo, OBJID_HSCROLL, &info));
  r = info.rcScrollBar;
  MapWindowRect(nullptr, M->Handle(), r);
  EXPECT_EQ(h->BoundsRect(), r);
  EXPECT_EQ(v->Max(), 39);
  EXPECT_EQ(v->Position(), 0);

  // The caret moved to the end scrolls the native memo: the own bar follows.
  Focus();
  M->InnerEditControl()->SetSelStart(int(Text().size()));
  Key(VK_END, true);
  Pump();
  EXPECT_EQ(v->Position(), GetScrollPos(memo, SB_VERT));
  EXPECT_GT(v->Position(), 20);

  // Working the own bar scrolls the memo: a line arrow by one line, a drag to a position.
  const int before = GetScrollPos(memo, SB_VERT);
  int pos = v->Position();
  v->OnScroll()(v, scLineUp, pos);
  Pump();
  EXPECT_EQ(GetScrollPos(memo, SB_VERT), before - 1);
  EXPECT_EQ(v->Position(), before - 1);
  pos = 5;
  v->OnScroll()(v, scTrack, pos);
  Pump();
  EXPECT_EQ(GetScrollPos(memo, SB_VERT), 5);
  EXPECT_EQ(M->InnerMemo()->TopRow(), 5);

  // Without scroll bars none of the own bars shows.
  Props()->SetScrollBars(ssNone);
  Pump();
  EXPECT_FALSE(v->Visible());
  EXPECT_FALSE(h->Visible());
}

TEST_F(MemoTest, TheSystemDrawsNoScrollBarsUnderTheOwnOnesButFillsTheCorner) {
  Props()->SetScrollBars(ssBoth);
  Pump();
  HWND memo = M->InnerEditControl()->Handle();
  SCROLLBARINFO v{}, h{};
  ASSERT_TRUE(GetScrollBarInfo(memo, OBJID_VSCROLL, &v));
  ASSERT_TRUE(GetScrollBarInfo(memo, OBJID_HSCROLL, &h));
  TRect window;
  GetWindowRect(memo, &window);
  const TPoint inBar((v.rcScrollBar.Left + v.rcScrollBar.Right) / 2 - window.Left,
                     (v.rcScrollBar.Top + v.rcScrollBar.Bottom) / 2 - window.Top);
  const TPoint inCorner(v.rcScrollBar.Left + 2 - window.Left, h.rcScrollBar.Top + 2 - window.Top);
  // The own bars cover the places; moved aside, the memo's own frame can be read.
  M->VScrollBar()->SetVisible(false);
  M->HScrollBar()->SetVisible(false);
  HDC dc = GetWindowDC(memo);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  TRect all(0, 0, window.Width(), window.Height());
  FillRect(dc, &all, red);
  DeleteObject(red);
  SendMessage(memo, WM_NCPAINT, 1, 0);
  EXPECT_EQ(GetPixel(dc, inBar.X, inBar.Y), RGB(255, 0, 0)); // no system bar drawn there
  EXPECT_EQ(GetPixel(dc, inCorner.X, inCorner.Y), ColorToRGB(clBtnFace));
  ReleaseDC(memo, dc);
  EXPECT_TRUE(GetWindowLong(memo, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowLong(memo, GWL_STYLE) & WS_HSCROLL);
}

TEST(MemoViewInfo, CellsWrapWithWordWrapAndNotWithAHorizontalBar) {
  TBitmap page;
  page.SetSize(120, 80);
  TcxCanvas canvas(page.Canvas());
  TcxMemoProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  style.SetBorderStyle(ebsNone);
  std::unique_ptr<TcxCustomEditViewInfo> info = properties.GetViewInfoClass().Create();
  auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(info.get());
  ASSERT_TRUE(vi);
  auto paint = [&] {
    std::unique_ptr<TcxCustomEditViewData> vd = properties.CreateViewData(&style, true);
    vd->Calculate(&canvas, TRect(0, 0, 120, 80), false, vi, {}, 0, TPoint(-1, -1));
    AnsiString text;
    properties.GetDisplayText(Variant(AnsiString("a few words that wrap in the cell\r\nnext")),
                              text);
    vd->CalculateDisplayValue(&canvas, Variant(text), vi);
    vi->Paint(&canvas);
  };
  paint();
  EXPECT_TRUE(vi->TextFlags & cxtoWordBreak);
  EXPECT_FALSE(vi->TextFlags & cxtoSingleLine);
  EXPECT_EQ(vi->Text, "a few words that wrap in the cell");
  ASSERT_TRUE(vi->RowsLaidOut);
  EXPECT_GT(vi->RowCount, 1);
  properties.SetScrollBars(ssHorizontal);
  paint();
  EXPECT_FALSE(vi->TextFlags & cxtoWordBreak);
  EXPECT_EQ(vi->RowCount, 1);
}

} // namespace
