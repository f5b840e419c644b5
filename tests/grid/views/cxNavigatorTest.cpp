// The navigator's buttons: which are enabled for the navigated state, what a click runs, hints,
// the host told of layout changes and a freed image list; the table view as what a navigator
// navigates, with its notifier.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxNavigator.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// A navigated state set by the test; the actions it is asked for, in order.
class TFakeNavigator : public TObject, public IcxNavigator {
public:
  // Nulls the out pointer before failing, so a caller that ignores the result code finds null and
  // not an uninitialised value.
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  // No reference count is kept: the fake is a plain member of the fixture, and releasing an
  // interface pointer to it must not destroy it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // The tests write these flags directly and no notification follows, so a changed flag counts
  // only when the buttons next ask.
  bool Delete = false, Edit = false, Insert = false, First = false, Bookmark = false,
       Editing = false, Last = false;
  // A click settled by a handler or by the event must leave no entry here; that is how the tests
  // tell the three routes apart.
  std::vector<int> Actions;
  int Drops = 0;
  bool DeleteAllowed() override { return Delete; }
  bool EditAllowed() override { return Edit; }
  bool InsertAllowed() override { return Insert; }
  bool AtFirstRecord() override { return First; }
  bool HasSavedBookmark() override { return Bookmark; }
  bool InEditMode() override { return Editing; }
  bool AtLastRecord() override { return Last; }
  void DropSavedBookmark() override { ++Drops; }
  void PerformButtonAction(int AButtonIndex) override { Actions.push_back(AButtonIndex); }
  TcxNavigatorControlNotifier* GetChangeNotifier() override { return nullptr; }
  bool IsNavigatorActive() override { return true; }
};

// A host whose control can be disabled; counts what it is told.
class TFakeNavigatorOwner : public TObject, public IcxNavigatorOwner {
public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Held by value and without an owner, so it lives exactly as long as the fake; a test disables
  // it to stand for a disabled host.
  TWinControl Control{nullptr};
  int LayoutChanges = 0, Refreshes = 0;
  void GetNavigatorRect(TRect& ARect) override { ARect = TRect{0, 0, 200, 20}; }
  TcxNavigatorControlButtons* GetNavigatorButtons() override { return nullptr; }
  TCanvas* GetNavigatorCanvas() override { return nullptr; }
  TWinControl* GetNavigatorControl() override { return &Control; }
  bool IsNavigatorFocused() override { return false; }
  TcxLookAndFeel* GetNavigatorLookAndFeel() override { return nullptr; }
  TPersistent* GetNavigatorOwner() override { return nullptr; }
  bool GetNavigatorShowHints() override { return true; }
  bool GetNavigatorShowFocus() override { return true; }
  void RefreshNavigatorButtons() override { ++Refreshes; }
  void NavigatorLayoutChanged() override { ++LayoutChanges; }
};

// Holds the buttons as a view does: hands its notifications on.
class TButtonsHolder : public TComponent {
public:
  using TComponent::TComponent;
  // Not owned. It stays null until the fixture's SetUp fills it in, hence the check in
  // Notification.
  TcxCustomNavigatorButtons* Buttons = nullptr;
  // A component's owner is told when the component is freed. The buttons rely on this forwarding
  // to drop their image list; without it they would keep a pointer to freed memory.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Buttons) Buttons->Notification(AComponent, Operation);
  }
};

// Wires real buttons to a fake navigator and a fake host, so a test can set the state on one side
// and read the effects on the other.
class NavigatorButtonsTest : public ::testing::Test {
protected:
  TButtonsHolder Holder{nullptr};
  TFakeNavigator Navigator;
  TFakeNavigatorOwner Owner;
  // Declared last, so it is destroyed first, while the holder, the navigator and the host it
  // refers to still exist.
  std::unique_ptr<TcxNavigatorControlButtons> Buttons;

  void SetUp() override {
    Buttons = std::make_unique<TcxNavigatorControlButtons>(&Holder);
    Holder.Buttons = Buttons.get();
    Buttons->SetNavigatorOwner(&Owner);
    Buttons->SetNavigator(&Navigator);
  }
  // "1" for every enabled button, "0" for the others, in index order.
  std::string EnabledMask() {
    // The position in the string is the button's index, so with fifteen buttons the mask has
    // fifteen characters.
    std::string mask;
    for (int i = 0; i < Buttons->ButtonCount(); ++i)
      mask += Buttons->Buttons(i)->GetInternalEnabled() ? '1' : '0';
    return mask;
  }
};

// Being at the first record turns off the first three buttons, at the last the next three. Edit
// needs editing to be allowed and not under way; Post and Cancel need it allowed and under way.
// Refresh, SaveBookmark and Filter stay on in every case of the table.
TEST_F(NavigatorButtonsTest, EachButtonIsEnabledByItsRule) {
  struct Case {
    const char* Name;
    bool First, Last, Insert, Delete, Edit, Editing, Bookmark;
    const char* Mask; // First PriorPage Prior Next NextPage Last Insert Delete Edit Post Cancel
                      // Refresh SaveBookmark GotoBookmark Filter
  };
  const Case cases[] = {
      {"nothing allowed, between first and last", false, false, false, false, false, false, false,
       "111111000001101"},
      {"at the first record", true, false, false, false, false, false, false, "000111000001101"},
      {"at the last record", false, true, false, false, false, false, false, "111000000001101"},
      {"insert and delete allowed", true, true, true, true, false, false, false, "000000110001101"},
      {"editable, not editing", true, true, false, false, true, false, false, "000000001001101"},
      {"editing", true, true, false, false, true, true, false, "000000000111101"},
      {"editing, but editing not allowed", true, true, false, false, false, true, false,
       "000000000001101"},
      {"a saved bookmark", true, true, false, false, false, false, true, "000000000001111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Navigator.First = c.First;
    Navigator.Last = c.Last;
    Navigator.Insert = c.Insert;
    Navigator.Delete = c.Delete;
    Navigator.Edit = c.Edit;
    Navigator.Editing = c.Editing;
    Navigator.Bookmark = c.Bookmark;
    EXPECT_EQ(EnabledMask(), c.Mask);
  }
  // The navigator still has the last case's state, whose mask ends in 1111. Switching off Refresh,
  // index 11, leaves 111 at the end.
  Buttons->Refresh()->SetEnabled(false); // a button's own setting
  EXPECT_EQ(EnabledMask(), "000000000000111");
  // Disabling the control overrides everything, even the buttons that do not depend on the record
  // state.
  Owner.Control.SetEnabled(false); // the host's control
  EXPECT_EQ(EnabledMask(), "000000000000000");
  // Enabled again first, so that the next all-zero mask can only come from the missing navigator.
  Owner.Control.SetEnabled(true);
  Buttons->SetNavigator(nullptr); // nothing to navigate
  EXPECT_EQ(EnabledMask(), "000000000000000");
}

// A click tries the button's own handler first, then the shared event, and only then the
// navigator; each stage that takes the click keeps it from the later ones.
TEST_F(NavigatorButtonsTest, AClickRunsTheButtonsHandlerOrTheEventOrTheNavigator) {
  Buttons->Next()->Click();
  EXPECT_EQ(Navigator.Actions, std::vector<int>{NBDI_NEXT});
  EXPECT_EQ(Owner.Refreshes, 1);

  std::vector<int> seen;
  TLambdaEvent<void(TObject*, int, bool&)> onButtonClick(
      [&](TObject* Sender, int AIndex, bool& ADone) {
        EXPECT_EQ(Sender, Buttons.get());
        seen.push_back(AIndex);
        // Only Delete is reported as done, so the click on Last passes through the event and still
        // reaches the navigator.
        ADone = AIndex == NBDI_DELETE;
      });
  Buttons->SetOnButtonClick(onButtonClick.Event());
  Buttons->Delete()->Click(); // the event is done: the navigator is not asked
  Buttons->Last()->Click();
  EXPECT_EQ(seen, (std::vector<int>{NBDI_DELETE, NBDI_LAST}));
  EXPECT_EQ(Navigator.Actions, (std::vector<int>{NBDI_NEXT, NBDI_LAST}));

  int own = 0;
  TLambdaEvent<void(TObject*)> onClick([&](TObject* Sender) {
    EXPECT_EQ(Sender, Buttons->First());
    ++own;
  });
  Buttons->First()->SetOnClick(onClick.Event());
  Buttons->First()->Click(); // only the button's own handler
  EXPECT_EQ(own, 1);
  // Both counts stay at two: the button's own handler replaced the event as well as the navigator.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(Navigator.Actions.size(), 2u);

  // With no saved bookmark the navigator is not asked to drop one; the second call, with the flag
  // set, reaches it once.
  Buttons->ReleaseBookmark();
  EXPECT_EQ(Navigator.Drops, 0);
  Navigator.Bookmark = true;
  Buttons->ReleaseBookmark();
  EXPECT_EQ(Navigator.Drops, 1);
}

TEST_F(NavigatorButtonsTest, HintsAndLayoutChanges) {
  EXPECT_EQ(Buttons->Buttons(NBDI_PRIORPAGE)->GetInternalHint(), "Prior page");
  EXPECT_EQ(Buttons->GotoBookmark()->GetInternalHint(), "Goto Bookmark");
  Buttons->Filter()->SetHint("Süz|Kayıtları süz");
  // The text comes back whole, including the part after the bar; nothing is cut off at this level.
  EXPECT_EQ(Buttons->Filter()->GetInternalHint(), "Süz|Kayıtları süz");
  // Valid indexes run from 0 to 14, so 15 is the first one past the end.
  EXPECT_THROW(Buttons->Buttons(15), EListError);

  struct Case {
    const char* Name;
    std::function<void()> Change;
    int LayoutChanges;
  };
  TcxNavigatorButton* next = Buttons->Next();
  // The cases build on each other and their order matters: the second repeats a value already set,
  // and the fifth is silent only because the fourth hid the button.
  const Case cases[] = {
      {"Enabled", [&] { next->SetEnabled(false); }, 1},
      {"the same Enabled", [&] { next->SetEnabled(false); }, 0},
      {"ImageIndex of a visible button", [&] { next->SetImageIndex(3); }, 1},
      {"Visible", [&] { next->SetVisible(false); }, 1},
      {"ImageIndex of a hidden button", [&] { next->SetImageIndex(4); }, 0},
      {"Hint", [&] { next->SetHint("x"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset for each case, so the expected number counts that change alone.
    Owner.LayoutChanges = 0;
    c.Change();
    EXPECT_EQ(Owner.LayoutChanges, c.LayoutChanges);
  }
}

TEST_F(NavigatorButtonsTest, ImagesAreFollowedAndAFreedListIsForgotten) {
  // Created without an owner because the test itself deletes it further down; the buttons only
  // refer to it.
  auto* images = new TImageList(nullptr);
  Owner.LayoutChanges = 0;
  Buttons->SetImages(images);
  EXPECT_EQ(Owner.LayoutChanges, 1);
  images->SetWidth(24); // a change of the list
  EXPECT_EQ(Owner.LayoutChanges, 2);
  // The freed list must be reported exactly once, so the count is compared with its value just
  // before the deletion.
  const int before = Owner.LayoutChanges;
  delete images; // the holder hears of it and hands it on
  EXPECT_EQ(Buttons->Images(), nullptr);
  EXPECT_EQ(Owner.LayoutChanges, before + 1);

  // Declared before the copy, so the owner outlives the buttons built on it.
  TComponent otherHolder(nullptr);
  TcxNavigatorControlButtons copy(&otherHolder);
  Buttons->Next()->SetVisible(false);
  Buttons->SetConfirmDelete(false);
  // Assign has to carry both kinds of setting: those of a single button, such as Visible, and
  // those of the whole set, such as ConfirmDelete.
  copy.Assign(Buttons.get());
  EXPECT_FALSE(copy.Next()->Visible());
  EXPECT_FALSE(copy.ConfirmDelete());
}

// --- The table view navigated -------------------------------------------------------------------

class NavigatedViewTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TFakeNavigatorOwner Site;

  // The base SetUp runs first because the grid used below comes from it.
  void SetUp() override {
    GridTest::SetUp();
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    NewLevel(Grid, "Level1", View);
    View->CreateColumn()->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    // The guard lives until SetUp returns, so all five appends fall within one update.
    TcxDataControllerUpdate update(View->DataController());
    // Record i holds the value i, so before any edit the value in a row tells which record it is.
    for (int i = 0; i < 5; ++i)
      View->DataController()->SetValue(View->DataController()->AppendRecord(), 0, Variant(i));
  }
  int Focused() { return View->DataController()->GetFocusedRowIndex(); }
};

// Runs as one long scenario: moving, bookmarking, editing, deleting and finally detaching the
// host. Each part starts from the focus and data the one before left behind.
TEST_F(NavigatedViewTest, TheButtonsMoveEditAndMarkTheViewsRecords) {
  TcxNavigatorControlButtons* buttons = View->NavigatorButtons();
  EXPECT_EQ(buttons->Navigator(), static_cast<IcxNavigator*>(View));
  EXPECT_FALSE(buttons->ConfirmDelete());
  EXPECT_TRUE(View->IsNavigatorActive());
  // Two separate links: this one makes the site the buttons' host, the next registers it with the
  // view's notifier. Only the second is undone at the end.
  buttons->SetNavigatorOwner(&Site);
  View->NavigatorNotifier()->AddNavigator(&Site);

  struct Step {
    int Button;
    int Focused;
    bool AtFirst, AtLast;
  };
  // The five records fit the view: a page down focuses the last of them, a page up the first.
  const Step steps[] = {
      {NBDI_FIRST, 0, true, false}, {NBDI_NEXT, 1, false, false},  {NBDI_NEXTPAGE, 4, false, true},
      {NBDI_NEXT, 4, false, true},  {NBDI_PRIOR, 3, false, false}, {NBDI_PRIORPAGE, 0, true, false},
      {NBDI_LAST, 4, false, true},  {NBDI_PRIOR, 3, false, false}, {NBDI_PRIOR, 2, false, false},
  };
  // Each step starts where the last one ended: the focus goes 0, 1, 4, 4, 3, 0, 4, 3, 2. Next on
  // the last record stays at 4.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Button);
    buttons->Buttons(s.Button)->Click();
    EXPECT_EQ(Focused(), s.Focused);
    EXPECT_EQ(View->AtFirstRecord(), s.AtFirst);
    EXPECT_EQ(View->AtLastRecord(), s.AtLast);
  }
  EXPECT_GT(Site.Refreshes, 0); // each click, and the focus notifications

  EXPECT_FALSE(buttons->GotoBookmark()->GetInternalEnabled());
  // The steps ended on row 2, so that is the row saved. First then moves to row 0, and
  // GotoBookmark has to bring the focus back to 2.
  buttons->SaveBookmark()->Click();
  EXPECT_TRUE(View->HasSavedBookmark());
  buttons->First()->Click();
  buttons->GotoBookmark()->Click();
  EXPECT_EQ(Focused(), 2);
  View->DropSavedBookmark();
  EXPECT_FALSE(View->HasSavedBookmark());

  // Editing needs a focused item to edit.
  EXPECT_FALSE(View->EditAllowed());
  View->Columns(0)->SetFocused(true);
  EXPECT_TRUE(View->EditAllowed());
  EXPECT_TRUE(buttons->Edit()->GetInternalEnabled());
  EXPECT_FALSE(buttons->Post()->GetInternalEnabled());
  buttons->Edit()->Click();
  EXPECT_TRUE(View->InEditMode());
  EXPECT_FALSE(buttons->Edit()->GetInternalEnabled());
  EXPECT_TRUE(buttons->Post()->GetInternalEnabled());
  // Changes only the value being edited; the Post click below ends the editing, after which the
  // record must hold 42 in place of its 2.
  View->DataController()->SetEditValue(0, Variant(42), evkValue);
  buttons->Post()->Click();
  EXPECT_FALSE(View->InEditMode());
  // GetValue takes a record index, so the focused record's index is used here and not the row
  // index that Focused returns.
  EXPECT_EQ(View->DataController()
                ->GetValue(View->DataController()->GetFocusedRecordIndex(), 0)
                .AsInteger(),
            42);

  // The deletion asks the view's own confirmation (the buttons ask none); Cancel keeps the row.
  const int rows = View->DataController()->GetRowCount();
  TModalResult answer = mrCancel;
  // The script captures the answer by reference, so assigning mrOk later changes the reply without
  // installing a new script.
  SetDialogScript([&answer](const TDialogRequest&) { return answer; });
  // Discards any dialogs recorded earlier, so that the two deletions account for the whole list
  // taken below.
  TakeShownDialogs();
  buttons->Delete()->Click();
  EXPECT_EQ(View->DataController()->GetRowCount(), rows);
  answer = mrOk;
  buttons->Delete()->Click();
  // Removed before the local answer it refers to goes out of scope.
  SetDialogScript(nullptr);
  const std::vector<TDialogRequest> asked = TakeShownDialogs();
  // An assertion that stops the test, because the next line reads the second entry.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].Text, "Delete record?");
  EXPECT_EQ(View->DataController()->GetRowCount(), rows - 1);

  View->NavigatorNotifier()->RemoveNavigator(&Site);
  // Taken after the removal, so any later increase would mean the notifier still reaches the site.
  const int refreshes = Site.Refreshes;
  View->DataController()->SetValue(0, 0, Variant(7)); // a notification: nobody left to tell
  EXPECT_EQ(Site.Refreshes, refreshes);
}

} // namespace
