// The grid as a navigator target: a navigator on a control of the form beside the grid navigates
// the grid's focused view; its buttons follow that view's state and change views with the focus,
// and the grid tells its listeners when a customization form opens or closes. On the headless
// backend and, clicked by xdotool, on the private X server.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxNavigator.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"

namespace {

// A control that shows a navigator over a navigator target, as a form would place one.
class TNavigatorHost : public TCustomControl, public IcxNavigatorOwner {
public:
  explicit TNavigatorHost(TComponent* AOwner) : TCustomControl(AOwner), Buttons(this) {
    Buttons.SetNavigatorOwner(this);
    NavigatorViewInfo = std::make_unique<TcxNavigatorViewInfo>(this);
  }
  ~TNavigatorHost() override { SetTarget(nullptr); }
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TCustomControl::QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void SetTarget(IcxNavigator* ATarget) {
    if (IcxNavigator* old = Buttons.Navigator()) old->GetChangeNotifier()->RemoveNavigator(this);
    Buttons.SetNavigator(ATarget);
    if (ATarget) ATarget->GetChangeNotifier()->AddNavigator(this);
    NavigatorViewInfo->MakeDirty();
    Invalidate();
  }
  TcxNavigatorControlButtons Buttons;
  std::unique_ptr<TcxNavigatorViewInfo> NavigatorViewInfo;
  int Refreshes = 0;

  void GetNavigatorRect(TRect& ARect) override { ARect = ClientRect(); }
  TcxNavigatorControlButtons* GetNavigatorButtons() override { return &Buttons; }
  TCanvas* GetNavigatorCanvas() override { return Canvas(); }
  TWinControl* GetNavigatorControl() override { return this; }
  bool IsNavigatorFocused() override { return false; }
  TcxLookAndFeel* GetNavigatorLookAndFeel() override { return nullptr; }
  TPersistent* GetNavigatorOwner() override { return this; }
  bool GetNavigatorShowHints() override { return false; }
  bool GetNavigatorShowFocus() override { return false; }
  void RefreshNavigatorButtons() override {
    ++Refreshes;
    NavigatorViewInfo->UpdateEnabledStates();
  }
  void NavigatorLayoutChanged() override {
    NavigatorViewInfo->MakeDirty();
    Invalidate();
  }
  // "1" for every button drawn enabled, "0" for the others, in index order.
  std::string EnabledMask() {
    NavigatorViewInfo->MakeDirty();
    int w = 0, h = 0;
    NavigatorViewInfo->CalcLayout(w, h);
    std::string mask;
    for (int i = 0; i < NavigatorViewInfo->ButtonCount(); ++i)
      mask += Buttons.IsButtonEnabled(i) && Buttons.Buttons(i)->Enabled() ? '1' : '0';
    return mask;
  }
  TRect ButtonBounds(int AIndex) { return NavigatorViewInfo->ButtonInfo(AIndex).Bounds; }

protected:
  void Paint() override { NavigatorViewInfo->Paint(); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) NavigatorViewInfo->MouseDown(X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    NavigatorViewInfo->MouseMove(X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) NavigatorViewInfo->MouseUp(X, Y);
  }
};

// Notes what the grid tells its listeners.
class TGridListener : public IcxGridNotificationHandler {
public:
  virtual ~TGridListener() = default;
  std::vector<std::string> Log;
  void Notify(TcxGridNotificationKind AKind, TObject* AData) override {
    auto* view = dynamic_cast<TcxCustomGridView*>(AData);
    const std::string name = view ? view->Name().c_str() : "none";
    Log.push_back((AKind == gnkCustomization ? "customization " : "focused ") + name);
  }
};

class GridNavigatorTargetTest : public GridXTest {
protected:
  TcxGridTableView* Readings = nullptr;
  TcxGridTableView* Meters = nullptr;
  TNavigatorHost* Host = nullptr;

  // Two top-level tabs: "Readings" with three records, "Meters" with one.
  void MakeGrid() {
    Form->SetBounds(20, 20, 360, 300);
    Grid->SetBounds(10, 10, 300, 200);
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    Readings = MakeView("Readings", {"r1", "r2", "r3"});
    Meters = MakeView("Meters", {"m1"});
    Host = new TNavigatorHost(Form);
    Host->SetParent(Form);
    Host->SetBounds(10, 220, 300, 24);
    Host->SetTarget(Grid);
  }
  TcxGridTableView* MakeView(const char* AName, const std::vector<const char*>& AValues) {
    auto* view = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    view->SetName(AName);
    view->OptionsView()->SetGroupByBox(false);
    NewLevel(Grid, (std::string(AName) + "Level").c_str(), view)->SetCaption(AName);
    AddTextColumn(view, "Value", 80);
    TcxDataControllerUpdate update(view->DataController());
    for (const char* value : AValues)
      view->DataController()->SetValue(view->DataController()->AppendRecord(), 0,
                                       Variant(AnsiString(value)));
    return view;
  }
  void ClickButton(int AIndex) {
    const TPoint s = Host->ClientToScreen(Centre(Host->ButtonBounds(AIndex)));
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    InjectMouse(s.X, s.Y, TInjectMouse::Down);
    InjectMouse(s.X, s.Y, TInjectMouse::Up);
    Pump();
    PumpPending();
  }
};

TEST_F(GridNavigatorTargetTest, TheNavigatorFollowsAndMovesTheGridsFocusedView) {
  MakeGrid();
  ShowForm();
  Grid->SetFocusedView(Readings);
  Readings->TableController()->FocusRecordByIndex(0, true);
  PumpPending();
  ASSERT_EQ(Grid->FocusedView(), Readings);
  // Buttons: first, prior page, prior, next, next page, last, insert, delete, edit, post,
  // cancel, refresh, save bookmark, go to bookmark, filter.
  struct {
    const char* Name;
    std::function<void()> Do;
    TcxCustomGridView* Focused;
    int Row; // the focused view's focused row
    std::string Mask;
  } cases[] = {
      // The view shows no focused cell: Edit stays disabled throughout.
      {"the first reading", [] {}, nullptr, 0, "000111110001101"},
      {"Next clicked", [&] { ClickButton(NBDI_NEXT); }, nullptr, 1, "111111110001101"},
      {"Last clicked", [&] { ClickButton(NBDI_LAST); }, nullptr, 2, "111000110001101"},
      // No record focused yet in the other view: neither way leads anywhere.
      {"the other tab's view focused", [&] { Grid->SetFocusedView(Meters); }, Meters, -1,
       "000000110001101"},
      {"the first tab active again", [&] { Grid->SetActiveLevel(Readings->Level()); }, Readings, 2,
       "111000110001101"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = Host->Refreshes;
    c.Do();
    PumpPending();
    if (c.Focused) {
      EXPECT_EQ(Grid->FocusedView(), c.Focused);
    }
    if (c.Row >= 0) {
      auto* view = static_cast<TcxGridTableView*>(Grid->FocusedView());
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->TableController()->FocusedRowIndex(), c.Row);
    }
    EXPECT_EQ(Host->EnabledMask(), c.Mask);
    if (!first) {
      EXPECT_GT(Host->Refreshes, before) << "the navigator was not told";
    }
    first = false;
  }
  Host->SetTarget(nullptr);
  EXPECT_EQ(Grid->GetChangeNotifier()->NavigatorCount(), 0);
}

TEST_F(GridNavigatorTargetTest, TheGridTellsItsListenersOfTheFocusAndTheCustomizationForm) {
  MakeGrid();
  TGridListener listener;
  Grid->AddNotificationHandler(&listener);
  TScopeExit leave([&] { Grid->RemoveNotificationHandler(&listener); });
  ShowForm();
  Grid->SetFocusedView(Meters);
  auto* controller = static_cast<TcxGridTableController*>(Meters->Controller());
  controller->SetCustomization(true);
  controller->SetCustomization(true); // no change, nothing told
  controller->SetCustomization(false);
  PumpPending();
  ASSERT_GE(listener.Log.size(), 3u);
  const std::vector<std::string> tail(listener.Log.end() - 3, listener.Log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"focused Meters", "customization Meters",
                                            "customization Meters"}));
  // A listener that left is told nothing more.
  Grid->RemoveNotificationHandler(&listener);
  listener.Log.clear();
  controller->SetCustomization(true);
  controller->SetCustomization(false);
  EXPECT_TRUE(listener.Log.empty());
}

TEST_F(GridNavigatorTargetTest, ANavigatorBesideTheGridClickedOnTheScreenMovesItsRows) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeGrid();
  ShowForm();
  Grid->SetFocusedView(Readings);
  Readings->TableController()->FocusRecordByIndex(0, true);
  PumpPending();
  ExpectScreenMatches("shown");
  // "Last" clicked through the X server: the last reading is focused, First and Prior enabled.
  ClickAt(Host, Centre(Host->ButtonBounds(NBDI_LAST)));
  ASSERT_TRUE(PumpUntil([&] { return Readings->TableController()->FocusedRowIndex() == 2; },
                        nullptr, 10000))
      << "the click did not move the focused row";
  PumpPending();
  EXPECT_EQ(Host->EnabledMask(), "111000110001101");
  ExpectScreenMatches("at the last reading");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_navigator_target.png", 40);
}

} // namespace
