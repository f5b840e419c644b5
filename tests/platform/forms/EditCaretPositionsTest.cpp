// An edit's character positions after every kind of change: typed at the end, replaced in the
// middle, deleted, a password shown, a new font. Each position is the width of the text before
// it measured afresh (the edit keeps the widths between changes).

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"

namespace {

// Width of the first Count characters of Text in the edit's font, measured now.
int Measured(TEdit* E, const AnsiString& Text, int Count) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, E->Font()->Handle());
  TSize size;
  GetTextExtentPoint32(dc, Text.c_str(), Count, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

TEST_F(FormsTest, EditCharacterPositionsFollowEveryChange) {
  TForm* f = MakeForm(10, 10, 400, 60);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 380, 24));
  f->Show();
  Pump();
  e->SetFocus();
  Pump();
  auto pos = [&](int I) { return int(Smallint(LoWord(e->Perform(EM_POSFROMCHAR, I, 0)))); };
  auto expectPositions = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    const AnsiString shown =
        e->PasswordChar() ? AnsiString(e->Text().size(), e->PasswordChar()) : e->Text();
    for (int i = 0; i <= int(shown.size()); ++i)
      EXPECT_EQ(pos(i) - pos(0), Measured(e, shown, i)) << "position " << i;
  };
  for (char c : std::string("Wide iiii MMMM")) e->Perform(WM_CHAR, WPARAM(Byte(c)), 0);
  expectPositions("typed");
  e->SetSelStart(2);
  e->SetSelLength(3);
  e->Perform(WM_CHAR, 'x', 0);
  expectPositions("a selection replaced in the middle");
  e->SetSelStart(0);
  e->Perform(WM_KEYDOWN, VK_DELETE, 0);
  expectPositions("deleted at the start");
  e->SetText("WWW");
  expectPositions("a shorter text set");
  e->SetPasswordChar('*');
  expectPositions("password");
  e->SetPasswordChar(0);
  expectPositions("password off");
  e->Font()->SetSize(e->Font()->Size() + 6);
  Pump();
  expectPositions("a larger font");
  TFontStyles bold;
  bold.Include(fsBold);
  e->Font()->SetStyle(bold);
  Pump();
  expectPositions("bold");
}

} // namespace
