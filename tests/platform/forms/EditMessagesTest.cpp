// The edit controls as the system's behave where the editors built on them look: Enter in a
// single line beeps, Ctrl+Enter breaks a memo's line, a composed (IME) character arrives as
// typed, centred and right-justified text with the caret where EM_POSFROMCHAR says, the memo's
// scroll notifications, the double-buffered erase, and the font a window is told of.

#include "FormsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Injects Key, with Ctrl held around it when asked.
void PressKey(Word Key, bool Ctrl) {
  if (Ctrl) InjectKey(VK_CONTROL, true);
  InjectKeyPress(Key);
  if (Ctrl) InjectKey(VK_CONTROL, false);
}

TEST_F(FormsTest, EnterBeepsInASingleLineAndCtrlEnterBreaksAMemoLine) {
  struct TCase {
    const char* Name;
    bool Memo, WantReturns, Ctrl, DefaultButton;
    const char* Text; // after the key, typed at the end of "ab"
    int Beeps;
    bool Clicked; // the default button
  } cases[] = {
      {"edit: Enter signals and changes nothing", false, false, false, false, "ab", 1, false},
      {"edit: the default button takes Enter", false, false, false, true, "ab", 0, true},
      {"edit: Ctrl+Enter is no character of it", false, false, true, false, "ab", 0, false},
      {"memo: Enter breaks the line", true, true, false, false, "ab\r\n", 0, false},
      {"memo without WantReturns drops Enter", true, false, false, false, "ab", 0, false},
      {"memo without WantReturns: Ctrl+Enter breaks", true, false, true, false, "ab\r\n", 0, false},
      {"memo without WantReturns: Enter to the button", true, false, false, true, "ab", 0, true},
      {"memo: Ctrl+Enter passes the button by", true, false, true, true, "ab\r\n", 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(0, 0, 300, 200);
    TCustomEdit* e = nullptr;
    if (c.Memo) {
      auto* m = Add<TMemo>(f, "E", Bounds(5, 5, 200, 100));
      m->SetWantReturns(c.WantReturns);
      e = m;
    } else {
      e = Add<TEdit>(f, "E", Bounds(5, 5, 200, 21));
    }
    auto* ok = Add<TButton>(f, "Ok", Bounds(5, 150, 75, 25));
    ok->SetDefault(c.DefaultButton);
    Rec.Log.clear();
    Rec.Hook(ok);
    e->SetText("ab");
    f->SetActiveControl(e);
    f->Show();
    Pump();
    e->SetSelStart(2);
    const int beeps = BeepCount();
    PressKey(VK_RETURN, c.Ctrl);
    Pump();
    EXPECT_EQ(e->Text(), c.Text);
    EXPECT_EQ(BeepCount() - beeps, c.Beeps);
    EXPECT_EQ(Rec.Log, c.Clicked ? Lines{"Ok:Click"} : Lines{});
    f->Hide();
  }
}

TEST_F(FormsTest, AnEditRefusingEnterInOnKeyPressDoesNotBeep) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 150, 21));
  struct TSwallow : TObject {
    void KeyPress(TObject*, char& Key) {
      if (Key == '\r') Key = 0;
    }
  } swallow;
  e->SetOnKeyPress(MakeEvent<&TSwallow::KeyPress>(&swallow));
  f->SetActiveControl(e);
  f->Show();
  Pump();
  const int beeps = BeepCount();
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(BeepCount(), beeps);
}

// No input method runs here: the composed character is posted as one would post it.
TEST_F(FormsTest, AComposedCharacterReachesTheEditAsTypedText) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 150, 21));
  struct TKeys : TObject {
    std::string Seen;
    void KeyPress(TObject*, char& Key) { Seen += Key; }
  } keys;
  e->SetOnKeyPress(MakeEvent<&TKeys::KeyPress>(&keys));
  e->SetText("ab");
  f->SetActiveControl(e);
  f->Show();
  Pump();
  e->SetSelStart(1);
  // The default handling posts the character: nothing is typed until the loop delivers it.
  SendMessage(e->Handle(), WM_IME_CHAR, WPARAM(0xFE), 1); // s-cedilla of the code page
  EXPECT_EQ(e->Text(), "ab");
  Pump();
  EXPECT_EQ(keys.Seen, "\xFE");
  EXPECT_EQ(e->Text(),
            "a\xFE"
            "b");
  EXPECT_EQ(e->SelStart(), 2);
}

// An edit whose window takes extra styles.
class TStyledEdit : public TEdit {
public:
  using TEdit::TEdit;
  DWORD ExtraStyle = 0;

protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= ExtraStyle;
  }
};

TEST_F(FormsTest, CentredAndRightJustifiedLinesPlaceTextAndCaretAlike) {
  UseFixedMetricTestFont(true);
  struct TCase {
    const char* Name;
    DWORD Style;
    const char* Text;
  } cases[] = {
      {"left", ES_LEFT, "abc"},
      {"centred", ES_CENTER | ES_AUTOHSCROLL, "abc"},
      {"right", ES_RIGHT, "abc"},
      {"centred, too long to fit", ES_CENTER, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop"},
      {"right, too long to fit", ES_RIGHT, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(0, 0, 200, 60);
    auto* e = new TStyledEdit(f);
    e->ExtraStyle = c.Style;
    e->SetParent(f);
    e->SetBounds(5, 5, 121, 21);
    e->SetAutoSelect(false);
    e->SetText(c.Text);
    f->SetActiveControl(e);
    f->Show();
    Pump();
    const int len = int(std::strlen(c.Text));
    auto pos = [&](int I) { return int(Smallint(LoWord(e->Perform(EM_POSFROMCHAR, I, 0)))); };
    const int width = pos(len) - pos(0);
    const int room = e->ClientWidth() - 2; // the margins are one pixel each
    int expected = 1;
    if (width <= room) {
      if (c.Style & ES_RIGHT) expected = e->ClientWidth() - 1 - width;
      else if (c.Style & ES_CENTER) expected = 1 + (room - width) / 2;
    }
    e->SetSelStart(0);
    EXPECT_EQ(pos(0), expected);
    // The caret stands where EM_POSFROMCHAR puts its character, at both ends of the text.
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.X, pos(0));
    e->SetSelStart(len);
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.X, pos(len));
    if (width <= room) {
      // The first inked column of the text is where its first character starts.
      int w = 0, h = 0;
      const std::vector<uint32_t> px = WindowPixels(e->Handle(), &w, &h);
      int first = -1;
      for (int x = 0; x < w && first < 0; ++x)
        for (int y = 2; y < h - 2; ++y)
          if ((px[size_t(y) * w + x] & 0xFFFFFF) == 0) {
            first = x;
            break;
          }
      const int border = (w - e->ClientWidth()) / 2;
      EXPECT_GE(first - border, expected);
      EXPECT_LE(first - border, expected + 2);
    }
    f->Hide();
  }
  UseFixedMetricTestFont(false);
}

// A memo that notes the notifications that come back to it from its parent, and where its
// vertical bar stood when EN_VSCROLL came.
class TNotedMemo : public TMemo {
public:
  using TMemo::TMemo;
  std::vector<Word> Codes;
  int BarAtVScroll = -1;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_COMMAND) {
      Codes.push_back(HiWord(Message.WParam));
      if (HiWord(Message.WParam) == EN_VSCROLL) BarAtVScroll = GetScrollPos(Handle(), SB_VERT);
    }
    TMemo::Dispatch(Message);
  }
};

TEST_F(FormsTest, AMemoScrolledByItsBarsOrTheWheelTellsItsParentAfterTheMove) {
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* m = new TNotedMemo(f);
  m->SetParent(f);
  m->SetBounds(5, 5, 150, 80);
  m->SetScrollBars(ssBoth);
  m->SetWordWrap(false);
  for (int i = 0; i < 30; ++i)
    m->Lines()->Add("line " + IntToStr(i) + " with a long tail of words");
  f->Show();
  Pump();
  struct TCase {
    const char* Name;
    UINT Msg;
    WPARAM WParam;
    std::vector<Word> Codes;
  } cases[] = {
      {"line down", WM_VSCROLL, SB_LINEDOWN, {EN_VSCROLL}},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, {EN_VSCROLL}},
      {"end of a scroll", WM_VSCROLL, SB_ENDSCROLL, {}},
      {"wheel", WM_MOUSEWHEEL, WPARAM(MakeLParam(0, Word(-WHEEL_DELTA))), {EN_VSCROLL}},
      {"line right", WM_HSCROLL, SB_LINERIGHT, {EN_HSCROLL}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    m->Codes.clear();
    const int before = GetScrollPos(m->Handle(), SB_VERT);
    SendMessage(m->Handle(), c.Msg, c.WParam, 0);
    EXPECT_EQ(m->Codes, c.Codes);
    if (!c.Codes.empty() && c.Codes[0] == EN_VSCROLL) {
      // The bar had already moved: a listener reading it then sees the new position.
      EXPECT_GT(m->BarAtVScroll, before);
      EXPECT_EQ(m->BarAtVScroll, m->TopRow());
    }
  }
  // Typing changes the text, not the view: EN_CHANGE alone.
  m->Codes.clear();
  f->SetActiveControl(m);
  Pump();
  InjectText("x");
  Pump();
  EXPECT_EQ(m->Codes, std::vector<Word>{EN_CHANGE});
}

// A double-buffered control that notes the erase messages it gets.
class TBufferedBox : public TCustomControl {
public:
  explicit TBufferedBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetDoubleBuffered(true);
    SetColor(clRed);
  }
  std::vector<std::pair<WPARAM, LPARAM>> Erases;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND) Erases.emplace_back(Message.WParam, Message.LParam);
    TCustomControl::Dispatch(Message);
  }

protected:
  void Paint() override {}
};

TEST_F(FormsTest, ADoubleBufferedControlErasesOnlyInItsMemoryPicture) {
  TForm* f = MakeForm(0, 0, 100, 60);
  f->SetColor(clWhite);
  auto* b = new TBufferedBox(f);
  b->SetParent(f);
  b->SetBounds(10, 10, 40, 30);
  f->Show();
  Pump();
  b->Erases.clear();
  b->Repaint();
  // The buffered paint hands the memory context in both parameters, as the class library does
  // (the window's own erase, which the control skips, comes with LParam 0).
  int buffered = 0;
  for (auto [w, l] : b->Erases) buffered += LPARAM(w) == l;
  EXPECT_EQ(buffered, 1);
  int w = 0, h = 0;
  EXPECT_EQ(WindowPixels(b->Handle(), &w, &h)[0] & 0xFFFFFF, 0xFF0000u);
  // An erase straight on the window (the two parameters differ) leaves the pixels alone.
  HDC dc = GetDC(b->Handle());
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  TRect all(0, 0, 40, 30);
  FillRect(dc, &all, blue);
  DeleteObject(blue);
  EXPECT_EQ(SendMessage(b->Handle(), WM_ERASEBKGND, HdcToWParam(dc), 0), 1);
  ReleaseDC(b->Handle(), dc);
  EXPECT_EQ(WindowPixels(b->Handle(), &w, &h)[0] & 0xFFFFFF, 0x0000FFu);
}

// An edit that notes the WM_SETFONT messages it receives.
class TFontNotedEdit : public TEdit {
public:
  using TEdit::TEdit;
  std::vector<WPARAM> Fonts;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_SETFONT) Fonts.push_back(Message.WParam);
    TEdit::Dispatch(Message);
  }
};

TEST_F(FormsTest, AWindowIsToldItsFontAndAnEditTakesItsDefaultMarginsBack) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* e = new TFontNotedEdit(f);
  e->SetParent(f);
  e->SetBounds(5, 5, 150, 21);
  e->SetText("abc");
  e->Font()->SetSize(12); // no window yet: nothing is sent
  EXPECT_TRUE(e->Fonts.empty());
  f->Show();
  Pump();
  // The new window hears of its font once.
  ASSERT_EQ(e->Fonts.size(), 1u);
  EXPECT_EQ(e->Fonts[0], WPARAM(e->Font()->Handle().Id));
  auto firstX = [&] { return int(Smallint(LoWord(e->Perform(EM_POSFROMCHAR, 0, 0)))); };
  EXPECT_EQ(firstX(), 1);
  e->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(6, 6));
  EXPECT_EQ(firstX(), 6);
  // A changed font is sent again and resets the margins, as the system edit's do.
  e->Font()->SetSize(14);
  ASSERT_EQ(e->Fonts.size(), 2u);
  EXPECT_EQ(e->Fonts[1], WPARAM(e->Font()->Handle().Id));
  EXPECT_EQ(firstX(), 1);
  // So does a window made again.
  e->Perform(EM_SETMARGINS, EC_LEFTMARGIN, MakeLParam(6, 0));
  e->RecreateWnd();
  EXPECT_EQ(e->Fonts.size(), 3u);
  EXPECT_EQ(firstX(), 1);
}

TEST_F(FormsTest, ASpinEditKeepsItsTextClearOfTheButtonsAcrossFontsAndWindows) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* s = Add<TSpinEdit>(f, "S", Bounds(5, 5, 80, 21));
  f->Show();
  Pump();
  auto rightRoom = [&] {
    // A text too long to show scrolls until the caret at its end meets the right margin.
    s->SetText("99999999999999999999");
    const int len = int(s->Text().size());
    s->SetSelStart(len);
    return int(Smallint(LoWord(s->Perform(EM_POSFROMCHAR, len, 0))));
  };
  const int before = rightRoom();
  s->Font()->SetSize(11);
  const int afterFont = rightRoom();
  s->RecreateWnd();
  const int afterWindow = rightRoom();
  EXPECT_LT(before, s->ClientWidth() - 10); // clear of the buttons
  EXPECT_EQ(afterFont, before);
  EXPECT_EQ(afterWindow, before);
}

} // namespace
