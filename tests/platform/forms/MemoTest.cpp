// The memo: Lines as a view of CR LF text, Enter and arrows inside the text, Tab leaving it.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"

TEST_F(FormsTest, MemoLinesAndKeysWorkOnItsText) {
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* m = Add<TMemo>(f, "M", Bounds(5, 5, 200, 120));
  auto* ok = Add<TButton>(f, "Ok", Bounds(5, 150, 75, 25));
  ok->SetDefault(true);
  Rec.Hook(ok);
  m->Lines()->Add("first");
  m->Lines()->Add("second line");
  EXPECT_EQ(m->Text(), "first\r\nsecond line");
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Lines()->Strings(1), "second line");
  EXPECT_THROW(m->Lines()->Strings(2), EStringListError);
  f->SetActiveControl(m);
  f->Show();
  Pump();
  m->SetSelStart(int(m->Text().size()));
  InjectKeyPress(VK_RETURN); // a line break, not the default button
  Pump();
  InjectText("third");
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(m->Lines()->Strings(2), "third");
  EXPECT_EQ(Rec.Log, Lines{});
  // Up keeps the column as near as the line allows; Home goes to the line's start.
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_EQ(m->LineFromChar(m->SelStart()), 1);
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_END);
  Pump();
  EXPECT_EQ(m->SelStart(), 5);
  InjectKeyPress(VK_DOWN);
  InjectKeyPress(VK_HOME);
  Pump();
  EXPECT_EQ(m->SelStart(), m->LineStart(1));
  m->Lines()->Delete(0);
  EXPECT_EQ(m->Text(), "second line\r\nthird");
  m->Lines()->SetStrings(1, "3");
  EXPECT_EQ(m->Text(), "second line\r\n3");
  // Tab leaves the memo (WantTabs off).
  InjectKeyPress(VK_TAB);
  Pump();
  EXPECT_EQ(FindControl(GetFocus()), ok);
}

// The caret a focused edit blinks: in a memo one row of text high, in the row of the caret; in a
// single-line edit the field's height inside its margins.
TEST_F(FormsTest, AMemosCaretIsOneRowHighAndAnEditsFillsTheField) {
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* m = Add<TMemo>(f, "M", Bounds(5, 5, 200, 120));
  auto* e = Add<TEdit>(f, "E", Bounds(5, 150, 121, 21));
  m->SetText("first\r\nsecond");
  e->SetText("edit");
  f->Show();
  Pump();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m->Font()->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The rows of the window where the caret's blink changes pixels: [first, last].
  const auto blinkingRows = [&](TWinControl* C) {
    int w = 0, h = 0;
    const std::vector<uint32_t> a = WindowPixels(C->Handle(), &w, &h);
    Clock.Advance(GetCaretBlinkTime());
    Pump();
    const std::vector<uint32_t> b = WindowPixels(C->Handle(), &w, &h);
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (a[size_t(y) * w + x] != b[size_t(y) * w + x]) {
          if (first < 0) first = y;
          last = y;
        }
    return std::pair(first, last);
  };
  struct TCase {
    const char* What;
    TCustomEdit* Edit;
    int Top, Height; // of the caret, in the client area
  };
  const int row = int(tm.tmHeight);
  for (const TCase& c :
       {TCase{"memo", m, 1 + row, row}, TCase{"edit", e, 1, e->ClientHeight() - 2}}) {
    SCOPED_TRACE(c.What);
    c.Edit->SetFocus();
    c.Edit->SetSelStart(int(c.Edit->Text().size()));
    Pump();
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.Y, c.Top);
    const auto [first, last] = blinkingRows(c.Edit);
    ASSERT_GE(first, 0) << "the caret blinks";
    EXPECT_EQ(last - first + 1, c.Height);
    // The window's rows start at its border.
    const int border = (c.Edit->Height() - c.Edit->ClientHeight()) / 2;
    EXPECT_EQ(first, border + c.Top);
  }
}
