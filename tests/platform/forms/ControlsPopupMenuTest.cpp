// A control's context menu comes from its overridable GetPopupMenu: a control living inside
// another answers its host's menu.

#include <gtest/gtest.h>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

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
  EXPECT_EQ(inner->Perform(WM_CONTEXTMENU, 0, MakeLParam(p.X, p.Y)), 1);
  ASSERT_EQ(menu.Shown.size(), 1u);
  EXPECT_EQ(menu.Shown[0], p);
  EXPECT_EQ(menu.PopupComponent(), inner);
  host->SetPopupMenu(nullptr);
}

} // namespace
