// The localisation component: its groups and their program texts, the texts it writes when
// connected reaching what the grid, its navigator and a filter builder show, the groups it
// leaves alone, the texts put back when it is disconnected, the default instance and a
// component read from a stored form.

#include <gtest/gtest.h>

#include <string>

#include "grid/data/cxFilter.h"
#include "grid/filter/cxFilterControl.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxClasses.h"
#include "grid/views/cxGridCustomTableNavigator.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxintl.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridTestSupport.h"

// The calls that read or replace a resource text take the address of its record, so the tests need
// the records themselves.
extern const TResStringRec scxGridGroupByBoxCaption;
extern const TResStringRec cxSFilterBoolOperatorAnd;
extern const TResStringRec cxSGridSortColumnAsc;

namespace {

TEST(IntlGroups, EveryGroupHoldsTheProgramsTextsInPublishedProperties) {
  TcxIntl intl(nullptr);
  EXPECT_EQ(intl.Version(), "4.5");
  // The version can be assigned, but the assignment has no effect.
  intl.SetVersion("5.0");
  EXPECT_EQ(intl.Version(), "4.5");
  // The count is compared with both the group's own Count() and its published property list, and
  // the names and texts at both ends fix where the group begins and ends. A text added to a group
  // or taken from it needs its count changed here.
  struct Case {
    TcxIntlGroup* Group;
    int Count;
    const char* First;
    const char* FirstText;
    const char* Last;
    const char* LastText;
  };
  const Case cases[] = {
      {intl.cxLibrary(), 1, "CantCreateRegistryKey", "Can't create the registry key: \\%s",
       "CantCreateRegistryKey", "Can't create the registry key: \\%s"},
      {intl.QuantumGrid4(), 19, "GridRecursiveLevels", "You cannot create recursive levels",
       "EditRepositoryExtLookupComboBoxItem",
       "ExtLookupComboBox|Represents an ultra-advanced lookup using the QuantumGrid as its drop "
       "down control"},
      // The navigator's question ends its group; the editors' group starts with its own text.
      {intl.Navigator(), 16, "NavigatorHint_First", "First record",
       "Navigator_DeleteRecordQuestion", "Delete record?"},
      {intl.Editors4(), 98, "EditInvalidRepositoryItem", "The repository item is not acceptable",
       "MaskEditMaskCollectionFiles", "Mask collection files"},
      {intl.Datacontroller(), 11, "DataReadError", "Stream read error", "DBNotInGridMode",
       "DataController not in GridMode"},
      {intl.Filter(), 73, "FilterOperatorEqual", "equals", "FilterControlDialogFileFilter",
       "Filters (*.flt)|*.flt"},
      {intl.GridPopupMenu(), 21, "GridNone", "None", "GridNoneMenuItem", "None"},
      {intl.GridExport(), 19, "UnsupportedExport", "Unsupported export type: %1", "BoolFalse",
       "False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First);
    EXPECT_EQ(c.Group->Count(), c.Count);
    const std::vector<PPropInfo>& props = GetPropList(c.Group);
    // This check is fatal because front() and back() below must not be called on an empty list.
    ASSERT_EQ(int(props.size()), c.Count);
    EXPECT_STREQ(props.front()->Name(), c.First);
    EXPECT_STREQ(props.back()->Name(), c.Last);
    EXPECT_EQ(GetStrProp(c.Group, c.First), c.FirstText);
    EXPECT_EQ(GetStrProp(c.Group, c.Last), c.LastText);
  }
  // Texts that read the same in two places stay two entries: the hexadecimal messages each
  // with their own text, the export's Booleans apart from the editors'.
  EXPECT_EQ(intl.Editors4()->RegExprHexNumberExpected0(), "Hexadecimal number expected");
  EXPECT_EQ(intl.Editors4()->RegExprHexNumberExpected(),
            "Hexadecimal number expected but '%s' found");
  EXPECT_EQ(intl.QuantumGrid4()->GridDeletingFocusedConfirmationText(), "Delete record?");
  for (bool flag : {intl.Translate()->cxLibrary(), intl.Translate()->QuantumGrid4(),
                    intl.Translate()->Editors4(), intl.Translate()->Datacontroller(),
                    intl.Translate()->Filter(), intl.Translate()->GridPopupMenu(),
                    intl.Translate()->GridExport(), intl.Translate()->Navigator()})
    EXPECT_FALSE(flag);
  // A replacement already in effect is not what a new component starts from.
  SetResourceString(&cxNavigatorHint_First, "Elsewhere");
  // Built while the replacement is in effect, so the check below tells the program's own text from
  // the current one.
  TcxIntl later(nullptr);
  EXPECT_EQ(later.Navigator()->NavigatorHint_First(), "First record");
  // Replacements are not tied to a component, so this one would stay for later tests if it were
  // not removed.
  RemoveResourceString(&cxNavigatorHint_First);
  EXPECT_EQ(GetResourceString(&cxNavigatorHint_First), "First record");
}

// A table view with its navigator on a form of the application, a filter builder beside it.
class IntlTest : public GridTest {
protected:
  // The form owns the grid and the filter builder. Deleting it in TearDown frees them, and the
  // pointers below must not be used after that.
  TForm* AppForm = nullptr;
  TcxGrid* AppGrid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxFilterControl* FilterControl = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    AppForm = new TForm(Application, 0);
    AppForm->SetBorderStyle(bsNone);
    AppForm->SetBounds(30, 30, 460, 300);
    AppGrid = new TcxGrid(AppForm);
    AppGrid->SetParent(AppForm);
    AppGrid->SetBounds(0, 0, 440, 200);
    View = static_cast<TcxGridTableView*>(
        AppGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    NewLevel(AppGrid, "Level1", View);
    AddTextColumn(View, "Name", 80);
    {
      TcxDataControllerUpdate update(View->DataController());
      for (int i = 0; i < 3; ++i)
        View->DataController()->SetValue(View->DataController()->AppendRecord(), 0,
                                         Variant(AnsiString("n" + std::to_string(i))));
    }
    View->OptionsView()->SetNavigator(true);
    View->OptionsBehavior()->SetNavigatorHints(true);
    FilterControl = new TcxFilterControl(AppForm);
    FilterControl->SetParent(AppForm);
    FilterControl->SetBounds(0, 204, 440, 90);
    AppForm->Show();
    Pump();
  }
  void TearDown() override {
    delete AppForm;
    Pump();
    GridTest::TearDown();
  }
  // Asks the view at each call instead of keeping the pointer, so a test reads the view info that
  // is current after a change.
  TcxNavigatorViewInfo* Nav() {
    return static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo();
  }
  AnsiString GroupByBoxText() {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->GroupByBoxViewInfo()->Text;
  }
  // The hint the navigator shows for button AIndex after the mouse rests on it.
  AnsiString ShownHint(int AIndex) {
    // The bounds are relative to the grid's site, so the centre of the button is turned into
    // screen coordinates before the mouse is moved there.
    const TRect r = Nav()->ButtonInfo(AIndex).Bounds;
    const TPoint p =
        View->GetSite()->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    // The screen's corner lies outside the form, which starts at 30,30. Going there first makes
    // the next move enter the button anew, even when the previous call ended on the same button.
    InjectMouse(0, 0);
    Clock.Advance(20);
    Pump();
    InjectMouse(p.X, p.Y);
    Pump();
    // Hint delays run on the test clock, so it is moved forward by hand instead of waiting in real
    // time.
    Clock.Advance(500);
    Pump();
    return Nav()->ShownHint();
  }
  // The question the view asks before deleting its focused record.
  std::string DeleteQuestion() {
    // Answering Cancel keeps the record, so the question can be asked again later in the same
    // test.
    SetDialogScript([](const TDialogRequest&) { return mrCancel; });
    // Drops dialogs recorded earlier, so that the first entry read below belongs to this click.
    TakeShownDialogs();
    // The delete button acts on the focused record, so one must be focused before the click.
    View->TableController()->FocusRecordByIndex(0, true);
    View->NavigatorButtons()->Delete()->Click();
    SetDialogScript(nullptr);
    const std::vector<TDialogRequest> shown = TakeShownDialogs();
    // An empty result means that no dialog came up. The caller's comparison then fails instead of
    // the code reading an entry that does not exist.
    return shown.empty() ? std::string() : std::string(shown[0].Text.c_str());
  }
};

TEST_F(IntlTest, ConnectedTextsReachTheGridTheNavigatorAndTheFilterBuilder) {
  ASSERT_EQ(GroupByBoxText(), "Drag a column header here to group by that column");
  ASSERT_EQ(ShownHint(NBDI_NEXT), "Next record");
  ASSERT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "AND");
  ASSERT_EQ(DeleteQuestion(), "Delete record?");
  // Taken from the control before anything changes, to be compared again after disconnecting.
  const AnsiString nullString = FilterControl->NullString();

  TcxIntl intl(nullptr);
  intl.QuantumGrid4()->SetGridGroupByBoxCaption("Gruplamak için bir başlığı buraya sürükleyin"_a);
  intl.QuantumGrid4()->SetGridDeletingFocusedConfirmationText("Kayıt silinsin mi?"_a);
  // The hint has two parts divided by a bar, and the button's hint window shows just the first:
  // "Sonraki kayıt".
  intl.Navigator()->SetNavigatorHint_Next("Sonraki kayıt|Bir sonraki kayda gider"_a);
  intl.Filter()->SetFilterBoolOperatorAnd("VE");
  intl.Filter()->SetFilterControlNullString("<boş>"_a);
  // This group's flag is deliberately left off below, which is what the later check of
  // cxSGridSortColumnAsc rests on.
  intl.GridPopupMenu()->SetGridSortColumnAsc("Artan sırala"_a);
  intl.Translate()->SetQuantumGrid4(true);
  intl.Translate()->SetNavigator(true);
  intl.Translate()->SetFilter(true);
  // The setters above change only the component. Connecting writes the texts of the selected
  // groups over the program's resource texts, so the texts and flags must be in place first.
  intl.SetConnected(true);
  Pump();
  EXPECT_EQ(GroupByBoxText(), "Gruplamak için bir başlığı buraya sürükleyin"_a); // laid out again
  EXPECT_EQ(ShownHint(NBDI_NEXT), "Sonraki kayıt"_a);
  EXPECT_EQ(DeleteQuestion(), "Kayıt silinsin mi?"_a);
  EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "VE");
  EXPECT_EQ(FilterControl->NullString(), "<boş>"_a); // the control reloaded its captions
  // A group not selected is not written.
  EXPECT_EQ(GetResourceString(&cxSGridSortColumnAsc), "Sort Ascending");

  // A text changed while connected waits for the next connection.
  intl.Navigator()->SetNavigatorHint_Next("İleri"_a);
  EXPECT_EQ(ShownHint(NBDI_NEXT), "Sonraki kayıt"_a);
  // Connecting while already connected writes the current texts again. The program's own texts
  // must still be remembered through this: after disconnecting, the hint goes back to "Next
  // record", not to "Sonraki kayıt".
  intl.SetConnected(true);
  EXPECT_EQ(ShownHint(NBDI_NEXT), "İleri"_a);

  // Disconnected: every text the program had before, shown again at once.
  intl.SetConnected(false);
  Pump();
  EXPECT_EQ(GroupByBoxText(), "Drag a column header here to group by that column");
  EXPECT_EQ(ShownHint(NBDI_NEXT), "Next record");
  EXPECT_EQ(DeleteQuestion(), "Delete record?");
  EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "AND");
  EXPECT_EQ(FilterControl->NullString(), nullString);
  AnsiString left;
  // Comparing texts would not reveal a replacement that merely repeats the program's text, so this
  // checks that no replacement is left at all.
  EXPECT_FALSE(FindResourceStringOverride(&scxGridGroupByBoxCaption, left));
}

TEST_F(IntlTest, DisconnectingPutsBackAReplacementThatWasThereBefore) {
  // Set before the component connects, so this is the text it finds and has to bring back. The
  // caption goes from "UND" to the component's "AND", back to "UND", and to "AND" once the
  // replacement is removed.
  SetResourceString(&cxSFilterBoolOperatorAnd, "UND");
  {
    TcxIntl intl(nullptr);
    intl.Translate()->SetFilter(true);
    intl.SetConnected(true);
    // A selected group is written whole, including texts nobody changed, which is why the
    // component's default hides "UND".
    EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "AND"); // the component's text
    intl.SetConnected(false);
  }
  EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "UND");
  RemoveResourceString(&cxSFilterBoolOperatorAnd);
  // Removing the replacement by hand does not refresh the captions the filter builder has loaded,
  // so they are loaded again here. Connecting and disconnecting need no such call.
  LoadFilterControlCaptions();
  EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboAnd), "AND");
}

TEST_F(IntlTest, TheDefaultInstanceWritesNothing) {
  TcxIntl* def = TcxIntl::Default();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(TcxIntl::Default(), def);
  def->Navigator()->SetNavigatorHint_Next("Nothing");
  def->Translate()->SetNavigator(true);
  // Both a changed text and a selected group are in place, so an ordinary component would write
  // the hint at this point.
  def->SetConnected(true);
  EXPECT_EQ(GetResourceString(&cxNavigatorHint_Next), "Next record");
  def->SetConnected(false);
  // Default() returns the same object to later callers, so the flag and the text are set back to
  // their starting values.
  def->Translate()->SetNavigator(false);
  def->Navigator()->SetNavigatorHint_Next("Next record");
}

TEST_F(IntlTest, AStoredComponentAppliesItsStoredTextsWhenLoaded) {
  // The reader looks classes up by name, so the class must be registered before the form text is
  // read.
  RegisterClass(TcxIntl::StaticClass());
  // Connected is stored ahead of the text and the flag. Acting on it at once would write nothing,
  // as Translate.Navigator is still False then, so the connection has to wait until the component
  // is fully read.
  TForm* form = ReadForm(R"(object Form2: TForm
  object cxIntl1: TcxIntl
    Connected = True
    Navigator.NavigatorHint_Next = 'Sonraki'
    Translate.Navigator = True
  end
end
)");
  Pump();
  auto* intl = static_cast<TcxIntl*>(form->FindComponent("cxIntl1"));
  ASSERT_NE(intl, nullptr);
  EXPECT_TRUE(intl->Connected());
  EXPECT_EQ(GetResourceString(&cxNavigatorHint_Next), "Sonraki");
  // The hint is read from the fixture's grid, not from the loaded form: a connected component
  // changes texts for the whole program.
  EXPECT_EQ(ShownHint(NBDI_NEXT), "Sonraki");
  // Also takes the replacement away again, so that later tests find the program's own hint.
  intl->SetConnected(false);
  EXPECT_EQ(GetResourceString(&cxNavigatorHint_Next), "Next record");
}

} // namespace
