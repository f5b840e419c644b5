// Menus of the window layer: the item calls, popup tracking by keys and by the mouse, sub-menus
// by arrows and by hovering on the manual clock, the notification order, owner-drawn items,
// the menu bar in the non-client area, and the system menu.

#include <functional>

#include "UserTestSupport.h"
#include "platform/rtl/Clock.h"
#include "platform/user/WinMenus.h"

namespace {

// Each menu has its own hundred, so a number in an expected trace tells which menu it came from:
// 10x for File, 20x for Recent, 301 for Edit.
enum : UINT { IdOpen = 101, IdSave = 102, IdExit = 103, IdOne = 201, IdTwo = 202, IdEdit = 301 };

// Tracking a menu blocks the caller until the menu closes, so a test cannot act after the call. It
// fills Steps first, then starts tracking. Whenever the menu loop runs dry it sends WM_ENTERIDLE
// to the owner, and the trace handler runs one step, which usually injects input for the loop to
// read next. A test that tracks again must put Next back to 0.
class MenuTest : public UserTest {
public:
  // Menu delays run on this clock, so a test decides with Advance exactly when a hover is due.
  TManualClockScope Clock;
  HWND Owner = nullptr;
  // File owns Recent once it has been appended as a popup: destroying File destroys Recent too,
  // unless RemoveMenu has detached it first.
  HMENU File = nullptr, Recent = nullptr;
  // Steps run one by one each time the menu loop is idle (WM_ENTERIDLE to the owner); a loop
  // still waiting when they have run out is a failure, and is ended.
  std::vector<std::function<void()>> Steps;
  // Also the number of steps run so far, which the menu bar tests use to prove that a menu loop
  // was entered at all.
  size_t Next = 0;
  // Sees each traced message before the idle handling. Returning true makes R the answer and ends
  // the handling there, while false lets the rest of the handler look at the message.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> Extra;

  void SetUp() override {
    UserTest::SetUp();
    Owner = Make("Owner", nullptr, Bounds(100, 100, 300, 200), WS_VISIBLE);
    SetActiveWindow(Owner);
    SetFocus(Owner);
    Pump();
    // The tests rely on these positions in File: 0 Open, 1 Save (grayed), 2 the separator, 3
    // Recent, 4 Exit. Recent holds One at 0 and Two at 1.
    File = CreatePopupMenu();
    Recent = CreatePopupMenu();
    AppendMenu(Recent, MF_STRING, IdOne, "&One");
    AppendMenu(Recent, MF_STRING, IdTwo, "&Two");
    AppendMenu(File, MF_STRING, IdOpen, "&Open\tCtrl+O");
    AppendMenu(File, MF_STRING | MF_GRAYED, IdSave, "&Save");
    AppendMenu(File, MF_SEPARATOR, 0, nullptr);
    AppendMenu(File, MF_POPUP, reinterpret_cast<uintptr_t>(Recent), "&Recent");
    AppendMenu(File, MF_STRING, IdExit, "E&xit");
    Trace.Handler = [this](HWND W, UINT M, WPARAM WP, LPARAM LP, LRESULT& R) {
      if (Extra && Extra(W, M, WP, LP, R)) return true;
      if (M != WM_ENTERIDLE || W != Owner) return false;
      if (Next < Steps.size()) {
        // Next moves on before the step runs, so an idle message arriving while the step is still
        // at work would get the following step and not the same one again.
        Steps[Next++]();
      } else {
        ADD_FAILURE() << "the menu still waits after the last step";
        // The answer below asks the loop to look again, so without this call a menu that nothing
        // closes would keep the test running forever.
        EndMenu();
      }
      R = 1; // more to do: the loop looks again instead of waiting
      return true;
    };
    // Last in the setup, so that messages from creating and activating the owner do not show up in
    // a test's expected lines.
    Trace.Clear();
  }

  // Returns when the menu has closed. With TPM_RETURNCMD the result is the chosen item's id, or 0
  // when nothing was chosen. Without it the result only tells success, and the choice is posted to
  // the owner as WM_COMMAND.
  LRESULT Track(UINT Flags = TPM_RETURNCMD) {
    return TrackPopupMenu(File, Flags, 150, 150, 0, Owner, nullptr);
  }

  static TPoint Center(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  // The item has to be on the screen, so for popup items this is called from inside a step, while
  // the menu is open. The point is in screen coordinates, as InjectMouse expects.
  TPoint ItemPoint(HMENU M, UINT Pos) {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(Owner, M, Pos, &r)) << "item " << Pos << " not shown";
    return Center(r);
  }
  // Only queues the presses. The menu loop reads them after the step has returned, so their effect
  // can be checked in the next step at the earliest.
  void Keys(std::initializer_list<int> Vks) {
    for (int vk : Vks) InjectKeyPress(vk);
  }

  // The menu messages the owner received, as readable lines.
  std::vector<std::string> MenuLines() {
    std::vector<std::string> out;
    for (const TTraced& t : Trace.Log) {
      if (t.Wnd != Owner) continue;
      switch (t.Msg) {
      case WM_ENTERMENULOOP:
        out.push_back("ENTERMENULOOP(" + std::to_string(t.WParam) + ")");
        break;
      case WM_EXITMENULOOP: out.push_back("EXITMENULOOP"); break;
      case WM_INITMENU: out.push_back("INITMENU"); break;
      case WM_INITMENUPOPUP:
        // The low word of the second parameter is the position of the item that opens the popup,
        // so Recent is reported as INITMENUPOPUP(Recent,3).
        out.push_back(std::string("INITMENUPOPUP(") +
                      (HMENU(t.WParam) == File     ? "File"
                       : HMENU(t.WParam) == Recent ? "Recent"
                                                   : "?") +
                      "," + std::to_string(LoWord(uintptr_t(t.LParam))) + ")");
        break;
      case WM_MENUSELECT:
        // The low word is the id for a plain item but the position for one with a sub-menu:
        // selecting Open gives MENUSELECT(101) and selecting Recent gives MENUSELECT(3). A high
        // word of 0xFFFF is the notice that the menu closes.
        if (HiWord(t.WParam) == 0xFFFF) out.push_back("MENUSELECT(close)");
        else out.push_back("MENUSELECT(" + std::to_string(LoWord(t.WParam)) + ")");
        break;
      case WM_COMMAND: out.push_back("COMMAND(" + std::to_string(LoWord(t.WParam)) + ")"); break;
      case WM_SYSCOMMAND: out.push_back("SYSCOMMAND(" + std::to_string(t.WParam) + ")"); break;
      default: break;
      }
    }
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// The item calls

TEST_F(MenuTest, ItemCallsKeepStateIdsAndSubMenus) {
  EXPECT_EQ(GetMenuItemCount(File), 5);
  EXPECT_EQ(GetMenuItemID(File, 0), UINT(IdOpen));
  EXPECT_EQ(GetMenuItemID(File, 3), UINT(-1)); // a sub-menu has no id
  EXPECT_EQ(GetMenuItemID(File, 9), UINT(-1));
  EXPECT_EQ(GetSubMenu(File, 3), Recent);
  EXPECT_EQ(GetSubMenu(File, 0), nullptr);
  EXPECT_EQ(GetMenuState(File, IdSave, MF_BYCOMMAND), MF_GRAYED);
  // For an item with a sub-menu, the second byte of the state holds the number of items in it,
  // here the two of Recent.
  EXPECT_EQ(GetMenuState(File, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(File, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(File, 999, MF_BYCOMMAND), UINT(-1));
  // By command, the search goes into sub-menus.
  EXPECT_EQ(CheckMenuItem(File, IdTwo, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(File, IdTwo, MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(File, 999, MF_CHECKED), DWORD(-1));
  EXPECT_EQ(EnableMenuItem(File, IdSave, MF_ENABLED), int(MF_GRAYED));
  // Disabled and grayed are separate states: the item can be unavailable without MF_GRAYED, and
  // the state read below is MF_DISABLED alone.
  EXPECT_EQ(EnableMenuItem(File, IdSave, MF_DISABLED), int(MF_ENABLED));
  EXPECT_EQ(GetMenuState(File, IdSave, MF_BYCOMMAND), MF_DISABLED);

  char buf[8];
  EXPECT_EQ(GetMenuString(File, IdOpen, buf, sizeof buf, MF_BYCOMMAND), 7); // "&Open\tC" cut
  EXPECT_STREQ(buf, "&Open\tC");

  MENUITEMINFO mi;
  mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
  char text[4];
  mi.dwTypeData = text;
  // On entry cch is the room in the buffer including the closing zero, and on return it is the
  // length copied. Four bytes therefore take "E&x" from "E&xit" and report 3.
  mi.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfo(File, 4, true, &mi));
  EXPECT_EQ(mi.wID, UINT(IdExit));
  EXPECT_STREQ(text, "E&x");
  EXPECT_EQ(mi.cch, 3u);
  // The mask decides which fields are written. The id and text bits are left out here, so the item
  // keeps its id and can still be found by IdExit below.
  mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
  mi.fType = MFT_RADIOCHECK;
  mi.fState = MFS_CHECKED | MFS_DEFAULT;
  mi.dwItemData = 77;
  // With false the second argument is an id, where the true used above makes it a position.
  ASSERT_TRUE(SetMenuItemInfo(File, IdExit, false, &mi));
  MENUITEMINFO back;
  back.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfo(File, IdExit, false, &back));
  EXPECT_EQ(back.fType, MFT_RADIOCHECK);
  EXPECT_EQ(back.fState, MFS_CHECKED | MFS_DEFAULT);
  EXPECT_EQ(back.dwItemData, 77u);
  // The second argument asks for a position instead of an id. Exit is at 4 and became the default
  // through MFS_DEFAULT above.
  EXPECT_EQ(GetMenuDefaultItem(File, true, 0), 4u);

  // InsertMenu before an item; ModifyMenu replaces it; a sub-menu cannot hold its own parent.
  EXPECT_TRUE(InsertMenu(File, IdOpen, MF_BYCOMMAND | MF_STRING, 100, "&New"));
  EXPECT_EQ(GetMenuItemID(File, 0), 100u);
  EXPECT_TRUE(ModifyMenu(File, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 99, "Ne&w"));
  EXPECT_EQ(GetMenuItemID(File, 0), 99u);
  EXPECT_EQ(GetMenuState(File, 99, MF_BYCOMMAND), MF_CHECKED);
  // Accepting File inside Recent, or Recent inside itself, would make a cycle that walks through
  // sub-menus could not leave. Both calls fail, and the count below shows that no item was added.
  EXPECT_FALSE(AppendMenu(Recent, MF_POPUP, reinterpret_cast<uintptr_t>(File), "Loop"));
  EXPECT_FALSE(AppendMenu(Recent, MF_POPUP, reinterpret_cast<uintptr_t>(Recent), "Self"));
  EXPECT_EQ(GetMenuItemCount(Recent), 2);

  // Radio groups: one checked among First..Last.
  HMENU view = CreatePopupMenu();
  // All three start checked, so the radio call has to clear 1 and 3 as well as leave 2 marked.
  for (UINT id : {1u, 2u, 3u}) AppendMenu(view, MF_STRING | MF_CHECKED, id, "x");
  EXPECT_TRUE(CheckMenuRadioItem(view, 1, 3, 2, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(view, 1, MF_BYCOMMAND), 0u);
  EXPECT_EQ(GetMenuState(view, 2, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuState(view, 3, MF_BYCOMMAND), 0u);
  EXPECT_TRUE(DestroyMenu(view));
  EXPECT_FALSE(IsMenu(view));
}

// The two calls differ in ownership: RemoveMenu takes the item out and leaves its sub-menu alive
// for reuse, while DeleteMenu destroys the sub-menu with the item.
TEST_F(MenuTest, RemoveKeepsTheSubMenuDeleteAndDestroyFreeIt) {
  HMENU other = CreatePopupMenu();
  AppendMenu(File, MF_POPUP, reinterpret_cast<uintptr_t>(other), "Other");
  EXPECT_TRUE(RemoveMenu(File, 3, MF_BYPOSITION)); // Recent
  EXPECT_TRUE(IsMenu(Recent));
  EXPECT_EQ(GetMenuItemCount(File), 5);
  // Removing Recent moved the later items up, so Other is now at 4 and not 5. After it is deleted
  // four items are left, position 4 is past the end, and the repeated call fails.
  EXPECT_TRUE(DeleteMenu(File, 4, MF_BYPOSITION)); // Other
  EXPECT_FALSE(IsMenu(other));
  EXPECT_FALSE(DeleteMenu(File, 4, MF_BYPOSITION));
  // A destroyed menu takes its sub-menus along.
  AppendMenu(File, MF_POPUP, reinterpret_cast<uintptr_t>(Recent), "&Recent");
  EXPECT_TRUE(DestroyMenu(File));
  EXPECT_FALSE(IsMenu(File));
  EXPECT_FALSE(IsMenu(Recent));
  // A handle that has been destroyed is refused and not followed: destroying again and appending
  // fail, and counting the items gives -1.
  EXPECT_FALSE(DestroyMenu(File));
  EXPECT_EQ(GetMenuItemCount(File), -1);
  EXPECT_FALSE(AppendMenu(File, MF_STRING, 1, "x"));
}

// ---------------------------------------------------------------------------------------------
// Keyboard

struct TKeyCase {
  const char* Name;
  std::vector<int> Keys;
  // The id that tracking returns, where 0 means the menu was dismissed without a choice.
  UINT Expected;
};

TEST_F(MenuTest, KeysChooseSkipDisabledItemsAndWalkSubMenus) {
  // In the second case Down selects Open, the next Down passes over grayed Save and the separator
  // to Recent, Return opens it with One selected, and the last Return takes One. In the fourth,
  // Left closes Recent but keeps its item selected, so Down goes on to Exit.
  const TKeyCase cases[] = {
      {"down enter", {VK_DOWN, VK_RETURN}, IdOpen},
      {"disabled and separator skipped", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, IdOne},
      {"right opens the sub-menu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, IdTwo},
      {"left closes it again", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, IdExit},
      {"up from nothing wraps to the last", {VK_UP, VK_RETURN}, IdExit},
      {"down wraps to the first", {VK_END, VK_DOWN, VK_RETURN}, IdOpen},
      {"home and end", {VK_END, VK_HOME, VK_RETURN}, IdOpen},
      {"accelerator letter", {'X'}, IdExit},
      {"accelerator into a sub-menu", {'R', 'T'}, IdTwo},
      {"right on a plain item does nothing", {VK_DOWN, VK_RIGHT, VK_RETURN}, IdOpen},
      {"the disabled item's letter does nothing", {'S', VK_ESCAPE}, 0},
      {"escape dismisses", {VK_ESCAPE}, 0},
      {"escape closes one level at a time", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 0},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The keys go in as one step, so each case must close the menu with its own keys. A menu still
    // open at the next idle message is reported as a failure.
    Steps = {[&] {
      for (int vk : c.Keys) InjectKeyPress(vk);
    }};
    Next = 0;
    EXPECT_EQ(Track(), LRESULT(c.Expected));
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Takes whatever input is still queued, so that it cannot leak into the next case.
    Pump();
  }
}

TEST_F(MenuTest, ChoiceIsPostedAsCommandAfterTheLoopWithTheNotificationsInOrder) {
  Steps = {[&] { Keys({VK_DOWN, VK_DOWN, VK_RIGHT}); }, [&] { Keys({VK_DOWN, VK_RETURN}); }};
  // The 1 is success and not an id, as TPM_RETURNCMD is not given.
  EXPECT_EQ(Track(0), 1);
  // Nothing is run inside the loop: the command waits in the queue.
  EXPECT_EQ(MenuLines(), (std::vector<std::string>{
                             "ENTERMENULOOP(1)", "INITMENUPOPUP(File,0)", "MENUSELECT(101)",
                             "MENUSELECT(3)", "INITMENUPOPUP(Recent,3)", "MENUSELECT(201)",
                             "MENUSELECT(202)", "MENUSELECT(close)", "EXITMENULOOP"}));
  // The loop's own messages are dropped here, so the command seen next must have been dispatched
  // by Pump.
  Trace.Clear();
  Pump();
  EXPECT_EQ(MenuLines(), (std::vector<std::string>{"COMMAND(202)"}));
}

// The flag silences the menu notifications but not WM_ENTERIDLE: the step that picks Open still
// runs, and it runs only through that message.
TEST_F(MenuTest, NoNotifyKeepsTheOwnerOutOfItButStillReturnsTheCommand) {
  Steps = {[&] { Keys({VK_DOWN, VK_RETURN}); }};
  EXPECT_EQ(Track(TPM_RETURNCMD | TPM_NONOTIFY), LRESULT(IdOpen));
  Pump();
  EXPECT_TRUE(MenuLines().empty());
}

TEST_F(MenuTest, MenuCharLetsTheOwnerPickForALetterWithoutItem) {
  Extra = [&](HWND, UINT M, WPARAM WP, LPARAM LP, LRESULT& R) {
    if (M != WM_MENUCHAR) return false;
    EXPECT_EQ(HMENU(LP), File);
    EXPECT_EQ(LoWord(WP), 'q');
    // The answer holds the action in its high word and an item position in its low word, so
    // MNC_EXECUTE with 4 carries out Exit. The letter itself arrives in lower case because Shift
    // is not held.
    R = LRESULT((MNC_EXECUTE << 16) | 4);
    return true;
  };
  Steps = {[&] { Keys({'Q'}); }};
  EXPECT_EQ(Track(), LRESULT(IdExit));
}

// Both ways out count as no choice and return 0. The quit message must not be swallowed by the
// menu's own loop, or the program's outer loop would never learn of it.
TEST_F(MenuTest, CancelModeAndAQuitMessageEndTracking) {
  Steps = {[&] { SendMessage(Owner, WM_CANCELMODE, 0, 0); }};
  EXPECT_EQ(Track(), 0);
  Steps = {[&] { PostQuitMessage(3); }};
  Next = 0;
  EXPECT_EQ(Track(), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)); // the quit is passed on
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

// The inner call fails at once with 0 and leaves the running menu alone, so the step has to end
// that one itself.
TEST_F(MenuTest, ASecondTrackingWhileOneRunsFails) {
  Steps = {[&] {
    EXPECT_EQ(TrackPopupMenu(Recent, TPM_RETURNCMD, 0, 0, 0, Owner, nullptr), 0);
    EndMenu();
  }};
  EXPECT_EQ(Track(), 0);
  EXPECT_EQ(TrackPopupMenu(File, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0); // no owner
}

// ---------------------------------------------------------------------------------------------
// Mouse

TEST_F(MenuTest, ClickChoosesEnabledItemsOnly) {
  // Clicking a grayed item neither chooses it nor closes the menu. The second step still finds one
  // menu window and makes a choice that counts.
  Steps = {[&] {
             TPoint p = ItemPoint(File, 1); // Save, disabled
             InjectMouse(p.X, p.Y, TInjectMouse::Click);
           },
           [&] {
             EXPECT_EQ(MenuWindows().size(), 1u);
             TPoint p = ItemPoint(File, 0);
             InjectMouse(p.X, p.Y, TInjectMouse::Move);
             InjectMouse(p.X, p.Y, TInjectMouse::Click);
           }};
  EXPECT_EQ(Track(), LRESULT(IdOpen));
}

// The click that dismisses the menu is used up by it. The window under the mouse must get no
// button message and no activation request, though other messages, such as painting, are not
// forbidden.
TEST_F(MenuTest, ClickOutsideDismissesAndReachesNoWindow) {
  HWND below = Make("Below", nullptr, Bounds(600, 400, 100, 100), WS_VISIBLE);
  Trace.Clear();
  Steps = {[&] { InjectMouse(650, 450, TInjectMouse::Click); }};
  EXPECT_EQ(Track(), 0);
  Pump();
  for (const TTraced& t : Trace.Log)
    EXPECT_FALSE(t.Wnd == below &&
                 (t.Msg == WM_LBUTTONDOWN || t.Msg == WM_LBUTTONUP || t.Msg == WM_MOUSEACTIVATE))
        << MessageName(t.Msg);
  EXPECT_NE(GetActiveWindow(), below);
}

// A release without a press is enough, since the choice is made when the button goes up. Without
// the flag the right button is ignored and the menu stays open, which is why the first run needs
// Escape to end.
TEST_F(MenuTest, RightButtonChoosesOnlyWithTheRightButtonFlag) {
  Steps = {[&] {
             TPoint p = ItemPoint(File, 0);
             InjectMouse(p.X, p.Y, TInjectMouse::Up, mbRightButton);
           },
           [&] { Keys({VK_ESCAPE}); }};
  EXPECT_EQ(Track(), 0);
  Steps = {[&] {
    TPoint p = ItemPoint(File, 0);
    InjectMouse(p.X, p.Y, TInjectMouse::Up, mbRightButton);
  }};
  Next = 0;
  EXPECT_EQ(Track(TPM_RETURNCMD | TPM_RIGHTBUTTON), LRESULT(IdOpen));
}

// The steps close in on the delay: one millisecond short of it there is still one menu window, and
// one more millisecond brings the second. After each Advance, the handler's answer of 1 makes the
// loop look again and notice the new time.
TEST_F(MenuTest, HoveringOpensTheSubMenuAfterTheDelay) {
  Steps = {[&] {
             TPoint p = ItemPoint(File, 3);
             InjectMouse(p.X, p.Y);
           },
           [&] {
             EXPECT_EQ(MenuWindows().size(), 1u);
             Clock.Advance(MENU_SHOW_DELAY - 1);
           },
           [&] {
             EXPECT_EQ(MenuWindows().size(), 1u) << "opened before the delay";
             Clock.Advance(1);
           },
           [&] {
             ASSERT_EQ(MenuWindows().size(), 2u);
             // The sub-menu opens beside its item.
             TRect item, sub;
             GetMenuItemRect(Owner, File, 3, &item);
             // MenuWindows lists the parent popup before its sub-menu, so index 1 is Recent.
             GetWindowRect(MenuWindows()[1], &sub);
             EXPECT_EQ(sub.Left, item.Right);
             TPoint p = ItemPoint(Recent, 1);
             InjectMouse(p.X, p.Y, TInjectMouse::Click);
           }};
  EXPECT_EQ(Track(), LRESULT(IdTwo));
}

// The test does not advance the clock between the mouse move and the check, so the sub-menu must
// close without waiting for the hover delay. Return then takes Exit, because the move has also
// selected it.
TEST_F(MenuTest, MovingToAnotherItemClosesTheOpenSubMenu) {
  Steps = {[&] {
             Keys({VK_DOWN, VK_DOWN, VK_RIGHT});
           },
           [&] {
             EXPECT_EQ(MenuWindows().size(), 2u);
             TPoint p = ItemPoint(File, 4);
             InjectMouse(p.X, p.Y);
           },
           [&] {
             EXPECT_EQ(MenuWindows().size(), 1u);
             Keys({VK_RETURN});
           }};
  EXPECT_EQ(Track(), LRESULT(IdExit));
}

TEST_F(MenuTest, PopupWindowsStayOnTheWorkAreaAndFollowAlignment) {
  // Right-aligned at X: the menu's right edge is X; near the bottom it moves up into the work area.
  Steps = {[&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    TRect r;
    GetWindowRect(MenuWindows()[0], &r);
    EXPECT_EQ(r.Right, 500);
    EXPECT_LE(r.Bottom, 738);
    EXPECT_EQ(GetActiveWindow(), Owner) << "a menu window never activates";
    EndMenu();
  }};
  EXPECT_EQ(TrackPopupMenu(File, TPM_RETURNCMD | TPM_RIGHTALIGN, 500, 730, 0, Owner, nullptr), 0);
}

TEST_F(MenuTest, BreaksStartColumnsAndBitmapItemsTakeTheirSize) {
  // The menu forms two columns: First and Second, then Third with the bitmap item under it.
  // Third's break flag starts the new column, so its top is level with First's.
  HMENU m = CreatePopupMenu();
  HBITMAP bmp = CreateBitmap(40, 30, 1, 32, nullptr);
  AppendMenu(m, MF_STRING, 1, "&First");
  AppendMenu(m, MF_STRING, 2, "&Second");
  AppendMenu(m, MF_STRING | MF_MENUBREAK, 3, "&Third");
  MENUITEMINFO mi;
  mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_BITMAP;
  mi.fType = MFT_BITMAP;
  mi.wID = 4;
  mi.hbmpItem = bmp;
  // With true the 3 is a position. It equals the current item count, so the item goes to the end.
  ASSERT_TRUE(InsertMenuItem(m, 3, true, &mi)); // after Third, in its column
  Steps = {[&] {
    TRect first, second, third, pic;
    GetMenuItemRect(Owner, m, 0, &first);
    GetMenuItemRect(Owner, m, 1, &second);
    GetMenuItemRect(Owner, m, 2, &third);
    GetMenuItemRect(Owner, m, 3, &pic);
    EXPECT_EQ(second.Top, first.Bottom);
    EXPECT_EQ(third.Left, first.Right); // a new column
    EXPECT_EQ(third.Top, first.Top);
    EXPECT_EQ(pic.Top, third.Bottom);
    // The bitmap is 30 high, and 2 pixels above and below make 34.
    EXPECT_EQ(pic.Height(), 34); // the bitmap's height and a margin
    Keys({VK_END, VK_RETURN});
  }};
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, Owner, nullptr), 4);
  // A bar break leaves room for its line.
  ModifyMenu(m, 2, MF_BYPOSITION | MF_STRING | MF_MENUBARBREAK, 3, "&Third");
  Steps = {[&] {
    TRect first, third;
    GetMenuItemRect(Owner, m, 0, &first);
    GetMenuItemRect(Owner, m, 2, &third);
    EXPECT_EQ(third.Left, first.Right + 2);
    Keys({VK_ESCAPE});
  }};
  Next = 0;
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, Owner, nullptr), 0);
  DestroyMenu(m);
  DeleteObject(bmp);
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn items

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirStates) {
  HMENU m = CreatePopupMenu();
  // For an owner-drawn item the text argument is not a string but a value for the owner, which
  // comes back as itemData; 11 here reappears in "measure 1 data 11".
  AppendMenu(m, MF_OWNERDRAW, 1, reinterpret_cast<const char*>(uintptr_t(11)));
  AppendMenu(m, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, 2,
             reinterpret_cast<const char*>(uintptr_t(22)));
  AppendMenu(m, MF_OWNERDRAW | MF_DEFAULT, 3, reinterpret_cast<const char*>(uintptr_t(33)));
  std::vector<std::string> log;
  Extra = [&](HWND, UINT M, WPARAM, LPARAM LP, LRESULT& R) {
    if (M == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(LP);
      EXPECT_EQ(mis->CtlType, ODT_MENU);
      mis->itemWidth = 80;
      // The heights depend on the id, giving 25, 30 and 35. Stacked, the items span 0 to 25, 25 to
      // 55 and 55 to 90, which are the rectangles expected in the draw lines.
      mis->itemHeight = 20 + 5 * mis->itemID;
      log.push_back("measure " + std::to_string(mis->itemID) + " data " +
                    std::to_string(mis->itemData));
      R = 1;
      return true;
    }
    if (M == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(LP);
      EXPECT_EQ(dis->CtlType, ODT_MENU);
      EXPECT_EQ(HMENU(dis->hwndItem), m);
      const TRect& r = dis->rcItem;
      std::string st;
      if (dis->itemState & ODS_SELECTED) st += " selected";
      if (dis->itemState & ODS_GRAYED) st += " grayed";
      if (dis->itemState & ODS_CHECKED) st += " checked";
      if (dis->itemState & ODS_DEFAULT) st += " default";
      log.push_back("draw " + std::to_string(dis->itemID) + " (" + std::to_string(r.Left) + "," +
                    std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
                    std::to_string(r.Bottom) + ")" + st);
      R = 1;
      return true;
    }
    return false;
  };
  // Painting is forced inside the step, so that the first three draw lines are in the log before
  // the "--" mark. The single line after the mark shows that selecting an item repaints that item
  // and not the whole menu.
  Steps = {[&] { UpdateWindow(MenuWindows()[0]); },
           [&] {
             log.push_back("--");
             Keys({VK_DOWN});
           },
           [&] {
             UpdateWindow(MenuWindows()[0]);
             Keys({VK_RETURN});
           }};
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, Owner, nullptr), 1);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "measure 1 data 11", "measure 2 data 22", "measure 3 data 33",
                     "draw 1 (0,0,80,25)", "draw 2 (0,25,80,55) grayed checked",
                     "draw 3 (0,55,80,90) default", "--", "draw 1 (0,0,80,25) selected"}));
}

// ---------------------------------------------------------------------------------------------
// Menu bar and system menu

class MenuBarTest : public MenuTest {
public:
  HWND Framed = nullptr;
  // Both popups hang under Bar, File being the one built by the base fixture, so destroying Bar
  // destroys them too.
  HMENU Bar = nullptr, Edit = nullptr;
  void SetUp() override {
    MenuTest::SetUp();
    // The plain owner is replaced by one with a frame, caption and system menu. The idle handler
    // reads the Owner field at every message, so it follows the new window without being set up
    // again.
    DestroyWindow(Owner);
    Owner = Make("Framed", nullptr, Bounds(100, 100, 300, 200),
                 WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                     WS_MAXIMIZEBOX);
    SetActiveWindow(Owner);
    SetFocus(Owner);
    Bar = CreateMenu();
    Edit = CreatePopupMenu();
    AppendMenu(Edit, MF_STRING, IdEdit, "&Undo");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<uintptr_t>(File), "&File");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<uintptr_t>(Edit), "&Edit");
    Pump();
    // Bar has been built but not attached at this point: each test that needs it calls SetMenu
    // itself, which lets the first one measure the window without a bar.
    Trace.Clear();
  }
};

TEST_F(MenuBarTest, TheBarTakesItsHeightFromTheClientAreaAndHitTestsAsMenu) {
  TRect before, after, win;
  GetClientRect(Owner, &before);
  ASSERT_TRUE(SetMenu(Owner, Bar));
  EXPECT_EQ(GetMenu(Owner), Bar);
  GetClientRect(Owner, &after);
  EXPECT_EQ(after.Height(), before.Height() - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(after.Width(), before.Width());
  TRect file;
  ASSERT_TRUE(GetMenuItemRect(Owner, Bar, 0, &file));
  GetWindowRect(Owner, &win);
  int f = GetSystemMetrics(SM_CXFRAME);
  // The bar lies in the non-client area, directly below the frame and the caption, and its item
  // rectangles are in screen coordinates.
  EXPECT_EQ(file.Top, win.Top + f + GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(file.Height(), GetSystemMetrics(SM_CYMENU));
  TPoint c = Center(file);
  EXPECT_EQ(SendMessage(Owner, WM_NCHITTEST, 0, MakeLParam(c.X, c.Y)), LRESULT(HTMENU));
  // Taking the bar away gives the height back; the window keeps no dangling bar.
  ASSERT_TRUE(SetMenu(Owner, nullptr));
  GetClientRect(Owner, &after);
  EXPECT_EQ(after.Height(), before.Height());
  // The bar is attached once more so that it can be destroyed while in use. The window must then
  // forget it and give the height back to the client area, just as with SetMenu(nullptr).
  ASSERT_TRUE(SetMenu(Owner, Bar));
  EXPECT_TRUE(DestroyMenu(Bar));
  EXPECT_EQ(GetMenu(Owner), nullptr);
  GetClientRect(Owner, &after);
  EXPECT_EQ(after.Height(), before.Height());
}

struct TBarCase {
  const char* Name;
  // Only injects the input that opens the bar; the menu loop itself runs later, inside Pump. It is
  // handed the fixture so that a table entry can reach Owner and Bar.
  std::function<void(MenuBarTest*)> Open;
  std::vector<int> Then;
  std::string Expected; // the posted command
};

TEST_F(MenuBarTest, TheBarOpensByAltLetterLoneAltF10AndClick) {
  ASSERT_TRUE(SetMenu(Owner, Bar));
  Pump();
  // The inner function keeps its own copy of the key, as it is called after altLetter has
  // returned. Alt is released before anything is pumped, so opening the bar relies on the letter
  // being read with the state it was injected in.
  auto altLetter = [](int Vk) {
    return [Vk](MenuBarTest*) {
      InjectKey(VK_MENU, true);
      InjectKeyPress(Vk);
      InjectKey(VK_MENU, false);
    };
  };
  // Alt with a letter opens the popup with its first item selected, so Return alone chooses. Lone
  // Alt and F10 only enter the bar: Down opens File at Open and Up wraps to Exit, giving 103. A
  // click opens the popup with nothing selected, hence the extra Down. Right on a plain item goes
  // to the next bar item here, where in a popup without a bar it does nothing.
  const TBarCase cases[] = {
      {"alt+f, first item selected", altLetter('F'), {VK_RETURN}, "COMMAND(101)"},
      {"alt+e", altLetter('E'), {VK_RETURN}, "COMMAND(301)"},
      {"alt+f then right to the next bar item",
       altLetter('F'),
       {VK_RIGHT, VK_RETURN},
       "COMMAND(301)"},
      {"lone alt then down",
       [](MenuBarTest*) { InjectKeyPress(VK_MENU); },
       {VK_DOWN, VK_UP, VK_RETURN},
       "COMMAND(103)"},
      {"f10 then right and enter",
       [](MenuBarTest*) { InjectKeyPress(VK_F10); },
       {VK_RIGHT, VK_RETURN, VK_RETURN},
       "COMMAND(301)"},
      {"click on the bar item",
       [](MenuBarTest* T) {
         TRect r;
         GetMenuItemRect(T->Owner, T->Bar, 1, &r);
         TPoint p = Center(r);
         InjectMouse(p.X, p.Y, TInjectMouse::Click);
       },
       {VK_DOWN, VK_RETURN},
       "COMMAND(301)"},
      {"alt+f then escape twice", altLetter('F'), {VK_ESCAPE, VK_ESCAPE}, ""},
  };
  for (const TBarCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Steps = {[&] {
      for (int vk : c.Then) InjectKeyPress(vk);
    }};
    Next = 0;
    c.Open(this);
    Pump();
    // One step must have run, which proves that the menu loop was entered; otherwise the escape
    // case would pass even if the bar had stayed shut.
    EXPECT_EQ(Next, 1u) << "the bar did not open";
    std::vector<std::string> cmds;
    for (const std::string& l : MenuLines())
      if (l.rfind("COMMAND", 0) == 0) cmds.push_back(l);
    EXPECT_EQ(cmds, c.Expected.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.Expected});
    EXPECT_TRUE(MenuWindows().empty());
    Trace.Clear();
  }
}

// The first step moves the mouse to Edit without clicking. One popup is still open in the second
// step, and its position below Edit's bar item shows that it is no longer File's. The test
// advances no time, so the switch may not depend on the hover delay.
TEST_F(MenuBarTest, HoveringAnotherBarItemSwitchesTheOpenPopup) {
  ASSERT_TRUE(SetMenu(Owner, Bar));
  Pump();
  TRect file, edit;
  ASSERT_TRUE(GetMenuItemRect(Owner, Bar, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(Owner, Bar, 1, &edit));
  Steps = {[&] {
             ASSERT_EQ(MenuWindows().size(), 1u);
             TPoint p = Center(edit);
             InjectMouse(p.X, p.Y);
           },
           [&] {
             ASSERT_EQ(MenuWindows().size(), 1u);
             TRect r;
             GetWindowRect(MenuWindows()[0], &r);
             EXPECT_EQ(r.Left, edit.Left); // Edit's popup, under its bar item
             EXPECT_EQ(r.Top, edit.Bottom);
             Keys({VK_DOWN, VK_RETURN});
           }};
  TPoint p = Center(file);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  std::vector<std::string> lines = MenuLines();
  ASSERT_FALSE(lines.empty());
  // The command is posted and handled after the loop has ended, so it must be the last menu line,
  // behind the loop's exit.
  EXPECT_EQ(lines.back(), "COMMAND(301)");
}

TEST_F(MenuTest, DestroyingTheTrackedMenuEndsTheTracking) {
  Steps = {[&] {
    DestroyMenu(File);
    InjectKeyPress(VK_RETURN); // wakes the loop; the menu is gone
  }};
  EXPECT_EQ(Track(), 0);
  EXPECT_TRUE(MenuWindows().empty());
}

TEST_F(MenuBarTest, SystemMenuHasTheDefaultItemsAndPostsSysCommand) {
  HMENU sys = GetSystemMenu(Owner, false);
  ASSERT_TRUE(sys);
  // Asking twice must give the same handle: the window keeps one system menu and does not build a
  // new one on each call.
  EXPECT_EQ(GetSystemMenu(Owner, false), sys);
  const UINT ids[] = {UINT(SC_RESTORE),  UINT(SC_MOVE),     UINT(SC_SIZE),
                      UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE), 0,
                      UINT(SC_CLOSE)};
  ASSERT_EQ(GetMenuItemCount(sys), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(sys, i), ids[i]) << i;
  // Alt+Space opens it; Restore is disabled on a normal window. Up goes to Close, then over the
  // separator to Maximize.
  Steps = {[&] {
    // Checked inside the step, because the items' states matter as they stand while the menu is
    // open.
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    Keys({VK_UP, VK_UP, VK_RETURN});
  }};
  InjectKey(VK_MENU, true);
  InjectKeyPress(VK_SPACE);
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(Next, 1u);
  Trace.Clear();
  Pump();
  EXPECT_TRUE(IsZoomed(Owner)); // the posted SC_MAXIMIZE ran
  // Passing true throws the window's system menu away and returns null, so the handle obtained
  // earlier is no longer a menu afterwards.
  EXPECT_EQ(GetSystemMenu(Owner, true), nullptr);
  EXPECT_FALSE(IsMenu(sys));
}

// The window owns both its bar and its system menu. File goes as well, though it is not attached
// to the window directly, because destroying the bar destroys the popups below it.
TEST_F(MenuBarTest, DestroyingTheWindowDestroysItsMenus) {
  ASSERT_TRUE(SetMenu(Owner, Bar));
  HMENU sys = GetSystemMenu(Owner, false);
  DestroyWindow(Owner);
  EXPECT_FALSE(IsMenu(Bar));
  EXPECT_FALSE(IsMenu(File));
  EXPECT_FALSE(IsMenu(sys));
}

} // namespace
