// A control's context menu comes from its overridable GetPopupMenu: a control living inside
// another answers its host's menu.

#include <gtest/gtest.h>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// Stands in for a real popup menu and only notes the points it is asked to open at, so
// WM_CONTEXTMENU can be sent and checked without a menu tracking the mouse. TInnerPanel's
// GetPopupMenu picks which menu answers the message. The second test uses real menus instead and
// reaches their items through injected keys.
class TRecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  void Popup(int X, int Y) override { Shown.push_back(Point(X, Y)); }
};

class TInnerPanel : public TPanel {
public:
  using TPanel::TPanel;
  TControl* Host = nullptr;
  TPopupMenu* GetPopupMenu() override {
    // Reads the host's own PopupMenu property, not its GetPopupMenu, so the lookup goes one level
    // and does not follow a host that borrows its menu too.
    if (Host && Host->PopupMenu()) return Host->PopupMenu();
    return TPanel::GetPopupMenu();
  }
};

TEST_F(FormsTest, AContextRequestPopsUpTheMenuGetPopupMenuAnswers) {
  TForm* form = MakeForm(100, 100, 300, 200);
  auto* host = Add<TPanel>(form, "Host", Bounds(10, 10, 200, 150));
  auto* inner = Add<TInnerPanel>(host, "Inner", Bounds(10, 10, 100, 100));
  form->Show();
  Pump();
  TRecordingMenu menu(form);
  host->SetPopupMenu(&menu);
  TPoint p = At(inner, 5, 5);
  inner->Host = host;
  // The lParam carries the point in screen coordinates and must reach Popup unchanged. The result
  // 1 means the message was handled.
  EXPECT_EQ(inner->Perform(WM_CONTEXTMENU, 0, MakeLParam(p.X, p.Y)), 1);
  ASSERT_EQ(menu.Shown.size(), 1u);
  EXPECT_EQ(menu.Shown[0], p);
  // The menu belongs to host, yet the component it reports is the control that was asked.
  EXPECT_EQ(menu.PopupComponent(), inner);
  // The menu is a local and dies with the test body, so the panel must drop its pointer first.
  host->SetPopupMenu(nullptr);
}

} // namespace

namespace {

// The short cuts of a focused control's popup menu, and of its parents' menus, run their items;
// a disabled item lets the key through to the control.
TEST_F(FormsTest, PopupMenuShortCutsOfTheFocusedControlAndItsParentsRunTheirItems) {
  TForm* form = MakeForm(100, 100, 300, 200);
  auto* host = Add<TPanel>(form, "Host", Bounds(10, 10, 200, 150));
  auto* edit = Add<TEdit>(host, "Edit", Bounds(10, 10, 100, 21));
  form->Show();
  Pump();
  TPopupMenu own(form), hosts(form);
  std::vector<std::string> clicked;
  TLambdaEvent<void(TObject*)> click;
  click.Fn = [&](TObject* Sender) {
    clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption());
  };
  // The new item has the menu as its owner, so nothing here deletes it.
  auto item = [&](TPopupMenu& Menu, const char* Caption, TShortCut Key) {
    auto* i = new TMenuItem(&Menu);
    i->SetCaption(Caption);
    i->SetShortCut(Key);
    i->SetOnClick(click.Event());
    Menu.Items()->Add(i);
    return i;
  };
  TMenuItem* del = item(own, "Delete", ShortCut(VK_DELETE, false, false, false));
  // The third argument of ShortCut stands for Ctrl, which is why VK_UP is pressed below with
  // VK_CONTROL held.
  item(hosts, "Move up", ShortCut(VK_UP, false, true, false));
  edit->SetPopupMenu(&own);
  host->SetPopupMenu(&hosts);
  edit->SetFocus();
  Pump();
  InjectKeyPress(VK_DELETE);
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_UP);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Delete", "Move up"}));
  del->SetEnabled(false);
  // The count stays at two because the disabled item does not run.
  InjectKeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(clicked.size(), 2u);
  edit->SetPopupMenu(nullptr);
  host->SetPopupMenu(nullptr);
}

} // namespace
