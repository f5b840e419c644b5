// The popup-menu controller: right clicks and the context-menu keys through its thread hooks,
// the control a click is meant for, the menu found, the builder classes, and the hooks' life.

#include "printing/ui/dxPSPopupMan.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/MenuIdleSteps.h"

namespace {
std::vector<std::string> GBuilt; // what the recording builders were asked, in order
}

// Records instead of showing; the menu is never tracked.
class TRecordingBuilder : public TAbstractdxPSPopupMenuBuilder {
  DECLARE_CLASS(TRecordingBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TRecordingBuilder() = default;
  TPopupMenu* BuildPopupMenu(TControl* Control, TPopupMenu* PopupMenu) override {
    GBuilt.push_back("build " + Control->Name() + " " + PopupMenu->Name());
    return PopupMenu;
  }
  void FreePopupMenu(TPopupMenu*& Menu) override { GBuilt.push_back("free " + Menu->Name()); }
  void Popup(int X, int Y, TPopupMenu*, TControl* Control) override {
    const TPoint p = Control->ScreenToClient(Point(X, Y));
    GBuilt.push_back("popup at " + std::to_string(p.X) + "," + std::to_string(p.Y));
    if (Control->Name() == "Failing") throw EInvalidOperation("no menu today");
  }
};
IMPLEMENT_CLASS_FACTORY(TRecordingBuilder, TAbstractdxPSPopupMenuBuilder)

// A builder class that lets no menu be shown.
class TRefusingBuilder : public TRecordingBuilder {
  DECLARE_CLASS(TRefusingBuilder, TRecordingBuilder)
public:
  TRefusingBuilder() = default;
  static bool CanShowPopup(TPopupMenu*) { return false; }
};
IMPLEMENT_CLASS_FACTORY(TRefusingBuilder, TRecordingBuilder)

namespace {

struct TPopupLog : public TObject {
  std::vector<std::string> Lines;
  bool Handle = false;
  void Down(TObject* S, TMouseButton B, TShiftState, int, int) {
    Lines.push_back(static_cast<TComponent*>(S)->Name() + (B == mbRight ? ":right down" : ":down"));
  }
  void Context(TObject* S, TPoint P, bool& Handled) {
    Lines.push_back(static_cast<TComponent*>(S)->Name() + ":context " + std::to_string(P.X));
    Handled = Handle;
  }
  void Popped(TObject* S) { Lines.push_back(static_cast<TComponent*>(S)->Name() + ":popup"); }
};

class dxPSPopupManTest : public PSControlsTest {
protected:
  TdxPSPopupMenuController* Controller = nullptr;
  TPopupLog Log;
  TPopupMenu* Menu = nullptr;
  TEdit* Edit = nullptr;
  TPanel* Panel = nullptr;
  TPaintBox* Box = nullptr; // not windowed, inside the panel

  void SetUp() override {
    PSControlsTest::SetUp();
    GBuilt.clear();
    Controller = TdxPSPopupMenuController::Instance();
    Controller->RegisterBuilder(TdxPSPopupMenuBuilderClass::Of<TRecordingBuilder>());
    Menu = new TPopupMenu(Form);
    Menu->SetName("EditMenu");
    auto* item = new TMenuItem(Menu);
    item->SetCaption("Item");
    Menu->Items()->Add(item);
    Edit = Add<TEdit>("Edit", 10, 10, 120, 22);
    Edit->SetPopupMenu(Menu);
    Panel = Add<TPanel>("Panel", 10, 50, 200, 100);
    Box = new TPaintBox(Form);
    Box->SetName("Box");
    Box->SetParent(Panel);
    Box->SetBounds(20, 20, 60, 40);
    for (TControl* c : std::initializer_list<TControl*>{Edit, Panel, Box})
      c->SetOnMouseDown(MakeEvent<&TPopupLog::Down>(&Log));
    ShowForm();
  }
  void TearDown() override {
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    PSControlsTest::TearDown();
  }
  // Each a click of its own, never the second half of a double click.
  void RightClick(TControl* C, int X, int Y) {
    Clock.Advance(GetDoubleClickTime() + 1);
    Click(C, X, Y, mbRightButton);
  }
};

TEST_F(dxPSPopupManTest, ARightClickOnARegisteredControlShowsItsMenuAndIsSwallowed) {
  Controller->RegisterControl(Edit);
  RightClick(Edit, 7, 9);
  EXPECT_EQ(GBuilt,
            (std::vector<std::string>{"build Edit EditMenu", "popup at 7,9", "free EditMenu"}));
  EXPECT_TRUE(Log.Lines.empty()) << Log.Lines.front(); // neither press nor release went on
  // An unregistered control keeps its right button.
  GBuilt.clear();
  RightClick(Panel, 150, 80);
  EXPECT_TRUE(GBuilt.empty());
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"Panel:right down"});
  // The left button is never taken.
  Log.Lines.clear();
  Click(Edit, 5, 5);
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"Edit:down"});
}

TEST_F(dxPSPopupManTest, ANonWindowedRegisteredChildGetsTheClickOnIt) {
  auto* boxMenu = new TPopupMenu(Form);
  boxMenu->SetName("BoxMenu");
  Box->SetPopupMenu(boxMenu);
  Controller->RegisterControl(Box);
  RightClick(Box, 3, 4);
  EXPECT_EQ(GBuilt,
            (std::vector<std::string>{"build Box BoxMenu", "popup at 3,4", "free BoxMenu"}));
  // Beside the child, in the panel, the click is the panel's own.
  GBuilt.clear();
  RightClick(Panel, 150, 80);
  EXPECT_TRUE(GBuilt.empty());
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"Panel:right down"});
  // A registered panel takes clicks beside its children, with the menu of its parent chain.
  Log.Lines.clear();
  Form->SetPopupMenu(Menu);
  Controller->RegisterControl(Panel);
  RightClick(Panel, 150, 80);
  EXPECT_EQ(GBuilt,
            (std::vector<std::string>{"build Panel EditMenu", "popup at 150,80", "free EditMenu"}));
  EXPECT_TRUE(Log.Lines.empty()) << Log.Lines.front();
}

TEST_F(dxPSPopupManTest, AMenuWithoutAutoPopupIsNotShownButTheClickIsStillTaken) {
  Controller->RegisterControl(Edit);
  Menu->SetAutoPopup(false);
  RightClick(Edit, 5, 5);
  EXPECT_TRUE(GBuilt.empty());
  EXPECT_TRUE(Log.Lines.empty());
  EXPECT_FALSE(Controller->ShowPopupMenu(Edit, At(Edit, 5, 5)));
  // No menu at all, or a builder class that refuses: false as well.
  Menu->SetAutoPopup(true);
  EXPECT_FALSE(Controller->ShowPopupMenu(Panel, At(Panel, 5, 5)));
  // The point must lie in the client area of the control owning the menu.
  EXPECT_FALSE(Controller->ShowPopupMenu(Edit, At(Edit, 500, 5)));
  Controller->RegisterBuilder(TdxPSPopupMenuBuilderClass::Of<TRefusingBuilder>());
  EXPECT_FALSE(Controller->ShowPopupMenu(Edit, At(Edit, 5, 5)));
  Controller->UnregisterBuilder(TdxPSPopupMenuBuilderClass::Of<TRefusingBuilder>());
  EXPECT_TRUE(Controller->ShowPopupMenu(Edit, At(Edit, 5, 5)));
}

TEST_F(dxPSPopupManTest, TheContextMenuKeysShowTheFocusedControlsMenuAtItsOrigin) {
  Controller->RegisterControl(Edit);
  Edit->SetFocus();
  Pump();
  struct {
    const char* Name;
    int Key;
    std::vector<int> Held;
  } cases[] = {
      {"Shift+F10", VK_F10, {VK_SHIFT}},
      {"the menu key", VK_APPS, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GBuilt.clear();
    Press(c.Key, c.Held);
    // Once, though the key went down and up.
    EXPECT_EQ(GBuilt,
              (std::vector<std::string>{"build Edit EditMenu", "popup at 0,0", "free EditMenu"}));
  }
  // OnContextPopup may take the request: nothing is shown, and the request counts as done.
  Edit->SetOnContextPopup(MakeEvent<&TPopupLog::Context>(&Log));
  Log.Handle = true;
  GBuilt.clear();
  Press(VK_APPS);
  EXPECT_TRUE(GBuilt.empty());
  // The keys ask at the control's client origin.
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"Edit:context 0"});
  EXPECT_TRUE(Controller->ShowPopupMenu(Edit, Point(-1, -1)));
}

TEST_F(dxPSPopupManTest, RegistrationsFollowTheControlsLives) {
  Controller->RegisterControl(Edit);
  Controller->RegisterControl(Edit);
  Controller->RegisterControl(nullptr);
  EXPECT_EQ(Controller->ControlCount(), 1);
  auto* doomed = Add<TEdit>("Doomed", 150, 10, 60, 22);
  Controller->RegisterControl(doomed);
  EXPECT_EQ(Controller->ControlCount(), 2);
  delete doomed;
  EXPECT_EQ(Controller->ControlCount(), 1);
  EXPECT_TRUE(Controller->IsControlRegistered(Edit));
  Controller->UnregisterControl(Edit);
  EXPECT_EQ(Controller->ControlCount(), 0);
}

TEST_F(dxPSPopupManTest, AFailingMenuGoesToTheApplicationsHandler) {
  std::vector<std::string> reported;
  Application->SetExceptionSink(
      [&](const AnsiString&, const AnsiString& Message) { reported.push_back(Message); });
  auto* failing = Add<TEdit>("Failing", 150, 10, 60, 22);
  failing->SetPopupMenu(Menu);
  Controller->RegisterControl(failing);
  RightClick(failing, 5, 5);
  EXPECT_EQ(reported, std::vector<std::string>{"no menu today."});
  // The menu was still released.
  EXPECT_EQ(GBuilt.back(), "free EditMenu");
}

TEST_F(dxPSPopupManTest, TheHooksEndWithTheController) {
  EXPECT_TRUE(Controller->HooksInstalled());
  // A registered control without a menu: the controller takes its right clicks all the same.
  Controller->RegisterControl(Panel);
  RightClick(Panel, 150, 80);
  EXPECT_TRUE(Log.Lines.empty());
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TdxPSPopupMenuController>(0), nullptr);
  RightClick(Panel, 150, 80);
  EXPECT_TRUE(GBuilt.empty());
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"Panel:right down"});
  // A new controller starts with the standard builder and no controls.
  Controller = TdxPSPopupMenuController::Instance();
  EXPECT_EQ(Controller->BuilderClass(),
            TdxPSPopupMenuBuilderClass::Of<TdxStandardPSPopupMenuBuilder>());
  EXPECT_EQ(Controller->ControlCount(), 0);
}

TEST_F(dxPSPopupManTest, TheStandardBuilderPopsTheMenuUpOnceAtTheControl) {
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  Controller = TdxPSPopupMenuController::Instance();
  Menu->SetOnPopup(MakeEvent<&TPopupLog::Popped>(&Log));
  Controller->RegisterControl(Edit);
  Edit->SetFocus();
  Pump();
  TMenuIdleSteps steps;
  int menus = 0;
  TRect shownAt;
  steps.Run({[&] {
               // The menu's window is up: where is it?
               EnumWindows([&](HWND W) {
                 if (IsWindowVisible(W) && GetClassNameStr(W) == "#32768") {
                   ++menus;
                   GetWindowRect(W, &shownAt);
                 }
                 return true;
               });
               InjectKeyPress(VK_ESCAPE);
             },
             [] {}});
  Press(VK_F10, {VK_SHIFT});
  Pump();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(shownAt.TopLeft(), Edit->ClientOrigin());
  EXPECT_EQ(Menu->PopupComponent(), Edit);
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"EditMenu:popup"});
}

// A program that uses the controller and never releases it: the controller's hooks and its
// registered control are still there when the process ends, and the normal exit path must take
// them down while the window layer is still whole.
[[noreturn]] void UseTheControllerAndExit() {
  auto* form = new TForm(Application, 0); // the application's forms live to the end
  form->SetBorderStyle(bsNone);
  form->SetBounds(40, 40, 300, 200);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 120, 22);
  TdxPSPopupMenuController* controller = TdxPSPopupMenuController::Instance();
  controller->RegisterControl(edit);
  form->Show();
  Application->ProcessMessages();
  std::exit(controller->HooksInstalled() && controller->IsControlRegistered(edit) ? 0 : 2);
}

TEST(dxPSPopupManDeathTest, TheProgramEndsCleanlyWithTheControllerInUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UseTheControllerAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
