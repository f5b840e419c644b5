// Timers on the manual clock, menu shortcuts and their texts, hints after their pause.

#include "FormsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

namespace {
// Receiver for OnTimer: the handler only counts, so the test can compare N with the time it let
// pass on the manual clock.
struct TTicks : TObject {
  int N = 0;
  void Tick(TObject*) { ++N; }
};
} // namespace

TEST_F(FormsTest, TimerTicksOnlyWhenEnabledWithAnIntervalAndAHandler) {
  TTicks ticks;
  auto* t = new TTimer(nullptr);
  t->SetInterval(100);
  Clock.Advance(250);
  Pump();
  EXPECT_EQ(ticks.N, 0); // no handler, no tick
  t->SetOnTimer(MakeEvent<&TTicks::Tick>(&ticks));
  Clock.Advance(100);
  Pump();
  EXPECT_EQ(ticks.N, 1);
  // Switching it off and on again starts a new period.
  Clock.Advance(50);
  t->SetEnabled(false);
  t->SetEnabled(true);
  // 60 ms of the new period have passed, but 110 since the clock was last at rest with the timer
  // running, so a period that survived the switch would tick here. The 40 ms below complete the
  // 100.
  Clock.Advance(60);
  Pump();
  EXPECT_EQ(ticks.N, 1);
  Clock.Advance(40);
  Pump();
  EXPECT_EQ(ticks.N, 2);
  t->SetEnabled(false);
  Clock.Advance(500);
  Pump();
  EXPECT_EQ(ticks.N, 2);
  t->SetEnabled(true);
  // The timer is enabled and still has its handler, so the zero interval alone must keep it quiet.
  t->SetInterval(0);
  Clock.Advance(500);
  Pump();
  EXPECT_EQ(ticks.N, 2);
  delete t;
}

// Each row is checked in both directions, so the table also fixes the order of the modifiers in
// the text. Parsing ignores case, and a text without a known key gives 0, even when its modifier
// is valid.
TEST(ShortCuts, TextAndShortCutConvertBothWays) {
  struct Case {
    TShortCut SC;
    const char* Text;
  } cases[] = {{TShortCut(scCtrl | 'P'), "Ctrl+P"},
               {TShortCut(scAlt | 'X'), "Alt+X"},
               {TShortCut(scCtrl | VK_HOME), "Ctrl+Home"},
               {TShortCut(VK_F1), "F1"},
               {TShortCut(scShift | scCtrl | VK_DELETE), "Shift+Ctrl+Del"},
               {TShortCut('5'), "5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.SC), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.SC) << c.Text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+p"), TShortCut(scCtrl | 'P'));
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut("Bogus"), 0);
  EXPECT_EQ(ShortCutToText(0), "");
}

TEST_F(FormsTest, MainMenuShortCutsComeBeforeTheFocusedControl) {
  struct TItems : TObject {
    Lines Log;
    void Print(TObject*) { Log.push_back("Print"); }
  } items;
  TForm* f = MakeForm(0, 0, 200, 100);
  auto* menu = new TMainMenu(f);
  auto* file = new TMenuItem(f);
  file->SetCaption("&Dosya");
  menu->Items()->Add(file);
  auto* print = new TMenuItem(f);
  print->SetCaption("&Yazd\xFDr");
  print->SetShortCut(TShortCut(scCtrl | 'P'));
  print->SetOnClick(MakeEvent<&TItems::Print>(&items));
  file->Add(print);
  f->SetMenu(menu);
  TEdit* e = Add<TEdit>(f, "E", Bounds(0, 0, 100, 21));
  f->SetActiveControl(e);
  f->Show();
  Pump();
  // Control is pumped down before P arrives and released only after P was handled, so P is seen
  // with the modifier held.
  auto ctrlP = [&] {
    InjectKey(VK_CONTROL, true);
    Pump();
    InjectKeyPress('P');
    Pump();
    InjectKey(VK_CONTROL, false);
    Pump();
  };
  ctrlP();
  EXPECT_EQ(items.Log, (Lines{"Print"}));
  EXPECT_EQ(e->Text(), "");
  print->SetEnabled(false);
  ctrlP();
  EXPECT_EQ(items.Log, (Lines{"Print"}));
  // Find matches the caption "&Dosya" without its accelerator mark and without regard to case.
  EXPECT_EQ(menu->Items()->Find("dosya"), file);
}

TEST_F(FormsTest, HintShowsAfterItsPauseAndHidesAfterItsHidePause) {
  TForm* f = MakeForm(100, 100, 200, 100);
  TPanel* p = Add<TPanel>(f, "P", Bounds(10, 10, 80, 40));
  p->SetHint("Short|Longer help");
  p->SetShowHint(true);
  f->Show();
  Pump();
  TPoint at = At(p, 10, 10);
  InjectMouse(at.X, at.Y);
  Pump();
  Application->Idle();
  // The window may be absent, have no handle yet or be hidden. The order matters: Handle is asked
  // for only once the two checks before it hold.
  auto hintShown = [] {
    THintWindow* h = Application->HintWindow();
    return h && h->HandleAllocated() && IsWindowVisible(h->Handle());
  };
  // 499 ms and then 1 more pin the pause to exactly 500 ms from the idle call.
  Clock.Advance(499);
  Pump();
  EXPECT_FALSE(hintShown());
  Clock.Advance(1);
  Pump();
  ASSERT_TRUE(hintShown());
  EXPECT_EQ(Application->HintWindow()->Caption(), "Short");
  EXPECT_EQ(Application->Hint(), "Longer help");
  Clock.Advance(2500);
  Pump();
  EXPECT_FALSE(hintShown());
}
