// Page control (tabs, OnChanging/OnChange, hidden tabs), spin edit limits, progress bar range.

#include "platform/forms/ComCtrls.h"
#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

namespace {
// Drives common controls both from code and with injected mouse and key input, then compares their
// state and the events they fired. Small handler objects log or count the events; those for the
// page and tab controls also answer whether a change is allowed. Injected input takes effect once
// Pump has run, so checks come after it. The logs keep growing until cleared, which makes the
// order of steps inside a test matter.
struct TPageEvents : TObject {
  Lines Log;
  bool Allow = true;
  void Changing(TObject* S, bool& AllowChange) {
    Log.push_back("Changing:" + static_cast<TPageControl*>(S)->ActivePage()->Name());
    AllowChange = Allow;
  }
  void Change(TObject* S) {
    Log.push_back("Change:" + static_cast<TPageControl*>(S)->ActivePage()->Name());
  }
};
} // namespace

TEST_F(FormsTest, PageControlShowsOnePageAndAsksBeforeChanging) {
  TPageEvents ev;
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* pc = Add<TPageControl>(f, "PC", Bounds(0, 0, 300, 200));
  TTabSheet* sheets[3];
  const char* names[] = {"A", "B", "C"};
  // All three pages join before the handlers are set, so the log starts with the user's first
  // click.
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TTabSheet(f);
    sheets[i]->SetName(names[i]);
    sheets[i]->SetCaption(AnsiString("Page ") + names[i]);
    sheets[i]->SetPageControl(pc);
  }
  sheets[1]->SetTabVisible(false);
  pc->SetOnChanging(MakeEvent<&TPageEvents::Changing>(&ev));
  pc->SetOnChange(MakeEvent<&TPageEvents::Change>(&ev));
  f->Show();
  Pump();
  EXPECT_EQ(pc->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[2]->Visible());
  TRect display = pc->ClientRect();
  pc->AdjustClientRect(display);
  // A page that is not shown is still sized to the display area, so it is in place when its turn
  // comes.
  EXPECT_EQ(sheets[2]->BoundsRect(), display);
  // TabIndex counts only visible tabs: hidden B has -1, and C has 1 although it is the third page.
  EXPECT_EQ(sheets[1]->TabIndex(), -1);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  // The second visible tab belongs to C.
  TRect tab = pc->TabRect(1);
  ev.Allow = false;
  Click(pc, tab.Left + 3, tab.Top + 3);
  EXPECT_EQ(pc->ActivePage(), sheets[0]);
  ev.Allow = true;
  // A second of test time keeps the next click from pairing with the refused one as a double
  // click.
  Clock.Advance(1000);
  Click(pc, tab.Left + 3, tab.Top + 3);
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  // Changing is fired while the old page is still active, so it names A both times; the refused
  // click adds no Change.
  EXPECT_EQ(ev.Log, (Lines{"Changing:A", "Changing:A", "Change:C"}));
  // In code: no events; hiding the shown page's tab shows the next one with a tab.
  ev.Log.clear();
  pc->SetActivePageIndex(0);
  // B comes next after A but has no tab, so C is the page shown.
  sheets[0]->SetTabVisible(false);
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
  EXPECT_EQ(ev.Log, Lines{});
  // Deleting a page takes it out of the control. A and B remain, both without a tab, so no page is
  // active.
  delete sheets[2];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), nullptr);
}

// Alt with a tab caption's accelerator shows that page, asking first; a hidden tab, a refused
// change and a disabled page control take no page.
TEST_F(FormsTest, PageControlShowsThePageOfATabAccelerator) {
  TPageEvents ev;
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* pc = Add<TPageControl>(f, "PC", Bounds(0, 0, 300, 150));
  auto* edit = Add<TEdit>(f, "E", Bounds(5, 160, 80, 21));
  TTabSheet* sheets[3];
  const char* names[] = {"A", "B", "C"};
  const char* captions[] = {"&Page", "&Margins", "&Scaling"};
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TTabSheet(f);
    sheets[i]->SetName(names[i]);
    sheets[i]->SetCaption(captions[i]);
    sheets[i]->SetPageControl(pc);
  }
  sheets[2]->SetTabVisible(false);
  pc->SetOnChanging(MakeEvent<&TPageEvents::Changing>(&ev));
  pc->SetOnChange(MakeEvent<&TPageEvents::Change>(&ev));
  // The focus sits outside the page control, so the accelerator has to reach it from another
  // control of the form.
  f->SetActiveControl(edit);
  f->Show();
  Pump();
  // C is sent as a virtual key code, which for letters equals the upper-case character. Alt must
  // be down before the letter and released after it, or the next case would start with Alt held.
  auto altKey = [&](char C) {
    InjectKey(VK_MENU, true);
    Pump();
    InjectKeyPress(C);
    Pump();
    InjectKey(VK_MENU, false);
    Pump();
  };
  // The cases run in order and each starts on the page the last one left: M moves A to B, the
  // refused P stays on B, the allowed P returns to A. Reordering them changes the expected logs.
  struct TCase {
    char Key;
    bool Allow, Enabled;
    TTabSheet* Shown;
    Lines Log;
  } cases[] = {
      {'M', true, true, sheets[1], {"Changing:A", "Change:B"}},
      {'P', false, true, sheets[1], {"Changing:B"}},
      {'P', true, true, sheets[0], {"Changing:B", "Change:A"}},
      {'S', true, true, sheets[0], {}}, // the tab is hidden
      {'M', true, false, sheets[0], {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.Key));
    ev.Log.clear();
    ev.Allow = c.Allow;
    pc->SetEnabled(c.Enabled);
    altKey(c.Key);
    EXPECT_EQ(pc->ActivePage(), c.Shown);
    EXPECT_EQ(ev.Log, c.Log);
    // The accelerator letter must not be typed into the focused edit, whether or not it found a
    // page.
    EXPECT_EQ(edit->Text(), "");
  }
}

TEST_F(FormsTest, SpinEditKeepsItsValueInRange) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* s = Add<TSpinEdit>(f, "S", Bounds(5, 5, 60, 21));
  auto* other = Add<TEdit>(f, "O", Bounds(80, 5, 60, 21));
  s->SetMinValue(1);
  s->SetMaxValue(31);
  s->SetValue(1);
  f->SetActiveControl(s);
  f->Show();
  Pump();
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_EQ(s->Value(), 3);
  // From 3, two presses reach the minimum of 1 and the other three change nothing.
  for (int i = 0; i < 5; ++i) InjectKeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(s->Value(), 1);
  s->SetValue(40);
  EXPECT_EQ(s->Text(), "31");
  s->SelectAll();
  // The x is dropped and the digits stay, giving 99. Typing may leave the range for a while: Text
  // keeps 99 while Value already answers the limit, 31.
  InjectText("9x9");
  Pump();
  EXPECT_EQ(s->Text(), "99");
  EXPECT_EQ(s->Value(), 31);
  other->SetFocus();
  Pump();
  EXPECT_EQ(s->Text(), "31"); // leaving puts the text back in range
}

TEST_F(FormsTest, ProgressBarPositionStaysInsideItsRange) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* p = Add<TProgressBar>(f, "P", Bounds(5, 5, 150, 16));
  p->SetPosition(150);
  EXPECT_EQ(p->Position(), 100);
  // Lowering the maximum pulls the position along, from 100 to 50.
  p->SetMax(50);
  EXPECT_EQ(p->Position(), 50);
  p->SetPosition(-5);
  EXPECT_EQ(p->Position(), 0);
  p->StepIt();
  EXPECT_EQ(p->Position(), 10);
}

namespace {
struct TPickerEvents : TObject {
  int Changes = 0;
  void Change(TObject*) { ++Changes; }
};
} // namespace

TEST_F(FormsTest, DateTimePickerKeepsDayAndTimeApartAndStepsWithKeys) {
  // Day first in the Turkish short date: the caret starts on the day.
  TFormatSettings saved = FormatSettings;
  GetLocaleFormatSettings(LANG_TURKISH_TR, FormatSettings);
  // Puts the global settings back however the test ends. It holds a reference, so the saved copy
  // must be declared first and thus outlive it.
  struct TRestore {
    TFormatSettings& S;
    ~TRestore() { FormatSettings = S; }
  } restore{saved};
  TPickerEvents ev;
  TForm* f = MakeForm(0, 0, 250, 60);
  auto* p = Add<TDateTimePicker>(f, "P", Bounds(5, 5, 186, 21));
  p->SetOnChange(MakeEvent<&TPickerEvents::Change>(&ev));
  // SetDate takes the day of NewDate and keeps the time of Start: 46010.2 loses its .2 and gains
  // .75. Before day zero the fraction is added away from zero, so -1.25 holds the time .25 and
  // gives 5.25, while day -2 with time .5 is -2.5.
  struct Case {
    TDateTime Start, NewDate, Expected;
  } cases[] = {
      {46000.75, 46010.2, 46010.75}, // the time of day survives a new date
      {46000.75, 46010.0, 46010.75},
      {-1.25, 5.0, 5.25}, // before 1899-12-30 the time counts from the day's start
      {10.5, -2.0, -2.5},
  };
  for (const Case& c : cases) {
    p->SetDateTime(c.Start);
    p->SetDate(c.NewDate);
    EXPECT_DOUBLE_EQ(p->DateTime(), c.Expected) << c.Start << " " << c.NewDate;
  }
  p->SetDateTime(46000.5);
  p->SetTime(0.25);
  EXPECT_DOUBLE_EQ(p->DateTime(), 46000.25);
  // The limit has a time of its own. From 46000.25 the first Up gives 46001.25; the second would
  // give 46002.25 and is cut to 46001.5, which still counts as a change.
  p->SetMaxDate(46001.5);
  f->SetActiveControl(p);
  f->Show();
  Pump();
  EXPECT_EQ(ev.Changes, 0); // changes in code fire nothing
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_DOUBLE_EQ(p->DateTime(), 46001.25);
  InjectKeyPress(VK_UP); // held at MaxDate
  Pump();
  EXPECT_DOUBLE_EQ(p->DateTime(), 46001.5);
  InjectKeyPress(VK_UP); // no change, no event
  Pump();
  EXPECT_EQ(ev.Changes, 2);
  p->SetKind(dtkTime); // the caret on the hour
  InjectKeyPress(VK_DOWN);
  Pump();
  // One hour is 1/24 of a day, which a double cannot hold exactly, hence the tolerance.
  EXPECT_NEAR(p->DateTime(), 46001.5 - 1.0 / 24.0, 1e-9);
}

TEST_F(FormsTest, ToolBarLaysOutItsChildrenAndGroupsCheckButtons) {
  TForm* f = MakeForm(0, 0, 300, 100);
  auto* bar = Add<TToolBar>(f, "Bar", Bounds(0, 0, 10, 29));
  // Buttons line up in the order of these calls. Style and grouping are set before the parent, so
  // the bar receives each button ready.
  auto add = [&](const char* name, TToolButtonStyle style, bool grouped) {
    auto* b = new TToolButton(f);
    b->SetName(name);
    b->SetStyle(style);
    b->SetGrouped(grouped);
    b->SetParent(bar);
    Rec.Hook(b);
    return b;
  };
  TToolButton* b1 = add("B1", tbsCheck, true);
  TToolButton* b2 = add("B2", tbsCheck, true);
  TToolButton* sep = add("Sep", tbsSeparator, false);
  TToolButton* b3 = add("B3", tbsButton, false);
  auto* lamp = Add<TShape>(bar, "Lamp", Bounds(0, 0, 20, 10));
  f->Show();
  Pump();
  EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 300, 29)); // aligned to the top
  // Each child starts where the one before ends: 2 + 23 = 25, + 23 = 48, + 8 for the separator =
  // 56, + 23 = 79.
  EXPECT_EQ(b1->BoundsRect(), Bounds(2, 2, 23, 22));
  EXPECT_EQ(b2->BoundsRect(), Bounds(25, 2, 23, 22));
  EXPECT_EQ(sep->BoundsRect(), Bounds(48, 2, 8, 22));
  EXPECT_EQ(b3->BoundsRect(), Bounds(56, 2, 23, 22));
  // Other controls keep their size and are centred in the 22-pixel row: 2 + (22 - 10) / 2 = 8.
  EXPECT_EQ(lamp->BoundsRect(), Bounds(79, 8, 20, 10));
  // The separator counts as a button, the shape does not.
  EXPECT_EQ(bar->ButtonCount(), 4);
  // Clicking b2 releases b1, its neighbour in the group; the second click on b2 must not release
  // it.
  for (TToolButton* b : {b1, b2, b2}) {
    Clock.Advance(1000);
    Click(b);
  }
  EXPECT_FALSE(b1->Down());
  EXPECT_TRUE(b2->Down()); // a grouped button stays down when clicked again
  Lines clicks;
  for (auto& l : Rec.Log)
    if (l.find(":Click") != std::string::npos) clicks.push_back(l);
  EXPECT_EQ(clicks, (Lines{"B1:Click", "B2:Click", "B2:Click"}));
  bar->SetButtonWidth(30);
  // A new button width lays the row out again: 2 + 30 = 32.
  EXPECT_EQ(b2->BoundsRect(), Bounds(32, 2, 30, 22));
}

TEST_F(FormsTest, RadioGroupMakesAButtonPerItemAndReportsTheChoice) {
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* g = Add<TRadioGroup>(f, "G", Bounds(10, 10, 150, 100));
  Rec.Hook(g);
  for (const char* s : {"Bir", "Iki", "Uc"}) g->Items()->Add(s);
  // A choice made in code fires no click, so the log below holds just the one from the mouse.
  g->SetItemIndex(1);
  f->Show();
  Pump();
  ASSERT_EQ(g->ControlCount(), 3);
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(g->Buttons(2)->Caption(), "Uc");
  EXPECT_GT(g->Buttons(1)->Top(), g->Buttons(0)->Top());
  Click(g->Buttons(2));
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_FALSE(g->Buttons(1)->Checked());
  Lines clicks;
  for (auto& l : Rec.Log)
    if (l == "G:Click") clicks.push_back(l);
  EXPECT_EQ(clicks, Lines{"G:Click"});
  // Three items in three columns share one row, so first and last have the same top.
  g->SetColumns(3);
  EXPECT_EQ(g->Buttons(0)->Top(), g->Buttons(2)->Top());
  // The button goes with its item, and the rest move down one index.
  g->Items()->Delete(0);
  EXPECT_EQ(g->ControlCount(), 2);
  EXPECT_EQ(g->Buttons(0)->Caption(), "Iki");
}

namespace {
struct TPanelDraw : TObject {
  Lines Log;
  // Logs the panel's index and horizontal extent, so 2@130-300 is panel 2 from 130 to 300.
  void Draw(TStatusBar*, TStatusPanel* P, const TRect& R) {
    Log.push_back(std::to_string(P->Index()) + "@" + std::to_string(R.Left) + "-" +
                  std::to_string(R.Right));
  }
};
} // namespace

TEST_F(FormsTest, StatusBarSitsAtTheBottomAndDrawsItsPanels) {
  TPanelDraw draw;
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* sb = Add<TStatusBar>(f, "SB", Bounds(0, 0, 10, 19));
  sb->Panels()->Add()->SetWidth(50);
  sb->Panels()->Add()->SetWidth(80);
  TStatusPanel* last = sb->Panels()->Add();
  last->SetStyle(psOwnerDraw);
  sb->SetOnDrawPanel(MakeEvent<&TPanelDraw::Draw>(&draw));
  f->Show();
  Pump();
  // The bounds given at creation keep only their height: the bar takes the form's width and starts
  // at 200 - 19 = 181.
  EXPECT_EQ(sb->BoundsRect(), Bounds(0, 181, 300, 19));
  EXPECT_EQ(sb->PanelRect(1).Left, 50);
  EXPECT_EQ(sb->PanelRect(2), TRect(130, 0, 300, 19)); // the last panel takes the rest
  // Showing the form has already painted the bar, so the log is emptied to hold one repaint only.
  draw.Log.clear();
  sb->Repaint();
  EXPECT_EQ(draw.Log, Lines{"2@130-300"});
  // With a simple panel the separate panels are not painted, so even the owner-drawn one fires
  // nothing.
  sb->SetSimplePanel(true);
  draw.Log.clear();
  sb->Repaint();
  EXPECT_EQ(draw.Log, Lines{});
}

TEST_F(FormsTest, UpDownStepsInsideItsRangeAndWritesItsAssociate) {
  TForm* f = MakeForm(0, 0, 200, 60);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 50, 21));
  auto* ud = Add<TUpDown>(f, "UD", Bounds(55, 5, 17, 24));
  ud->SetMin(1);
  ud->SetMax(3);
  // Attaching writes the current position into the edit at once.
  ud->SetAssociate(e);
  EXPECT_EQ(ud->Position(), 1);
  EXPECT_EQ(e->Text(), "1");
  f->Show();
  Pump();
  struct Step {
    bool Up;
    int Expected;
  } steps[] = {{true, 2}, {true, 3}, {true, 3}, {false, 2}};
  // A click near the top steps up and one near the bottom steps down. The third click finds the
  // position at the maximum and leaves it at 3.
  for (const Step& s : steps) {
    Clock.Advance(1000);
    Click(ud, 5, s.Up ? 3 : 20);
    EXPECT_EQ(ud->Position(), s.Expected);
  }
  EXPECT_EQ(e->Text(), "2");
  // With Wrap, a step past the maximum goes on at the minimum: 2, 3, 1.
  ud->SetWrap(true);
  ud->Step(btNext);
  ud->Step(btNext);
  EXPECT_EQ(ud->Position(), 1);
  delete e; // the associate going away is noticed
  // This step must not write to the deleted edit.
  ud->Step(btNext);
  EXPECT_EQ(ud->Associate(), nullptr);
}

TEST_F(FormsTest, ScrollBoxMovesItsChildrenInsideTheContent) {
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* box = Add<TScrollBox>(f, "Box", Bounds(0, 0, 104, 104)); // 100x100 inside its edge
  auto* far = Add<TPanel>(box, "Far", Bounds(10, 250, 50, 30));
  f->Show();
  Pump();
  // The content reaches to the child's far edges: 10 + 50 = 60 and 250 + 30 = 280.
  EXPECT_EQ(box->ContentSize(), TSize(60, 280));
  box->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(box->VertPosition(), 8);
  EXPECT_EQ(far->Top(), 242);
  // Scrolls just far enough to show the child whole: 280 - 100 = 180, which puts its top at 250 -
  // 180 = 70.
  box->ScrollInView(far);
  EXPECT_EQ(box->VertPosition(), 180);
  EXPECT_EQ(far->Top(), 70);              // its bottom at the client's bottom
  box->Perform(WM_VSCROLL, SB_BOTTOM, 0); // never past the content
  EXPECT_EQ(box->VertPosition(), 180);
  box->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(far->Top(), 250);
  // Scrolling moves the children's own coordinates, yet the content size must come out as before.
  EXPECT_EQ(box->ContentSize(), TSize(60, 280));
}

namespace {
struct TTabEvents : TObject {
  Lines Log;
  bool Allow = true;
  // The index logged here is still the old one, as the control asks before it moves.
  void Changing(TObject* S, bool& A) {
    Log.push_back("Changing:" + std::to_string(static_cast<TTabControl*>(S)->TabIndex()));
    A = Allow;
  }
  void Change(TObject* S) {
    Log.push_back("Change:" + std::to_string(static_cast<TTabControl*>(S)->TabIndex()));
  }
};
} // namespace

TEST_F(FormsTest, TabControlChangesItsTabOnlyWhenAllowed) {
  TTabEvents ev;
  TForm* f = MakeForm(0, 0, 300, 200);
  auto* tc = Add<TTabControl>(f, "TC", Bounds(0, 0, 300, 200));
  for (const char* t : {"Bir", "Iki", "Uc"}) tc->Tabs()->Add(t);
  tc->SetOnChanging(MakeEvent<&TTabEvents::Changing>(&ev));
  tc->SetOnChange(MakeEvent<&TTabEvents::Change>(&ev));
  f->Show();
  Pump();
  // Nothing selected a tab; adding the first one did.
  EXPECT_EQ(tc->TabIndex(), 0);
  TRect t2 = tc->TabRect(2);
  ev.Allow = false;
  Click(tc, t2.Left + 3, t2.Top + 3);
  ev.Allow = true;
  Clock.Advance(1000);
  Click(tc, t2.Left + 3, t2.Top + 3);
  EXPECT_EQ(tc->TabIndex(), 2);
  EXPECT_EQ(ev.Log, (Lines{"Changing:0", "Changing:0", "Change:2"}));
  // Removing the selected last tab selects the one before it.
  tc->Tabs()->Delete(2);
  EXPECT_EQ(tc->TabIndex(), 1);
  // The page area loses 4 pixels at the left, right and bottom, and 24 at the top where the tabs
  // are.
  EXPECT_EQ(tc->DisplayRect(), TRect(4, 24, 296, 196));
}

// Reading the tabs selects the first: a description keeps any other index, none included.
TEST_F(FormsTest, TabControlDescriptionKeepsTheSelectedTabOrNone) {
  RegisterClasses({TTabControl::StaticClass()});
  for (int index : {-1, 0, 1}) {
    SCOPED_TRACE(index);
    TTabControl tc(nullptr);
    tc.SetName("TC");
    for (const char* t : {"Bir", "Iki"}) tc.Tabs()->Add(t);
    // Set after the tabs are added, because adding them selects the first.
    tc.SetTabIndex(index);
    TMemoryStream out;
    WriteComponentText(&out, &tc);
    // The stream's memory has no closing zero, so the length is passed along.
    const std::string text(static_cast<const char*>(out.Memory()), size_t(out.Size()));
    // Index 0 is what reading the tabs gives anyway, so it is left out; -1 and 1 must be written.
    EXPECT_EQ(text.find("TabIndex") != std::string::npos, index != 0) << text;
    TTabControl back(nullptr);
    // Writing left the position at the end; reading starts from the beginning.
    out.SetPosition(0);
    ReadComponentText(&out, &back);
    EXPECT_EQ(back.TabIndex(), index);
  }
}
