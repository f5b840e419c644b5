// The grid link's designer over real views of a grid on a form: every check box and value
// control against its option both ways, the enabling rules by the printed view's kind and by
// the boxes they depend on, the warning pane's text per conflict, the page it opens on, the
// preview following the settings without touching the printed grid; and the preview card
// view's card geometry, borders and shadow.

#include "printing/gridlink/dxGridLnkDesign.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridTableFiltering.h"
#include "platform/forms/StdCtrls.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/gridlink/dxGridLnkDesign_internal.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkPreviewCardView.h"
#include "tests/printing/gridlink/GridLinkDesignProbe.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

// A banded view whose helper reports bands, as the banded views' own helper does.
class TBandedReadingsView : public TcxGridBandedTableView {
  // Run-time class data for the view: CreateView takes a class reference, so ShowBandedView can
  // ask the grid for this class by StaticClass rather than construct it directly.
  DECLARE_CLASS(TBandedReadingsView, TcxGridBandedTableView)
public:
  using TcxGridBandedTableView::TcxGridBandedTableView;
};
IMPLEMENT_CLASS_FACTORY(TBandedReadingsView, TcxGridBandedTableView)

class TBandedReadingsViewHelper : public TdxGridTableViewHelper {
  DECLARE_CLASS(TBandedReadingsViewHelper, TdxGridTableViewHelper)
public:
  using TdxGridTableViewHelper::TdxGridTableViewHelper;
  // The view class this helper is paired with. It has to name TBandedReadingsView, since the
  // helper registered in ShowBandedView is meant for the views created there.
  static TClass PairClass() { return TBandedReadingsView::StaticClass(); }
  void GetSupportedAttributes(TdxGridAttributeClasses& AList) override {
    // The table view's attributes are kept and the band is added to them, so headers, footers and
    // the rest stay available. The banded column of EnabledCases depends on both halves: the two
    // band boxes enabled as well as all those of a table view.
    TdxGridTableViewHelper::GetSupportedAttributes(AList);
    AddAttribute(AList, TdxGridBand::StaticClass());
  }
};
IMPLEMENT_CLASS_FACTORY(TBandedReadingsViewHelper, TdxGridTableViewHelper)

const char* const HeadersMessage =
    "Cannot use Headers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption and Band "
    "OnEveryPage option On\r\n  - Set Caption and Band Visible option Off";
// Expected when the caption is not repeated while the band headers are. The warning test compares
// the whole text, so line breaks and indents count.
const char* const BandHeadersMessage =
    "Cannot use BandHeaders OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption "
    "OnEveryPage option On\r\n  - Set Caption Visible option Off";
const char* const FootersMessage =
    "Cannot use Footers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set FilterBar "
    "OnEveryPage option On\r\n  - Set FilterBar Visible option Off";

// Fixture for the designer. A test first puts a view into the grid (ShowGrid, ShowBandedView or
// ShowCardView), then calls Open, then changes controls through Check or a probe and compares them
// with the options of Link. The view has to come first because the pages, the enabling and the
// warnings depend on the kind of view printed.
class GridLinkDesignerTest : public GridLinkTest {
protected:
  // Null until Open. Every Open replaces the window, so pointers and probes taken from an earlier
  // one must not be used afterwards.
  std::unique_ptr<TdxfmGridReportLinkDesignWindow> D;

  void TearDown() override {
    // The window was given the link, which belongs to the base fixture, so it goes before the base
    // tears down.
    D.reset();
    GridLinkTest::TearDown();
  }
  // The designer as the link's DesignReport prepares it, filled from the link.
  void Open() {
    // Created without an owner, so D alone frees it. The new window is built before reset destroys
    // the previous one.
    D.reset(NewForm<TdxfmGridReportLinkDesignWindow>(nullptr));
    // The order matters: Initialize fills the controls from the link and so needs it set, and
    // DoBeforeDesignReport chooses the opening page.
    D->SetReportLink(Link.get());
    Link->DoBeforeDesignReport(D.get());
    D->Initialize();
  }
  // The controls filled again from the link, as Restore does.
  void Reload() {
    // Between Begin and End a changed control does not write its option. Filling the boxes outside
    // this bracket could push half-loaded control states back into the link.
    D->BeginUpdateControls();
    D->LoadLinkOptions();
    D->UpdateControlsState();
    D->EndUpdateControls();
  }
  // Looks the box up by component name. A missing name, or a component that is not a check box,
  // fails the test with that name and gives null; EXPECT is used because ASSERT cannot return from
  // a function with a result.
  TCheckBox* Check(const char* AName) {
    auto* c = dynamic_cast<TCheckBox*>(D->FindComponent(AName));
    EXPECT_NE(c, nullptr) << AName;
    return c;
  }
  // A banded view with two bands printed in place of the table view.
  TcxGridBandedTableView* ShowBandedView() {
    // The static's initializer runs once per process, so the helper is registered a single time
    // however many tests or cases call this. The comma expression discards the call's result and
    // yields true.
    static const bool registered = (TdxViewHelpersFactory::Instance()->RegisterHelper(
                                        TdxGridViewHelperClass::Of<TBandedReadingsViewHelper>()),
                                    true);
    (void)registered;
    auto* v = static_cast<TcxGridBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TBandedReadingsView>()));
    // Each pass adds one band and one string column of the same caption, then places the column in
    // that band. The band must be added first, as its index is what the column is positioned by.
    for (const char* caption : {"Meter", "Reading"}) {
      TcxGridBand* band = v->Bands()->Add();
      band->SetCaption(caption);
      TcxGridBandedColumn* c = v->CreateColumn();
      c->SetCaption(caption);
      c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      c->Position()->SetBandIndex(band->Index());
    }
    ShowPrinted(v);
    return v;
  }
  // A card view with a single string row, so that its cards have something to show.
  TcxGridCardView* ShowCardView() {
    auto* v = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    TcxGridCardViewRow* row = v->CreateRow();
    row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    ShowPrinted(v);
    return v;
  }
  // The view with two records in the level, focused: the link prints it.
  void ShowPrinted(TcxCustomGridTableView* AView) {
    // The records are set before the view is shown, and the form is shown and pumped last, so the
    // layout is made with the view already in the level and focused.
    AView->DataController()->SetRecordCount(2);
    Level->SetGridView(AView);
    Grid->SetFocusedView(AView);
    Form->Show();
    Pump();
  }
  // The designer's own card preview, found by component name. Null if it is absent or of another
  // class, which the caller asserts against.
  TcxGridCardView2* PreviewCards() {
    return dynamic_cast<TcxGridCardView2*>(D->FindComponent("PreviewCardView"));
  }
};

// ---------------------------------------------------------------------------------------------
// Check boxes and their options

struct TBoxCase {
  const char* Box;
  // Get and Set go straight to the link and bypass the designer, so a test can compare a box with
  // its option independently of the code that connects them.
  std::function<bool(TdxGridReportLink*)> Get;
  std::function<void(TdxGridReportLink*, bool)> Set;
};

// Both accessors are pasted from one group and one option name. BOX("chbxShowBands", View,
// BandHeaders) reads L->OptionsView()->BandHeaders() and writes
// L->OptionsView()->SetBandHeaders(V). An option fits here only if its accessors follow that
// pattern.
#define BOX(Name, Group, Option)                                                                   \
  TBoxCase {                                                                                       \
    Name, [](TdxGridReportLink* L) { return L->Options##Group()->Option(); },                      \
        [](TdxGridReportLink* L, bool V) { L->Options##Group()->Set##Option(V); }                  \
  }

// Box and option names do not always match: chbxShowBands edits BandHeaders and
// chbxStartFromActiveView edits StartFromFocusedView. A box is covered by the test below only if
// it has a row here.
const TBoxCase BoxCases[] = {
    BOX("chbxShowCaptions", View, Caption),
    BOX("chbxShowBands", View, BandHeaders),
    BOX("chbxShowHeaders", View, Headers),
    BOX("chbxShowFooters", View, Footers),
    BOX("chbxShowGroupFooters", View, GroupFooters),
    BOX("chbxShowExpandButtons", View, ExpandButtons),
    BOX("chbxShowFilterBar", View, FilterBar),
    BOX("chbxCaptionsOnEveryPage", OnEveryPage, Caption),
    BOX("chbxBandsOnEveryPage", OnEveryPage, BandHeaders),
    BOX("chbxHeadersOnEveryPage", OnEveryPage, Headers),
    BOX("chbxFootersOnEveryPage", OnEveryPage, Footers),
    BOX("chbxFilterBarOnEveryPage", OnEveryPage, FilterBar),
    BOX("chbxProcessSelection", Selection, ProcessSelection),
    BOX("chbxProcessExactSelection", Selection, ProcessExactSelection),
    BOX("chbxExpandGroupRows", Expanding, ExpandGroupRows),
    BOX("chbxExpandMasterRows", Expanding, ExpandMasterRows),
    BOX("chbxStartFromActiveView", Details, StartFromFocusedView),
    BOX("chbxOnlyActiveView", Details, OnlyFocusedView),
    BOX("chbxTransparentGraphics", Refinements, TransparentGraphics),
    BOX("chbxDisplayGraphicsAsText", Refinements, DisplayGraphicsAsText),
    BOX("chbxFlatCheckMarks", Refinements, FlatCheckMarks),
    BOX("chbxGridAutoWidth", Size, AutoWidth),
    BOX("chbxPreviewVisible", Preview, Visible),
    BOX("chbxPreviewAutoHeight", Preview, AutoHeight),
    BOX("chbxCardsAutoWidth", Cards, AutoWidth),
    BOX("chbxCardsKeepSameWidth", Cards, KeepSameWidth),
    BOX("chbxCardsKeepSameHeight", Cards, KeepSameHeight),
    BOX("chbxCardsBorder", Cards, Borders),
    BOX("chbxCardsHorzLines", Cards, RowBordersHorz),
    BOX("chbxCardsVertLines", Cards, RowBordersVert),
};
#undef BOX

// Runs every row of BoxCases in both directions, from option to box by Reload and from box to
// option by SetChecked, then checks that no box touches another's option.
TEST_F(GridLinkDesignerTest, EveryCheckBoxEditsItsOptionAndShowsItWhenLoaded) {
  MakeReadings();
  ShowGrid();
  Open();
  // Both starting values are needed: a box stuck on would pass the first load and fail the second,
  // and each pass then clicks to the opposite value.
  for (bool value : {true, false}) {
    SCOPED_TRACE(value ? "loaded on" : "loaded off");
    // Loaded: each box shows its option, and filling them changes nothing.
    for (const TBoxCase& c : BoxCases) c.Set(Link.get(), value);
    Reload();
    D->SetModified(false);
    // The option is read again beside the box, so a load that wrote an old box state back into the
    // link would fail here.
    for (const TBoxCase& c : BoxCases) {
      EXPECT_EQ(Check(c.Box)->Checked(), value) << c.Box;
      EXPECT_EQ(c.Get(Link.get()), value) << c.Box;
    }
    EXPECT_FALSE(D->Modified());
    // Clicked: the option follows and the designer is modified.
    for (const TBoxCase& c : BoxCases) {
      // Cleared before each click, so the flag seen afterwards was raised by this box and not by
      // an earlier one.
      D->SetModified(false);
      // In the first pass the masters are unchecked before their dependents, e.g.
      // chbxProcessSelection before chbxProcessExactSelection. The dependent box is disabled by
      // then, yet setting it in code must still reach its option.
      Check(c.Box)->SetChecked(!value);
      EXPECT_EQ(c.Get(Link.get()), !value) << c.Box;
      EXPECT_TRUE(D->Modified()) << c.Box;
    }
  }
  // Each box edits only its own option: all of them on, then one off at a time.
  for (const TBoxCase& c : BoxCases) c.Set(Link.get(), true);
  Reload();
  for (const TBoxCase& c : BoxCases) {
    SCOPED_TRACE(c.Box);
    Check(c.Box)->SetChecked(false);
    // Rows are compared by address, so the expected value is true for every option except that of
    // the box just unchecked.
    for (const TBoxCase& other : BoxCases)
      EXPECT_EQ(other.Get(Link.get()), &other != &c) << other.Box;
    // Back on, so the next box again starts with all options set.
    Check(c.Box)->SetChecked(true);
  }
}

// Covers the spin edits, the shadow colour and the look-and-feel list: first loading from the
// link, then storing, with typed values beyond the upper bound cut down to it.
TEST_F(GridLinkDesignerTest, ValueControlsEditTheirOptionsWithinTheirBounds) {
  MakeReadings();
  ShowGrid();
  // Set before Open, and each number different, so two spin edits bound to each other's options
  // would show up in the checks that follow.
  Link->OptionsPreview()->SetMaxLineCount(3);
  Link->OptionsCards()->SetInterCardsSpaceHorz(6);
  Link->OptionsCards()->SetInterCardsSpaceVert(8);
  Link->OptionsCards()->Shadow()->SetDepth(2);
  Link->OptionsCards()->Shadow()->SetColor(clNavy);
  Open();
  TGridLinkDesignProbe probe(D.get());
  EXPECT_EQ(probe.SpinValue("sePreviewMaxLineCount"), 3);
  EXPECT_EQ(probe.SpinValue("seCardSpaceHorz"), 6);
  EXPECT_EQ(probe.SpinValue("seCardSpaceVert"), 8);
  EXPECT_EQ(probe.SpinValue("seCardShadowDepth"), 2);
  EXPECT_EQ(probe.ShadowColor(), clNavy);
  EXPECT_FALSE(D->Modified());

  // Typed is what goes into the edit and Stored what the option must then hold; they differ where
  // the value exceeds the edit's maximum.
  struct TValueCase {
    const char* Edit;
    int Typed, Stored;
    std::function<int()> Option;
  };
  // Maximums are tested by overshooting: 5000 lines are stored as 1000, a space of 99 as 20, a
  // depth of 40 as 15. The vertical space also takes 0. Successive cases of one edit end on
  // different values (3, 12, 1000 for the line count), so each one is a real change and must mark
  // the designer modified.
  const TValueCase cases[] = {
      {"sePreviewMaxLineCount", 12, 12, [&] { return Link->OptionsPreview()->MaxLineCount(); }},
      {"sePreviewMaxLineCount", 5000, 1000, [&] { return Link->OptionsPreview()->MaxLineCount(); }},
      {"seCardSpaceHorz", 15, 15, [&] { return Link->OptionsCards()->InterCardsSpaceHorz(); }},
      {"seCardSpaceHorz", 99, 20, [&] { return Link->OptionsCards()->InterCardsSpaceHorz(); }},
      {"seCardSpaceVert", 0, 0, [&] { return Link->OptionsCards()->InterCardsSpaceVert(); }},
      {"seCardShadowDepth", 10, 10, [&] { return Link->OptionsCards()->Shadow()->Depth(); }},
      {"seCardShadowDepth", 40, 15, [&] { return Link->OptionsCards()->Shadow()->Depth(); }},
  };
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " typed " + std::to_string(c.Typed));
    D->SetModified(false);
    probe.TypeSpinValue(c.Edit, c.Typed);
    EXPECT_EQ(c.Option(), c.Stored);
    EXPECT_TRUE(D->Modified());
  }

  probe.ChooseShadowColor(clMaroon);
  EXPECT_EQ(Link->OptionsCards()->Shadow()->Color(), clMaroon);

  // The look-and-feel list: each item's kind, and the item of the loaded kind selected.
  const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat};
  // Parallel to kinds: item i of the list must carry names[i] and select kinds[i].
  const char* names[] = {"Flat", "Standard", "UltraFlat"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(D->cbxLookAndFeel->Items()->Strings(i), names[i]);
    D->cbxLookAndFeel->SetItemIndex(i);
    // The change handler is called by hand, so the test does not rely on setting the index in code
    // to raise the event.
    D->cbxLookAndFeel->OnChange()(D->cbxLookAndFeel);
    EXPECT_EQ(Link->OptionsFormatting()->LookAndFeelKind(), kinds[i]);
    // The link is given the next kind behind the designer's back, wrapping from item 2 to item 0.
    // As it differs from the item just chosen, the selection checked below can only come from the
    // reload.
    Link->OptionsFormatting()->SetLookAndFeelKind(kinds[(i + 1) % 3]);
    Reload();
    EXPECT_EQ(D->cbxLookAndFeel->ItemIndex(), (i + 1) % 3);
  }
}

// Checks the guard that Reload depends on: control changes made between BeginUpdateControls and
// EndUpdateControls reach neither the options nor the modified flag.
TEST_F(GridLinkDesignerTest, NothingIsSetWhileTheControlsAreFilled) {
  MakeReadings();
  ShowGrid();
  Open();
  Link->OptionsView()->SetFooters(true);
  D->BeginUpdateControls();
  Check("chbxShowFooters")->SetChecked(false);
  TGridLinkDesignProbe(D.get()).TypeSpinValue("seCardSpaceHorz", 11);
  D->EndUpdateControls();
  EXPECT_TRUE(Link->OptionsView()->Footers());
  // 4 is the space the link had before; the 11 typed inside the bracket must not replace it, nor
  // be applied late when the bracket closes.
  EXPECT_EQ(Link->OptionsCards()->InterCardsSpaceHorz(), 4);
  EXPECT_FALSE(D->Modified());
}

// ---------------------------------------------------------------------------------------------
// Enabling rules

struct TEnabledCase {
  const char* Box;
  bool Table, Banded, Cards; // enabled for the printed view of that kind
};

// Read by columns, a table view lacks just the band boxes of this list, a banded view has them
// all, and a card view keeps only the repeated caption and the repeated filter bar.
const TEnabledCase EnabledCases[] = {
    {"chbxShowBands", false, true, false},         {"chbxBandsOnEveryPage", false, true, false},
    {"chbxShowHeaders", true, true, false},        {"chbxHeadersOnEveryPage", true, true, false},
    {"chbxShowFooters", true, true, false},        {"chbxFootersOnEveryPage", true, true, false},
    {"chbxShowGroupFooters", true, true, false},   {"chbxShowExpandButtons", true, true, false},
    {"chbxExpandGroupRows", true, true, false},    {"chbxExpandMasterRows", true, true, false},
    {"chbxPreviewVisible", true, true, false},     {"chbxPreviewAutoHeight", true, true, false},
    {"chbxCaptionsOnEveryPage", true, true, true}, {"chbxFilterBarOnEveryPage", true, true, true},
};

// Shows the three kinds of view one after another in the same grid, opening a fresh designer for
// each, and compares the boxes with the matching column of EnabledCases.
TEST_F(GridLinkDesignerTest, ControlsOfPartsThePrintedViewLacksAreDisabled) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind == 0 ? "table view" : kind == 1 ? "banded view" : "card view");
    if (kind == 0) {
      MakeReadings();
      ShowGrid();
    } else if (kind == 1) {
      ShowBandedView();
    } else {
      ShowCardView();
    }
    Open();
    for (const TEnabledCase& c : EnabledCases) {
      const bool expected = kind == 0 ? c.Table : kind == 1 ? c.Banded : c.Cards;
      EXPECT_EQ(Check(c.Box)->Enabled(), expected) << c.Box;
    }
    // The lookup is tested before the cast, so a missing edit counts as disabled instead of being
    // dereferenced.
    EXPECT_EQ(D->FindComponent("sePreviewMaxLineCount") &&
                  static_cast<TControl*>(D->FindComponent("sePreviewMaxLineCount"))->Enabled(),
              kind != 2);
    // Not a master-detail view and not in a form designer: no Details group.
    EXPECT_FALSE(Check("chbxStartFromActiveView")->Visible());
    EXPECT_FALSE(D->lblDetails->Visible());
  }
}

// Checks that a dependent box is enabled exactly while its master is checked, and that disabling
// it does not clear it.
TEST_F(GridLinkDesignerTest, DependentBoxesFollowTheBoxesTheyDependOn) {
  MakeReadings();
  ShowGrid();
  struct TDependency {
    const char* Master;
    const char* Dependent;
  };
  // The Details pair is hidden for a table view, as the previous test shows, but its rule must
  // hold all the same; the boxes are set in code and need not be visible.
  const TDependency cases[] = {
      {"chbxProcessSelection", "chbxProcessExactSelection"},
      {"chbxCardsAutoWidth", "chbxCardsKeepSameWidth"},
      {"chbxStartFromActiveView", "chbxOnlyActiveView"},
  };
  Open();
  for (const TDependency& c : cases) {
    SCOPED_TRACE(c.Dependent);
    // Checked before the master is switched off, so there is a state to lose: after the master is
    // unchecked the box must still read as checked.
    Check(c.Dependent)->SetChecked(true);
    Check(c.Master)->SetChecked(true);
    EXPECT_TRUE(Check(c.Dependent)->Enabled());
    // Unchecking the master disables the dependent box and keeps its state.
    Check(c.Master)->SetChecked(false);
    EXPECT_FALSE(Check(c.Dependent)->Enabled());
    EXPECT_TRUE(Check(c.Dependent)->Checked());
    Check(c.Master)->SetChecked(true);
    EXPECT_TRUE(Check(c.Dependent)->Enabled());
  }
}

// ---------------------------------------------------------------------------------------------
// The warning pane

TEST_F(GridLinkDesignerTest, TheWarningPaneShowsTheFirstConflictOfTheSettings) {
  struct TWarningCase {
    const char* Name;
    bool Banded;
    const char* Uncheck; // the boxes unchecked in this order
    const char* Message;
  };
  // The order of the checks shows in the banded cases. With the caption not repeated, both bands
  // and headers conflict, and the bands' message is the one shown; unchecking the bands brings up
  // the headers' message, and unchecking the headers too leaves none. The table view cases have
  // BandHeaders on as well, but get no band message because that view has no bands.
  const TWarningCase cases[] = {
      {"all on every page", false, "", ""},
      {"caption not repeated, headers are", false, "chbxCaptionsOnEveryPage", HeadersMessage},
      {"caption not shown", false, "chbxCaptionsOnEveryPage chbxShowCaptions", ""},
      {"filter bar not repeated, footers are", false, "chbxFilterBarOnEveryPage", FootersMessage},
      {"filter bar hidden", false, "chbxFilterBarOnEveryPage chbxShowFilterBar", ""},
      {"footers not repeated", false, "chbxFilterBarOnEveryPage chbxFootersOnEveryPage", ""},
      {"bands below an unrepeated caption", true, "chbxCaptionsOnEveryPage", BandHeadersMessage},
      {"bands not repeated either", true, "chbxCaptionsOnEveryPage chbxBandsOnEveryPage",
       HeadersMessage},
      {"nor the headers", true,
       "chbxCaptionsOnEveryPage chbxBandsOnEveryPage chbxHeadersOnEveryPage", ""},
  };
  MakeReadings();
  for (const TWarningCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Banded) ShowBandedView();
    else ShowGrid();
    // Drops what the previous case's clicks stored in the link. It must come before the settings
    // below, which it would otherwise overwrite; they turn on every option the messages depend on,
    // so each case starts without a conflict.
    Link->RestoreDefaults();
    TdxGridReportLinkOptionsOnEveryPage* o = Link->OptionsOnEveryPage();
    o->SetCaption(true);
    o->SetBandHeaders(true);
    o->SetHeaders(true);
    o->SetFooters(true);
    o->SetFilterBar(true);
    TdxGridReportLinkOptionsView* v = Link->OptionsView();
    v->SetCaption(true);
    v->SetBandHeaders(true);
    v->SetHeaders(true);
    v->SetFooters(true);
    v->SetFilterBar(true);
    Open();
    TGridLinkDesignProbe probe(D.get());
    // Nothing is shown while everything is on, so a warning found later is due to the boxes
    // unchecked below.
    EXPECT_FALSE(probe.WarningShown());
    std::string boxes = c.Uncheck;
    // Splits the names at spaces. For "chbxCaptionsOnEveryPage chbxShowCaptions" the first space
    // is at 23, giving the name from 0 to 23; from 24 no space is found, so min turns npos into
    // the length 40, and at becomes 41, which ends the loop. An empty string unchecks nothing.
    for (size_t at = 0; at < boxes.size();) {
      const size_t end = std::min(boxes.find(' ', at), boxes.size());
      Check(boxes.substr(at, end - at).c_str())->SetChecked(false);
      at = end + 1;
    }
    // An empty message stands for no warning. The text is compared only when one is expected, so
    // what a hidden pane holds is left open.
    EXPECT_EQ(probe.WarningShown(), *c.Message != 0);
    if (*c.Message) {
      EXPECT_EQ(probe.WarningText(), c.Message);
    }
  }
}

TEST_F(GridLinkDesignerTest, TheHeadersWarningEndsWhenEitherBoxEndsTheConflict) {
  MakeReadings();
  ShowGrid();
  // Set in the link before opening, so the warning must already be there when the window has
  // loaded, without a click.
  Link->OptionsOnEveryPage()->SetCaption(false);
  Open();
  TGridLinkDesignProbe probe(D.get());
  ASSERT_TRUE(probe.WarningShown());
  EXPECT_EQ(probe.WarningText(), HeadersMessage);
  // The conflict is ended from the headers' side, brought back, then ended from the caption's
  // side, so the pane has to be worked out again after each click in both directions.
  Check("chbxHeadersOnEveryPage")->SetChecked(false);
  EXPECT_FALSE(probe.WarningShown());
  Check("chbxHeadersOnEveryPage")->SetChecked(true);
  EXPECT_TRUE(probe.WarningShown());
  Check("chbxCaptionsOnEveryPage")->SetChecked(true);
  EXPECT_FALSE(probe.WarningShown());
}

// ---------------------------------------------------------------------------------------------
// Pages and the preview

TEST_F(GridLinkDesignerTest, ItOpensOnTheViewPageAndACardViewOnTheCardsPage) {
  MakeReadings();
  ShowGrid();
  std::unique_ptr<TdxfmGridReportLinkDesignWindow> fresh(
      NewForm<TdxfmGridReportLinkDesignWindow>(nullptr));
  // Five pages mean indexes 0 to 4, which is why 9 becomes 4 and -3 becomes 0 below. Asserted,
  // since the clamping checks make no sense with another count.
  ASSERT_EQ(fresh->PageCount(), 5);
  EXPECT_EQ(fresh->ActivePageIndex(), 2); // as stored: Formatting
  // Clamped to the pages there are.
  fresh->SetActivePageIndex(9);
  EXPECT_EQ(fresh->ActivePageIndex(), 4);
  fresh->SetActivePageIndex(-3);
  EXPECT_EQ(fresh->ActivePageIndex(), 0);
  // The clamping has just left page 0 active. Moving to 3 first makes the return to 0 evidence
  // that DoBeforeDesignReport chose the page.
  fresh->SetActivePageIndex(3);
  Link->DoBeforeDesignReport(fresh.get());
  EXPECT_EQ(fresh->ActivePageIndex(), 0);

  Open();
  TGridLinkDesignProbe probe(D.get());
  EXPECT_EQ(probe.ActivePageName(), "tshView");
  EXPECT_FALSE(D->PreviewShowsCardView());
  // A table view's preview shows the cards on the Cards page only.
  probe.ClickPage(4);
  EXPECT_TRUE(D->PreviewShowsCardView());
  probe.ClickPage(1);
  EXPECT_FALSE(D->PreviewShowsCardView());

  ShowCardView();
  Open();
  // A new probe is needed because Open has destroyed the window the first one was made for.
  TGridLinkDesignProbe cards(D.get());
  EXPECT_EQ(cards.ActivePageName(), "tshCards");
  EXPECT_TRUE(D->PreviewShowsCardView());
  cards.ClickPage(0);
  EXPECT_TRUE(D->PreviewShowsCardView()) << "a card view keeps its cards on every page";
}

// Restore Original prints the filter bar where the printed view shows its filter box: always,
// never, or while a filter is set.
TEST_F(GridLinkDesignerTest, RestoreOriginalPrintsTheFilterBarWhereTheViewShowsItsFilterBox) {
  MakeReadings();
  ShowGrid();
  // Opened once, ahead of all cases, so Restore Original has to read the view's filter state at
  // the time of the click and not as it was when the window opened.
  Open();
  struct TCase {
    TcxGridTableFilterVisible Mode;
    bool Filtered, Shown;
  };
  const TCase Cases[] = {{fvAlways, false, true},    {fvAlways, true, true},
                         {fvNonEmpty, false, false}, {fvNonEmpty, true, true},
                         {fvNever, false, false},    {fvNever, true, false}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::to_string(int(c.Mode)) + (c.Filtered ? " filtered" : " empty"));
    View->Filtering()->SetVisible(c.Mode);
    TcxDataFilterCriteria* filter = View->DataController()->Filter();
    // The filter is emptied first, or a condition from the previous case would still count in the
    // cases meant to have none.
    filter->Clear();
    if (c.Filtered) {
      filter->Root()->AddItem(Region, foEqual, Variant("Ege"), "Ege");
      // The condition is added and the filter activated: both are set up before the view's filter
      // box is expected to show in fvNonEmpty mode.
      filter->SetActive(true);
    }
    Pump();
    // The box is first set to the opposite of the expected result, which also writes the option,
    // so the button must really change both to pass.
    Check("chbxShowFilterBar")->SetChecked(!c.Shown);
    D->btnRestoreOriginal->Click();
    EXPECT_EQ(Link->OptionsView()->FilterBar(), c.Shown);
    EXPECT_EQ(Check("chbxShowFilterBar")->Checked(), c.Shown);
  }
}

TEST_F(GridLinkDesignerTest, ThePreviewFollowsTheSettingsAndLeavesTheGridAlone) {
  MakeReadings();
  ShowGrid();
  // Kept to compare once the preview has been filled and changed: its sample records must not end
  // up in the printed view.
  const int records = View->DataController()->GetRecordCount();
  Open();
  auto* banded = dynamic_cast<TcxGridBandedTableView*>(D->FindComponent("PreviewBandedView"));
  ASSERT_NE(banded, nullptr);
  // The preview has four sample records of its own. GetValue takes record then field, so (3, 0) is
  // the last record's first field and (1, 2) the second record's third.
  EXPECT_EQ(banded->DataController()->GetRecordCount(), 4);
  EXPECT_EQ(banded->DataController()->GetValue(3, 0).AsString(), "Land Rover");
  EXPECT_EQ(banded->DataController()->GetValue(1, 2).AsString(), "United States");
  Check("chbxShowFooters")->SetChecked(false);
  EXPECT_FALSE(banded->OptionsView()->Footer());
  Check("chbxShowBands")->SetChecked(false);
  EXPECT_FALSE(banded->OptionsView()->BandHeaders());
  Check("chbxPreviewVisible")->SetChecked(false);
  EXPECT_FALSE(banded->Preview()->Visible());
  Check("chbxShowFilterBar")->SetChecked(false);
  // The filter bar and the group footers are not plain flags in the view: an unchecked box becomes
  // fvNever here and gfInvisible below.
  EXPECT_EQ(banded->Filtering()->Visible(), fvNever);
  Check("chbxShowGroupFooters")->SetChecked(false);
  EXPECT_EQ(banded->OptionsView()->GroupFooters(), gfInvisible);
  EXPECT_EQ(View->DataController()->GetRecordCount(), records);

  // The card page's preview: the framing boxes, and a deep shadow shown 4 pixels deep.
  TGridLinkDesignProbe probe(D.get());
  probe.ClickPage(4);
  TcxGridCardView2* cards = PreviewCards();
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->DataController()->GetRecordCount(), 4);
  // Lines is what the Horz and Vert boxes must combine to; Border goes to the card borders
  // separately, so it is varied independently of the lines.
  struct TFraming {
    bool Border, Horz, Vert;
    TcxGridLines Lines;
  };
  for (const TFraming& f :
       {TFraming{true, true, true, glBoth}, TFraming{false, false, true, glVertical},
        TFraming{false, true, false, glHorizontal}, TFraming{true, false, false, glNone}}) {
    Check("chbxCardsBorder")->SetChecked(f.Border);
    Check("chbxCardsHorzLines")->SetChecked(f.Horz);
    Check("chbxCardsVertLines")->SetChecked(f.Vert);
    EXPECT_EQ(cards->OptionsView()->CardBorders(), f.Border);
    EXPECT_EQ(cards->OptionsView()->GridLines(), f.Lines);
  }
  probe.TypeSpinValue("seCardShadowDepth", 10);
  // The limit of 4 belongs to the preview alone; the link keeps the 10 that was typed, which is
  // the depth to be printed.
  EXPECT_EQ(Link->OptionsCards()->Shadow()->Depth(), 10);
  EXPECT_EQ(cards->OptionsView()->ShadowDepth(), 4);

  // Laid out: the four sample cards of five rows each, their rows clear of the shadow.
  D->Show();
  // The card and row geometry read below exists only after the window has been shown and its
  // pending layout done.
  Pump();
  auto* layout = static_cast<TcxGridCardViewViewInfo*>(cards->ViewInfo());
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("card " + std::to_string(r));
    auto* card = dynamic_cast<TcxGridCardViewInfo2*>(
        layout->GetCardsViewInfo()->GetCardViewInfoByRecordIndex(r));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetRowCount(), 5);
    EXPECT_EQ(card->GetShadowRightRect().Width(), 4);
    // Row 4 is the last of the five, so if it ends at least 4 pixels above the card's bottom, the
    // rows keep out of the bottom shadow strip.
    EXPECT_LE(card->GetRow(4)->Bounds.Bottom, card->Bounds.Bottom - 4);
    EXPECT_EQ(card->GetRow(3)->DataViewInfo()->Text,
              std::vector<const char*>({"X5 4WD", "Excursion", "S8 Quattro", "G4 Challenge"})[r]);
  }
  D->Hide();
}

TEST_F(GridLinkDesignerTest, TheGridLinkIsDesignedInThisWindow) {
  EXPECT_TRUE(Link->HasDesignWindow());
  // The registry is asked by the link's class, without a link instance; nothing in this test
  // registers the pair itself.
  EXPECT_EQ(dxPSGetDesignerClassForLink(TdxReportLinkClass::Of<TdxGridReportLink>()),
            TdxReportLinkDesignerClass::Of<TdxfmGridReportLinkDesignWindow>());
}

// ---------------------------------------------------------------------------------------------
// The preview card view

class PreviewCardViewTest : public GridLinkTest {
protected:
  // Created by the grid in SetUp and not freed here.
  TcxGridCardView2* Cards = nullptr;
  void SetUp() override {
    // The base goes first, as the grid and level used below come from it.
    GridLinkTest::SetUp();
    Cards = static_cast<TcxGridCardView2*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView2>()));
    Level->SetGridView(Cards);
    Cards->SetLayoutDirection(ldVertical);
    Cards->OptionsView()->SetCardWidth(135);
    // The width of 1 is what the border test later expects from each cell's GetBorderWidth.
    Cards->OptionsView()->SetCardBorderWidth(1);
    const char* captions[] = {"Name", "Country", "Model"};
    const char* values[][3] = {{"BMW", "Germany", "X5 4WD"},
                               {"Ford", "United States", "Excursion"}};
    // The rows are created before the data because values are stored by field index: value i of a
    // record belongs to the row made from captions[i].
    for (const char* c : captions) {
      TcxGridCardViewRow* row = Cards->CreateRow();
      row->SetCaption(c);
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    }
    TcxCustomDataController* data = Cards->DataController();
    // Held by scope until SetUp ends, so all the records and values below are added inside it.
    TcxDataControllerUpdate update(data);
    for (auto& record : values) {
      const int r = data->AppendRecord();
      for (int i = 0; i < 3; ++i) data->SetValue(r, i, Variant(AnsiString(record[i])));
    }
  }
  // Kept apart from SetUp so a test can set options before the first layout, as the shadow test
  // does with a depth of 0.
  void Show() {
    Grid->SetFocusedView(Cards);
    Form->Show();
    Pump();
  }
  // Looked up afresh on each call. Changing an option lays the cards out again, so a pointer from
  // before the change must not be kept; null means there is no such card of this class.
  TcxGridCardViewInfo2* Card(int AIndex) {
    auto* layout = static_cast<TcxGridCardViewViewInfo*>(Cards->ViewInfo());
    return dynamic_cast<TcxGridCardViewInfo2*>(
        layout->GetCardsViewInfo()->GetCardViewInfoByRecordIndex(AIndex));
  }
};

TEST_F(PreviewCardViewTest, TheShadowTakesTheCardsBottomAndRightStrips) {
  // Without a shadow the card has its plain size, the baseline for the depths tried below.
  Cards->OptionsView()->SetShadowDepth(0);
  Show();
  ASSERT_NE(Card(0), nullptr);
  const int plainHeight = Card(0)->Bounds.Height();
  const int width = Card(0)->Bounds.Width();
  // 0 checks that the strips collapse to nothing, 4 and 15 that they grow with the depth.
  for (int depth : {0, 4, 15}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    Cards->OptionsView()->SetShadowDepth(depth);
    Pump();
    TcxGridCardViewInfo2* c = Card(0);
    ASSERT_NE(c, nullptr);
    const TRect r = c->Bounds;
    // The bottom strip is added to the card's height, while the right strip is taken out of an
    // unchanged width, so a deeper shadow narrows the body.
    EXPECT_EQ(r.Height(), plainHeight + depth);
    EXPECT_EQ(r.Width(), width);
    // For bounds of (0, 0, 135, 64) and depth 4, the bottom shadow is (4, 60, 135, 64) with its
    // gap (0, 60, 4, 64), and the right shadow (131, 4, 135, 64) with its gap (131, 0, 135, 4).
    // The gaps give the shadow its offset, and the two shadow strips share the corner from (131,
    // 60).
    EXPECT_EQ(c->GetShadowBottomRect(), TRect(r.Left + depth, r.Bottom - depth, r.Right, r.Bottom));
    EXPECT_EQ(c->GetShadowBottomGapRect(),
              TRect(r.Left, r.Bottom - depth, r.Left + depth, r.Bottom));
    EXPECT_EQ(c->GetShadowRightRect(), TRect(r.Right - depth, r.Top + depth, r.Right, r.Bottom));
    EXPECT_EQ(c->GetShadowRightGapRect(), TRect(r.Right - depth, r.Top, r.Right, r.Top + depth));
    // The rows stay in the body, clear of the shadow.
    for (int i = 0; i < c->GetRowCount(); ++i) {
      EXPECT_LE(c->GetRow(i)->Bounds.Right, r.Right - depth);
      EXPECT_LE(c->GetRow(i)->Bounds.Bottom, r.Bottom - depth);
    }
  }
  // A negative depth is stored as 0, which keeps the strips from turning inside out.
  Cards->OptionsView()->SetShadowDepth(-3);
  EXPECT_EQ(Cards->OptionsView()->ShadowDepth(), 0);
}

TEST_F(PreviewCardViewTest, RowCellBordersFollowTheFramingAndTheGridLines) {
  Show();
  using B = TcxBorders;
  // Single sides, joined with + in the table below: L + T is a left and a top border. Bo is the
  // bottom, as B already names the type.
  const B L{bLeft}, T{bTop}, R{bRight}, Bo{bBottom};
  struct TBorderCase {
    bool CardBorders;
    TcxGridLines Lines;
    B Caption[3], Data[3]; // first, middle and last row
  };
  // With both borders and lines, a cell draws its left and top, the value cell adds the right side
  // and the last row the bottom, so a line between two cells is drawn once. Without card borders
  // the outer sides go: the first caption has none at all and later rows keep only the line above.
  // Vertical lines alone drop the top of rows after the first; horizontal lines alone drop the
  // left of the value cells.
  const TBorderCase cases[] = {
      {true, glBoth, {L + T, L + T, L + T + Bo}, {L + T + R, L + T + R, L + T + R + Bo}},
      {false, glNone, {B{}, B{}, B{}}, {B{}, B{}, B{}}},
      {true, glVertical, {L + T, L, L + Bo}, {L + T + R, L + R, L + R + Bo}},
      {true, glHorizontal, {L + T, L + T, L + T + Bo}, {T + R, T + R, T + R + Bo}},
      {false, glBoth, {B{}, T, T}, {L, L + T, L + T}},
  };
  for (const TBorderCase& c : cases) {
    SCOPED_TRACE(std::string(c.CardBorders ? "borders" : "no borders") + ", lines " +
                 std::to_string(int(c.Lines)));
    Cards->OptionsView()->SetCardBorders(c.CardBorders);
    Cards->OptionsView()->SetGridLines(c.Lines);
    Pump();
    // Fetched inside the loop, after Pump, because the options just set have caused a new layout.
    TcxGridCardViewInfo2* card = Card(1);
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(card->GetCaptionBorders(i), c.Caption[i]) << "caption of row " << i;
      EXPECT_EQ(card->GetDataBorders(i), c.Data[i]) << "value of row " << i;
      // The cells themselves must report the same sides as the card works out, since both could be
      // consulted when drawing.
      EXPECT_EQ(card->GetRow(i)->CaptionViewInfo()->GetBorders(), c.Caption[i]);
      EXPECT_EQ(card->GetRow(i)->DataViewInfo()->GetBorders(), c.Data[i]);
      // The width is 1 even in the cases where the cell has no left border: it comes from the card
      // border width, not from the set of sides.
      EXPECT_EQ(card->GetRow(i)->DataViewInfo()->GetBorderWidth(bLeft), 1);
    }
  }
}

TEST_F(PreviewCardViewTest, ColoursComeFromTheStylesAndTheLookAndFeel) {
  Show();
  // The cards are laid out anew on each change: asked afresh every time.
  auto card = [&](int AIndex) {
    Pump();
    TcxGridCardViewInfo2* c = Card(AIndex);
    EXPECT_NE(c, nullptr);
    return c;
  };
  ASSERT_NE(card(0), nullptr);
  EXPECT_EQ(card(0)->GetShadowColor(), clWindowText) << "no style, no handler";
  // Until a colour is set the painter's default is used; the explicit red set next takes its place
  // and must reach the cells' borders too.
  EXPECT_EQ(card(0)->GetGridLineColor(), Cards->GetLookAndFeelPainter()->DefaultGridLineColor());
  Cards->OptionsView()->SetGridLineColor(clRed);
  EXPECT_EQ(card(0)->GetGridLineColor(), clRed);
  EXPECT_EQ(card(0)->GetRow(0)->DataViewInfo()->GetBorderColor(bTop), clRed);

  // The form is passed as owner and frees the style, so it is not deleted here.
  auto* shadow = new TcxStyle(Form);
  shadow->SetColor(clGreen);
  Cards->Styles()->SetCardShadow(shadow);
  EXPECT_EQ(card(0)->GetShadowColor(), clGreen);
  // A handler's style for the record comes first.
  auto* yellow = new TcxStyle(Form);
  yellow->SetColor(clYellow);
  struct THandler : TObject {
    TcxStyle* Style;
    // Sets a style for record 1 and leaves AStyle alone otherwise, so card 0 falls back to the
    // green CardShadow style while card 1 turns yellow. The record is checked for null before its
    // index is read.
    void Get(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxStyle*& AStyle) {
      if (ARecord && ARecord->RecordIndex() == 1) AStyle = Style;
    }
  } handler;
  handler.Style = yellow;
  Cards->Styles()->SetOnGetCardShadowStyle(MakeEvent<&THandler::Get>(&handler));
  EXPECT_EQ(card(0)->GetShadowColor(), clGreen);
  EXPECT_EQ(card(1)->GetShadowColor(), clYellow);
  // The handler is a local of this test while the view lasts until teardown, so the event is
  // detached before the body ends.
  Cards->Styles()->SetOnGetCardShadowStyle(nullptr);

  // Copied with the options and styles.
  auto* copy = static_cast<TcxGridCardView2*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView2>()));
  // The values are set on the source after the copy was created, so they can reach it only through
  // Assign. The red line colour was set earlier in this test.
  Cards->OptionsView()->SetShadowDepth(7);
  Cards->OptionsView()->SetCardBorders(true);
  Cards->OptionsView()->SetGridLines(glVertical);
  copy->OptionsView()->Assign(Cards->OptionsView());
  copy->Styles()->Assign(Cards->Styles());
  EXPECT_EQ(copy->OptionsView()->ShadowDepth(), 7);
  EXPECT_TRUE(copy->OptionsView()->CardBorders());
  EXPECT_EQ(copy->OptionsView()->GridLines(), glVertical);
  EXPECT_EQ(copy->OptionsView()->GridLineColor(), clRed);
  // Compared by pointer: the copy refers to the same style object and does not get one of its own.
  EXPECT_EQ(copy->Styles()->CardShadow(), shadow);
}

} // namespace
