// The filter bar on the headless backend: when it shows, its text, where its buttons and text
// lie, what a click on each button does, and its place below the footer.

#include <gtest/gtest.h>

#include <string>

#include "grid/data/cxCustomData.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridFilterBar.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test starts from a shown form with a four-row text view, changes the view's filter or
// options, and pumps so that the layout catches up before anything is read. Filter, Layout, Bar
// and Button look their objects up again on each call, so a check after a pump sees the current
// layout. Clicks go in as screen-level mouse input, so they take the route of real ones through
// hit testing to the filter.
class FilterBarTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    const char* names[] = {"pear", "apple", "fig", "plum"};
    // Column 0 holds four different names, so an equality filter on one of them leaves exactly one
    // row. The row count must match the length of names, which the lambda indexes by row.
    View = NewTextTableView(2, 80, 4, [&](int r, int c) { return c ? "x" : names[r]; });
    View->OptionsView()->SetGroupByBox(false);
    View->Columns(0)->SetCaption("Name");
    ShowForm();
  }
  void TearDown() override {
    // The handler can point at a script on a test's stack, so it is cleared here too, before the
    // base tear-down, in case the test did not get that far.
    Application->SetOnIdle(nullptr);
    GridTest::TearDown();
  }
  TcxDataFilterCriteria* Filter() { return View->DataController()->Filter(); }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridFilterViewInfo* Bar() { return Layout()->FilterViewInfo(); }
  TcxCustomGridFilterButtonViewInfo* Button(int AIndex) {
    return Bar()->ButtonsViewInfo()->Items(AIndex);
  }
  void FilterOn(const char* AName) {
    View->Columns(0)->DataBinding()->AddToFilter(nullptr, foEqual, Variant(AName), AName, true);
    Filter()->SetActive(true);
    Pump();
  }
  void ClickAt(TPoint P) {
    // Moves the clock one past the double-click time, so two clicks on the same button count as
    // separate clicks.
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, TInjectMouse::Click);
    Pump();
  }
  TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  int Rows() { return View->ViewData()->GetRowCount(); }
};

TEST_F(FilterBarTest, ShowsAsFilteringVisibleSays) {
  const struct {
    TcxGridTableFilterVisible Visible;
    bool Filtered, Shown;
  } cases[] = {{fvNever, false, false},  {fvNever, true, false},  {fvNonEmpty, false, false},
               {fvNonEmpty, true, true}, {fvAlways, false, true}, {fvAlways, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Visible) << c.Filtered);
    // Conditions carry over between cases: the third expects no filter but follows one that set
    // "fig".
    Filter()->Clear();
    if (c.Filtered) FilterOn("fig");
    View->Filtering()->SetVisible(c.Visible);
    Pump();
    // A hidden bar still has its view info, with height 0, so the height is what tells.
    EXPECT_EQ(Bar()->Height > 0, c.Shown);
  }
}

TEST_F(FilterBarTest, EmptyFilterShowsItsHintAndOnlyTheCustomizeButton) {
  View->Filtering()->SetVisible(fvAlways);
  Pump();
  EXPECT_EQ(Bar()->Text, "<Filter is Empty>");
  EXPECT_FALSE(Button(0)->Visible);
  EXPECT_FALSE(Button(1)->Visible);
  EXPECT_TRUE(Button(2)->Visible);
  FilterOn("fig");
  // What the bar paints follows the filter.
  EXPECT_EQ(Bar()->Text, Filter()->GetFilterCaption());
  EXPECT_NE(Bar()->Text.find("fig"), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Button(i)->Visible) << i;
}

TEST_F(FilterBarTest, LiesBelowTheFooterWithItsButtonsPlaced) {
  View->OptionsView()->SetFooter(true);
  FilterOn("fig");
  const TRect bar = Bar()->Bounds, footer = Layout()->FooterViewInfo()->Bounds;
  EXPECT_EQ(bar.Bottom, Layout()->ClientBounds.Bottom);
  EXPECT_EQ(footer.Bottom, bar.Top);
  EXPECT_EQ(bar.Left, Layout()->ClientBounds.Left);
  EXPECT_EQ(bar.Right, Layout()->ClientBounds.Right);
  // Parts in their order: the filter bar third.
  EXPECT_EQ(Layout()->Parts(2), Bar());
  const TcxCustomLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
  const TRect close = Button(0)->Bounds, activate = Button(1)->Bounds,
              customize = Button(2)->Bounds;
  EXPECT_EQ(close.Left, bar.Left + 4);
  EXPECT_EQ(close.Width(), painter->FilterCloseButtonExtent().X);
  EXPECT_EQ(activate.Left, close.Right + 4);
  EXPECT_EQ(activate.Width(), painter->FilterCheckSize().X);
  EXPECT_EQ(customize.Right, bar.Right - 4);
  // Centred vertically, with MulDiv rounding a half up: edges 100 and 125 with a height of 16 give
  // 209 / 2, so 105 where plain division gives 104.
  for (const TRect& b : {close, activate, customize})
    EXPECT_EQ(b.Top, MulDiv(bar.Top + bar.Bottom - b.Height(), 1, 2));
  // The height takes the taller of the text and the buttons.
  const int tallest = std::max({close.Height(), activate.Height(), customize.Height()});
  // With a text height of 17 and a tallest button of 16, the sums are 23 and 24, so the button
  // decides.
  EXPECT_EQ(bar.Height(), std::max(Bar()->GetTextHeightWithMargins() + 6, tallest + 8));
  // The text between the buttons, 3 pixels from them.
  const TRect text = Bar()->GetTextAreaBounds();
  // With widths 16 and 13 the text starts at 4 + 16 + 4 + 13 + 4 + 3 = 44 pixels from the bar's
  // left edge.
  EXPECT_EQ(text.Left, bar.Left + (close.Width() + 4) + (activate.Width() + 4) + 4 + 3);
  EXPECT_EQ(text.Right, bar.Right - (customize.Width() + 4 + 4) - 3);
  // Without the customize button the text reaches further right.
  View->Filtering()->SetCustomizeDialog(false);
  Pump();
  EXPECT_FALSE(Button(2)->Visible);
  // The button's width and both its gaps drop out, leaving just the 3 pixel margin.
  EXPECT_EQ(Bar()->GetTextAreaBounds().Right, bar.Right - 3);
}

TEST_F(FilterBarTest, HitTestsFindTheButtonsFirst) {
  FilterOn("fig");
  // The codes do not follow the button order: button 0 answers 211 and button 1 answers 210.
  const struct {
    TPoint P;
    int Code;
  } cases[] = {{Centre(Button(0)->Bounds), 211},
               {Centre(Button(1)->Bounds), 210},
               {Centre(Button(2)->Bounds), 212},
               {Centre(Bar()->GetTextAreaBounds()), 209}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    TcxCustomGridHitTest* h = Layout()->GetHitTest(c.P);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetHitTestCode(), c.Code);
  }
}

TEST_F(FilterBarTest, ButtonsSwitchClearAndCustomizeTheFilter) {
  FilterOn("fig");
  ASSERT_EQ(Rows(), 1);
  auto* activate = static_cast<TcxGridFilterActivateButtonViewInfo*>(Button(1));
  EXPECT_TRUE(activate->IsChecked());
  // The check button switches the filter off: the rows come back, the bar and its text stay.
  ClickAt(Centre(Button(1)->Bounds));
  EXPECT_FALSE(Filter()->Active());
  EXPECT_EQ(Rows(), 4);
  EXPECT_GT(Bar()->Height, 0);
  EXPECT_NE(Bar()->Text.find("fig"), std::string::npos);
  // Fetched again, since the earlier pointer dates from before the click was pumped.
  EXPECT_FALSE(static_cast<TcxGridFilterActivateButtonViewInfo*>(Button(1))->IsChecked());
  // And on again.
  ClickAt(Centre(Button(1)->Bounds));
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(Rows(), 1);
  // The customize button opens the builder over the view.
  TIdleScript script;
  std::string opened;
  script.Steps.push_back([&] {
    TCustomForm* f = Screen->ActiveForm();
    // A failure here leaves only the lambda; opened then stays empty and the class name check
    // below fails too.
    ASSERT_NE(f, nullptr);
    script.Guard = f;
    opened = f->ClassName();
    f->SetModalResult(mrCancel);
  });
  // Set before the click, because the dialog is modal and the click's pump returns only once a
  // step has closed it.
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  ClickAt(Centre(Button(2)->Bounds));
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(opened, "TfmFilterControlDialog");
  EXPECT_EQ(Rows(), 1);
  // The close button clears the filter, and the bar goes with it.
  ClickAt(Centre(Button(0)->Bounds));
  // Unlike the check button, which keeps the condition, this one removes it.
  EXPECT_TRUE(Filter()->HasNoConditions());
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(Bar()->Height, 0);
}

} // namespace
