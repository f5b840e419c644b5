// The banded table view's model: bands and their visible order, band rows and column positions,
// the display order of the columns, options and styles, the stored layout with its pending
// positions, and the dataset variant.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

// Drives a banded table view through its bands, columns and positions, and compares arrangements
// mostly as short strings, so that a failure shows the whole arrangement at once. SetUp gives each
// test a fresh view; the test fills it with AddBand and AddColumn, changes something and reads the
// outcome through Rows, VisibleColumns and VisibleBands. A band has to be added before a column
// can name it by index. The layout tests go further: StoreView turns a view into a TStored tree,
// and RestoreView feeds such a tree, taken from a view or built by hand, to another view between
// SetLoading and Loaded.
class BandedViewTest : public GridTest {
protected:
  // The view that AddBand, AddColumn, VisibleColumns and VisibleBands work on. A further view made
  // with NewView does not replace it, so those helpers keep answering for this one.
  TcxGridBandedTableView* View = nullptr;

  void SetUp() override {
    // The base fixture goes first, because NewView asks Grid for the view.
    GridTest::SetUp();
    View = NewView();
  }

  // The default name is taken by the view SetUp makes, so a test that needs a second view beside
  // it passes its own name.
  TcxGridBandedTableView* NewView(const char* AName = "BandedView1") {
    auto* view = static_cast<TcxGridBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridBandedTableView>()));
    view->SetName(AName);
    return view;
  }

  // The band goes to the end of the collection, so its index is the number of bands added before
  // it. Tests hand that number to AddColumn.
  TcxGridBand* AddBand(const char* ACaption, TcxGridBandFixedKind AKind = fkNone) {
    TcxGridBand* band = View->Bands()->Add();
    band->SetCaption(ACaption);
    band->SetFixedKind(AKind);
    return band;
  }

  // The caption doubles as the component name, so a test that makes the same captions again clears
  // the first set of columns before. ABand -1 does not mean "no band": it leaves the column where
  // CreateColumn put it, which is the first visible band if there is one. A test that wants a
  // loose column beside existing bands calls SetBandIndex(-1) itself.
  TcxGridBandedColumn* AddColumn(const char* ACaption, int ABand = -1) {
    TcxGridBandedColumn* column = View->CreateColumn();
    column->SetCaption(ACaption);
    column->SetName(ACaption);
    if (ABand != -1) column->Position()->SetBandIndex(ABand);
    return column;
  }

  // "A B|C" : the band's rows, columns by caption, rows separated by "|".
  static std::string Rows(TcxGridBand* ABand) {
    // An empty row leaves nothing between its bars, so "a||b" would be three rows. A band without
    // rows and a band with one empty row both give an empty string.
    std::string result;
    for (int r = 0; r < ABand->Rows()->Count(); ++r) {
      if (r) result += "|";
      TcxGridBandRow* row = ABand->Rows()->Items(r);
      for (int c = 0; c < row->Count(); ++c) result += (c ? " " : "") + row->Items(c)->Caption();
    }
    return result;
  }

  // Joins the captions in display order. On the way it checks that each column's own VisibleIndex
  // agrees with its place in the view's list, so every test that compares this string also tests
  // that link.
  std::string VisibleColumns() {
    std::string result;
    for (int i = 0; i < View->VisibleColumnCount(); ++i) {
      EXPECT_EQ(View->VisibleColumns(i)->VisibleIndex(), i);
      result += (i ? " " : "") + View->VisibleColumns(i)->Caption();
    }
    return result;
  }

  std::string VisibleBands() {
    std::string result;
    for (int i = 0; i < View->Bands()->GetVisibleCount(); ++i)
      result += (i ? " " : "") + View->Bands()->GetVisibleItem(i)->Caption();
    return result;
  }
};

// ---------------------------------------------------------------------------------------------
// Bands

TEST_F(BandedViewTest, BandsStandLeftFixedThenOthersThenRightFixed) {
  struct Case {
    std::vector<std::pair<const char*, TcxGridBandFixedKind>> Bands;
    // Captions of the bands to hide once all bands of the case are in place.
    std::vector<const char*> Hidden;
    const char* Order;
    // A kind without a visible band has Last one below First, and First is where its group would
    // begin. With "L1 L2 N1 N2" the right-fixed group is empty: first 4, last 3.
    int First[3], Last[3]; // by kind: none, left, right
    // Counts visible bands alone: with L and R hidden the expected set is fbkNone, although both
    // are still in the collection.
    TcxGridBandFixedKinds Kinds;
  };
  const Case cases[] = {
      {{{"R", fkRight}, {"N1", fkNone}, {"L", fkLeft}, {"N2", fkNone}},
       {},
       "L N1 N2 R",
       {1, 0, 3},
       {2, 0, 3},
       fbkBoth},
      {{{"N1", fkNone}, {"L1", fkLeft}, {"L2", fkLeft}, {"N2", fkNone}},
       {},
       "L1 L2 N1 N2",
       {2, 0, 4},
       {3, 1, 3},
       fbkLeft},
      {{{"R1", fkRight}, {"N", fkNone}, {"R2", fkRight}},
       {},
       "N R1 R2",
       {0, 0, 1},
       {0, -1, 2},
       fbkRight},
      {{{"L", fkLeft}, {"N", fkNone}, {"R", fkRight}},
       {"L", "R"},
       "N",
       {0, 0, 1},
       {0, -1, 0},
       fbkNone},
      {{}, {}, "", {0, 0, 0}, {-1, -1, -1}, fbkNone},
  };
  for (const Case& c : cases) {
    // The cases share one view, so the bands of the previous case have to go first.
    View->Bands()->Clear();
    for (const auto& [caption, kind] : c.Bands) AddBand(caption, kind);
    for (const char* hidden : c.Hidden)
      for (int i = 0; i < View->Bands()->Count(); ++i)
        if (View->Bands()->Items(i)->Caption() == hidden)
          View->Bands()->Items(i)->SetVisible(false);
    SCOPED_TRACE(c.Order);
    EXPECT_EQ(VisibleBands(), c.Order);
    for (TcxGridBandFixedKind kind : {fkNone, fkLeft, fkRight}) {
      // The kind itself is the array index, so First and Last must list their numbers in the order
      // of the enum's values.
      EXPECT_EQ(View->Bands()->GetFirstVisibleIndex(kind), c.First[kind]) << int(kind);
      EXPECT_EQ(View->Bands()->GetLastVisibleIndex(kind), c.Last[kind]) << int(kind);
    }
    EXPECT_EQ(View->Bands()->FixedBandKinds(), c.Kinds);
  }
}

TEST_F(BandedViewTest, MovingAVisibleBandInTheCollectionReordersItsGroup) {
  AddBand("A");
  AddBand("B");
  TcxGridBand* c = AddBand("C");
  AddColumn("a", 0);
  AddColumn("c", 2);
  // C goes from index 2 to 0, which pushes A to 1 and B to 2. All three are unfixed, so the
  // visible order follows the collection.
  c->SetIndex(0);
  EXPECT_EQ(VisibleBands(), "C A B");
  EXPECT_EQ(VisibleColumns(), "c a");
  // This is column c, made in band 2. Its band index follows the band to its new place.
  EXPECT_EQ(View->Columns(1)->Position()->BandIndex(), 0);
  EXPECT_TRUE(c->IsFirst());
  EXPECT_TRUE(View->Bands()->Items(2)->IsLast());
}

TEST_F(BandedViewTest, OnlyABandAmongOthersCanBeHidden) {
  TcxGridBand* a = AddBand("A");
  TcxGridBand* b = AddBand("B");
  EXPECT_TRUE(a->CanHide());
  // With b hidden, a is the last visible band, and hiding it would leave none on view.
  b->SetVisible(false);
  EXPECT_FALSE(a->CanHide());
}

TEST_F(BandedViewTest, AlignmentAndHeaderAlignmentAreOneValueAndOnlyOneIsStored) {
  TcxGridBand* band = AddBand("A");
  EXPECT_EQ(band->HeaderAlignmentHorz(), taCenter);
  EXPECT_EQ(band->HeaderAlignmentVert(), vaCenter);
  // Written through Alignment and read back through HeaderAlignmentHorz: two names for one value.
  band->SetAlignment(taRightJustify);
  EXPECT_EQ(band->HeaderAlignmentHorz(), taRightJustify);
  std::vector<AnsiString> names;
  band->GetStoredProperties(names);
  EXPECT_EQ(names, (std::vector<AnsiString>{"Caption", "Width", "Visible", "Hidden", "Index"}));
  Variant value;
  // A name outside the stored list is refused with false, and the caller's Variant stays null.
  EXPECT_FALSE(band->GetStoredPropertyValue("Alignment", value));
  EXPECT_TRUE(value.IsNull());
  // A negative width is clamped to 0.
  band->SetWidth(-5);
  EXPECT_EQ(band->Width(), 0);
}

TEST_F(BandedViewTest, HidingABandHidesItsColumnsAndShowingItBringsThemBack) {
  TcxGridBand* a = AddBand("A");
  AddBand("B");
  TcxGridBandedColumn* x = AddColumn("x", 0);
  AddColumn("y", 1);
  // Hiding the band leaves x in it. The column merely stops counting as visible and has index -1,
  // so showing the band again puts it back before y.
  a->SetVisible(false);
  EXPECT_FALSE(x->GetActuallyVisible());
  EXPECT_EQ(x->VisibleIndex(), -1);
  EXPECT_EQ(VisibleColumns(), "y");
  a->SetVisible(true);
  EXPECT_EQ(VisibleColumns(), "x y");
}

TEST_F(BandedViewTest, AFreedBandLeavesItsColumnsInNoBand) {
  AddBand("A");
  TcxGridBand* b = AddBand("B");
  TcxGridBandedColumn* x = AddColumn("x", 1);
  TcxGridBandedColumn* y = AddColumn("y", 1);
  // The columns outlive their band. Its destruction has to clear their link to it, or Band() would
  // return a pointer to freed memory.
  delete b;
  for (TcxGridBandedColumn* column : {x, y}) {
    EXPECT_EQ(column->Position()->Band(), nullptr);
    EXPECT_EQ(column->Position()->BandIndex(), -1);
    EXPECT_FALSE(column->GetActuallyVisible());
  }
  EXPECT_EQ(View->VisibleColumnCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Band rows and column positions

TEST_F(BandedViewTest, MoveColumnCases) {
  struct Case {
    const char* Name;
    const char* Column;
    // Row and Col count places as they are before the column leaves its old one: a moved to Col 2
    // of "a b c" lands before c, giving "b a c". Col -1 or a Col past the end means the end of the
    // row. A Row past the last makes one new last row, and Row -1 takes the column out of every
    // row.
    int Band, Row, Col;
    // What Rows gives for each band after the move. A row that loses its last column disappears: d
    // moved from row 1 to row 2 leaves "a b c|d e f", two rows instead of three.
    const char* Band0;
    const char* Band1;
  };
  // Band 0 starts as "a b c|d|e f", band 1 as "g".
  const Case cases[] = {
      {"within its row to the right", "a", 0, 0, 2, "b a c|d|e f", "g"},
      {"within its row to the end (clamped)", "a", 0, 0, 99, "b c a|d|e f", "g"},
      {"within its row to the left", "c", 0, 0, 0, "c a b|d|e f", "g"},
      {"to another row", "b", 0, 2, 1, "a c|d|e b f", "g"},
      {"to the end of another row", "a", 0, 1, -1, "b c|d a|e f", "g"},
      {"alone in its row, to a later row", "d", 0, 2, 0, "a b c|d e f", "g"},
      {"alone in its row, to an earlier row", "d", 0, 0, 1, "a d b c|e f", "g"},
      {"to a new last row", "a", 0, 3, 0, "b c|d|e f|a", "g"},
      {"far past the rows", "e", 0, 1000000, 7, "a b c|d|f|e", "g"},
      {"out of every row", "b", 0, -1, -1, "a c|d|e f", "g"},
      {"to another band", "e", 1, 0, 0, "a b c|d|f", "e g"},
      {"to another band's new row", "f", 1, 1, 0, "a b c|d|e", "g|f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The next case creates columns with the same names, so the old ones have to be gone before.
    View->ClearItems();
    View->Bands()->Clear();
    TcxGridBand* bands[] = {AddBand("B0"), AddBand("B1")};
    // The shorter rows are filled up with null pointers, which the loop below skips.
    const char* layout[][3] = {{"a", "b", "c"}, {"d"}, {"e", "f"}};
    for (int r = 0; r < 3; ++r)
      for (const char* caption : layout[r])
        if (caption) {
          TcxGridBandedColumn* column = AddColumn(caption, 0);
          // Row r does not exist yet when its first column arrives, so that move makes it; the
          // following columns join it. Column 99 is clamped to the end and keeps the order of the
          // table.
          bands[0]->MoveColumn(column, r, 99);
        }
    AddColumn("g", 1);
    ASSERT_EQ(Rows(bands[0]), "a b c|d|e f");
    TcxGridBandedColumn* column = nullptr;
    for (int i = 0; i < View->ColumnCount(); ++i)
      if (View->Columns(i)->Caption() == c.Column) column = View->Columns(i);
    // The target band does the move, even for a column that stands in another band: band 1 fetches
    // e out of band 0.
    bands[c.Band]->MoveColumn(column, c.Row, c.Col);
    EXPECT_EQ(Rows(bands[0]), c.Band0);
    EXPECT_EQ(Rows(bands[1]), c.Band1);
    // The position reads back from the lists.
    for (int b = 0; b < 2; ++b)
      for (int r = 0; r < bands[b]->Rows()->Count(); ++r)
        for (int i = 0; i < bands[b]->Rows()->Items(r)->Count(); ++i) {
          TcxGridBandedColumnPosition* p = bands[b]->Rows()->Items(r)->Items(i)->Position();
          EXPECT_EQ(p->BandIndex(), b);
          EXPECT_EQ(p->RowIndex(), r);
          EXPECT_EQ(p->ColIndex(), i);
        }
  }
}

TEST_F(BandedViewTest, PositionWritersPlaceTheColumnAndRangeCheckTheIndexes) {
  AddBand("A");
  TcxGridBandedColumn* a = AddColumn("a", 0);
  TcxGridBandedColumn* b = AddColumn("b", 0);
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "a b");
  b->Position()->SetRowIndex(5); // above the rows: a new last row
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "a|b");
  EXPECT_EQ(b->Position()->RowIndex(), 1);
  a->Position()->SetRowIndex(-4); // negative: nothing
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "a|b");
  b->Position()->SetRowIndex(0);
  // Wherever the row change put b within row 0, this makes it the first.
  b->Position()->SetColIndex(0);
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "b a");
  // A negative column index is ignored, like the negative row index above.
  a->Position()->SetColIndex(-2);
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "b a");

  // The one band has index 0, so 1 is the nearest index past the end, and -1 is the value that
  // also reads back as "no band".
  for (int outside : {1, 77, -1, -1000}) {
    a->Position()->SetBandIndex(outside);
    EXPECT_EQ(a->Position()->Band(), nullptr) << outside;
    EXPECT_EQ(a->Position()->BandIndex(), -1);
    EXPECT_EQ(a->Position()->RowIndex(), -1);
    EXPECT_EQ(a->Position()->ColIndex(), -1);
    EXPECT_FALSE(a->GetActuallyVisible());
    EXPECT_EQ(Rows(View->Bands()->Items(0)), "b");
    a->Position()->SetColIndex(0); // no band: ignored
    a->Position()->SetRowIndex(0);
    EXPECT_EQ(a->Position()->RowIndex(), -1);
    // The column comes back at the end of the row, so each round starts from "b a" again.
    a->Position()->SetBandIndex(0);
    EXPECT_EQ(Rows(View->Bands()->Items(0)), "b a");
  }
}

TEST_F(BandedViewTest, LineCountsOffsetsAndRowVisibility) {
  TcxGridBand* band = AddBand("A");
  TcxGridBandedColumn* a = AddColumn("a", 0);
  TcxGridBandedColumn* b = AddColumn("b", 0);
  TcxGridBandedColumn* c = AddColumn("c", 0);
  b->Position()->SetRowIndex(1);
  c->Position()->SetRowIndex(1);
  // A column is at least one line high: zero and negative counts become 1.
  for (int value : {0, -3}) {
    a->Position()->SetLineCount(value);
    EXPECT_EQ(a->Position()->LineCount(), 1) << value;
  }
  a->Position()->SetLineCount(2);
  TcxGridBandRows* rows = band->Rows();
  EXPECT_EQ(rows->Items(0)->LineCount(), 2);
  EXPECT_EQ(rows->Items(1)->LineCount(), 1);
  EXPECT_EQ(rows->Items(1)->LineOffset(), 2);
  EXPECT_EQ(rows->GetRowIndexAtLine(0), 0);
  EXPECT_EQ(rows->GetRowIndexAtLine(1), 0);
  EXPECT_EQ(rows->GetRowIndexAtLine(2), 1);
  EXPECT_EQ(rows->GetRowIndexAtLine(3), -1);
  // Rows are counted here, not lines: the band has three lines in two rows.
  EXPECT_EQ(View->Bands()->VisibleRowCount(), 2);

  // A row whose columns are all hidden is not visible; an empty row is.
  b->SetVisible(false);
  c->SetVisible(false);
  EXPECT_FALSE(rows->Items(1)->IsVisible());
  EXPECT_EQ(rows->GetVisibleCount(), 1);
  // The new row goes between a's row and the hidden one. It is the last row although the hidden
  // one follows it, because IsLast looks at visible rows.
  TcxGridBandRow* empty = rows->Insert(1);
  EXPECT_TRUE(empty->IsVisible());
  EXPECT_EQ(rows->GetVisibleCount(), 2);
  EXPECT_EQ(empty->VisibleIndex(), 1);
  EXPECT_TRUE(empty->IsLast());
  // A negative count works like zero. The rows go, and the columns lose their row index with them.
  rows->SetCount(-2);
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(a->Position()->RowIndex(), -1);
  EXPECT_EQ(band->ColumnCount(), 3); // still the band's columns
}

TEST_F(BandedViewTest, ColumnLayoutQuestionsAreAnsweredWithinBandAndRow) {
  AddBand("A");
  AddBand("B");
  TcxGridBandedColumn* a = AddColumn("a", 0);
  TcxGridBandedColumn* b = AddColumn("b", 0);
  TcxGridBandedColumn* c = AddColumn("c", 0);
  TcxGridBandedColumn* d = AddColumn("d", 1);
  c->Position()->SetRowIndex(1);
  struct Expect {
    TcxGridBandedColumn* Column;
    // First and Last are asked within the column's row, Bottom within its band, and the Most
    // questions across the bands.
    bool First, Last, Bottom, MostBottom, MostLeft, MostRight;
  };
  // The bands are "a b|c" and "d". The column d is at the bottom of its own band but not most
  // bottom, because band A reaches one row further down. The column b ends its row but is not most
  // right, because d stands beyond it.
  const Expect expects[] = {
      {a, true, false, false, false, true, false},
      {b, false, true, false, false, false, false},
      {c, true, true, true, true, true, false},
      {d, true, true, true, false, false, true},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.Column->Caption());
    EXPECT_EQ(e.Column->IsFirst(), e.First);
    EXPECT_EQ(e.Column->IsLast(), e.Last);
    EXPECT_EQ(e.Column->IsBottom(), e.Bottom);
    EXPECT_EQ(e.Column->IsMostBottom(), e.MostBottom);
    EXPECT_EQ(e.Column->IsMostLeft(), e.MostLeft);
    EXPECT_EQ(e.Column->IsMostRight(), e.MostRight);
  }
  // Only the fixed band's column stops scrolling; a stays in an unfixed band.
  View->Bands()->Items(1)->SetFixedKind(fkRight);
  EXPECT_TRUE(a->CanScroll());
  EXPECT_FALSE(d->CanScroll());
}

// ---------------------------------------------------------------------------------------------
// The view

TEST_F(BandedViewTest, ColumnsAreDisplayedLeftFixedThenRightFixedThenScrolled) {
  AddBand("N", fkNone);
  AddBand("L", fkLeft);
  AddBand("R", fkRight);
  AddColumn("n1", 0);
  AddColumn("r1", 2);
  AddColumn("l1", 1);
  TcxGridBandedColumn* n2 = AddColumn("n2", 0);
  AddColumn("l2", 1);
  n2->Position()->SetColIndex(0);
  // Columns are not ordered like bands: r1 comes before the scrolled n2 and n1, whereas the
  // visible bands would read L, N, R.
  EXPECT_EQ(VisibleColumns(), "l1 l2 r1 n2 n1");
  // A second row comes after the first within its band.
  View->Columns(2)->Position()->SetRowIndex(1); // l1
  // Now l2 is alone in the first row and l1 follows in the second. Both still come before r1,
  // since the band's group decides first.
  EXPECT_EQ(VisibleColumns(), "l2 l1 r1 n2 n1");
}

TEST_F(BandedViewTest, NewColumnsJoinTheFirstVisibleBandOrNone) {
  // Made in code: no band, and a new column stays outside every band.
  EXPECT_EQ(View->Bands()->Count(), 0);
  TcxGridBandedColumn* loose = AddColumn("loose");
  EXPECT_EQ(loose->Position()->BandIndex(), -1);
  EXPECT_FALSE(loose->GetActuallyVisible());
  EXPECT_EQ(View->VisibleColumnCount(), 0);

  AddBand("N");
  AddBand("L", fkLeft);
  TcxGridBandedColumn* joined = AddColumn("joined");
  EXPECT_EQ(joined->Position()->BandIndex(), 1); // the first visible band is the left-fixed one
  EXPECT_EQ(joined->Position()->RowIndex(), 0);

  // Made on a form being designed: one band.
  TForm* designed = new TForm(nullptr);
  // The flag is set before the view is made, so that the view finds its owner in design mode while
  // it is being constructed.
  designed->SetDesigning(true);
  auto* view = new TcxGridBandedTableView(designed);
  EXPECT_EQ(view->Bands()->Count(), 1);
  // The form owns the view and frees it too.
  delete designed;
}

TEST_F(BandedViewTest, OptionWritersClampAndDefaultsResolve) {
  TcxGridBandedTableOptionsView* options = View->OptionsView();
  EXPECT_TRUE(options->BandHeaders());
  EXPECT_EQ(options->FixedBandSeparatorWidth(), 2);
  // Line counts are clamped to at least 1, heights and widths to at least 0.
  options->SetBandHeaderLineCount(0);
  EXPECT_EQ(options->BandHeaderLineCount(), 1);
  options->SetBandHeaderLineCount(-4);
  EXPECT_EQ(options->BandHeaderLineCount(), 1);
  options->SetBandHeaderHeight(-1);
  EXPECT_EQ(options->BandHeaderHeight(), 0);
  options->SetFixedBandSeparatorWidth(-9);
  EXPECT_EQ(options->FixedBandSeparatorWidth(), 0);
  // No colour has been set yet, so the getter resolves to the default text colour.
  EXPECT_EQ(options->GetFixedBandSeparatorColor(), clBtnText);
  options->SetFixedBandSeparatorColor(clRed);
  EXPECT_EQ(options->GetFixedBandSeparatorColor(), clRed);

  TcxGridBandedTableOptionsCustomize* customize = View->OptionsCustomize();
  EXPECT_FALSE(customize->BandHiding());
  EXPECT_TRUE(customize->BandMoving() && customize->BandSizing() && customize->ColumnVertSizing());
  TcxGridBand* band = AddBand("A");
  TcxGridBandedColumn* column = AddColumn("a", 0);
  EXPECT_TRUE(band->CanMove() && band->CanSize() && column->CanVertSize());
  // Each permission is switched off in one place only: moving on the band, sizing on the view,
  // vertical sizing on the column. One refusal is enough, whatever the other level allows.
  band->Options()->SetMoving(false);
  customize->SetBandSizing(false);
  column->Options()->SetVertSizing(false);
  EXPECT_FALSE(band->CanMove());
  EXPECT_FALSE(band->CanSize());
  EXPECT_FALSE(column->CanVertSize());
}

// An event receiver that answers with one fixed style, whichever view and band ask. The answer
// goes back through the AStyle reference.
struct TStyleChooser : TObject {
  explicit TStyleChooser(TcxStyle* AStyle) : Style(AStyle) {}
  TcxStyle* Style;
  void Choose(TcxGridBandedTableView*, TcxGridBand*, TcxStyle*& AStyle) { AStyle = Style; }
};

TEST_F(BandedViewTest, StylesFallBackFromColumnToBandToView) {
  TcxGridBand* band = AddBand("A");
  TcxGridBandedColumn* column = AddColumn("a", 0);
  TcxGridBandedColumn* loose = AddColumn("loose");
  // Without this the column would have joined band A and would take its green content style.
  loose->Position()->SetBandIndex(-1);
  TcxViewStyleParams params;
  band->Styles()->GetBackgroundParams(params);
  EXPECT_EQ(params.Color, clBtnShadow);
  EXPECT_EQ(params.TextColor, clBtnFace);
  band->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clBtnFace);
  EXPECT_EQ(params.TextColor, clBtnText);

  // The form is given as owner, so the test does not delete the style.
  auto* green = new TcxStyle(Form);
  green->SetColor(clGreen);
  band->Styles()->SetContent(green);
  // The column has no content style of its own, so the band's applies. The loose column has no
  // band to ask and ends at the view's window colour.
  column->Styles()->GetContentParams(nullptr, params);
  EXPECT_EQ(params.Color, clGreen);
  loose->Styles()->GetContentParams(nullptr, params);
  EXPECT_EQ(params.Color, clWindow);

  // The band's event comes before its slot, the view's event before the view's slot.
  auto* yellow = new TcxStyle(Form);
  yellow->SetColor(clYellow);
  TStyleChooser viewChooser(yellow), bandChooser(green);
  // The band has no event of its own yet, so the view's handler decides and the header turns
  // yellow. Once the band gets a handler, that one wins.
  View->Styles()->SetOnGetBandHeaderStyle(MakeEvent<&TStyleChooser::Choose>(&viewChooser));
  band->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clYellow);
  band->Styles()->SetOnGetHeaderStyle(MakeEvent<&TStyleChooser::Choose>(&bandChooser));
  band->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clGreen);

  EXPECT_EQ(View->BackgroundBitmaps()->GetBitmapStyleIndex(9),
            TcxGridBandedTableViewStyles::vsBandBackground);
  EXPECT_EQ(View->BackgroundBitmaps()->GetBitmapStyleIndex(10),
            TcxGridBandedTableViewStyles::vsBandHeader);
}

// ---------------------------------------------------------------------------------------------
// Stored layouts

// A stored object: its class, properties and children, as a layout storage keeps them.
struct TStored {
  AnsiString ClassName;
  // A map hands the properties back in name order, not in the order they were stored, so ColIndex
  // is written before RowIndex. A loading view has to cope with that.
  std::map<AnsiString, Variant> Properties;
  // A vector, because order matters here: bands and columns are made again in the order they were
  // stored.
  std::vector<std::pair<AnsiString, TStored>> Children;
};

// Walks the view's stored children. The band collection gets one child for each band, and an item
// gets its properties. A child of another kind is kept with its name and class but no properties.
TStored StoreView(TcxGridBandedTableView* AView) {
  TStored result;
  std::vector<TcxCustomGridTableView::TcxStoredChild> children;
  AView->GetStoredChildren(children);
  for (const auto& child : children) {
    TStored stored{child.ClassName, {}, {}};
    if (auto* bands = dynamic_cast<TcxGridBands*>(child.Object)) {
      std::vector<TcxGridBand*> list;
      bands->GetChildren(list);
      for (TcxGridBand* band : list) {
        TStored b{band->ClassName(), {}, {}};
        std::vector<AnsiString> names;
        band->GetStoredProperties(names);
        // The index operator makes the entry before the value is read into it, so a name whose
        // read fails still appears, with a null value.
        for (const AnsiString& name : names) band->GetStoredPropertyValue(name, b.Properties[name]);
        stored.Children.push_back({band->GetStoredName(), b});
      }
    } else if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(child.Object)) {
      std::vector<AnsiString> names;
      item->GetStoredProperties(names);
      for (const AnsiString& name : names)
        item->GetStoredPropertyValue(name, stored.Properties[name]);
    }
    result.Children.push_back({child.Name, stored});
  }
  return result;
}

// Reads a stored layout into AView as a loading view does: objects made by name, properties
// written while the view loads, then Loaded.
void RestoreView(TcxGridBandedTableView* AView, const TStored& AStored) {
  // Has to come before the first property: while the view loads, a column's position is only
  // noted, since the band or row it names may not be complete.
  AView->SetLoading(true);
  for (const auto& [name, stored] : AStored.Children) {
    // An object of neither kind below, or none at all, fails both casts, and its entry is skipped.
    TPersistent* object = AView->CreateStoredObject(name, stored.ClassName);
    if (auto* bands = dynamic_cast<TcxGridBands*>(object)) {
      for (const auto& [bandName, bandStored] : stored.Children)
        if (TcxGridBand* band = bands->CreateChild(bandName, bandStored.ClassName))
          for (const auto& [property, value] : bandStored.Properties)
            band->SetStoredPropertyValue(property, value);
    } else if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(object)) {
      for (const auto& [property, value] : stored.Properties)
        item->SetStoredPropertyValue(property, value);
    }
  }
  // Ends the loading and puts the columns in the places noted for them, now that all bands and
  // columns exist.
  AView->Loaded();
}

TEST_F(BandedViewTest, AStoredLayoutRestoresBandsAndEveryColumnPosition) {
  AddBand("Left", fkLeft)->SetWidth(120);
  AddBand("Middle");
  TcxGridBand* right = AddBand("Right");
  right->SetHidden(true);
  TcxGridBandedColumn* columns[6];
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  // Puts a and b in band 0, c, d and e in band 1, and f in band 2.
  for (int i = 0; i < 6; ++i) columns[i] = AddColumn(names[i], i < 2 ? 0 : i < 5 ? 1 : 2);
  // Middle: "e c|d", with d two lines high.
  columns[4]->Position()->SetColIndex(0);
  columns[3]->Position()->SetRowIndex(1);
  columns[3]->Position()->SetLineCount(2);
  // Left: "b|a"
  columns[0]->Position()->SetRowIndex(1);
  ASSERT_EQ(Rows(View->Bands()->Items(1)), "e c|d");
  ASSERT_EQ(Rows(View->Bands()->Items(0)), "b|a");
  // Taken before the columns are cleared, since the tree holds copies of the values and not the
  // objects.
  const TStored stored = StoreView(View);
  ASSERT_EQ(stored.Children.front().first, "Bands");
  ASSERT_EQ(stored.Children.front().second.Children.size(), 3u);
  EXPECT_EQ(stored.Children.front().second.Children[2].first, "Band2");

  View->ClearItems(); // the restored columns take the same names
  TcxGridBandedTableView* restored = NewView("BandedView2");
  RestoreView(restored, stored);
  ASSERT_EQ(restored->Bands()->Count(), 3);
  EXPECT_EQ(restored->Bands()->Items(0)->Caption(), "Left");
  EXPECT_EQ(restored->Bands()->Items(0)->Width(), 120);
  EXPECT_TRUE(restored->Bands()->Items(2)->Hidden());
  EXPECT_EQ(Rows(restored->Bands()->Items(0)), "b|a");
  EXPECT_EQ(Rows(restored->Bands()->Items(1)), "e c|d");
  EXPECT_EQ(Rows(restored->Bands()->Items(2)), "f");
  ASSERT_EQ(restored->ColumnCount(), 6);
  EXPECT_EQ(restored->Columns(3)->Position()->LineCount(), 2);
}

TEST_F(BandedViewTest, HostileStoredPositionsLoadWithoutFault) {
  struct Case {
    const char* Name;
    Variant Band, Row, Col;
    int ExpectBand, ExpectRow; // -1: none
  };
  // The well-behaved first column already stands in row 0, so the largest row number yields the
  // new row 1, not a row of that number. The smallest integer is written as a subtraction because
  // 2147483648 does not fit an int literal.
  const Case cases[] = {
      {"in range", Variant(0), Variant(0), Variant(0), 0, 0},
      {"band far out", Variant(1000000), Variant(0), Variant(0), -1, -1},
      {"band negative", Variant(-7), Variant(0), Variant(0), -1, -1},
      {"row far out: a new last row", Variant(0), Variant(2147483647), Variant(0), 0, 1},
      {"row negative", Variant(0), Variant(-2147483647 - 1), Variant(3), 0, -1},
      {"column far out", Variant(0), Variant(0), Variant(999999), 0, 0},
      {"column negative", Variant(0), Variant(0), Variant(-5), 0, 0},
      {"row never applied", Variant(0), Variant(-1), Variant(0), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStored stored;
    TStored bands{"TcxGridBands", {}, {}};
    TStored band{"TcxGridBand", {{"Caption", Variant(AnsiString("B"))}}, {}};
    bands.Children.push_back({"Band0", band});
    // A hostile band index and an unknown band class are read too.
    bands.Children.push_back({"Band1", {"TcxGridBand", {{"Index", Variant(-3)}}, {}}});
    bands.Children.push_back({"Band2", {"TcxGridBand", {{"Index", Variant(99)}}, {}}});
    // A class that is no band makes no band, so three of the four stored entries are expected.
    bands.Children.push_back({"Band3", {"TNotABand", {{"Width", Variant(5)}}, {}}});
    stored.Children.push_back({"Bands", bands});
    // The number of the case, found from its address in the array; this needs the loop variable to
    // be a reference. It keeps names apart, as the views of earlier cases are still there.
    const std::string suffix = std::to_string(&c - cases);
    // A neighbour with ordinary values, checked at the end of each round: a bad position beside it
    // must not move it.
    stored.Children.push_back(
        {"first" + suffix,
         {"TcxGridBandedColumn", {{"BandIndex", Variant(0)}, {"RowIndex", Variant(0)}}, {}}});
    stored.Children.push_back({"hostile" + suffix,
                               {"TcxGridBandedColumn",
                                {{"BandIndex", c.Band},
                                 {"RowIndex", c.Row},
                                 {"ColIndex", c.Col},
                                 {"LineCount", Variant(-50)}},
                                {}}});
    TcxGridBandedTableView* view = NewView(("HostileView" + suffix).c_str());
    RestoreView(view, stored);
    ASSERT_EQ(view->Bands()->Count(), 3);
    ASSERT_EQ(view->ColumnCount(), 2);
    // The hostile column was stored second, so it is column 1.
    TcxGridBandedColumnPosition* p = view->Columns(1)->Position();
    EXPECT_EQ(p->BandIndex(), c.ExpectBand);
    EXPECT_EQ(p->RowIndex(), c.ExpectRow);
    EXPECT_EQ(p->LineCount(), 1);
    if (c.ExpectBand == 0 && c.ExpectRow == -1) {
      // In the band's column list, but in no row: no header and no cell to show.
      TcxGridBand* b = view->Bands()->Items(0);
      EXPECT_EQ(b->ColumnCount(), 2);
      EXPECT_EQ(b->Rows()->IndexOfColumn(view->Columns(1)), -1);
    }
    EXPECT_EQ(view->Columns(0)->Position()->RowIndex(), 0);
  }
}

TEST_F(BandedViewTest, AStreamingUpdateReturnsColumnsToWhereTheyStood) {
  AddBand("A");
  AddBand("B");
  TcxGridBandedColumn* a = AddColumn("a", 0);
  TcxGridBandedColumn* b = AddColumn("b", 0);
  TcxGridBandedColumn* c = AddColumn("c", 1);
  b->Position()->SetRowIndex(1);
  View->Updating();
  // Moved while the update runs, as a reader putting its own values would.
  c->Position()->SetBandIndex(0);
  a->Position()->SetBandIndex(1);
  // Undoes both moves: a returns to row 0 of the first band above b, and c returns to the second
  // band.
  View->Updated();
  EXPECT_EQ(Rows(View->Bands()->Items(0)), "a|b");
  EXPECT_EQ(Rows(View->Bands()->Items(1)), "c");
}

TEST_F(BandedViewTest, AClonedLayoutCopiesBandsAndPositions) {
  AddBand("L", fkLeft);
  AddBand("N");
  TcxGridBandedColumn* a = AddColumn("a", 1);
  AddColumn("b", 1);
  a->Position()->SetRowIndex(1);
  a->Position()->SetLineCount(3);
  TcxGridBandedTableView* clone = NewView("Clone");
  clone->AssignPattern(View);
  ASSERT_EQ(clone->Bands()->Count(), 2);
  EXPECT_EQ(clone->Bands()->Items(0)->FixedKind(), fkLeft);
  EXPECT_EQ(Rows(clone->Bands()->Items(1)), "b|a");
  // Column 0 is still a, although it stands in the second row: moving a column within its band
  // does not change its place in the view's column list.
  EXPECT_EQ(clone->Columns(0)->Position()->LineCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Registry and the dataset variant

TEST_F(BandedViewTest, TheViewsAreRegisteredUnderTheirNames) {
  struct Case {
    const char* Name;
    TClass View;
    TClass Column;
  };
  const Case cases[] = {
      {"Banded Table", TcxGridBandedTableView::StaticClass(), TcxGridBandedColumn::StaticClass()},
      {"DB Banded Table", TcxGridDBBandedTableView::StaticClass(),
       TcxGridDBBandedColumn::StaticClass()},
  };
  for (const Case& c : cases) {
    // Stays null if no view is registered under the description, and the assertion then names it.
    TClass found = nullptr;
    for (int i = 0; i < cxGridRegisteredViews().Count(); ++i)
      if (cxGridRegisteredViews().Descriptions(i) == c.Name)
        found = cxGridRegisteredViews().Items(i);
    ASSERT_EQ(found, c.View) << c.Name;
    auto* view = static_cast<TcxGridBandedTableView*>(Grid->CreateView(found));
    // A registered view has to make columns of its own class, and that class must be found by
    // name.
    EXPECT_EQ(view->CreateItem()->ClassType(), c.Column);
    EXPECT_EQ(GetClass(c.Column->Name), c.Column);
  }
  EXPECT_NE(GetClass("TcxGridBandedTableViewStyleSheet"), nullptr);
}

TEST_F(BandedViewTest, DatasetColumnsStoreTheirFieldAndSummariesTheirColumn) {
  auto* view = static_cast<TcxGridDBBandedTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>()));
  view->SetName("DBBandedView1");
  // The column made next joins this band by itself, which is why its stored BandIndex is 0 below.
  view->Bands()->Add();
  TcxGridDBBandedColumn* amount = view->CreateColumn();
  amount->SetName("DBBandedView1amount");
  amount->DataBinding()->SetFieldName("amount");
  std::vector<AnsiString> names;
  amount->GetStoredProperties(names);
  // The check below steps back five places from the end, which is valid only if there are that
  // many names.
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(
      std::vector<AnsiString>(names.end() - 5, names.end()),
      (std::vector<AnsiString>{"BandIndex", "ColIndex", "RowIndex", "LineCount", "FieldName"}));
  Variant value;
  ASSERT_TRUE(amount->GetStoredPropertyValue("FieldName", value));
  EXPECT_EQ(value.AsString(), "amount");
  ASSERT_TRUE(amount->GetStoredPropertyValue("BandIndex", value));
  EXPECT_EQ(value.AsInteger(), 0);

  // The footer items of a dataset view have to be of its own summary class; any other would make
  // the cast null.
  auto* item = dynamic_cast<TcxGridDBBandedTableSummaryItem*>(
      view->DataController()->Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  // The link is stored as the column's component name and looked up when it is read.
  item->SetStoredPropertyValue("Column", Variant(AnsiString("DBBandedView1amount")));
  EXPECT_EQ(item->Column(), amount);
  // An unknown name clears the link rather than leaving the previous column in place.
  item->SetStoredPropertyValue("Column", Variant(AnsiString("nothing")));
  EXPECT_EQ(item->Column(), nullptr);
}

} // namespace
