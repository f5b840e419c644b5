// The navigator laid out, painted and driven by the mouse: in a table view's scroll-bar row
// (its site left of the horizontal scroll bar), with the buttons' enabled states following the
// data controller, a held button repeating on the manual clock, clicks only where the press
// began, hints after the wait, and on its own host for the sharing of extra width.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxFilter.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridCustomTableNavigator.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxNavigator.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

class NavigatorViewInfoTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    Form->SetBounds(20, 20, 480, 280);
    Grid->SetBounds(10, 10, 440, 220);
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    View->OptionsView()->SetGroupByBox(false);
    TcxGridColumn* column = AddTextColumn(View, "Number", 80);
    (void)column;
    {
      TcxDataControllerUpdate update(Data());
      for (int i = 0; i < 30; ++i)
        Data()->SetValue(Data()->AppendRecord(), 0, Variant(AnsiString(std::to_string(i))));
    }
    View->OptionsView()->SetNavigator(true);
    View->OptionsBehavior()->SetNavigatorHints(true);
    ShowForm();
    View->GetSite()->SetFocus();
    Pump();
  }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxCustomGridTableViewInfo* Layout() {
    return static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo());
  }
  TcxNavigatorViewInfo* Nav() { return Layout()->NavigatorViewInfo(); }
  int Focused() { return Data()->GetFocusedRowIndex(); }
  // The shown entry of button AButton (every button is shown unless a test hides some).
  TPoint Centre(int AEntry) {
    const TRect r = Nav()->ButtonInfo(AEntry).Bounds;
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  void Wait(UInt64 AMilliseconds) {
    Clock.Advance(AMilliseconds);
    Pump();
  }
  // "1" for every entry drawn enabled, "0" for the others.
  std::string EnabledMask() {
    std::string mask;
    for (int i = 0; i < Nav()->ButtonCount(); ++i) mask += Nav()->ButtonInfo(i).Enabled ? '1' : '0';
    return mask;
  }
};

// --- Placement ---------------------------------------------------------------------------------

TEST_F(NavigatorViewInfoTest, TheSiteTakesTheScrollBarRowLeftOfTheScrollBar) {
  const int Total = 16 + 13 * 15 + 16;
  TcxGridSite* site = View->GetSite();
  TcxNavigatorSiteViewInfo* navSite = Layout()->NavigatorSiteViewInfo();
  ASSERT_TRUE(navSite->Visible);
  ASSERT_TRUE(site->HScrollBarVisible()); // kept shown while the navigator is
  ASSERT_EQ(Nav()->ButtonCount(), NavigatorButtonCount);
  // The grid's ultra-flat look: 12 x 11 images in frames of 1 (2 outside the first and the
  // last) and 2 on top and bottom, plus one.
  for (int i = 0; i < Nav()->ButtonCount(); ++i) {
    const TRect r = Nav()->ButtonInfo(i).Bounds;
    EXPECT_EQ(r.Width(), i == 0 || i == NavigatorButtonCount - 1 ? 16 : 15) << i;
    EXPECT_EQ(r.Height(), 16) << i;
    if (i > 0) {
      EXPECT_EQ(r.Left, Nav()->ButtonInfo(i - 1).Bounds.Right) << i;
    }
  }
  TRect client;
  site->GetClientBounds(client);
  const TRect bar = site->HScrollBar()->BoundsRect();
  EXPECT_EQ(navSite->Bounds, TRect(client.Left, client.Bottom, client.Left + Total + 50,
                                   client.Bottom + bar.Height()));
  EXPECT_EQ(Nav()->ButtonInfo(0).Bounds.Left, client.Left);
  EXPECT_EQ(bar.Left, navSite->Bounds.Right);
  EXPECT_EQ(bar.Top, navSite->Bounds.Top);
  EXPECT_EQ(View->ViewInfo()->GetHitTestAt(Centre(3).X, Centre(3).Y)->GetHitTestCode(), 104);

  // A smaller offset narrows the gap; the navigator hidden gives the row back to the bar.
  View->OptionsView()->SetNavigatorOffset(-5);
  EXPECT_EQ(View->OptionsView()->NavigatorOffset(), 0);
  Pump();
  EXPECT_EQ(site->HScrollBar()->BoundsRect().Left, client.Left + Total);
  View->OptionsView()->SetNavigator(false);
  Pump();
  EXPECT_FALSE(Layout()->NavigatorSiteViewInfo()->Visible);
  EXPECT_FALSE(site->HScrollBarVisible()); // nothing to scroll horizontally
}

TEST_F(NavigatorViewInfoTest, HiddenButtonsLeaveTheRowAndTheLayoutFollowsAtOnce) {
  TcxNavigatorControlButtons* buttons = View->NavigatorButtons();
  for (int i = 0; i < NavigatorButtonCount; ++i)
    if (i != NBDI_REFRESH) buttons->Buttons(i)->SetVisible(false);
  Pump();
  ASSERT_EQ(Nav()->ButtonCount(), 1);
  EXPECT_EQ(Nav()->ButtonInfo(0).Button, buttons->Refresh());
  EXPECT_EQ(Layout()->NavigatorSiteViewInfo()->Bounds.Width(), 17 + 50); // 2 + 12 + 1 + 2
  EXPECT_EQ(View->GetSite()->HScrollBar()->BoundsRect().Left,
            Layout()->NavigatorSiteViewInfo()->Bounds.Right);
}

// --- Enabled states ------------------------------------------------------------------------------

TEST_F(NavigatorViewInfoTest, EnabledStatesFollowTheDataControllersState) {
  // Mask order: First PriorPage Prior Next NextPage Last Insert Delete Edit Post Cancel Refresh
  // SaveBookmark GotoBookmark Filter.
  struct Case {
    const char* Name;
    std::function<void()> Set;
    const char* Mask;
  };
  TcxCustomDataController* data = Data();
  TcxCustomGridTableController* c = View->TableController();
  const Case cases[] = {
      {"no focused item: nothing to edit", [&] { c->GoToFirst(); }, "000111110001101"},
      {"at the first record", [&] { View->Columns(0)->SetFocused(true); }, "000111111001101"},
      {"between first and last", [&] { c->FocusRecordByIndex(5, true); }, "111111111001101"},
      {"at the last record", [&] { c->GoToLast(false); }, "111000111001101"},
      {"editing: post and cancel instead of edit",
       [&] {
         c->FocusRecordByIndex(5, true);
         data->Edit();
       },
       "111111110111101"},
      {"inserting", [&] { data->Insert(); }, "111111110111101"},
      {"a filter leaves one record: first and last at once",
       [&] {
         data->Cancel();
         TcxDataFilterCriteria* filter = data->Filter();
         filter->BeginUpdate();
         filter->Root()->AddItem(View->Columns(0), foEqual, Variant(AnsiString("7")), "7");
         filter->SetActive(true);
         filter->EndUpdate();
       },
       "000000111001101"},
      {"the filter cleared",
       [&] {
         data->Filter()->Clear();
         c->FocusRecordByIndex(2, true);
       },
       "111111111001101"},
      {"the view's options forbid deleting, inserting and editing",
       [&] {
         View->OptionsData()->SetDeleting(false);
         View->OptionsData()->SetInserting(false);
         View->OptionsData()->SetEditing(false);
       },
       "111111000001101"},
      {"a saved bookmark",
       [&] {
         View->OptionsData()->SetDeleting(true);
         View->OptionsData()->SetInserting(true);
         View->OptionsData()->SetEditing(true);
         data->SaveBookmark();
       },
       "111111111001111"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    k.Set();
    Pump();
    EXPECT_EQ(EnabledMask(), k.Mask);
  }
}

// --- Pressing and clicking -----------------------------------------------------------------------

TEST_F(NavigatorViewInfoTest, AHeldNextRepeatsAfter400AndThenEvery100Milliseconds) {
  View->TableController()->GoToFirst();
  Pump();
  Mouse(TInjectMouse::Move, Centre(NBDI_NEXT));
  Mouse(TInjectMouse::Down, Centre(NBDI_NEXT));
  EXPECT_EQ(Nav()->GetButtonState(NBDI_NEXT), cxbsPressed);
  EXPECT_EQ(Focused(), 0); // nothing on the press itself
  Wait(399);
  EXPECT_EQ(Focused(), 0);
  Wait(1);
  EXPECT_EQ(Focused(), 1);
  Wait(99);
  EXPECT_EQ(Focused(), 1);
  Wait(1);
  EXPECT_EQ(Focused(), 2);
  Wait(100);
  EXPECT_EQ(Focused(), 3);
  // Away from the button the repeat pauses; back on it, it goes on.
  Mouse(TInjectMouse::Move, Centre(NBDI_LAST));
  Wait(300);
  EXPECT_EQ(Focused(), 3);
  Mouse(TInjectMouse::Move, Centre(NBDI_NEXT));
  Wait(100);
  EXPECT_EQ(Focused(), 4);
  Mouse(TInjectMouse::Up, Centre(NBDI_NEXT));
  EXPECT_EQ(Focused(), 5); // and once more on the release
  Wait(1000);
  EXPECT_EQ(Focused(), 5);
  EXPECT_EQ(Nav()->GetButtonState(NBDI_NEXT), cxbsHot);

  // A quick click moves one record; a held Next Page moves once, on its release.
  Mouse(TInjectMouse::Click, Centre(NBDI_NEXT));
  EXPECT_EQ(Focused(), 6);
  Mouse(TInjectMouse::Move, Centre(NBDI_NEXTPAGE));
  Mouse(TInjectMouse::Down, Centre(NBDI_NEXTPAGE));
  Wait(1000);
  EXPECT_EQ(Focused(), 6);
  Mouse(TInjectMouse::Up, Centre(NBDI_NEXTPAGE));
  EXPECT_GT(Focused(), 7);
}

TEST_F(NavigatorViewInfoTest, AReleaseAwayFromThePressedButtonClicksNothing) {
  struct Case {
    const char* Name;
    int Pressed;
    int ReleasedOver; // -1: off the navigator
    int Focused;      // after the release, from record 10
  };
  const Case cases[] = {
      {"released over the pressed button", NBDI_LAST, NBDI_LAST, 29},
      {"dragged to another button", NBDI_LAST, NBDI_FIRST, 10},
      {"dragged off the navigator", NBDI_FIRST, -1, 10},
      {"dragged away and back", NBDI_FIRST, NBDI_FIRST, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    View->TableController()->FocusRecordByIndex(10, true);
    Pump();
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Mouse(TInjectMouse::Move, Centre(k.Pressed));
    Mouse(TInjectMouse::Down, Centre(k.Pressed));
    const TPoint away = k.ReleasedOver < 0 ? TPoint(Centre(0).X, 20) : Centre(k.ReleasedOver);
    Mouse(TInjectMouse::Move, TPoint(Centre(0).X, 20)); // over the rows first
    Mouse(TInjectMouse::Move, away);
    EXPECT_EQ(Nav()->GetButtonState(k.Pressed),
              k.ReleasedOver == k.Pressed ? cxbsPressed : cxbsNormal);
    Mouse(TInjectMouse::Up, away);
    EXPECT_EQ(Focused(), k.Focused);
    EXPECT_EQ(Nav()->PressedIndex(), -1);
  }
  // A disabled button takes no press.
  View->TableController()->GoToFirst();
  Pump();
  Mouse(TInjectMouse::Move, Centre(NBDI_PRIOR));
  Mouse(TInjectMouse::Down, Centre(NBDI_PRIOR));
  EXPECT_EQ(Nav()->PressedIndex(), -1);
  Mouse(TInjectMouse::Up, Centre(NBDI_PRIOR));
  EXPECT_EQ(Focused(), 0);
}

TEST_F(NavigatorViewInfoTest, AFailingRepeatedActionStopsTheRepeat) {
  int clicks = 0;
  TLambdaEvent<void(TObject*, int, bool&)> handler([&clicks](TObject*, int, bool& ADone) {
    ADone = true;
    if (++clicks == 2) throw Exception("no more");
  });
  View->NavigatorButtons()->SetOnButtonClick(handler.Event());
  View->TableController()->GoToFirst();
  Pump();
  Mouse(TInjectMouse::Move, Centre(NBDI_NEXT));
  Mouse(TInjectMouse::Down, Centre(NBDI_NEXT));
  Wait(400);
  EXPECT_EQ(clicks, 1);
  // The failure reaches the application's handler, which shows it.
  SetDialogScript([](const TDialogRequest&) { return mrOk; });
  TakeShownDialogs();
  Wait(100);
  Wait(1000);
  SetDialogScript(nullptr);
  EXPECT_EQ(clicks, 2);
  const std::vector<TDialogRequest> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "no more.");
  Mouse(TInjectMouse::Up, Centre(NBDI_NEXT));
}

// --- Hints -------------------------------------------------------------------------------------

TEST_F(NavigatorViewInfoTest, TheHintShowsAfter500MillisecondsWithItsPartBeforeTheBar) {
  View->NavigatorButtons()->Last()->SetHint("Son kayıt|Listenin sonuna gider"_a);
  Mouse(TInjectMouse::Move, Centre(NBDI_NEXT));
  Wait(499);
  EXPECT_EQ(Nav()->HintWindow(), nullptr);
  Wait(1);
  ASSERT_NE(Nav()->HintWindow(), nullptr);
  EXPECT_EQ(Nav()->ShownHint(), "Next record");
  EXPECT_TRUE(Nav()->HintWindow()->HandleAllocated());
  // Below the mouse by the cursor's height.
  const TPoint mouse = View->GetSite()->ClientToScreen(Centre(NBDI_NEXT));
  EXPECT_EQ(Nav()->HintWindow()->Left(), mouse.X);
  EXPECT_GT(Nav()->HintWindow()->Top(), mouse.Y);
  // Moving on while it shows: the next button's hint at once.
  Mouse(TInjectMouse::Move, Centre(NBDI_LAST));
  EXPECT_EQ(Nav()->ShownHint(), "Son kayıt"_a);
  // Off the navigator it hides (the site's mouse-leave tracking looks every 10 ms); a press
  // hides it too.
  Mouse(TInjectMouse::Move, TPoint(Centre(0).X, 20));
  Wait(20);
  EXPECT_EQ(Nav()->HintWindow(), nullptr);
  Mouse(TInjectMouse::Move, Centre(NBDI_PRIOR));
  Wait(500);
  ASSERT_NE(Nav()->HintWindow(), nullptr);
  Mouse(TInjectMouse::Down, Centre(NBDI_PRIOR));
  EXPECT_EQ(Nav()->HintWindow(), nullptr);
  Mouse(TInjectMouse::Up, Centre(NBDI_PRIOR));
  Wait(500);
  EXPECT_EQ(Nav()->ShownHint(), "Prior record"); // the release starts the wait again

  // Without NavigatorHints nothing shows.
  Mouse(TInjectMouse::Move, TPoint(Centre(0).X, 20));
  Wait(20);
  View->OptionsBehavior()->SetNavigatorHints(false);
  Mouse(TInjectMouse::Move, Centre(NBDI_FIRST));
  Wait(1000);
  EXPECT_EQ(Nav()->HintWindow(), nullptr);
}

// --- On a host of its own ------------------------------------------------------------------------

// A host whose rectangle the test sets, drawing on a bitmap; it navigates nothing in
// particular (between the first and the last record, nothing allowed).
class TRectHost : public TComponent, public IcxNavigatorOwner, public IcxNavigator {
public:
  explicit TRectHost(TRect ARect) : TComponent(nullptr), Rect(ARect), Buttons(this) {
    Buttons.SetNavigatorOwner(this);
    Buttons.SetNavigator(this);
    Bitmap.SetSize(400, 40);
  }
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  TRect Rect;
  TcxNavigatorControlButtons Buttons;
  TBitmap Bitmap;
  void GetNavigatorRect(TRect& ARect) override { ARect = Rect; }
  TcxNavigatorControlButtons* GetNavigatorButtons() override { return &Buttons; }
  TCanvas* GetNavigatorCanvas() override { return Bitmap.Canvas(); }
  TWinControl* GetNavigatorControl() override { return nullptr; }
  bool IsNavigatorFocused() override { return false; }
  TcxLookAndFeel* GetNavigatorLookAndFeel() override { return nullptr; }
  TPersistent* GetNavigatorOwner() override { return this; }
  bool GetNavigatorShowHints() override { return true; }
  bool GetNavigatorShowFocus() override { return true; }
  void RefreshNavigatorButtons() override {}
  void NavigatorLayoutChanged() override {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Buttons.Notification(AComponent, Operation);
  }
  bool DeleteAllowed() override { return false; }
  bool EditAllowed() override { return false; }
  bool InsertAllowed() override { return false; }
  bool AtFirstRecord() override { return false; }
  bool HasSavedBookmark() override { return false; }
  bool InEditMode() override { return false; }
  bool AtLastRecord() override { return false; }
  void DropSavedBookmark() override {}
  void PerformButtonAction(int) override {}
  TcxNavigatorControlNotifier* GetChangeNotifier() override { return nullptr; }
  bool IsNavigatorActive() override { return true; }
};

TEST(NavigatorLayout, ExtraWidthIsSharedEvenlyAmongTheShownButtons) {
  struct Case {
    int RectWidth, Shown, Width, ButtonWidth;
  };
  const Case cases[] = {
      {200, 1, 200, 200}, // one button takes all the room
      {200, 3, 198, 66},  // (200 - 51) div 3 = 49 more each; the remainder stays unused
      {40, 3, 51, 17},    // too narrow: the buttons' own widths
      {0, 15, 255, 17},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.RectWidth);
    TRectHost host(TRect(5, 2, 5 + k.RectWidth, 12));
    for (int i = k.Shown; i < NavigatorButtonCount; ++i) host.Buttons.Buttons(i)->SetVisible(false);
    TcxNavigatorViewInfo navigator(&host);
    int width = 0, height = 0;
    navigator.CalcLayout(width, height);
    EXPECT_EQ(width, k.Width);
    EXPECT_EQ(height, 16); // at least the buttons' height
    ASSERT_EQ(navigator.ButtonCount(), k.Shown);
    int left = 5;
    for (int i = 0; i < k.Shown; ++i) {
      EXPECT_EQ(navigator.ButtonInfo(i).Bounds, TRect(left, 2, left + k.ButtonWidth, 18)) << i;
      left += k.ButtonWidth;
    }
  }
}

TEST(NavigatorLayout, ButtonImagesComeFromTheButtonsListOrTheDefaultOnes) {
  TRectHost host(TRect(0, 0, 0, 16));
  TcxNavigatorViewInfo navigator(&host);
  TCustomImageList* defaults = NavigatorImages();
  ASSERT_EQ(defaults->Count(), NavigatorButtonCount);
  EXPECT_EQ(defaults->Width(), 12);
  EXPECT_EQ(defaults->Height(), 11);
  TImageList own(16, 16);
  TBitmap picture;
  picture.SetSize(64, 16);
  own.Add(&picture, nullptr);
  struct Case {
    bool Own;
    int ImageIndex;
    TCustomImageList* List;
    int Index;
  };
  const Case cases[] = {
      {false, 3, defaults, NBDI_EDIT}, // an index without a list: the default of its own index
      {true, -1, defaults, NBDI_EDIT},
      {true, 3, &own, 3},
  };
  for (const Case& k : cases) {
    host.Buttons.SetImages(k.Own ? &own : nullptr);
    host.Buttons.Edit()->SetImageIndex(k.ImageIndex);
    int index = -1;
    EXPECT_EQ(navigator.GetButtonImages(host.Buttons.Edit(), index), k.List);
    EXPECT_EQ(index, k.Index);
  }
  // The list's size makes the buttons' size.
  int width = 0, height = 0;
  navigator.CalcLayout(width, height);
  EXPECT_EQ(navigator.ButtonInfo(NBDI_EDIT).Bounds.Width(), 16 + 5);
  EXPECT_EQ(height, 16 + 5);
}

TEST(NavigatorLayout, PaintDrawsEachImageCentredOnItsButtonAndDimsDisabledOnes) {
  TRectHost host(TRect(0, 0, 0, 16));
  for (int i = 1; i < NavigatorButtonCount; ++i) host.Buttons.Buttons(i)->SetVisible(false);
  host.Buttons.First()->SetEnabled(false);
  TcxNavigatorViewInfo navigator(&host);
  host.Bitmap.Canvas()->Brush()->SetColor(clLime);
  host.Bitmap.Canvas()->FillRect(TRect(0, 0, 400, 40));
  navigator.Paint();
  // The image (12 x 11) centred in the 17 x 16 button: at (2, 2); its first black column is
  // the bar at image column 2, drawn grey while disabled; the face shows where the image is
  // transparent.
  const TColor bar = host.Bitmap.Canvas()->Pixels(2 + 2, 2 + 5);
  EXPECT_NE(ColorToRGB(bar), ColorToRGB(clBlack));
  EXPECT_NE(ColorToRGB(bar), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(host.Bitmap.Canvas()->Pixels(2, 2)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(host.Bitmap.Canvas()->Pixels(17, 5)), ColorToRGB(clLime)); // beyond
  host.Buttons.First()->SetEnabled(true);
  navigator.MakeDirty();
  navigator.Paint();
  EXPECT_EQ(ColorToRGB(host.Bitmap.Canvas()->Pixels(2 + 2, 2 + 5)), ColorToRGB(clBlack));
}

} // namespace
