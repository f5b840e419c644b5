// The tray icon against the fake notification host: adding on load, animation frames on the
// manual clock, click mapping, minimising and restoring, the popup menu, re-adding after the
// shell restarts, session end and the hint's length.

#include <gtest/gtest.h>

#include <functional>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzTray.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/ShellFakes.h"

namespace {

// Each handler appends a fixed name to one shared list, so a test compares both which events fired
// and their order with a single equality check. AllowEnd is the answer that Query hands back
// through its reference parameter.
class TTrayLog : public TObject {
public:
  Lines Log;
  bool AllowEnd = true;
  void Restored(TObject*) { Log.push_back("RestoreApp"); }
  void Minimized(TObject*) { Log.push_back("MinimizeApp"); }
  void LDown(TObject*) { Log.push_back("LButtonDown"); }
  void RUp(TObject*) { Log.push_back("RButtonUp"); }
  void Query(TObject*, bool& Allow) {
    Log.push_back("QueryEndSession");
    Allow = AllowEnd;
  }
  void Ended(TObject*) { Log.push_back("EndSession"); }
};

class TrayIconTest : public FormsTest {
protected:
  // Not owned: the notification area takes the host over in SetUp. The pointer is good until
  // TearDown puts a null host in its place.
  TFakeNotifyIconHost* Host = nullptr;
  TTrayLog T;
  TForm* F = nullptr;
  TRzTrayIcon* Tray = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
    auto host = std::make_unique<TFakeNotifyIconHost>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    Host = host.get();
    NotifyIconArea().SetHost(std::move(host));
    F = MakeForm(10, 10, 200, 100, bsSingle);
    Application->SetMainForm(F);
  }
  void TearDown() override {
    // The tray is created without an owner and only inserted into the form by LoadTray, so the
    // test deletes it. It leaves the form's component list first, so the form keeps no pointer to
    // a deleted component.
    F->RemoveComponent(Tray);
    delete Tray;
    Tray = nullptr;
    Application->SetMainForm(nullptr);
    FormsTest::TearDown();
    // The host is replaced last, so deleting the tray and the base teardown still run against the
    // fake. Host dangles from here on.
    NotifyIconArea().SetHost(nullptr);
  }
  // A tray icon read from a stored description, as the main form has it.
  void LoadTray(const AnsiString& Props = "") {
    // Props goes in between the hint and the closing end, so a caller passes whole lines, each
    // with its own line break, such as "  Interval = 200\r\n".
    const AnsiString text =
        "object RzTrayIcon1: TRzTrayIcon\r\n  Hint = 'Sayac'\r\n" + Props + "end\r\n";
    Tray = new TRzTrayIcon(nullptr);
    TStringStream in(text);
    ReadComponentText(&in, Tray);
    F->InsertComponent(Tray);
    // The handlers are attached only after the description is read, so nothing raised while
    // loading reaches the log.
    Tray->SetOnRestoreApp(MakeEvent<&TTrayLog::Restored>(&T));
    Tray->SetOnMinimizeApp(MakeEvent<&TTrayLog::Minimized>(&T));
    Tray->SetOnLButtonDown(MakeEvent<&TTrayLog::LDown>(&T));
    Tray->SetOnRButtonUp(MakeEvent<&TTrayLog::RUp>(&T));
  }
  void Click(LPARAM Mouse) {
    // The window handle and uID pick out this tray's icon, as a real shell callback would. Pumping
    // afterwards lets queued messages be handled before the caller checks the log.
    Host->Click(Tray->WindowHandle(), Tray->IconData().uID, Mouse);
    Pump();
  }
  void Tick(int Ms) {
    // Moving the clock comes first, so that the pump that follows finds the timers already due.
    Clock.Advance(UInt64(Ms));
    Pump();
  }
};

TEST_F(TrayIconTest, LoadingAddsTheIconWithItsHintCutToTheShellsLength) {
  LoadTray();
  // An assertion rather than an expectation, because the next line indexes the first element and
  // must not run on an empty list.
  ASSERT_EQ(Host->Shown().size(), 1u);
  EXPECT_EQ(Host->Shown()[0].Tip, "Sayac");
  EXPECT_EQ(Tray->IconData().cbSize, NOTIFYICONDATA_V2_SIZE);
  EXPECT_TRUE(Tray->IconData().uFlags & NIF_TIP);
  // The version 2 structure has room for 128 tip characters including the terminator, so 200
  // characters come out as 127.
  Tray->SetHint(AnsiString(200, 'x'));
  EXPECT_EQ(Host->Shown()[0].Tip, AnsiString(127, 'x'));
  Tray->SetHint("");
  EXPECT_FALSE(Tray->IconData().uFlags & NIF_TIP);
  // Switched off and on: removed and added again.
  Tray->SetEnabled(false);
  EXPECT_TRUE(Host->Shown().empty());
  Tray->SetEnabled(true);
  EXPECT_EQ(Host->Shown().size(), 1u);
}

TEST_F(TrayIconTest, RefusedAddLeavesItDisabled) {
  // The refusal is set before loading, because loading is what tries to add the icon.
  Host->SetRefuseAdds(true);
  LoadTray();
  EXPECT_FALSE(Tray->Enabled());
  EXPECT_TRUE(Host->Shown().empty());
}

TEST_F(TrayIconTest, AnimationStepsThroughTheImageListOnTheClock) {
  // The form owns the list. The four solid pictures added below get the indexes 0 to 3.
  auto* icons = new TImageList(F);
  icons->SetWidth(16);
  icons->SetHeight(16);
  const TColor colours[] = {clRed, clLime, clBlue, clYellow};
  for (TColor c : colours) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    icons->Add(&b, nullptr);
  }
  // Animation is already on when the description is read, while the image list arrives only
  // afterwards.
  LoadTray("  Animate = True\r\n  Interval = 200\r\n");
  Tray->SetIcons(icons);
  std::vector<int> seen;
  std::vector<TNotifyIconHandle> shown;
  for (int i = 0; i < 6; ++i) {
    // Each pass samples before it ticks, so the first sample is index 0. One tick equals the 200
    // ms interval and moves one frame; six samples over four pictures therefore wrap: 0, 1, 2, 3,
    // 0, 1.
    seen.push_back(Tray->IconIndex());
    shown.push_back(Host->Shown().at(0).Icon);
    Tick(200);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_NE(shown[0], shown[1]);
  // An index outside the list shows the application's icon.
  Tray->SetAnimate(false);
  // The index is kept as given, neither clamped nor wrapped to the four pictures; only the icon
  // derived from it comes out empty.
  Tray->SetIconIndex(9);
  EXPECT_EQ(Tray->IconIndex(), 9);
  EXPECT_TRUE(Tray->CurrentIcon()->Empty());
  // The list going away leaves no dangling reference.
  delete icons;
  EXPECT_EQ(Tray->Icons(), nullptr);
}

TEST_F(TrayIconTest, ClicksMapToRestoreAndEvents) {
  LoadTray();
  F->Show();
  Pump();
  Application->Minimize();
  Pump();
  // With HideOnMinimize the window goes, and the component reports it.
  EXPECT_EQ(T.Log, (Lines{"MinimizeApp"}));
  EXPECT_FALSE(IsWindowVisible(F->Handle()));
  T.Log.clear();
  // A single press on the minimised application's icon only raises its own event: the exact log
  // comparison would show a RestoreApp entry.
  Click(NotifyIconMouse::LButtonDown);
  EXPECT_EQ(T.Log, (Lines{"LButtonDown"}));
  T.Log.clear();
  // A left double click restores, once.
  Click(NotifyIconMouse::LButtonDblClk);
  EXPECT_EQ(T.Log, (Lines{"RestoreApp"}));
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
  EXPECT_FALSE(Application->Minimized());
}

TEST_F(TrayIconTest, RightReleaseOpensTheMenuDuringWhichRestoreDoesNothing) {
  LoadTray();
  auto* menu = new TPopupMenu(F);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Open");
  menu->Items()->Add(item);
  Tray->SetPopupMenu(menu);
  F->Show();
  Pump();
  bool wasOpen = false;
  TMenuIdleSteps idle;
  // The step is registered before the click, because the click does not return until the menu has
  // closed. Run while the menu is up, it records the open state, tries a restore and then ends the
  // menu, which would otherwise keep waiting for input.
  idle.Run({[&] {
    wasOpen = Tray->PopupOpen();
    Tray->RestoreApp();
    EndMenu();
  }});
  Click(NotifyIconMouse::RButtonUp);
  EXPECT_TRUE(wasOpen);
  // The RestoreApp call made inside the menu left no entry, which shows it was ignored.
  EXPECT_EQ(T.Log, (Lines{"RButtonUp"}));
  EXPECT_FALSE(Tray->PopupOpen());
  // The menu was removed from the form's components before both go.
  Tray->SetPopupMenu(nullptr);
}

TEST_F(TrayIconTest, ShellRestartAddsTheIconAgain) {
  LoadTray();
  ASSERT_EQ(Host->Shown().size(), 1u);
  // The restart empties the shown list at once, but the icon returns only after the pump, so
  // adding it again depends on message handling.
  Host->Restart();
  EXPECT_TRUE(Host->Shown().empty());
  Pump();
  EXPECT_EQ(Host->Shown().size(), 1u);
  // Not while disabled.
  Tray->SetEnabled(false);
  Host->Restart();
  Pump();
  EXPECT_TRUE(Host->Shown().empty());
}

TEST_F(TrayIconTest, SessionEnd) {
  LoadTray();
  Tray->SetOnQueryEndSession(MakeEvent<&TTrayLog::Query>(&T));
  Tray->SetOnEndSession(MakeEvent<&TTrayLog::Ended>(&T));
  // Query copies this value into the event's Allow parameter, and the message result follows it:
  // false gives 0, true gives 1.
  T.AllowEnd = false;
  EXPECT_EQ(SendMessage(Tray->WindowHandle(), WM_QUERYENDSESSION, 0, 0), 0);
  T.AllowEnd = true;
  EXPECT_EQ(SendMessage(Tray->WindowHandle(), WM_QUERYENDSESSION, 0, 0), 1);
  // A zero wParam says the session is not ending after all, so the icon stays; the next message,
  // with 1, removes it. The event fires for both, hence two EndSession entries in the log.
  SendMessage(Tray->WindowHandle(), WM_ENDSESSION, 0, 0);
  EXPECT_EQ(Host->Shown().size(), 1u);
  SendMessage(Tray->WindowHandle(), WM_ENDSESSION, 1, 0);
  EXPECT_TRUE(Host->Shown().empty());
  EXPECT_EQ(T.Log, (Lines{"QueryEndSession", "QueryEndSession", "EndSession", "EndSession"}));
}

} // namespace
