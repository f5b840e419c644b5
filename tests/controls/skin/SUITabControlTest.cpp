// The skinned tab strip and tab control: tab widths, cut tabs and scroll buttons, the mouse
// selection with OnChanging, hidden tabs, and more tabs than any fixed table would hold.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUITabControl.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"

namespace {

// Checks the widths a tab strip reports, how a click or a call in code moves the selection, and
// which events follow. MakeTabs fills a TsuiTabControl and binds its events to the fixture's one
// TTabEvents; Paint then shows the form and pumps messages. Widths are read after that paint or a
// later Pump, since they follow the captions, the font and the scroll position. Allow is the
// answer a test gives to the next change request, and the counters show which handlers ran.
class TTabEvents : public TObject {
public:
  bool Allow = true;
  // -2 is neither a tab position nor the -1 that TabIndex gives for an empty control, so it means
  // TabActive has not run yet.
  int Asked = 0, Changes = 0, Active = -2;
  void Changing(TObject*, bool& AllowChange) {
    ++Asked;
    AllowChange = Allow;
  }
  void Changed(TObject*) { ++Changes; }
  void TabActive(TObject*, int Index) { Active = Index; }
};

class SUITabControlTest : public SkinTest {
protected:
  TTabEvents Events;
  TsuiTabControl* MakeTabs(TForm* F, int Width, std::initializer_list<const char*> Captions) {
    auto* t = Add<TsuiTabControl>(F, "T", Bounds(0, 0, Width, 80));
    t->SetUIStyle(WinXP);
    t->Tabs()->Clear();
    for (const char* c : Captions) t->Tabs()->Add(c);
    // The handlers are bound after the list is filled, so Clear and Add leave the counters at
    // zero.
    t->SetOnChanging(TTabChangingEvent::Bind<&TTabEvents::Changing>(&Events));
    t->SetOnChange(TNotifyEvent::Bind<&TTabEvents::Changed>(&Events));
    t->SetOnTabActive(TTabActiveNotify::Bind<&TTabEvents::TabActive>(&Events));
    return t;
  }
  void Paint(TForm* F) {
    F->Show();
    Pump();
  }
};

TEST_F(SUITabControlTest, TabWidthsFollowTheCaptionsWithTheirMinimums) {
  TForm* f = MakePlainForm(400, 100);
  auto* t = MakeTabs(f, 400, {"", "I", "Faz 1"});
  Paint(f);
  TsuiTabControlTopPanel* strip = t->TopPanel();
  EXPECT_EQ(strip->StripHeight(), 18 + 1); // WinXP tab 18 high, band 1
  EXPECT_EQ(strip->TabWidth(0), 80);
  EXPECT_GE(strip->TabWidth(1), 15);
  EXPECT_EQ(strip->TabWidth(2), strip->Canvas()->TextWidth("Faz 1") + 20);
  EXPECT_FALSE(strip->Overflow());
  strip->SetTabVisible(1, false);
  Pump();
  // A hidden tab reports 0, while a tab past the cut reports -1, which keeps the two cases apart.
  EXPECT_EQ(strip->TabWidth(1), 0);
}

TEST_F(SUITabControlTest, TheControlsOwnFontSizesTheTabsAndItsCursorReachesTheStrip) {
  TForm* f = MakePlainForm(400, 100);
  auto* t = MakeTabs(f, 400, {"Faz 1"});
  Paint(f);
  TFont big;
  big.Assign(t->Font());
  big.SetSize(20);
  t->SetFont(&big);
  EXPECT_NE(t->Font(), &big); // copied, not shared
  Pump();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(&big);
  TsuiTabControlTopPanel* strip = t->TopPanel();
  EXPECT_EQ(strip->TabWidth(0), measure.Canvas()->TextWidth("Faz 1") + 20);
  // A change made on the font itself repaints the strip as well.
  t->Font()->SetSize(8);
  Pump();
  // measure holds its own copy of the font, so the new size has to be set here too.
  measure.Canvas()->Font()->SetSize(8);
  EXPECT_EQ(strip->TabWidth(0), measure.Canvas()->TextWidth("Faz 1") + 20);
  t->SetCursor(crHandPoint);
  EXPECT_EQ(strip->Cursor(), crHandPoint);
}

TEST_F(SUITabControlTest, TabsBeyondTheStripAreCutAtTheScrollButtonsAndScroll) {
  TForm* f = MakePlainForm(200, 100);
  auto* t = MakeTabs(f, 200, {"", "", "", ""}); // 4 x 80 pixels in 200
  Paint(f);
  TsuiTabControlTopPanel* strip = t->TopPanel();
  EXPECT_TRUE(strip->Overflow());
  const int right = 200 - 2 * strip->ScrollButtonWidth() - 2;
  // Tab 0 covers 10 to 90, and tab 1 gets what is left before the buttons. With buttons 15 wide,
  // right is 168 and tab 1 shrinks from 80 to 78.
  EXPECT_EQ(strip->TabWidth(1), right - (10 + 80)); // the cut inactive tab shrinks
  EXPECT_EQ(strip->TabWidth(2), -1);                // never drawn
  // The right scroll button moves the row by one tab.
  const int x0 = 200 - (strip->ScrollButtonWidth() + 2);
  Click(strip, x0 + 3, 8);
  EXPECT_EQ(strip->FirstShown(), 1);
  Click(strip, x0 - strip->ScrollButtonWidth() + 3, 8);
  EXPECT_EQ(strip->FirstShown(), 0);
  // Selecting the last tab in code scrolls it into view.
  t->SetTabIndex(3);
  Pump();
  // Tabs 2 and 3 together would end at 10 + 160 = 170. Whether both fit depends on the button
  // width, so the first shown may be 2 or 3.
  EXPECT_GE(strip->FirstShown(), 2);
}

TEST_F(SUITabControlTest, OnChangingIsAskedForAMouseClickOnlyAndCanRefuse) {
  TForm* f = MakePlainForm(400, 100);
  auto* t = MakeTabs(f, 400, {"Faz 1", "Faz 2", "Faz 3"});
  Paint(f);
  t->SetTabIndex(1);
  EXPECT_EQ(Events.Asked, 0);
  EXPECT_EQ(Events.Active, 1);
  EXPECT_EQ(Events.Changes, 1);
  Events.Allow = false;
  // The row starts at x = 10, so this is the middle of tab 0.
  const int x = 10 + t->TopPanel()->TabWidth(0) / 2;
  Click(t->TopPanel(), x, 8);
  EXPECT_EQ(Events.Asked, 1);
  EXPECT_EQ(t->TabIndex(), 1);
  Events.Allow = true;
  Click(t->TopPanel(), x, 8);
  EXPECT_EQ(Events.Asked, 2);
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_EQ(Events.Active, 0);
  t->SetTabIndex(7); // out of range: only repaints
  EXPECT_EQ(t->TabIndex(), 0);
  t->Tabs()->Clear();
  t->SetTabIndex(0);
  EXPECT_EQ(t->TabIndex(), -1);
}

TEST_F(SUITabControlTest, SeventyTabsKeepTheirOwnState) {
  TForm* f = MakePlainForm(300, 100);
  auto* t = MakeTabs(f, 300, {});
  for (int i = 0; i < 70; ++i) t->Tabs()->Add("S" + std::to_string(i));
  t->TopPanel()->SetTabVisible(66, false);
  t->SetTabIndex(69);
  Paint(f);
  EXPECT_FALSE(t->TopPanel()->TabVisible(66));
  EXPECT_EQ(t->TopPanel()->TabWidth(66), 0);
  // Tab 69 is the selected one, so the strip has scrolled to it and it has a real width;
  // unselected it would lie far past the cut.
  EXPECT_GT(t->TopPanel()->TabWidth(69), 0);
  EXPECT_TRUE(t->TopPanel()->TabVisible(65));
}

TEST_F(SUITabControlTest, TheLookSetsStripHeightAndColours) {
  TsuiTabControl t(nullptr);
  t.SetUIStyle(MacOS);
  EXPECT_EQ(t.TopPanel()->StripHeight(), 27 + 7);
  EXPECT_EQ(t.BorderColor(), TColor(0x7F7F7F));
  EXPECT_EQ(t.Color(), TColor(0xE7E7E7));
  t.SetUIStyle(WinXP);
  EXPECT_EQ(t.Color(), clWhite);
  EXPECT_EQ(t.TopPanel()->Color(), TColor(0xDEEBEF));
  TRect r(0, 0, 100, 80);
  t.AdjustClientRect(r);
  // The client area loses 3 pixels on each side, and the top loses the 19 pixel strip as well.
  EXPECT_EQ(r, TRect(3, 19 + 3, 97, 77));
}

} // namespace
