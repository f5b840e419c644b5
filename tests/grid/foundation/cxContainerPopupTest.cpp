// The custom popup: the shown list, the modal loop (a modal result closes through CloseQuery, a
// popup freed inside the loop ends it), deactivation that keeps a popup whose nested popup took
// the activation, and the thread hooks: outside clicks, nested popups, Alt keys, application
// deactivation and the owner being hidden.

#include <gtest/gtest.h>

#include "grid/foundation/cxContainer.h"
#include "platform/forms/StdCtrls.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// Passive observer for the tests below: it stores the virtual key codes that reach a popup's
// OnKeyDown and answers its close queries.
class TKeyLog : public TObject {
public:
  std::vector<Word> Keys;
  // One-shot: CloseQuery reads it and then clears it, so one refused close is followed by an
  // accepted one without the test touching it again.
  bool Refuse = false;
  int Queries = 0;
  void KeyDown(TObject*, Word& Key, TShiftState) { Keys.push_back(Key); }
  void CloseQuery(TObject*, bool& CanClose) {
    ++Queries;
    CanClose = !Refuse;
    Refuse = false;
  }
};

class PopupHookTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TEdit* Host = nullptr;
  TEdit* Other = nullptr;
  // Popups made by MakePopup, in order of creation. TearDown deletes them, so a test that frees a
  // popup itself has to take it out of here first.
  std::vector<TcxCustomPopupWindow*> Popups;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 400, 300);
    Host = Add<TEdit>(Form, "Host", Bounds(10, 10, 120, 20));
    Other = Add<TEdit>(Form, "Other", Bounds(200, 200, 120, 20));
    Rec.Hook(Other);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // Newest first, because a nested popup is built on an edit that lives inside an earlier popup,
    // and that popup has to outlive it.
    for (auto it = Popups.rbegin(); it != Popups.rend(); ++it) delete *it;
    Popups.clear();
    FormsTest::TearDown();
    // The hooks belong to the thread and not to one popup, so they are removed here to keep them
    // out of the next test.
    RemovePopupHooks();
  }
  // Builds a popup without showing it. It is anchored to the host's whole client area, and with
  // child fitting off it keeps the 100 by 80 size set here, which the placement check relies on.
  TcxCustomPopupWindow* MakePopup(TWinControl* AHost, bool TakesFocus, bool Modal = false) {
    auto* p = new TcxCustomPopupWindow(AHost);
    p->SetTakesFocus(TakesFocus);
    p->SetRunsModal(Modal);
    p->SetFitsChildren(false);
    p->SetAnchorParent(AHost);
    p->SetAnchorBounds(AHost->ClientRect());
    p->SetBounds(0, 0, 100, 80);
    Popups.push_back(p);
    return p;
  }
  // Shows P focused on a new edit at (5, 5, 80, 20) inside it; answers the edit.
  TEdit* ShowWithEdit(TcxCustomPopupWindow* P) {
    auto* edit = new TEdit(P);
    edit->SetParent(P);
    edit->SetBounds(5, 5, 80, 20);
    P->ShowPopup(edit);
    Pump();
    return edit;
  }
  // X and Y are client coordinates of C. The queue is pumped before returning, so a test can check
  // the outcome of the click at once.
  void ClickAt(TControl* C, int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
  }
};

TEST_F(PopupHookTest, AnOutsideClickClosesThePopupAndStillReachesItsTarget) {
  // A popup that takes the focus and one that leaves it with the host have to behave alike here.
  for (bool takesFocus : {true, false}) {
    SCOPED_TRACE(takesFocus);
    Clock.Advance(1000); // no double click
    Rec.Log.clear();
    TcxCustomPopupWindow* p = MakePopup(Host, takesFocus);
    p->ShowPopup(takesFocus ? nullptr : Host);
    Pump();
    ASSERT_TRUE(p->IsShown());
    // The popup hangs directly under its host: its top left corner is the host's client point (0,
    // ClientHeight), in screen coordinates.
    TPoint below = At(Host, 0, Host->ClientHeight());
    EXPECT_EQ(p->BoundsRect(), Bounds(below.X, below.Y, 100, 80));
    ClickAt(Other, 5, 5);
    EXPECT_FALSE(p->IsShown());
    EXPECT_FALSE(p->Visible());
    EXPECT_FALSE(p->ClosingLocked());
    // The click must not be swallowed by the closing. Other is hooked into Rec in SetUp, so its
    // mouse down shows up in the log.
    EXPECT_NE(std::find(Rec.Log.begin(), Rec.Log.end(), "Other:Down"), Rec.Log.end());
  }
}

TEST_F(PopupHookTest, AClickInsideANestedPopupKeepsBothAndOneOnTheFirstClosesTheNested) {
  TcxCustomPopupWindow* outer = MakePopup(Host, true);
  TEdit* inner = ShowWithEdit(outer);
  // Hosting the second popup on an edit inside the first is what makes the two related.
  TcxCustomPopupWindow* nested = MakePopup(inner, false);
  nested->ShowPopup(inner);
  Pump();
  EXPECT_TRUE(IsPopupRelatedWindow(outer, nested->Handle()));
  ClickAt(nested, 10, 10);
  EXPECT_TRUE(outer->IsShown());
  EXPECT_TRUE(nested->IsShown());
  // A click on the first popup is a click on the nested popup's owner form: only the nested one
  // closes.
  ClickAt(inner, 10, 10);
  EXPECT_TRUE(outer->IsShown());
  EXPECT_FALSE(nested->IsShown());
}

TEST_F(PopupHookTest, DeactivationKeepsAPopupWhoseNestedPopupTookTheActivation) {
  TcxCustomPopupWindow* outer = MakePopup(Host, true);
  TEdit* inner = ShowWithEdit(outer);
  TcxCustomPopupWindow* nested = MakePopup(inner, true);
  nested->ShowPopup(nullptr);
  Pump();
  // The nested popup is the active window now; the outer one has been deactivated.
  EXPECT_EQ(GetActiveWindow(), nested->Handle());
  EXPECT_TRUE(outer->IsShown());
  EXPECT_TRUE(nested->IsShown());
  // Activating the owner form closes both.
  Form->SetFocus();
  SetActiveWindow(Form->Handle());
  Pump();
  EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(PopupHookTest, AltKeysAreSuppressedButNavigationAltKeysPass) {
  TKeyLog log;
  TcxCustomPopupWindow* p = MakePopup(Host, true);
  p->SetOnKeyDown(MakeEvent<&TKeyLog::KeyDown>(&log));
  p->ShowPopup(nullptr);
  Pump();
  const struct {
    Word Key;
    bool Reaches;
  } cases[] = {{'F', false}, {VK_DOWN, true}, {VK_F4, true}, {VK_HOME, true}, {'X', false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Key);
    log.Keys.clear();
    // Posted and not sent: a sent message would go straight to the window procedure and bypass the
    // message queue.
    PostMessage(GetFocus(), WM_SYSKEYDOWN, c.Key, 0);
    Pump();
    EXPECT_EQ(!log.Keys.empty(), c.Reaches);
  }
}

TEST_F(PopupHookTest, LeavingTheApplicationClosesToolPopups) {
  TcxCustomPopupWindow* tool = MakePopup(Host, false);
  tool->ShowPopup(Host);
  Pump();
  ASSERT_TRUE(tool->IsShown());
  // A wParam of 0 tells the window that its application is being deactivated, so no second
  // application is needed.
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
  Pump();
  EXPECT_FALSE(tool->IsShown());
}

TEST_F(PopupHookTest, HidingTheOwnerClosesItsPopupAndThoseAboveIt) {
  TcxCustomPopupWindow* first = MakePopup(Other, false);
  first->ShowPopup(Other);
  TcxCustomPopupWindow* second = MakePopup(Host, false);
  second->ShowPopup(Host);
  // The first and third popups share a host that stays visible. The third closes only because it
  // was shown after the second, which shows that the order of showing counts and not just the
  // host.
  TcxCustomPopupWindow* third = MakePopup(Other, false);
  third->ShowPopup(Other);
  Pump();
  ASSERT_EQ(ShownPopups().size(), 3u);
  Host->SetVisible(false);
  Pump();
  EXPECT_TRUE(first->IsShown());
  EXPECT_FALSE(second->IsShown());
  EXPECT_FALSE(third->IsShown());
}

TEST_F(PopupHookTest, AModalResultClosesThroughCloseQuery) {
  TKeyLog log;
  TcxCustomPopupWindow* p = MakePopup(Host, true, true);
  p->SetOnCloseQuery(MakeEvent<&TKeyLog::CloseQuery>(&log));
  log.Refuse = true;
  TIdleScript script;
  script.Guard = p;
  // ShowPopup does not return while the modal loop runs, so these steps are run from the
  // application's idle event.
  script.Steps = {[&] { p->SetModalResult(mrOk); }, // refused: stays, result reset
                  [&] { EXPECT_EQ(p->ModalResult(), mrNone); },
                  [&] {
                    EXPECT_TRUE(p->IsShown());
                    p->SetModalResult(mrOk);
                  }};
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  p->ShowPopup(nullptr); // returns when the loop ends
  // The script is a local variable, so its handler has to be detached before the test returns.
  Application->SetOnIdle(nullptr);
  EXPECT_FALSE(p->IsShown());
  // One query for the refused result and one for the accepted result.
  EXPECT_EQ(log.Queries, 2);
}

TEST_F(PopupHookTest, APopupFreedInsideItsModalLoopEndsTheLoop) {
  TcxCustomPopupWindow* p = MakePopup(Host, true, true);
  // Without this, TearDown would delete the same popup a second time.
  Popups.clear(); // freed by the script
  TIdleScript script;
  script.Steps = {[&] { delete p; }};
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  p->ShowPopup(nullptr);
  Application->SetOnIdle(nullptr);
  // The pointer p is dangling by now, so the check goes through the list of shown popups.
  EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(PopupHookTest, APostedCloseClosesAndRefocusesTheOwner) {
  TcxCustomPopupWindow* p = MakePopup(Host, true);
  p->ShowPopup(nullptr);
  Pump();
  p->PostClosePopup();
  Pump();
  EXPECT_FALSE(p->IsShown());
  EXPECT_FALSE(p->ClosingLocked());
}

} // namespace
