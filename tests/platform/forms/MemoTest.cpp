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
