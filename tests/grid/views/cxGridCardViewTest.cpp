// The card view: option write rules, caption rows that are never focused, the stored "Kind",
// the card flows in both directions with their fixed spacings, partly shown columns and rows,
// separators that answer hits only while cards may be sized, the separator drag, the keys of
// both flows, the caption column's best fit and the measurements a details site and grid mode
// ask for.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridDBCardView.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// A card view whose cards may not be sized.
class TFixedCardView : public TcxGridCardView {
  DECLARE_CLASS(TFixedCardView, TcxGridCardView)
public:
  using TcxGridCardView::TcxGridCardView;
  // Refuses sizing whatever the options say. The separators of such a view are still laid out and
  // counted; what it loses is their hit code, which is how the separator test tells the two
  // classes apart.
  bool CanSizeCards() override { return false; }
};
IMPLEMENT_CLASS_FACTORY(TFixedCardView, TcxGridCardView)

class CardViewTest : public GridTest {
protected:
  // Null until a test calls MakeView, so every helper below needs that call first.
  TcxGridCardView* View = nullptr;

  // A card view on a level of a grid AWidth x AHeight with ARows string rows over ACards records.
  void MakeView(int ACards, int ARows, int AWidth = 600, int AHeight = 400,
                TcxCustomGridViewClass AClass = TcxCustomGridViewClass::Of<TcxGridCardView>()) {
    // On the first call both pointers are null and the deletes do nothing. On a later call the
    // earlier view is destroyed here, so a card, row or controller a test took from it must be
    // fetched again.
    delete View;
    View = nullptr;
    // The form is 40 pixels larger than the grid each way, so the grid is not cut off and the
    // tests can compute positions from AWidth and AHeight alone.
    Form->SetBounds(0, 0, AWidth + 40, AHeight + 40);
    Grid->SetBounds(0, 0, AWidth, AHeight);
    View = static_cast<TcxGridCardView*>(Grid->CreateView(AClass));
    // The count goes up with each call and is not reset within a test, so a view made in a loop
    // gets a new name: CardView1 on Level1, then CardView2 on Level2.
    ++FViews;
    View->SetName(AnsiString("CardView" + std::to_string(FViews)));
    // A view made again in a loop takes the place of the one before.
    delete FLevel;
    FLevel = NewLevel(Grid, ("Level" + std::to_string(FViews)).c_str(), View);
    // The rows come before the records because SetValue below addresses a value by record and row
    // index. The text carries both, so "v2.1" is the second row of the third record, and a test
    // can tell from a cell's text which value it shows.
    for (int r = 0; r < ARows; ++r) {
      TcxGridCardViewRow* row = View->CreateRow();
      row->SetCaption(AnsiString("Row" + std::to_string(r)));
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    // This object lives until MakeView returns, so its scope covers all the appends and values.
    // With ACards at 0 the loop adds nothing and the view has rows but no cards, which the
    // measurement test needs.
    TcxDataControllerUpdate update(View->DataController());
    for (int i = 0; i < ACards; ++i) {
      const int record = View->DataController()->AppendRecord();
      for (int r = 0; r < ARows; ++r)
        View->DataController()->SetValue(
            record, r, Variant(AnsiString("v" + std::to_string(i) + "." + std::to_string(r))));
    }
  }
  void Show() {
    ShowForm();
    View->GetSite()->SetFocus();
    Pump();
  }
  TcxGridCardViewViewInfo* Layout() { return View->GetViewInfo(); }
  // Asked of the layout on every call and best not kept across a change of direction: the
  // horizontal and vertical flows use different classes of cards view info.
  TcxGridCardsViewInfo* Cards() { return Layout()->GetCardsViewInfo(); }
  // APosition counts the cards laid out, not the records. The two agree in these tests because
  // they read cards while the view stands at its first record.
  TcxGridCardViewInfo* Card(int APosition) {
    return static_cast<TcxGridCardViewInfo*>(Cards()->Items(APosition));
  }
  TcxGridCardViewController* C() { return View->GetController(); }
  // Option, style and caption changes are followed by this call before positions or cell texts are
  // read, so that the tests compare against a layout made after the change.
  void Relayout() {
    View->LayOutInSite();
    Pump();
  }
  // Hands the key straight to the controller rather than through a window message, then pumps so
  // that what the key set off has settled before a test reads the focus.
  void Key(Word AKey, TShiftState AShift = {}) {
    C()->KeyDown(AKey, AShift);
    Pump();
  }
  // The index of the focused record, that is of the card. The focused row inside the card is
  // C()->FocusedItem().
  int Focused() { return C()->FocusedRowIndex(); }
  // The styles go first, while the base fixture still stands. In a test that never called Colour
  // the repository is null and the reset does nothing.
  void TearDown() override {
    FRepository.reset();
    GridTest::TearDown();
  }
  // A style that sets only its colour.
  TcxStyle* Colour(TColor AColor) {
    // Made on first use and kept until TearDown. The styles come from this repository and callers
    // do not delete them.
    if (!FRepository) FRepository = std::make_unique<TcxStyleRepository>(nullptr);
    auto* style = static_cast<TcxStyle*>(FRepository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  // The site's pixel at P, as 0xAARRGGBB.
  uint32_t Pixel(TPoint P) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(View->GetSite()->Handle(), &w, &h);
    // The pixels lie row by row: in a site 600 wide, (5, 2) is entry 1205. The at() call throws
    // past the end of the picture, but an X beyond the width quietly reads from the next row.
    return px.at(size_t(P.Y) * size_t(w) + size_t(P.X));
  }
  static uint32_t Argb(TColor AColor) { return 0xFF000000u | ColorToRGB(AColor); }

private:
  std::unique_ptr<TcxStyleRepository> FRepository;
  int FViews = 0;
  TcxGridLevel* FLevel = nullptr;
};

// --- The model ---------------------------------------------------------------------------

struct TOptionCase {
  const char* Name;
  // Plain function pointers, so the lambdas in the table must not capture anything; the options
  // object is passed to them instead.
  void (*Write)(TcxGridCardViewOptionsView*, int);
  int (*Read)(TcxGridCardViewOptionsView*);
  int Written, Expected;
};

TEST_F(CardViewTest, OptionWritersKeepTheirLimits) {
  MakeView(3, 2);
  using O = TcxGridCardViewOptionsView;
  // Widths and counts below their limit are raised to it: 40 for a card, 1 for its border, 0 for
  // the rest. The 250 row shows that a value within the limits passes unchanged. The cases share
  // one view, each writing before it reads, so their order does not matter.
  const TOptionCase cases[] = {
      {"card width below 40", [](O* o, int v) { o->SetCardWidth(v); },
       [](O* o) { return o->CardWidth(); }, 10, 40},
      {"card width kept", [](O* o, int v) { o->SetCardWidth(v); },
       [](O* o) { return o->CardWidth(); }, 250, 250},
      {"border width 0", [](O* o, int v) { o->SetCardBorderWidth(v); },
       [](O* o) { return o->CardBorderWidth(); }, 0, 1},
      {"border width negative", [](O* o, int v) { o->SetCardBorderWidth(v); },
       [](O* o) { return o->CardBorderWidth(); }, -5, 1},
      {"caption width negative", [](O* o, int v) { o->SetCaptionWidth(v); },
       [](O* o) { return o->CaptionWidth(); }, -3, 0},
      {"separator width negative", [](O* o, int v) { o->SetSeparatorWidth(v); },
       [](O* o) { return o->SeparatorWidth(); }, -1, 0},
      {"line count negative", [](O* o, int v) { o->SetCellTextMaxLineCount(v); },
       [](O* o) { return o->CellTextMaxLineCount(); }, -2, 0},
  };
  for (const TOptionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Write(View->OptionsView(), c.Written);
    EXPECT_EQ(c.Read(View->OptionsView()), c.Expected);
  }
  // The defaults the layout relies on.
  TcxGridCardView fresh(Form);
  EXPECT_EQ(fresh.OptionsView()->CardWidth(), 200);
  EXPECT_EQ(fresh.OptionsView()->CardBorderWidth(), 2);
  EXPECT_EQ(fresh.OptionsView()->SeparatorWidth(), 2);
  EXPECT_EQ(fresh.OptionsView()->CaptionSeparator(), ':');
  EXPECT_TRUE(fresh.OptionsBehavior()->FocusCellOnCycle());
  EXPECT_EQ(fresh.OptionsView()->GetSeparatorColor(), clBtnFace);
}

TEST_F(CardViewTest, TheRegistryNamesBothViewsAndKindIsStoredAsAnInteger) {
  TcxRegisteredClasses& views = cxGridRegisteredViews();
  // Finds the first class registered under a description. An unknown description gives null, so a
  // missing registration fails the comparison below instead of reading past the list.
  auto described = [&](const char* ADescription) -> TClass {
    for (int i = 0; i < views.Count(); ++i)
      if (views.Descriptions(i) == ADescription) return views.Items(i);
    return nullptr;
  };
  EXPECT_EQ(described("Card View"), TcxGridCardView::StaticClass());
  EXPECT_EQ(described("DB Card View"), TcxGridDBCardView::StaticClass());
  EXPECT_TRUE(GetClass("TcxGridCardViewRow"));
  EXPECT_TRUE(GetClass("TcxGridDBCardViewRow"));
  EXPECT_TRUE(GetClass("TcxGridCardViewStyleSheet"));
  MakeView(1, 2);
  TcxGridCardViewRow* row = View->GetRow(1);
  std::vector<AnsiString> names;
  row->GetStoredProperties(names);
  ASSERT_FALSE(names.empty());
  // A plain row puts "Kind" last. A dataset row adds "FieldName" after it, which a later test
  // checks, so the position holds for this class only.
  EXPECT_EQ(names.back(), "Kind");
  row->SetStoredPropertyValue("Kind", Variant(1));
  EXPECT_EQ(row->Kind(), rkCaption);
  Variant stored;
  ASSERT_TRUE(row->GetStoredPropertyValue("Kind", stored));
  EXPECT_EQ(stored.AsInteger(), 1);
  // A kind the row does not know changes nothing.
  EXPECT_ANY_THROW(row->SetStoredPropertyValue("Kind", Variant(7)));
  EXPECT_EQ(row->Kind(), rkCaption);
}

TEST_F(CardViewTest, CaptionRowsAreNeverFocusedAndLoseTheFocusWhenTheyBecomeOne) {
  MakeView(4, 3);
  Show();
  // A card has to be focused before one of its rows is, since the focused row is a row of the
  // focused card.
  C()->FocusRecord(View->GetViewData()->GetCard(0));
  View->GetRow(1)->SetFocused(true);
  ASSERT_EQ(C()->FocusedItem(), View->GetRow(1));
  View->GetRow(1)->SetKind(rkCaption);
  EXPECT_EQ(C()->FocusedItem(), nullptr);
  EXPECT_FALSE(View->GetRow(1)->CanFocus());
  // Moving through the cells skips the caption row.
  View->GetRow(0)->SetFocused(true);
  // Row 1 is a caption row by now, so Down from row 0 lands on row 2 and Up from there returns to
  // row 0.
  Key(VK_DOWN);
  EXPECT_EQ(C()->FocusedItem(), View->GetRow(2));
  Key(VK_UP);
  EXPECT_EQ(C()->FocusedItem(), View->GetRow(0));
}

// --- The flows ---------------------------------------------------------------------------

TEST_F(CardViewTest, HorizontalColumnsStartAtTheFixedSpacingsAndAPartColumnIsNotFullyVisible) {
  MakeView(40, 3, 600, 300);
  Show();
  const int height = Cards()->CardHeight;
  ASSERT_GT(height, 0);
  // 14 is the space of 7 above the first card and 7 below the last.
  const int area = Layout()->ClientBounds.Height() - 14;
  // The first card needs its height alone, each further one its height and a gap of 7. Were the
  // area 269 and a card 79 high, this gives 190 / 86 + 1 = 3: three cards and two gaps take 251,
  // while a fourth would need 337.
  const int perColumn = (area - height) / (height + 7) + 1;
  struct TColumnCase {
    int Column, Left;
    bool Fully;
  };
  // Columns repeat every 216 pixels: a card of 200, then 7, a separator of 2 and 7 again. From 7
  // that gives 223 and 439. The third column would end at 639, beyond the grid's 600, so it is
  // shown only in part.
  const TColumnCase cases[] = {{0, 7, true}, {1, 223, true}, {2, 439, false}};
  ASSERT_EQ(Cards()->Columns()->GetCount(), 3); // 655 lies beyond 600: no fourth column
  for (const TColumnCase& c : cases) {
    SCOPED_TRACE(c.Column);
    TcxGridCardViewColumn* column = Cards()->Columns()->Items(c.Column);
    ASSERT_EQ(column->GetCount(), perColumn);
    for (int i = 0; i < column->GetCount(); ++i) {
      EXPECT_EQ(column->GetCard(i)->Bounds.Left, c.Left);
      EXPECT_EQ(column->GetCard(i)->Bounds.Top, 7 + i * (height + 7));
      EXPECT_EQ(column->GetCard(i)->Bounds.Width(), 200);
      // Cards of the partly shown column count as visible too, which is why VisibleCount below
      // covers three columns and FullyVisibleCount two.
      EXPECT_TRUE(column->GetCard(i)->GetVisible());
    }
  }
  EXPECT_EQ(Cards()->VisibleCount, 3 * perColumn);
  EXPECT_EQ(Cards()->FullyVisibleCount, 2 * perColumn);
  // One separator right of each column, 7 pixels off its cards.
  TcxGridCardViewSeparatorsViewInfo* s = Layout()->SeparatorsViewInfo();
  ASSERT_EQ(s->Count(), 3);
  // 7 + 200 + 7 = 214 is the left edge, and the default width of 2 ends it at 216. The next one
  // stands 216 further, at 430. The third is counted although its place, 646, is outside the grid.
  EXPECT_EQ(s->GetRect(0), TRect(214, 7, 216, Layout()->ClientBounds.Bottom - 7));
  EXPECT_EQ(s->GetRect(1).Left, 430);
}

TEST_F(CardViewTest, VerticalRowsStackUnderTheSeparatorAndARowThatDoesNotFitIsNotVisible) {
  MakeView(20, 3, 600, 300);
  View->SetLayoutDirection(ldVertical);
  Show();
  const int height = Cards()->CardHeight;
  // No separator stands between columns in this flow, so they repeat every 207 pixels. Unlike the
  // horizontal flow, a column that does not fit whole is not laid out at all.
  ASSERT_EQ(Cards()->Columns()->GetCount(), 2); // 7 + 200 + 7 + 200 + 7 ... 421 + 200 > 593
  struct TRowCase {
    int Row, Top;
  };
  std::vector<TRowCase> rows;
  // A card row takes the card's height, a separator of 2 and 7 on either side of it. Were a card
  // 80 high, the tops would be 7, 103, 199 and 295. A row that starts inside the client area is
  // listed even when its cards end below it.
  for (int r = 0, top = 7; top < Layout()->ClientBounds.Bottom; ++r, top += height + 2 + 14)
    rows.push_back({r, top});
  ASSERT_GE(rows.size(), 2u);
  for (const TRowCase& c : rows) {
    SCOPED_TRACE(c.Row);
    for (int column = 0; column < 2; ++column) {
      TcxGridCardViewInfo* card = Cards()->Columns()->Items(column)->GetCard(c.Row);
      EXPECT_EQ(card->Bounds.Top, c.Top);
      EXPECT_EQ(card->Bounds.Left, column == 0 ? 7 : 214);
      // A card that ends exactly at the client's bottom still counts as visible.
      EXPECT_EQ(card->GetVisible(), c.Top + height <= Layout()->ClientBounds.Bottom);
    }
  }
  // Only whole rows count, the first always.
  int whole = 0;
  // The first row is counted without looking at its height, so a client lower than one card still
  // counts one row.
  for (const TRowCase& c : rows)
    if (c.Row == 0 || c.Top + height <= Layout()->ClientBounds.Bottom) ++whole;
  EXPECT_EQ(Cards()->VisibleCount, 2 * whole);
  // Needs a row cut off by the bottom edge, or cards laid out and cards visible would be the same
  // and the rule above would go untested.
  EXPECT_LT(Cards()->VisibleCount, Cards()->Count());
  // Changing the direction twice gives the first flow back.
  View->SetLayoutDirection(ldHorizontal);
  Relayout();
  // A change of direction replaces three objects together: the cards, the separators and the
  // controller's implementation. One left behind would mix the two flows.
  EXPECT_TRUE(dynamic_cast<TcxGridCardsHorizontalViewInfo*>(Cards()));
  EXPECT_TRUE(
      dynamic_cast<TcxGridCardViewSeparatorsHorizontalViewInfo*>(Layout()->SeparatorsViewInfo()));
  EXPECT_TRUE(dynamic_cast<TcxGridCardViewControllerHorizontalImpl*>(C()->Impl()));
}

TEST_F(CardViewTest, AClientSmallerThanOneCardStillLaysOutOneCard) {
  for (TcxGridCardViewLayoutDirection direction : {ldHorizontal, ldVertical}) {
    SCOPED_TRACE(int(direction));
    // The default card of 200 is wider than this grid of 120, and six rows need more than its 40
    // pixels of height. The count of fully visible cards must still be 1, not 0.
    MakeView(5, 6, 120, 40);
    View->SetLayoutDirection(direction);
    Show();
    EXPECT_GE(Cards()->Count(), 1);
    EXPECT_EQ(Cards()->FullyVisibleCount, 1);
    EXPECT_EQ(Layout()->CountRecordsFrom(0, true), 1);
  }
}

// --- Separators and sizing -----------------------------------------------------------------

TEST_F(CardViewTest, SeparatorsAnswerHitsOnlyWhileCardsMayBeSized) {
  struct TCase {
    const char* Name;
    TcxCustomGridViewClass Class;
    bool Hit;
  };
  const TCase cases[] = {{"sizable", TcxCustomGridViewClass::Of<TcxGridCardView>(), true},
                         {"fixed", TcxCustomGridViewClass::Of<TFixedCardView>(), false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeView(10, 2, 600, 300, c.Class);
    Show();
    // Both classes must have separators here, since otherwise the fixed view would pass simply
    // because there was nothing to hit.
    TcxGridCardViewSeparatorsViewInfo* s = Layout()->SeparatorsViewInfo();
    ASSERT_GT(s->Count(), 0); // drawn either way
    const TRect r = s->GetRect(0);
    // The hit place is 3 pixels wider on each side.
    for (int x : {r.Left - 3, r.Left, r.Right + 2}) {
      // With a separator from 214 to 216 the places tried are 211, 214 and 218. The hit test must
      // give an object at each of them, also when it is not the separator's.
      TcxCustomGridHitTest* hit = Layout()->GetHitTest(TPoint(x, r.Top + 20));
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->GetHitTestCode() == 302, c.Hit) << x;
    }
    // One pixel further out neither class answers with the separator's code.
    EXPECT_NE(Layout()->GetHitTest(TPoint(r.Left - 4, r.Top + 20))->GetHitTestCode(), 302);
  }
}

TEST_F(CardViewTest, DraggingASeparatorDividesTheMoveByItsIndexPlusOne) {
  MakeView(30, 2, 700, 300);
  View->OptionsView()->SetCardWidth(150);
  Show();
  struct TDragCase {
    // Move is how far the mouse goes and Width is the card width expected afterwards, starting
    // from 150 each time.
    int Separator, Move, Width;
  };
  // Separator n has n + 1 cards to its left, so each of them takes that share of the move and the
  // separator stays under the mouse. The division drops the fraction towards zero: -31 / 3 is -10,
  // giving 140, and -41 / 2 is -20, giving 130. A move of -500 would make the width negative and
  // stops at the minimum of 40.
  const TDragCase cases[] = {
      {0, 30, 180}, {2, 30, 160}, {2, -31, 140}, {1, -41, 130}, {0, -500, 40}};
  for (const TDragCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Separator) + " " + std::to_string(c.Move));
    // The case before left its own width behind. The layout must follow the reset, because the
    // separator's place is read from it next.
    View->OptionsView()->SetCardWidth(150);
    Relayout();
    const TRect r = Layout()->SeparatorsViewInfo()->GetRect(c.Separator);
    const TPoint start(r.Left, r.Top + 10);
    auto* hit = dynamic_cast<TcxGridCardViewSeparatorHitTest*>(Layout()->GetHitTest(start));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Cursor(), crSizeWE);
    TcxGridCardSizingObject drag(View->GetSite());
    // Init takes the start point and the separator from the hit test; later moves are measured
    // from that point.
    drag.Init(start, hit);
    EXPECT_TRUE(drag.GetImmediateStart());
    drag.BeginDragAndDrop();
    bool accepted = false;
    drag.DragAndDrop(TPoint(start.X + c.Move, start.Y), accepted);
    EXPECT_TRUE(accepted);
    // The width already changes while the mouse moves. Ending the drag with true only keeps it,
    // hence the same expectation on both sides of EndDragAndDrop.
    EXPECT_EQ(View->OptionsView()->CardWidth(), c.Width);
    drag.EndDragAndDrop(true);
    EXPECT_EQ(View->OptionsView()->CardWidth(), c.Width);
  }
  // A cancelled drag (Escape) gives the first width back.
  View->OptionsView()->SetCardWidth(150);
  Relayout();
  const TRect r = Layout()->SeparatorsViewInfo()->GetRect(2);
  TcxGridCardSizingObject drag(View->GetSite());
  drag.Init(TPoint(r.Left, r.Top + 10), Layout()->GetHitTest(TPoint(r.Left, r.Top + 10)));
  bool accepted = false;
  drag.DragAndDrop(TPoint(r.Left + 30, r.Top + 10), accepted);
  // Separator 2 shares 30 pixels among three cards, 10 each. The width must really have changed
  // here, or the return to 150 below would prove nothing.
  EXPECT_EQ(View->OptionsView()->CardWidth(), 160);
  drag.EndDragAndDrop(false);
  EXPECT_EQ(View->OptionsView()->CardWidth(), 150);
  // A drag object that lost its separator sizes as by the first one, never dividing by zero.
  TcxGridCardSizingObject lost(View->GetSite());
  // The fields are set by hand, without Init. Index -1 would make the divisor 0; it is taken as 0
  // instead, so the whole 25 pixels go to one card: 100 + 25 = 125.
  lost.StartWidth = 100;
  lost.SeparatorIndex = -1;
  lost.SourcePoint = TPoint(0, 0);
  lost.CurrentX = 25;
  EXPECT_EQ(lost.GetCardWidth(), 125);
}

// --- Keys ----------------------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  TcxGridCardViewLayoutDirection Direction;
  // The index of the record focused before the key is sent.
  int From;
  Word Key;
  int Expected; // -2: the last record
};

TEST_F(CardViewTest, KeysMoveTheFocusByTheFlow) {
  MakeView(40, 3, 600, 300);
  // With cell selection on, the keys would move between the rows of a card first; off, each key
  // moves from card to card.
  View->OptionsSelection()->SetCellSelect(false);
  Show();
  // How many cards fit depends on the font, so the table's expectations are measured, once in each
  // flow, before it is built. The direction has to be switched and laid out for the second pair.
  const int perColumn = Cards()->Columns()->Items(0)->GetCount();
  const int pageH = Cards()->VisibleCount;
  View->SetLayoutDirection(ldVertical);
  Relayout();
  const int perRow = Cards()->Columns()->GetCount();
  const int pageV = Cards()->VisibleCount;
  View->SetLayoutDirection(ldHorizontal);
  Relayout();
  // With a single card in a column or a row, the expected indices would no longer tell the flows
  // apart.
  ASSERT_GT(perColumn, 1);
  ASSERT_GT(perRow, 1);
  // Right keeps the position within the column: from card 1 to card perColumn + 1. Page down from
  // the first card goes to the last visible one, which in the horizontal flow may lie in the
  // partly shown column.
  const TKeyCase cases[] = {
      {"down in a column", ldHorizontal, 0, VK_DOWN, 1},
      {"up at the first", ldHorizontal, 0, VK_UP, 0},
      {"right to the next column", ldHorizontal, 1, VK_RIGHT, perColumn + 1},
      {"left to the first column", ldHorizontal, perColumn + 1, VK_LEFT, 1},
      {"left in the first column stays", ldHorizontal, 1, VK_LEFT, 1},
      {"home", ldHorizontal, 5, VK_HOME, 0},
      {"end", ldHorizontal, 5, VK_END, -2},
      {"page down to the last visible", ldHorizontal, 0, VK_NEXT, pageH - 1},
      {"page up to the top", ldHorizontal, 3, VK_PRIOR, 0},
      {"right to the next card", ldVertical, 0, VK_RIGHT, 1},
      {"left at the first", ldVertical, 0, VK_LEFT, 0},
      {"down a card row", ldVertical, 1, VK_DOWN, 1 + perRow},
      {"up a card row", ldVertical, 1 + perRow, VK_UP, 1},
      {"up in the first row stays", ldVertical, 1, VK_UP, 1},
      {"down at the end stays", ldVertical, 39, VK_DOWN, 39},
      {"home", ldVertical, 7, VK_HOME, 0},
      {"end", ldVertical, 7, VK_END, -2},
      {"page down to the last visible", ldVertical, 0, VK_NEXT, pageV - 1},
      {"page up to the top", ldVertical, 3, VK_PRIOR, 0},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    View->SetLayoutDirection(c.Direction);
    // An earlier case such as End leaves the view scrolled, and the paging cases count from the
    // first record. The top is therefore reset and laid out before the focus is set.
    C()->SetTopRecordIndex(0);
    Relayout();
    C()->FocusRecordByIndex(c.From, true);
    Pump();
    Key(c.Key);
    EXPECT_EQ(Focused(), c.Expected == -2 ? 39 : c.Expected);
  }
}

TEST_F(CardViewTest, WithCellSelectTheKeysMoveBetweenTheRowsOfTheCard) {
  MakeView(10, 4, 600, 300);
  // Turned into a caption row so that the walk below has a row to step over between 1 and 3.
  View->GetRow(2)->SetKind(rkCaption);
  Show();
  C()->FocusRecordByIndex(1, true);
  C()->SetFocusedItem(View->GetRow(0));
  struct TCellKey {
    const char* Name;
    Word Key;
    int Row; // the focused row afterwards; -1: none
    int Record;
  };
  // One continuous walk, each step starting where the last one ended. In card 1 it goes from row 0
  // to 1, over the caption row to 3, stays there on End and returns to 0. Escape leaves no row
  // focused, so the next Down moves to card 2, where F2 focuses row 0. Steps cannot be reordered
  // or dropped on their own.
  const TCellKey steps[] = {
      {"down to the next row", VK_DOWN, 1, 1},
      {"down over the caption row", VK_DOWN, 3, 1},
      {"end: the last row", VK_END, 3, 1},
      {"home: the first row", VK_HOME, 0, 1},
      {"escape: no row", VK_ESCAPE, -1, 1},
      {"without a row down moves the record", VK_DOWN, -1, 2},
      {"F2 focuses the first row", VK_F2, 0, 2},
  };
  for (const TCellKey& s : steps) {
    SCOPED_TRACE(s.Name);
    Key(s.Key);
    EXPECT_EQ(C()->FocusedItem(), s.Row < 0 ? nullptr : View->GetRow(s.Row));
    EXPECT_EQ(Focused(), s.Record);
    // If a step has opened an editor, it is closed before the next key, so that every step starts
    // from the grid itself.
    if (C()->EditingController()->IsEditing()) C()->EditingController()->HideEdit(false);
  }
  // Only the moves that change the record select with the keyboard.
  EXPECT_TRUE(C()->IsSelectionKey(VK_LEFT, {}, false));
  // Down counts only when the last argument is true, whereas Left counted above with it false.
  EXPECT_FALSE(C()->IsSelectionKey(VK_DOWN, {}, false));
  EXPECT_TRUE(C()->IsSelectionKey(VK_DOWN, {}, true));
  EXPECT_FALSE(C()->IsSelectionKey('X', {}, false));
}

TEST_F(CardViewTest, TheRecordsBarFollowsTheFlowAndStepsByAColumnOrARow) {
  MakeView(40, 3, 600, 300);
  Show();
  const int perColumn = Cards()->Columns()->Items(0)->GetCount();
  TcxGridSite* site = View->GetSite();
  EXPECT_TRUE(site->HScrollBarVisible());
  EXPECT_FALSE(site->VScrollBarVisible());
  // The bar runs over record indices, so its maximum is the last one, 39 of 40 records. Its page
  // includes the cards of the partly shown column.
  EXPECT_EQ(site->HScrollBar()->Max(), 39);
  EXPECT_EQ(site->HScrollBar()->PageSize(), Cards()->VisibleCount);
  int position = 0;
  // The position goes in and out: a line step ignores the 0 passed in and writes the new top
  // record back, one whole column further.
  C()->Scroll(sbHorizontal, scLineDown, position);
  EXPECT_EQ(C()->TopRecordIndex(), perColumn);
  EXPECT_EQ(position, perColumn);
  C()->Scroll(sbVertical, scLineDown, position); // the other bar does nothing
  EXPECT_EQ(C()->TopRecordIndex(), perColumn);
  C()->Scroll(sbHorizontal, scLineUp, position);
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  position = 5;
  // Tracking takes the position as the record wanted, and it need not be the first card of a
  // column.
  C()->Scroll(sbHorizontal, scTrack, position);
  EXPECT_EQ(C()->TopRecordIndex(), 5);
  View->SetLayoutDirection(ldVertical);
  // Tracking left the top at record 5. Without this reset, one line down would end at 5 + perRow.
  C()->SetTopRecordIndex(0);
  Relayout();
  const int perRow = Cards()->Columns()->GetCount();
  EXPECT_FALSE(site->HScrollBarVisible());
  EXPECT_TRUE(site->VScrollBarVisible());
  C()->Scroll(sbVertical, scLineDown, position);
  EXPECT_EQ(C()->TopRecordIndex(), perRow);
}

TEST_F(CardViewTest, ADatasetRowStoresItsFieldNameAndAPatternGivesItsDirection) {
  MakeView(1, 1, 600, 300, TcxCustomGridViewClass::Of<TcxGridDBCardView>());
  auto* row = static_cast<TcxGridDBCardViewRow*>(View->GetRow(0));
  row->SetStoredPropertyValue("FieldName", Variant(AnsiString("firma")));
  EXPECT_EQ(row->DataBinding()->FieldName(), "firma");
  std::vector<AnsiString> names;
  row->GetStoredProperties(names);
  ASSERT_GE(names.size(), 2u);
  // The names of the plain card row come first and the dataset row adds its own after them.
  EXPECT_EQ(names[names.size() - 2], "Kind");
  EXPECT_EQ(names.back(), "FieldName");
  View->SetLayoutDirection(ldVertical);
  TcxGridCardView copy(Form);
  // The copy starts with the default direction. Taking the pattern must replace its controller
  // implementation as well, not just the stored direction, or its keys would follow the wrong
  // flow.
  copy.AssignPattern(View);
  EXPECT_EQ(copy.LayoutDirection(), ldVertical);
  EXPECT_TRUE(dynamic_cast<TcxGridCardViewControllerVerticalImpl*>(copy.GetController()->Impl()));
}

TEST_F(CardViewTest, RightInTheLastVisibleColumnScrollsOneColumnAndStopsAtTheEnd) {
  MakeView(40, 3, 600, 300);
  View->OptionsSelection()->SetCellSelect(false);
  Show();
  const int perColumn = Cards()->Columns()->Items(0)->GetCount();
  const int last = Cards()->Columns()->VisibleCount() - 1;
  // Focuses the first card of the last visible column, so that Right has to leave the visible
  // part. The top then moves from 0 by a whole column, not by one record.
  C()->FocusRecordByIndex(last * perColumn, true);
  Pump();
  Key(VK_RIGHT);
  EXPECT_EQ(C()->TopRecordIndex(), perColumn);
  EXPECT_EQ(Focused(), (last + 1) * perColumn);
  // At the last card of the data nothing moves.
  Key(VK_END);
  // Taken after End because that key has scrolled the view; only a further change would be wrong.
  const int top = C()->TopRecordIndex();
  Key(VK_RIGHT);
  EXPECT_EQ(Focused(), 39);
  EXPECT_EQ(C()->TopRecordIndex(), top);
}

// --- Captions and measurements -------------------------------------------------------------

TEST_F(CardViewTest, TheCaptionColumnFitsTheWidestCaptionAndStaysInsideTheCard) {
  MakeView(2, 3, 600, 300);
  View->GetRow(1)->SetCaption("A much longer caption");
  Show();
  TcxGridCardViewInfo* card = Card(0);
  const int widest = card->GetRow(1)->GetCaptionTextWidth();
  EXPECT_GT(widest, card->GetRow(0)->GetCaptionTextWidth());
  // The column is two pixels wider than the widest caption, and every row of the card uses this
  // one width, so the values line up.
  EXPECT_EQ(card->CaptionWidth(), widest + 2);
  for (int i = 0; i < card->GetRowCount(); ++i) {
    EXPECT_EQ(card->GetRow(i)->CaptionViewInfo()->Bounds.Width(), widest + 2);
    EXPECT_EQ(card->GetRow(i)->DataViewInfo()->Bounds.Left,
              card->GetRow(i)->CaptionViewInfo()->Bounds.Right);
    // The 2 is the default border width: values reach to the inside of the frame.
    EXPECT_EQ(card->GetRow(i)->DataViewInfo()->Bounds.Right, card->Bounds.Right - 2);
  }
  EXPECT_EQ(card->GetRow(0)->CaptionViewInfo()->Text, "Row0:");
  // A null character means no separator, so the caption is drawn bare. The width of 500 is more
  // than a card of 200 can hold and is cut to the width inside its frame.
  View->OptionsView()->SetCaptionSeparator('\0');
  View->OptionsView()->SetCaptionWidth(500);
  Relayout();
  EXPECT_EQ(Card(0)->GetRow(0)->CaptionViewInfo()->Text, "Row0");
  EXPECT_EQ(Card(0)->CaptionWidth(), Cards()->CardContentWidth());
  // Rows that hide their captions: no caption column, "<caption>" for an empty value.
  for (int i = 0; i < View->GetRowCount(); ++i) View->GetRow(i)->Options()->SetShowCaption(false);
  View->DataController()->SetValue(0, 2, Variant(AnsiString()));
  Relayout();
  // A hidden caption takes no width even though the caption width of 500 is still set.
  EXPECT_EQ(Card(0)->GetRow(2)->CaptionViewInfo()->Bounds.Width(), 0);
  // Only an empty value is replaced by the caption in angle brackets; the row above it in the card
  // keeps its own value.
  EXPECT_EQ(Card(0)->GetRow(2)->DataViewInfo()->Text, "<Row2>");
  EXPECT_EQ(Card(0)->GetRow(1)->DataViewInfo()->Text, "v0.1");
}

TEST_F(CardViewTest, EveryCardHasTheFontHeightWhateverItsValues) {
  MakeView(6, 4, 600, 300);
  View->DataController()->SetValue(2, 1, Variant(AnsiString("a much longer value than the card")));
  Show();
  const int height = Cards()->CardHeight;
  const int line = AddCellTextMargin(Layout()->GetFontHeight(View->GetSite()->Font()));
  EXPECT_EQ(height, 2 * 2 + 4 * line);
  for (int i = 0; i < Cards()->Count(); ++i) EXPECT_EQ(Card(i)->Bounds.Height(), height);
}

TEST_F(CardViewTest, MeasurementsAndTheGridModeBufferAreGuardedAgainstEmptySizes) {
  MakeView(0, 3, 600, 300);
  Show();
  // Measured from the rows and the font, so it is there even though the view has no records.
  const int height = Cards()->CardHeight;
  int measured = 0;
  bool fully = false;
  Layout()->CalculateHeight(TPoint(600, 300), measured, fully);
  // One card with 7 above and below it, and the horizontal bar where that is shown.
  EXPECT_EQ(measured,
            height + 14 + (View->GetSite()->HScrollBarVisible() ? GetSystemScrollBarSize().cy : 0));
  EXPECT_TRUE(fully);
  int width = 0;
  Layout()->CalculateWidth(TPoint(600, 300), width);
  EXPECT_EQ(width, View->GetSite()->VScrollBarVisible() ? GetSystemScrollBarSize().cx : 0);
  // Both divisions round up: the cards across repeat every 207 pixels, those below each other
  // every height + 7. On a screen of 1920 x 1080 with cards 79 high that is 10 across and 13 down,
  // and with the 2 added, 132 records.
  const int expected =
      (Screen->Width() + 206) / 207 * ((Screen->Height() + height + 6) / (height + 7)) + 2;
  EXPECT_EQ(View->GetVisibleRecordCount(), expected);
  // Cards without a height yet: the estimate is 0, not a division by it.
  for (int unknown : {0, -1}) {
    // The field is overwritten directly, with no layout in between that would measure it again.
    Cards()->CardHeight = unknown;
    EXPECT_EQ(View->GetVisibleRecordCount(), 0);
  }
}

// --- Styles and painting ---------------------------------------------------------------------

using TCellStyleHandler = TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                            TcxCustomGridTableItem*, TcxStyle*&)>;

TEST_F(CardViewTest, CaptionRowCaptionAndBorderStylesFallBackInOrder) {
  MakeView(2, 2);
  Show();
  TcxGridCardView* v = View;
  TcxGridCardViewRow* row = v->GetRow(0);
  TcxCustomGridRecord* record = v->GetViewData()->GetCard(0);
  // Each of these lambdas asks afresh with empty parameters, so every call shows the styles as
  // they stand at that moment.
  auto captionRow = [&] {
    TcxViewStyleParams p;
    row->Styles()->GetCaptionRowParams(record, p);
    return p.Color;
  };
  auto caption = [&] {
    TcxViewStyleParams p;
    row->Styles()->GetCaptionParams(record, p);
    return p.Color;
  };
  auto border = [&] {
    TcxViewStyleParams p;
    v->Styles()->GetCardBorderParams(record, p);
    return p.Color;
  };
  // The look-and-feel's header colours, then the view's slot, then the row's.
  EXPECT_EQ(captionRow(), clBtnFace);
  v->Styles()->SetCaptionRow(Colour(clYellow));
  EXPECT_EQ(captionRow(), clYellow);
  row->Styles()->SetCaptionRow(Colour(clAqua));
  EXPECT_EQ(captionRow(), clAqua);
  // Captions take the record's content until a slot or an event answers.
  v->Styles()->SetContent(Colour(clSilver));
  EXPECT_EQ(caption(), clSilver);
  v->Styles()->SetRowCaption(Colour(clLime));
  EXPECT_EQ(caption(), clLime);
  row->Styles()->SetCaption(Colour(clFuchsia));
  EXPECT_EQ(caption(), clFuchsia);
  TcxStyle* answered = Colour(clMaroon);
  TCellStyleHandler handler([&](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                TcxCustomGridTableItem*, TcxStyle*& AStyle) { AStyle = answered; });
  // The event has the last word: it overrides the row's own caption style, which is still set.
  row->Styles()->SetOnGetCaptionStyle(handler.Event());
  EXPECT_EQ(caption(), clMaroon);
  // The card height is measured without records: no handler is asked for none.
  int asked = 0, withoutRecord = 0;
  TCellStyleHandler counting([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                 TcxCustomGridTableItem*, TcxStyle*&) {
    ++asked;
    if (!ARecord) ++withoutRecord;
  });
  v->Styles()->SetOnGetRowCaptionStyle(counting.Event());
  v->Styles()->SetOnGetCaptionRowStyle(counting.Event());
  v->GetRow(1)->Styles()->SetOnGetCaptionRowStyle(counting.Event());
  // As a data row, row 1 would not have its caption-row handlers asked; the change of kind brings
  // both sorts of handler into the layout.
  v->GetRow(1)->SetKind(rkCaption);
  Relayout();
  // Without this the next check would also pass when no handler had been called at all.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(withoutRecord, 0);
  // The handlers go with the test body: the view must not reach them afterwards.
  v->Styles()->SetOnGetRowCaptionStyle({});
  v->Styles()->SetOnGetCaptionRowStyle({});
  v->GetRow(1)->Styles()->SetOnGetCaptionRowStyle({});
  row->Styles()->SetOnGetCaptionStyle({});
  v->GetRow(1)->SetKind(rkData);
  // The border takes the content of the record, then its own slot.
  EXPECT_EQ(border(), clSilver);
  v->Styles()->SetCardBorder(Colour(clNavy));
  EXPECT_EQ(border(), clNavy);
  // A caption row's value cell is drawn in its caption-row style.
  row->SetKind(rkCaption);
  TcxViewStyleParams content;
  v->Styles()->GetContentParams(record, row, content);
  // The aqua set earlier on this row's caption-row slot wins over the view's silver content,
  // although content is what was asked for.
  EXPECT_EQ(content.Color, clAqua);
}

TEST_F(CardViewTest, CaptionsThatVaryByRecordAreAskedForEveryCard) {
  MakeView(3, 2, 600, 300);
  Show();
  // Shared while nothing varies: every card's caption has the same parameters.
  EXPECT_EQ(Card(0)->GetRow(0)->CaptionViewInfo()->Params.Color,
            Card(1)->GetRow(0)->CaptionViewInfo()->Params.Color);
  TcxStyle* first = Colour(clRed);
  TcxStyle* other = Colour(clBlue);
  // Reads the record without a null check, relying on the rule tested above that handlers are not
  // asked for a missing record. It captures local variables, so it has to be detached before the
  // test ends.
  TCellStyleHandler byRecord(
      [&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*,
          TcxStyle*& AStyle) { AStyle = ARecord->Index() == 0 ? first : other; });
  View->Styles()->SetOnGetRowCaptionStyle(byRecord.Event());
  Relayout();
  // Cards 1 and 2 must differ from card 0. Caption parameters shared between the cards, as they
  // may be without a handler, would show red in all three.
  EXPECT_EQ(Card(0)->GetRow(1)->CaptionViewInfo()->Params.Color, clRed);
  EXPECT_EQ(Card(1)->GetRow(1)->CaptionViewInfo()->Params.Color, clBlue);
  EXPECT_EQ(Card(2)->GetRow(0)->CaptionViewInfo()->Params.Color, clBlue);
  View->Styles()->SetOnGetRowCaptionStyle({});
}

TEST_F(CardViewTest, AnEmptyRowCaptionBitmapShowsTheContentBitmap) {
  MakeView(1, 1);
  TcxGridCardViewBackgroundBitmaps* b = View->BackgroundBitmaps();
  // With neither bitmap set there is nothing to fall back to, and the answer is null.
  EXPECT_EQ(b->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbRowCaption), nullptr);
  auto content = std::make_unique<TBitmap>();
  content->SetWidth(3);
  content->SetHeight(3);
  b->SetContent(content.get());
  EXPECT_EQ(b->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbRowCaption),
            b->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbContent));
  auto own = std::make_unique<TBitmap>();
  own->SetWidth(2);
  own->SetHeight(2);
  b->SetValue(TcxGridCardViewBackgroundBitmaps::bbRowCaption, own.get());
  EXPECT_NE(b->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbRowCaption),
            b->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbContent));
}

TEST_F(CardViewTest, SeparatorsAndCardFramesArePaintedInTheirColours) {
  MakeView(12, 3, 600, 300);
  View->OptionsView()->SetSeparatorColor(TColor(RGB(200, 0, 0)));
  View->OptionsView()->SetCardBorderWidth(3);
  View->Styles()->SetCardBorder(Colour(TColor(RGB(0, 0, 160))));
  Show();
  const TRect separator = Layout()->SeparatorsViewInfo()->GetRect(0);
  // 200 is C8 in hexadecimal, and the leading FF is the opaque alpha byte. The second point is the
  // separator's last pixel, since the right and bottom edges of a rectangle lie just outside it.
  EXPECT_EQ(Pixel(TPoint(separator.Left, separator.Top + 5)), 0xFFC80000u);
  EXPECT_EQ(Pixel(TPoint(separator.Right - 1, separator.Bottom - 1)), 0xFFC80000u);
  const TRect card = Card(0)->Bounds;
  // A border of 3 covers insets 0, 1 and 2 on all four sides; inset 3, checked after the loop,
  // already belongs to the content.
  for (int inset : {0, 1, 2}) {
    SCOPED_TRACE(inset);
    EXPECT_EQ(Pixel(TPoint(card.Left + inset, card.Top + 20)), 0xFF0000A0u);
    EXPECT_EQ(Pixel(TPoint(card.Right - 1 - inset, card.Top + 20)), 0xFF0000A0u);
    EXPECT_EQ(Pixel(TPoint(card.Left + 30, card.Top + inset)), 0xFF0000A0u);
    EXPECT_EQ(Pixel(TPoint(card.Left + 30, card.Bottom - 1 - inset)), 0xFF0000A0u);
  }
  EXPECT_NE(Pixel(TPoint(card.Left + 3, card.Top + 20)), 0xFF0000A0u);
  // A border bitmap fills the four strips around the content instead.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(4);
  bitmap->SetHeight(4);
  bitmap->Canvas()->Brush()->SetColor(TColor(RGB(0, 160, 0)));
  bitmap->Canvas()->FillRect(TRect(0, 0, 4, 4));
  View->BackgroundBitmaps()->SetValue(TcxGridCardViewBackgroundBitmaps::bbCardBorder, bitmap.get());
  Relayout();
  // The pixels are read straight from the window, so the repaint has to be finished first. The
  // bitmap changes no sizes, so the card's rectangle from before still holds.
  View->GetSite()->Update();
  for (TPoint p : {TPoint(card.Left + 1, card.Top + 20), TPoint(card.Left + 30, card.Top + 2),
                   TPoint(card.Right - 2, card.Top + 20), TPoint(card.Left + 30, card.Bottom - 1)})
    EXPECT_EQ(Pixel(p), 0xFF00A000u) << p.X << "," << p.Y;
  EXPECT_NE(Pixel(TPoint(card.Left + 3, card.Top + 20)), 0xFF00A000u);
}

TEST_F(CardViewTest, AFocusedRowThatHidesItsCaptionStillFramesTheWholeRow) {
  MakeView(3, 3, 600, 300);
  View->GetRow(1)->Options()->SetShowCaption(false);
  Show();
  C()->FocusRecord(View->GetViewData()->GetCard(0));
  View->GetRow(1)->SetFocused(true);
  Pump();
  TcxGridCardRowViewInfo* row = Card(0)->GetRow(1);
  // With no caption cell, a frame drawn only around the cells that have a width could miss the
  // full row, and that is the case wanted here.
  ASSERT_EQ(row->CaptionViewInfo()->Bounds.Width(), 0);
  TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
  TGdiRecorder recorder;
  // The painter is run by hand between attaching and detaching the recorder, so the calls are
  // those of this one paint. The recorder is a local object and must be detached before it goes
  // away.
  SetDCRecorder(canvas->Handle(), &recorder);
  View->Painter()->Paint();
  SetDCRecorder(canvas->Handle(), nullptr);
  // Other focus rectangles may be drawn as well; one that matches the whole row is enough.
  bool framed = false;
  for (const TGdiCall& call : recorder.Calls)
    if (call.Name == "DrawFocusRect" && call.Args.size() == 4)
      framed |= TRect(call.Args[0], call.Args[1], call.Args[2], call.Args[3]) == row->Bounds;
  EXPECT_TRUE(framed);
  EXPECT_EQ(row->Bounds.Left, Card(0)->Bounds.Left + 2);
  EXPECT_EQ(row->Bounds.Right, Card(0)->Bounds.Right - 2);
}

} // namespace
