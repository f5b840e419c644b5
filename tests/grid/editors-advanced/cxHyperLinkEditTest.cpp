// The hyperlink edit: the roads that start a link (the start key, a double click, a single
// click) against the shell's recording opener and OnStartClick, the blank text and the empty
// start key, the link look, and a link clicked on a real display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/ScreenSession.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/ShellFakes.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr Word CtrlEnter = 16397, F2 = VK_F2;

struct TStarts : TObject {
  int N = 0;
  TObject* Sender = nullptr;
  void Start(TObject* S) {
    ++N;
    Sender = S;
  }
};

class HyperLinkTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    FPrevious = SetShellOpener(std::make_unique<TRecordingShellOpener>(&Opened));
    F = MakeForm(40, 40, 320, 120);
    Other = Add<TcxHyperLinkEdit>(F, "Other", Bounds(10, 60, 200, 21));
    E = Add<TcxHyperLinkEdit>(F, "Link", Bounds(10, 10, 200, 21));
    E->SetEditValue(Variant(AnsiString("http://example.org/a b")));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    SetShellOpener(std::move(FPrevious));
  }
  TcxCustomHyperLinkEditProperties* P() { return E->Properties(); }
  // A press and release at a point of the text; Twice makes it a double click.
  void ClickText(bool Twice) {
    const TPoint p = At(E, 20, 10);
    for (int i = 0; i < (Twice ? 2 : 1); ++i) {
      InjectMouse(p.X, p.Y, TInjectMouse::Down);
      Pump();
      InjectMouse(p.X, p.Y, TInjectMouse::Up);
      Pump();
    }
  }
  void PressStartKey(Word Key) {
    const bool ctrl = Key == CtrlEnter;
    if (ctrl) InjectKey(VK_CONTROL, true);
    InjectKeyPress(ctrl ? VK_RETURN : Key);
    if (ctrl) InjectKey(VK_CONTROL, false);
    Pump();
  }
  std::vector<TShellOpenRequest> Opened;
  std::unique_ptr<TShellOpener> FPrevious;
  TForm* F = nullptr;
  TcxHyperLinkEdit* E = nullptr;
  TcxHyperLinkEdit* Other = nullptr;
};

TEST_F(HyperLinkTest, TheStartKeyAndTheClicksStartTheLinkThroughTheShellOrTheEvent) {
  enum TRoad { StartKey, SingleClickRoad, DoubleClick };
  struct Case {
    const char* Name;
    TRoad Road;
    bool SingleClick;
    bool Event;
    int Started; // opened by the shell or reported by the event
  };
  const Case cases[] = {
      {"Ctrl+Enter", StartKey, false, false, 1},
      {"Ctrl+Enter with the event", StartKey, false, true, 1},
      {"a single click without SingleClick", SingleClickRoad, false, false, 0},
      {"a single click with SingleClick", SingleClickRoad, true, false, 1},
      {"a single click to the event", SingleClickRoad, true, true, 1},
      {"a double click", DoubleClick, false, false, 1},
      {"a double click to the event", DoubleClick, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Opened.clear();
    TStarts starts;
    P()->SetSingleClick(c.SingleClick);
    P()->SetOnStartClick(c.Event ? MakeEvent<&TStarts::Start>(&starts) : TNotifyEvent());
    Other->SetFocus();
    Clock.Advance(1000); // no double click with the case before
    Pump();
    if (c.Road == StartKey) {
      E->SetFocus();
      Pump();
      PressStartKey(CtrlEnter);
    } else {
      ClickText(c.Road == DoubleClick);
    }
    if (c.Event) {
      EXPECT_TRUE(Opened.empty()) << "the event replaces the shell";
      EXPECT_EQ(starts.N, c.Started);
      EXPECT_EQ(starts.Sender, c.Started ? E : nullptr);
    } else {
      ASSERT_EQ(int(Opened.size()), c.Started);
      if (c.Started) {
        EXPECT_EQ(Opened[0].Target, "http://example.org/a b");
        EXPECT_TRUE(Opened[0].IsUrl);
        EXPECT_EQ(Opened[0].Verb, "open");
        EXPECT_EQ(Opened[0].ShowCmd, 3); // maximised
      }
    }
  }
}

TEST_F(HyperLinkTest, NothingStartsABlankTextAnEmptyStartKeyOrAClickThatSelects) {
  E->SetFocus();
  Pump();
  // Only blanks: not handed to the shell.
  E->SetEditValue(Variant(AnsiString("   ")));
  PressStartKey(CtrlEnter);
  EXPECT_TRUE(Opened.empty());
  // Another start key; none at all never matches.
  E->SetEditValue(Variant(AnsiString("http://example.org")));
  P()->SetStartKey(F2);
  PressStartKey(CtrlEnter);
  EXPECT_TRUE(Opened.empty());
  PressStartKey(F2);
  EXPECT_EQ(Opened.size(), 1u);
  P()->SetStartKey(0);
  for (Word k : {Word(0), Word(VK_RETURN)}) PressStartKey(k);
  EXPECT_EQ(Opened.size(), 1u);
  // With SingleClick, a release with text selected (a drag over the text) starts nothing.
  P()->SetSingleClick(true);
  Clock.Advance(1000);
  const TPoint at = At(E, 20, 10);
  InjectMouse(at.X, at.Y, TInjectMouse::Down);
  Pump();
  E->SetSelection(0, 4); // what a drag over the text leaves
  InjectMouse(at.X, at.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Opened.size(), 1u);
  // The same click without a selection starts it.
  Clock.Advance(1000);
  E->SetSelection(0, 0);
  InjectMouse(at.X, at.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Opened.size(), 2u);
}

TEST_F(HyperLinkTest, TheLinkIsUnderlinedInTheLinkColourAndSingleClickShowsAHand) {
  P()->SetLinkColor(clRed);
  TFont f;
  auto* vi = static_cast<TcxHyperLinkEditViewInfo*>(E->ViewInfo());
  EXPECT_EQ(vi->LinkColor, clRed);
  vi->TextColor = clGreen;
  vi->PrepareTextFont(&f);
  EXPECT_TRUE(f.Style().Contains(fsUnderline));
  EXPECT_EQ(f.Color(), clRed);
  // A host's cell that is not focused keeps the host's text colour.
  vi->IsInplace = vi->IsHost = true;
  vi->Focused = false;
  vi->PrepareTextFont(&f);
  EXPECT_EQ(f.Color(), clGreen);
  vi->Focused = true;
  vi->PrepareTextFont(&f);
  EXPECT_EQ(f.Color(), clRed);
  // The native edit shows the link look too.
  EXPECT_TRUE(E->InnerEditControl()->Font()->Style().Contains(fsUnderline));
  EXPECT_EQ(E->InnerEditControl()->Font()->Color(), clRed);

  EXPECT_EQ(P()->GetSupportedOperations() & esoHotTrack,
            TcxTextEditProperties(nullptr).GetSupportedOperations() & esoHotTrack);
  P()->SetSingleClick(true);
  EXPECT_TRUE(P()->GetSupportedOperations() & esoHotTrack);
  const TCursor textCursor = E->InnerEditControl()->Cursor();
  const TPoint in = At(E, 20, 10);
  InjectMouse(in.X, in.Y);
  Pump();
  EXPECT_EQ(E->Cursor(), crHandPoint);
  EXPECT_EQ(E->InnerEditControl()->Cursor(), crHandPoint);
  // SingleClick switched off: the cursors the editor had come back.
  P()->SetSingleClick(false);
  EXPECT_EQ(E->Cursor(), crDefault);
  EXPECT_EQ(E->InnerEditControl()->Cursor(), textCursor);
}

TEST(HyperLinkProperties, AssignCopiesTheLinkSettings) {
  TStarts starts;
  TcxHyperLinkEditProperties a(nullptr), b(nullptr);
  EXPECT_FALSE(a.AutoSelect());
  EXPECT_EQ(a.StartKey(), CtrlEnter);
  EXPECT_EQ(a.LinkColor(), clBlue);
  a.SetLinkColor(clMaroon);
  a.SetSingleClick(true);
  a.SetStartKey(F2);
  a.SetOnStartClick(MakeEvent<&TStarts::Start>(&starts));
  b.Assign(&a);
  EXPECT_EQ(b.LinkColor(), clMaroon);
  EXPECT_TRUE(b.SingleClick());
  EXPECT_EQ(b.StartKey(), F2);
  ASSERT_TRUE(bool(b.OnStartClick()));
  b.OnStartClick()(nullptr);
  EXPECT_EQ(starts.N, 1);
}

// On the private X server: the link shows underlined in its colour, and a click made through
// the X server starts it in the test's opener.
TEST_F(HyperLinkTest, OnTheDisplayAClickStartsTheLink) {
  TScreenSession screen;
  if (!screen.Running()) GTEST_SKIP() << "Xvfb could not start";
  const TXvfb& x = screen.X();
  F->Hide();
  InjectMouse(790, 590);
  TForm* f = MakeForm(40, 40, 240, 50);
  f->SetColor(clBtnFace);
  auto* e = Add<TcxHyperLinkEdit>(f, "Shown", Bounds(10, 10, 220, 21));
  e->Properties()->SetSingleClick(true);
  e->SetEditValue(Variant(AnsiString("https://example.org/rapor")));
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "hyperlink.png", 30);
  const TPoint p = At(e, 30, 10);
  screen.ClickAt(p.X, p.Y);
  ASSERT_TRUE(PumpUntil([&] { return !Opened.empty(); }, nullptr, 5000)) << "nothing started";
  EXPECT_EQ(Opened[0].Target, "https://example.org/rapor");
  EXPECT_EQ(Opened.size(), 1u);
  delete f;
  Owned.pop_back();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
