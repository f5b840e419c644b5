// Controls: the order of mouse events, enter/leave pairs, focus and tab order, dialog keys,
// alignment and anchors, colour and font inheritance, handles made on demand and recreated.

#include "FormsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"

// Drives forms with injected input or direct calls, lets Pump deliver what is queued, then
// compares the lines in Rec.Log or the state of the controls. Tests clear the log after their
// setup, since showing a form and moving the mouse or focus can log events of their own. Clock is
// moved by hand, so whether two clicks make a double click does not depend on the speed of the
// machine. This first test runs the same mouse steps on a control with a window and on one
// without, and both must log the same order.
TEST_F(FormsTest, MouseEventsOfWindowedAndGraphicControlsKeepTheirOrder) {
  for (bool graphic : {false, true}) {
    SCOPED_TRACE(graphic ? "graphic" : "windowed");
    TForm* f = MakeForm(100, 100, 200, 150);
    // The cast gives both branches of the conditional a common type; TPaintBox* and TPanel* alone
    // would not compile.
    TControl* c = graphic ? static_cast<TControl*>(Add<TPaintBox>(f, "C", Bounds(10, 10, 80, 60)))
                          : Add<TPanel>(f, "C", Bounds(10, 10, 80, 60));
    Rec.Hook(c);
    f->Show();
    Pump();
    // The second point is outside the 80 by 60 control but still over the form: 10 + 150 = 160 of
    // 200 across, 10 + 100 = 110 of 150 down.
    TPoint in = At(c, 20, 20), out = At(c, 150, 100);
    InjectMouse(in.X, in.Y);
    Pump();
    Rec.Log.clear();

    // Click, then a second click soon enough to be a double click.
    InjectMouse(in.X, in.Y, TInjectMouse::Click);
    Pump();
    // The second press comes 100 ms later at the same point, so it logs DblClick in place of
    // Click, and ahead of its Down.
    Clock.Advance(100);
    InjectMouse(in.X, in.Y, TInjectMouse::Click);
    Pump();
    EXPECT_EQ(Rec.Log,
              (Lines{"C:Down", "C:Click", "C:Up", "C:DblClick", "C:Down(double)", "C:Up"}));

    // Pressed here, released outside: no click, and the release still reaches the control.
    Clock.Advance(1000);
    Rec.Log.clear();
    InjectMouse(in.X, in.Y, TInjectMouse::Down);
    InjectMouse(out.X, out.Y);
    InjectMouse(out.X, out.Y, TInjectMouse::Up);
    Pump();
    // Enter and leave lines are dropped here, as this part is only about the press and the
    // release.
    Lines noLeave;
    for (auto& l : Rec.Log)
      if (l.find("Mouse") == std::string::npos) noLeave.push_back(l);
    EXPECT_EQ(noLeave, (Lines{"C:Down", "C:Up"}));
    // Keeps the first press of the next round from pairing with this one as a double click.
    Clock.Advance(1000);
  }
}

TEST_F(FormsTest, MouseEnterAndLeaveComeInPairs) {
  TForm* f = MakeForm(100, 100, 200, 150);
  f->SetName("F");
  TPanel* a = Add<TPanel>(f, "A", Bounds(10, 10, 50, 50));
  TPaintBox* b = Add<TPaintBox>(f, "B", Bounds(100, 10, 50, 50));
  for (TControl* c :
       {static_cast<TControl*>(f), static_cast<TControl*>(a), static_cast<TControl*>(b)})
    Rec.Hook(c);
  f->Show();
  Pump();
  Rec.Log.clear();
  // Idle has to run after each move: once the mouse is off every window no message tells the form
  // so, and the idle check is what sends the leave.
  auto moveTo = [&](TPoint p) {
    InjectMouse(p.X, p.Y);
    Pump();
    Application->Idle();
  };
  moveTo(At(a, 5, 5));
  moveTo(At(a, 6, 6)); // moving inside changes nothing
  moveTo(At(b, 5, 5));
  moveTo(At(a, 5, 5));
  // This point is clear of both children, so the form itself is entered. Moves onto a child log
  // nothing for the form.
  moveTo(At(f, 180, 140));
  moveTo(Point(700, 600)); // off every window: the idle check notices
  EXPECT_EQ(Rec.Log, (Lines{"A:MouseEnter", "A:MouseLeave", "B:MouseEnter", "B:MouseLeave",
                            "A:MouseEnter", "A:MouseLeave", "F:MouseEnter", "F:MouseLeave"}));
  EXPECT_EQ(MouseControl(), nullptr);
}

// A form with three edits and two buttons, set up so that tab order, creation order and the set of
// controls that accept Tab all differ. Its log starts empty with the focus on E3.
class TabFixture : public FormsTest {
protected:
  TForm* F = nullptr;
  TEdit *E1 = nullptr, *E2 = nullptr, *E3 = nullptr;
  TButton *Ok = nullptr, *Cancel = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(50, 50, 300, 200);
    E1 = Add<TEdit>(F, "E1", Bounds(10, 10, 100, 21));
    E2 = Add<TEdit>(F, "E2", Bounds(10, 40, 100, 21));
    E3 = Add<TEdit>(F, "E3", Bounds(10, 70, 100, 21));
    Ok = Add<TButton>(F, "Ok", Bounds(10, 150, 75, 25));
    Cancel = Add<TButton>(F, "Cancel", Bounds(100, 150, 75, 25));
    Ok->SetCaption("&OK");
    Ok->SetDefault(true);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    // Only Tab passes this button by; an arrow key can still move the focus to it.
    Cancel->SetTabStop(false);
    E2->SetEnabled(false);
    // Moves E3 to the front and shifts the others back, so the tab order no longer matches the
    // order of creation.
    E3->SetTabOrder(0); // E3, E1, E2, Ok, Cancel
    for (TControl* c :
         {static_cast<TControl*>(E1), static_cast<TControl*>(E2), static_cast<TControl*>(E3),
          static_cast<TControl*>(Ok), static_cast<TControl*>(Cancel)})
      Rec.Hook(c);
    // Chosen before Show, so the form opens with the focus here. The events this causes are
    // cleared below.
    F->SetActiveControl(E3);
    F->Show();
    Pump();
    Rec.Log.clear();
  }
  // Shift goes down before the key and up after it, and one Pump then handles them all in that
  // order.
  void Key(int VK, bool Shift = false) {
    if (Shift) InjectKey(VK_SHIFT, true);
    InjectKeyPress(VK);
    if (Shift) InjectKey(VK_SHIFT, false);
    Pump();
  }
  // Null when the focused window belongs to no control, or when no window has the focus.
  TWinControl* Focus() { return FindControl(GetFocus()); }
};

TEST_F(TabFixture, TabFollowsTabOrderAndSkipsWhatCannotTakeTheFocus) {
  ASSERT_EQ(Focus(), E3);
  struct Step {
    bool Shift;
    TWinControl* Expected;
  };
  // Forward from E3 comes E1, then Ok because E2 is disabled, then E3 again because Cancel is no
  // tab stop and the order wraps. With Shift the wrap runs the other way, from E3 to Ok, then to
  // E1.
  const Step steps[] = {{false, E1}, {false, Ok}, {false, E3}, {true, Ok}, {true, E1}};
  for (const Step& s : steps) {
    Key(VK_TAB, s.Shift);
    EXPECT_EQ(Focus(), s.Expected) << (Focus() ? Focus()->Name() : "none");
  }
  // Exit of the old control before Enter of the new one, every time.
  EXPECT_EQ(Rec.Log, (Lines{"E3:Exit", "E1:Enter", "E1:Exit", "Ok:Enter", "Ok:Exit", "E3:Enter",
                            "E3:Exit", "Ok:Enter", "Ok:Exit", "E1:Enter"}));
  EXPECT_EQ(F->ActiveControl(), E1);
  EXPECT_EQ(Screen->ActiveControl(), E1);
}

TEST_F(TabFixture, DialogKeysReachButtonsUnlessTheFocusedControlClaimsThem) {
  // Enter in an edit: the default button; Escape: the cancel button.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Rec.Log, (Lines{"Ok:Click", "Cancel:Click"}));
  // Neither button was given a modal result, so the clicks leave the form's at mrNone.
  EXPECT_EQ(F->ModalResult(), mrNone);
  // An edit keeps the arrows; a button passes them on to its next sibling.
  Rec.Log.clear();
  Key(VK_DOWN);
  EXPECT_EQ(Focus(), E3);
  Ok->SetFocus();
  Pump();
  // Cancel is next after Ok in the tab order, and the arrow reaches it although its TabStop is
  // false.
  Key(VK_RIGHT);
  EXPECT_EQ(Focus(), Cancel);
  // Enter on a focused button presses that button, not the default one.
  Rec.Log.clear();
  Key(VK_RETURN);
  EXPECT_EQ(Rec.Log, (Lines{"Cancel:Click"}));
  // Alt+O presses the button whose caption has &O.
  Rec.Log.clear();
  // With an edit focused, a letter the button did not take would be typed there; the check for
  // empty text at the end catches that. The focus change logs Exit and Enter, hence the second
  // clearing.
  E1->SetFocus();
  Pump();
  Rec.Log.clear();
  // Keys are cooked when the loop takes them: hold Alt down while 'O' is handled.
  InjectKey(VK_MENU, true);
  Pump();
  InjectKeyPress('O');
  Pump();
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Ok:Click"}));
  EXPECT_EQ(E1->Text(), "");
}

// Top and bottom panels take the full width first, left and right share the height between them,
// and the client panel gets the rest. Each aligned panel keeps only the size across its edge, so
// the 10s in the starting bounds are overwritten.
TEST_F(FormsTest, AlignedPanelsFollowTheirParentOnResize) {
  TForm* f = MakeForm(0, 0, 300, 200);
  TPanel* top = Add<TPanel>(f, "Top", Bounds(0, 0, 10, 30));
  TPanel* bottom = Add<TPanel>(f, "Bottom", Bounds(0, 0, 10, 20));
  TPanel* left = Add<TPanel>(f, "Left", Bounds(0, 0, 50, 10));
  TPanel* right = Add<TPanel>(f, "Right", Bounds(0, 0, 40, 10));
  TPanel* client = Add<TPanel>(f, "Client", Bounds(0, 0, 10, 10));
  TButton* anchored = Add<TButton>(f, "Anchored", Bounds(250, 170, 40, 20));
  TButton* stretched = Add<TButton>(f, "Stretched", Bounds(10, 170, 100, 20));
  top->SetAlign(alTop);
  bottom->SetAlign(alBottom);
  left->SetAlign(alLeft);
  right->SetAlign(alRight);
  client->SetAlign(alClient);
  // Anchored to the right and bottom only, the button moves but keeps its size.
  anchored->SetAnchors({akRight, akBottom});
  // With left and right both anchored, the width grows with the form while the left edge stays.
  stretched->SetAnchors({akLeft, akRight, akBottom});
  f->Show();
  Pump();
  struct Expect {
    TControl* C;
    TRect R;
  };
  auto check = [](std::initializer_list<Expect> list) {
    for (const Expect& e : list)
      EXPECT_EQ(e.C->BoundsRect(), e.R) << e.C->Name() << " " << e.C->Left() << "," << e.C->Top()
                                        << " " << e.C->Width() << "x" << e.C->Height();
  };
  // Left and right are 200 - 30 - 20 = 150 high, and the client panel is 300 - 50 - 40 = 210 wide.
  check({{top, Bounds(0, 0, 300, 30)},
         {bottom, Bounds(0, 180, 300, 20)},
         {left, Bounds(0, 30, 50, 150)},
         {right, Bounds(260, 30, 40, 150)},
         {client, Bounds(50, 30, 210, 150)},
         {anchored, Bounds(250, 170, 40, 20)}});
  // The form grows by 100 across and 60 down. The anchored button goes from 250, 170 to 350, 230,
  // and the stretched one widens from 100 to 200.
  f->SetBounds(0, 0, 400, 260);
  Pump();
  check({{top, Bounds(0, 0, 400, 30)},
         {bottom, Bounds(0, 240, 400, 20)},
         {left, Bounds(0, 30, 50, 210)},
         {right, Bounds(360, 30, 40, 210)},
         {client, Bounds(50, 30, 310, 210)},
         {anchored, Bounds(350, 230, 40, 20)},
         {stretched, Bounds(10, 230, 200, 20)}});
  // A hidden panel gives its room to the client panel; constraints cap an aligned size.
  left->SetVisible(false);
  // No resize follows: hiding a panel and changing a constraint must each realign by themselves.
  // The client panel then starts at 0, 25 and measures 400 - 40 = 360 by 240 - 25 = 215.
  top->Constraints()->SetMaxHeight(25);
  Pump();
  check({{top, Bounds(0, 0, 400, 25)}, {client, Bounds(0, 25, 360, 215)}});
}

TEST_F(FormsTest, ColourAndFontFollowTheParentUntilSetOwn) {
  TForm* f = MakeForm(0, 0, 200, 100);
  TPanel* p = Add<TPanel>(f, "P", Bounds(0, 0, 100, 50));
  TLabel* l = Add<TLabel>(p, "L", Bounds(5, 5, 50, 15));
  p->SetColor(clYellow);
  EXPECT_EQ(l->Color(), clYellow);
  EXPECT_TRUE(l->ParentColor());
  // The name passes through two levels, from the form to the panel to the label.
  f->Font()->SetName("Courier New");
  EXPECT_EQ(p->Font()->Name(), "Courier New");
  EXPECT_EQ(l->Font()->Name(), "Courier New");
  // Changing one property detaches the whole font. The label keeps the name it had inherited, so
  // the later change to Arial stops at the panel.
  l->Font()->SetSize(14); // own font from now on
  EXPECT_FALSE(l->ParentFont());
  f->Font()->SetName("Arial");
  EXPECT_EQ(p->Font()->Name(), "Arial");
  EXPECT_EQ(l->Font()->Name(), "Courier New");
  l->SetColor(clRed);
  p->SetColor(clBlue);
  EXPECT_EQ(l->Color(), clRed);
  // Following the parent again takes its present colour at once, not at the next change.
  l->SetParentColor(true);
  EXPECT_EQ(l->Color(), clBlue);
}

TEST_F(FormsTest, HandlesAreMadeOnDemandParentFirstAndRecreatedWithTheirState) {
  TForm* f = MakeForm(0, 0, 200, 100);
  TPanel* p = Add<TPanel>(f, "P", Bounds(0, 0, 100, 50));
  TEdit* e = Add<TEdit>(p, "E", Bounds(5, 5, 80, 21));
  EXPECT_FALSE(f->HandleAllocated());
  EXPECT_FALSE(e->HandleAllocated());
  // Asking for the innermost handle creates the form's and the panel's first, since a child window
  // needs its parent's handle.
  HWND h = e->Handle();
  EXPECT_TRUE(f->HandleAllocated());
  EXPECT_TRUE(p->HandleAllocated());
  EXPECT_EQ(GetParent(h), p->Handle());
  e->SetText("kept");
  e->SetSelStart(2);
  p->SetCaption("panel");
  // Destroying the panel's window destroys the edit's with it, so the edit has to save its text
  // and selection and build a new window too.
  p->RecreateWnd();
  EXPECT_TRUE(e->HandleAllocated());
  EXPECT_NE(e->Handle(), h);
  EXPECT_EQ(GetParent(e->Handle()), p->Handle());
  EXPECT_EQ(e->Text(), "kept");
  EXPECT_EQ(e->SelStart(), 2);
  EXPECT_EQ(GetWindowTextStr(p->Handle()), "panel");
  EXPECT_EQ(FindControl(e->Handle()), e);
  // The old handle must no longer lead to the control.
  EXPECT_EQ(FindControl(h), nullptr);
}

// Pins the values, so that renumbering a constant fails here. The CN_ messages are the Windows
// message plus 0xBC00: WM_COMMAND is 0x0111, which gives 0xBD11, and WM_KEYDOWN is 0x0100, which
// gives 0xBD00.
TEST_F(FormsTest, ComponentMessagesKeepTheirNumbers) {
  struct Case {
    UINT Value, Expected;
  } cases[] = {{CM_BASE, 0xB000},       {CM_FOCUSCHANGED, 0xB007}, {CM_MOUSEENTER, 0xB013},
               {CM_MOUSELEAVE, 0xB014}, {CM_DIALOGKEY, 0xB005},    {CM_DIALOGCHAR, 0xB006},
               {CM_RELEASE, 0xB021},    {CM_WININICHANGE, 0xB025}, {CM_HINTSHOW, 0xB030},
               {CM_MOUSEWHEEL, 0xB043}, {CN_COMMAND, 0xBD11},      {CN_KEYDOWN, 0xBD00}};
  for (const Case& c : cases) EXPECT_EQ(c.Value, c.Expected);
}

DECLARE_EXCEPTION(ESocketLikeError, Exception)
IMPLEMENT_CLASS(ESocketLikeError, Exception)

TEST_F(FormsTest, AnExceptionInAHandlerGoesToTheApplicationAndAbortIsSilent) {
  struct TThrower : TObject {
    bool Abort = false;
    void Click(TObject*) {
      // The member hides the function of the same name inside this struct, so the call needs the
      // leading colons.
      if (Abort) ::Abort();
      throw EConvertError("bad value");
    }
  } thrower;
  std::vector<std::string> shown;
  Application->SetTitle("Test");
  // Collects what the application would report. The expected text ends in a full stop that the
  // thrown message does not have, so it is added on the way.
  Application->SetExceptionSink([&](const AnsiString& Title, const AnsiString& Message) {
    shown.push_back(Title + "|" + Message);
  });
  TForm* f = MakeForm(10, 10, 200, 100);
  TPanel* p = Add<TPanel>(f, "P", Bounds(0, 0, 100, 50));
  p->SetOnClick(MakeEvent<&TThrower::Click>(&thrower));
  f->Show();
  Pump();
  Click(p);
  thrower.Abort = true;
  // Without the pause the second click would count as a double click and would not run OnClick, so
  // Abort would go untested.
  Clock.Advance(1000);
  Click(p);
  EXPECT_EQ(shown, (std::vector<std::string>{"Test|bad value."}));
}

TEST_F(FormsTest, ExceptionsFromLowerLayersReachTheApplicationThroughItsHook) {
  std::vector<std::string> shown;
  Application->SetTitle("Test");
  Application->SetExceptionSink([&](const AnsiString& Title, const AnsiString& Message) {
    shown.push_back(Title + "|" + Message);
  });
  // Stops the test here if the hook is empty, as it is called directly below.
  ASSERT_TRUE(ApplicationHandleException) << "the application installs the hook";
  // The first round must be reported and the second, raised by Abort, must not, which leaves one
  // line in all.
  for (bool silent : {false, true}) {
    try {
      if (silent) Abort();
      throw ESocketLikeError("Socket error 10061");
    } catch (...) {
      // The hook is called inside the handler, as the message loop calls it: it reads the
      // exception being handled itself.
      ApplicationHandleException(nullptr);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Test|Socket error 10061."}));
}

// Two panels that differ only in double buffering and position are painted on one form and
// compared pixel by pixel.
TEST_F(FormsTest, DoubleBufferedPaintingGivesTheSamePixelsWithGraphicChildren) {
  TForm* f = MakeForm(50, 50, 220, 80);
  TPanel* panels[2];
  for (int i = 0; i < 2; ++i) {
    panels[i] = Add<TPanel>(f, i ? "Buffered" : "Direct", Bounds(5 + 105 * i, 5, 100, 60));
    panels[i]->SetCaption("Panel");
    panels[i]->SetColor(clYellow);
    auto* s = Add<TShape>(panels[i], i ? "S1" : "S0", Bounds(10, 10, 20, 20));
    // The shape covers 10 to 29 in both directions, so the pixel at 20, 20 read at the end lies
    // inside it.
    s->Brush()->SetColor(clRed);
  }
  panels[1]->SetDoubleBuffered(true);
  f->Show();
  Pump();
  int w = 0, h = 0;
  // The pixels come row by row, w to a row, with red in bits 16 to 23; that is why red reads as
  // 0xFF0000 below.
  std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  // The index arithmetic below relies on this width, so a mismatch ends the test.
  ASSERT_EQ(w, 220);
  TPoint o0 = panels[0]->ClientToScreen(Point(0, 0)), o1 = panels[1]->ClientToScreen(Point(0, 0));
  // Subtracting the form's origin turns screen positions into positions in the pixel array. The
  // second panel starts at 110, 5, so its first pixel has index 5 * 220 + 110 = 1210.
  TPoint fo = f->ClientToScreen(Point(0, 0));
  int differing = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      if (px[size_t((o0.Y - fo.Y + y) * w + o0.X - fo.X + x)] !=
          px[size_t((o1.Y - fo.Y + y) * w + o1.X - fo.X + x)])
        ++differing;
  EXPECT_EQ(differing, 0);
  // The shape really was painted by its parent, in red.
  EXPECT_EQ(px[size_t((o1.Y - fo.Y + 20) * w + o1.X - fo.X + 20)] & 0xFFFFFF, 0xFF0000u);
}

namespace {
// Handles wheel turns away from the user only; the others go to the inherited handling.
class TWheelPanel : public TPanel {
public:
  using TPanel::TPanel;
  std::vector<int> Deltas;
  int Events = 0;
  // Setting Handled makes the inherited DoMouseWheel answer true, and Perform then returns 1.
  void Wheel(TObject*, TShiftState, int, TPoint, bool& Handled) {
    ++Events;
    Handled = true;
  }

protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override {
    Deltas.push_back(WheelDelta);
    // A positive turn never reaches the inherited method, so the event does not fire. The
    // comparison also shows that the position arrives just as it was sent, not converted to client
    // coordinates.
    if (WheelDelta > 0) return MousePos.X == 7 && MousePos.Y == 9;
    return TPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
  }
};
} // namespace

TEST_F(FormsTest, AnOverriddenWheelHandlerDecidesBeforeTheEvent) {
  TForm* f = MakeForm(100, 100, 200, 150);
  auto* p = Add<TWheelPanel>(f, "P", Bounds(10, 10, 80, 60));
  p->SetOnMouseWheel(MakeEvent<&TWheelPanel::Wheel>(p));
  // The wheel delta travels in the high word of wParam, hence the zero in the low word.
  EXPECT_EQ(p->Perform(WM_MOUSEWHEEL, WPARAM(MakeLParam(0, 120)), MakeLParam(7, 9)), 1);
  EXPECT_EQ(p->Events, 0);
  EXPECT_EQ(p->Perform(WM_MOUSEWHEEL, WPARAM(MakeLParam(0, -120)), MakeLParam(7, 9)), 1);
  EXPECT_EQ(p->Events, 1);
  EXPECT_EQ(p->Deltas, (std::vector<int>{120, -120}));
}

// A form has no parent: brought to the front it goes above the other top-level windows and is
// activated; sent to the back it goes below them.
TEST_F(FormsTest, AFormBroughtToTheFrontStandsAboveTheOtherWindowsAndIsActive) {
  TForm* below = MakeForm(10, 10, 200, 150, bsSizeable);
  TForm* above = MakeForm(40, 40, 200, 150, bsSizeable);
  below->Show();
  above->Show();
  Pump();
  ASSERT_EQ(GetTopWindow(nullptr), above->Handle());
  ASSERT_EQ(GetActiveWindow(), above->Handle());
  below->BringToFront();
  Pump();
  EXPECT_EQ(GetTopWindow(nullptr), below->Handle());
  // GW_HWNDNEXT gives the window directly below in the stacking order.
  EXPECT_EQ(GetWindow(below->Handle(), GW_HWNDNEXT), above->Handle());
  EXPECT_EQ(GetActiveWindow(), below->Handle());
  below->SendToBack();
  Pump();
  EXPECT_EQ(GetTopWindow(nullptr), above->Handle());
}

// ParentBackground is the control style csParentBackground; a change repaints the control, the
// same value again does not.
TEST_F(FormsTest, ParentBackgroundIsTheControlStyleAndAChangeRepaints) {
  TForm* f = MakeForm(100, 100, 200, 150);
  auto* e = Add<TEdit>(f, "E", Bounds(10, 10, 80, 21));
  f->Show();
  Pump();
  EXPECT_FALSE(e->ParentBackground());
  // The three values cover a change, the same value again and a change back.
  for (bool value : {true, true, false}) {
    SCOPED_TRACE(value);
    // Must be read before the setter runs, or it would always be false.
    const bool change = e->ParentBackground() != value;
    // Empties the update region, so what GetUpdateRect reports afterwards comes from the setter
    // alone. There is no Pump in between, because painting would empty the region again.
    ValidateRect(e->Handle(), nullptr);
    e->SetParentBackground(value);
    EXPECT_EQ(e->ParentBackground(), value);
    EXPECT_EQ(e->ControlStyle().Contains(csParentBackground), value);
    EXPECT_EQ(GetUpdateRect(e->Handle(), nullptr, false), change);
  }
}
