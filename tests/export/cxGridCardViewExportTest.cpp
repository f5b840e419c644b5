// The card view walker over a real dataset card view on a form, bound to an in-memory dataset:
// the card layouts as tables of cell positions and styles through the recording writer, the
// style registration, caption rows, parity in selected-rows mode, typed values, and end to end
// the workbook read by xlrd and the HTML by xmllint.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/cxGridCardViewExport.h"
#include "export/cxGridTableViewExport.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/db/DBClient.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/GridExportRecorder.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/TestSupport.h"

namespace {

// A packed record's field by value (the style record has no alignment).
template <class T> T Val(T AValue) { return AValue; }

struct TMeter {
  const char* Name;
  double Kwh;
  int Day;
  int64_t AmountRaw; // currency in ten-thousandths
  const char* Code;
};

const TMeter Meters[] = {
    {"M-01", 10.5, 1, 125000, "00123"}, {"M-02", 20, 2, 250000, "A-7"},
    {"M-03", 5, 3, 37500, "00042"},     {"M-04", 7, 4, 1000000, "B"},
    {"M-05", 8, 5, 10000, "C"},         {"M-06", 9, 6, 20000, "D"},
    {"M-07", 1, 7, 30000, "E"},
};

class CardExportTest : public FormsTest {
protected:
  LocaleScope Turkish{LANG_TURKISH_TR}; // decimal comma, day.month.year dates
  TempDir Dir;
  TClientDataSet Data{nullptr};
  TDataSource Source{nullptr};
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TcxGridDBCardView* View = nullptr;
  TcxGridDBCardViewRow *Title = nullptr, *Kwh = nullptr, *Read = nullptr;
  std::unique_ptr<TcxStyleRepository> Repository;

  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(RecorderRegistered);
    Data.FieldDefs()->Add("meter", ftString, 10);
    Data.FieldDefs()->Add("kwh", ftFloat);
    Data.FieldDefs()->Add("read", ftDate);
    Data.FieldDefs()->Add("amount", ftCurrency);
    Data.FieldDefs()->Add("code", ftString, 10);
    Data.CreateDataSet();
    Source.SetDataSet(&Data);
    Form = MakeForm(20, 20, 700, 500);
    Grid = new TcxGrid(Form);
    Grid->SetParent(Form);
    View = static_cast<TcxGridDBCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBCardView>()));
    View->SetName("Meters");
    auto* level = new TcxGridLevel(Form);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
    View->DataController()->SetDataSource(&Source);
    Title = AddRow("Meter", "meter", TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    Title->SetKind(rkCaption);
    Kwh = AddRow("kWh", "kwh", TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
    Read = AddRow("Read", "read", TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>());
  }
  void TearDown() override {
    View->DataController()->SetDataSource(nullptr);
    FormsTest::TearDown();
  }

  TcxGridDBCardViewRow* AddRow(const char* ACaption, const char* AField,
                               TcxCustomEditPropertiesClass AProperties) {
    TcxGridDBCardViewRow* row = View->CreateRow();
    row->DataBinding()->SetFieldName(AField);
    row->SetCaption(ACaption);
    row->SetPropertiesClass(AProperties);
    return row;
  }
  // ACount meters as cards in a grid of AWidth x AHeight, laid out on the shown form.
  void Show(int ACount, int AWidth, int AHeight) {
    for (int i = 0; i < ACount; ++i) {
      const TMeter& m = Meters[i];
      Data.AppendRecord({AnsiString(m.Name), m.Kwh,
                         Variant::FromDateTime(EncodeDate(2026, 3, Word(m.Day))),
                         Variant(Currency::FromRaw(m.AmountRaw)), AnsiString(m.Code)});
    }
    View->OptionsView()->SetCardWidth(120);
    Grid->SetBounds(5, 5, AWidth, AHeight);
    Form->Show();
    Pump();
  }
  // The calculated layout: card columns on screen, cards in the first of them.
  std::pair<int, int> Screen() {
    TcxGridCardViewColumns* columns = View->GetViewInfo()->GetCardsViewInfo()->Columns();
    return {columns->GetCount(), columns->GetCount() ? columns->Items(0)->GetCount() : 0};
  }
  std::unique_ptr<TcxGridCardViewExport> Walk(bool AAllRecords = true, bool ATyped = false) {
    auto walker =
        std::make_unique<TcxGridCardViewExport>(Dir.File("rec"), cxExportToRecorder, View, nullptr);
    walker->SetAllRecords(AAllRecords);
    walker->SetTypedValues(ATyped);
    walker->DoExport();
    return walker;
  }
  TRecordingProvider* Rec() const { return TRecordingProvider::Last; }
  TcxStyle* Style(TColor AColor) {
    if (!Repository) Repository = std::make_unique<TcxStyleRepository>(nullptr);
    auto* style = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  Integer StyleIndex(Integer ACol, Integer ARow) const {
    return Rec()->Cells.at({ARow, ACol}).Style;
  }
  std::string Text(Integer ACol, Integer ARow) const {
    auto it = Rec()->Cells.find({ARow, ACol});
    return it == Rec()->Cells.end() ? std::string() : it->second.Text;
  }
  // Every card's block: the caption and value texts of its three rows at (X, Y).
  void ExpectCardAt(int AIndex, Integer X, Integer Y) {
    SCOPED_TRACE("card " + std::to_string(AIndex));
    const TMeter& m = Meters[AIndex];
    EXPECT_EQ(Text(X, Y), "Meter");
    EXPECT_EQ(Text(X + 1, Y), m.Name);
    EXPECT_EQ(Text(X, Y + 1), "kWh");
    EXPECT_EQ(Text(X + 1, Y + 1), std::string(FloatToStr(m.Kwh)));
    EXPECT_EQ(Text(X, Y + 2), "Read");
    EXPECT_EQ(Text(X + 1, Y + 2), std::string(DateToStr(EncodeDate(2026, 3, Word(m.Day)))));
  }
};

// ---------------------------------------------------------------------------------------------
// Layouts

TEST_F(CardExportTest, HorizontalLayoutFlowsDownCardColumnsWithSeparatorColumnsBetween) {
  View->OptionsView()->SetSeparatorWidth(3);
  Show(5, 600, 150);
  ASSERT_EQ(Screen().second, 2) << "the grid must hold two cards per column";
  const auto walker = Walk();
  EXPECT_TRUE(Rec()->Committed);
  EXPECT_EQ(Rec()->Cols, 12);
  EXPECT_EQ(Rec()->Rows, 10);
  EXPECT_EQ(walker->GetRowCount(), 10);
  struct TAt {
    int Index, X, Y;
  };
  for (const TAt& at : {TAt{0, 1, 1}, TAt{1, 1, 6}, TAt{2, 5, 1}, TAt{3, 5, 6}, TAt{4, 9, 1}})
    ExpectCardAt(at.Index, at.X, at.Y);
  // Nothing else has a text: the margin, the gaps and the sixth place stay empty.
  int texts = 0;
  for (const auto& [key, cell] : Rec()->Cells) texts += cell.Text.empty() ? 0 : 1;
  EXPECT_EQ(texts, 5 * 6);

  const Integer background = StyleIndex(0, 0);
  const Integer right = StyleIndex(3, 1), left = StyleIndex(4, 1);
  // Separator width 3: two pixels on the first separator column's right, one on the second's
  // left, from row 1 to the row before the last; none after the last card column.
  EXPECT_EQ(Val(Rec()->Styles[size_t(right)].Borders[cxBorderRight].Width), 2);
  EXPECT_EQ(Val(Rec()->Styles[size_t(right)].Borders[cxBorderLeft].Width), 0);
  EXPECT_EQ(Val(Rec()->Styles[size_t(left)].Borders[cxBorderLeft].Width), 1);
  EXPECT_EQ(Val(Rec()->Styles[size_t(left)].Borders[cxBorderRight].Width), 0);
  // Without a separator colour of its own the line takes the look and feel's, button face.
  const Cardinal line = ExportColorToRGB(clBtnFace);
  EXPECT_EQ(Val(Rec()->Styles[size_t(right)].Borders[cxBorderRight].Color), line);
  for (Integer r = 0; r < 10; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const bool inside = r >= 1 && r <= 8;
    EXPECT_EQ(StyleIndex(3, r), inside ? right : background);
    EXPECT_EQ(StyleIndex(4, r), inside ? left : background);
    EXPECT_EQ(StyleIndex(7, r), inside ? right : background);
    EXPECT_EQ(StyleIndex(8, r), inside ? left : background);
    for (Integer c : {0, 11}) EXPECT_EQ(StyleIndex(c, r), background);
  }
  for (Integer c = 0; c < 12; ++c) {
    EXPECT_EQ(StyleIndex(c, 0), background) << c;
    EXPECT_EQ(StyleIndex(c, 9), background) << c;
  }
  // The sixth place (9, 6) is background too.
  EXPECT_EQ(StyleIndex(9, 7), background);
  // Value columns as wide as a card's inside, separator columns 15, caption columns unset.
  ASSERT_GE(Rec()->Widths.size(), 11u);
  for (Integer c : {2, 6, 10}) EXPECT_EQ(Rec()->Widths[size_t(c)], 120 - 2 * 2) << c;
  for (Integer c : {3, 4, 7, 8}) EXPECT_EQ(Rec()->Widths[size_t(c)], 15) << c;
  for (Integer c : {1, 5, 9}) EXPECT_EQ(Rec()->Widths[size_t(c)], 0) << c;
}

TEST_F(CardExportTest, VerticalLayoutFlowsAlongCardRowsWithSeparatorRowsBetween) {
  View->SetLayoutDirection(ldVertical);
  View->OptionsView()->SetSeparatorWidth(3);
  Show(5, 450, 400);
  ASSERT_EQ(Screen().first, 3) << "the grid must hold three cards per row";
  const auto walker = Walk();
  EXPECT_EQ(Rec()->Cols, 10);
  EXPECT_EQ(Rec()->Rows, 10);
  EXPECT_EQ(walker->GetRowCount(), 10);
  struct TAt {
    int Index, X, Y;
  };
  for (const TAt& at : {TAt{0, 1, 1}, TAt{1, 4, 1}, TAt{2, 7, 1}, TAt{3, 1, 6}, TAt{4, 4, 6}})
    ExpectCardAt(at.Index, at.X, at.Y);

  const Integer background = StyleIndex(0, 0);
  const Integer bottom = StyleIndex(1, 4), top = StyleIndex(1, 5);
  EXPECT_EQ(Val(Rec()->Styles[size_t(bottom)].Borders[cxBorderBottom].Width), 1);
  EXPECT_EQ(Val(Rec()->Styles[size_t(top)].Borders[cxBorderTop].Width), 2);
  for (Integer c = 0; c < 10; ++c) {
    SCOPED_TRACE("col " + std::to_string(c));
    const bool inside = c >= 1 && c <= 8;
    EXPECT_EQ(StyleIndex(c, 4), inside ? bottom : background);
    EXPECT_EQ(StyleIndex(c, 5), inside ? top : background);
    EXPECT_EQ(StyleIndex(c, 9), background);
    EXPECT_EQ(StyleIndex(c, 0), background);
  }
  ASSERT_GE(Rec()->Widths.size(), 10u);
  for (Integer c : {3, 6, 9}) EXPECT_EQ(Rec()->Widths[size_t(c)], 15) << c;
  for (Integer c : {2, 5, 8}) EXPECT_EQ(Rec()->Widths[size_t(c)], 116) << c;
}

TEST_F(CardExportTest, OutputSizesFollowTheScreensCardsPerColumnOrRow) {
  struct TCase {
    TcxGridCardViewLayoutDirection Direction;
    int Cards, Width, Height;
    int PerScreen; // cards in the first screen column (horizontal), card columns (vertical)
    Integer Cols, Rows;
  };
  // Three visible rows give blocks of five output rows (a margin above and a gap below).
  const TCase Cases[] = {
      {ldHorizontal, 4, 600, 150, 2, 8, 10},  // two full card columns, no separator after
      {ldHorizontal, 1, 600, 150, 1, 4, 5},   // one card
      {ldHorizontal, 7, 600, 400, 6, 8, 30},  // six cards per column: 6 + 1
      {ldVertical, 2, 450, 400, 2, 7, 5},     // fewer cards than fit in a row
      {ldVertical, 7, 450, 400, 3, 10, 15},   // three rows of three, the last with one card
      {ldHorizontal, 0, 600, 150, 0, -1, -1}, // no cards: no range at all
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Cards) + (c.Direction == ldHorizontal ? " horz" : " vert"));
    Data.EmptyDataSet();
    View->SetLayoutDirection(c.Direction);
    Show(c.Cards, c.Width, c.Height);
    const auto [columns, perColumn] = Screen();
    ASSERT_EQ(c.Direction == ldHorizontal ? perColumn : columns, c.PerScreen);
    const auto walker = Walk();
    EXPECT_TRUE(Rec()->Committed);
    EXPECT_EQ(Rec()->Cols, c.Cols);
    EXPECT_EQ(Rec()->Rows, c.Rows);
    EXPECT_EQ(walker->GetRowCount(), std::max(c.Rows, 0));
    if (c.Rows > 0) EXPECT_EQ(Rec()->Cells.size(), size_t(c.Cols * c.Rows));
    else EXPECT_TRUE(Rec()->Cells.empty());
  }
}

TEST_F(CardExportTest, ALayoutWithoutCardColumnsWritesNoCards) {
  Show(3, 600, 150);
  // A layout given to the walker (as a parent walker gives a detail's) that was never
  // calculated has no card column to take the cards per column or row from.
  TcxGridCardViewViewInfo layout(View);
  ASSERT_EQ(layout.GetCardsViewInfo() ? layout.GetCardsViewInfo()->Columns()->GetCount() : 0, 0);
  for (const TcxGridCardViewLayoutDirection direction : {ldHorizontal, ldVertical}) {
    View->SetLayoutDirection(direction);
    TcxGridCardViewExport walker(Dir.File("rec"), cxExportToRecorder, View, &layout);
    walker.DoExport();
    EXPECT_TRUE(Rec()->Committed);
    EXPECT_EQ(Rec()->Rows, -1);
    EXPECT_TRUE(Rec()->Cells.empty());
    EXPECT_EQ(walker.GetRowCount(), 0);
    EXPECT_EQ(walker.GetColumnCount(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Styles

TEST_F(CardExportTest, StylesComeFromTheViewAndRowStylesInRegistrationOrder) {
  TcxGridCardViewStyles* styles = View->Styles();
  styles->SetContent(Style(TColor(0x000001)));
  styles->SetContentEven(Style(TColor(0x000002)));
  styles->SetContentOdd(Style(TColor(0x000003)));
  styles->SetRowCaption(Style(TColor(0x000004)));
  styles->SetCaptionRow(Style(TColor(0x000005)));
  styles->SetBackground(Style(TColor(0x000006)));
  Read->Styles()->SetContent(Style(TColor(0x000007)));
  Read->Styles()->SetCaption(Style(TColor(0x000008)));
  Title->Styles()->SetCaptionRow(Style(TColor(0x000009)));
  View->OptionsView()->SetSeparatorColor(TColor(0x00000A));
  Show(2, 600, 150);
  const auto walker = Walk();

  // value even/odd per row, caption even/odd per row, caption-row value and caption per row,
  // background, then the separators left, top, right, bottom.
  const Cardinal expected[] = {
      0x000002, 0x000003, 0x000002, 0x000003, 0x000007, 0x000007, // values of rows 0 to 2
      0x000004, 0x000004, 0x000004, 0x000004, 0x000008, 0x000008, // captions
      0x000009, 0x000009, 0x000005, 0x000005, 0x000005, 0x000005, // caption-row styles
      0x000006, 0x000006, 0x000006, 0x000006, 0x000006,           // background, separators
  };
  ASSERT_EQ(Rec()->Registered.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(Val(Rec()->Registered[i].BrushBkColor), ExportColorToRGB(TColor(expected[i]))) << i;
  // Without a card border style nothing before the separators has a border.
  for (size_t i = 0; i < 19; ++i)
    for (const auto& border : Rec()->Registered[i].Borders) EXPECT_EQ(Val(border.Width), 0) << i;
  // The horizontal layout's separators: right and left carry the line, top and bottom not.
  const std::vector<TcxExportCellStyle>& r = Rec()->Registered;
  EXPECT_EQ(Val(r[19].Borders[cxBorderLeft].Width), 1);
  EXPECT_EQ(Val(r[19].Borders[cxBorderLeft].Color), ExportColorToRGB(TColor(0x00000A)));
  EXPECT_EQ(std::memcmp(&r[20], &r[18], cxExportStyleHashedSize), 0);
  EXPECT_EQ(Val(r[21].Borders[cxBorderRight].Width), 1);
  EXPECT_EQ(std::memcmp(&r[22], &r[18], cxExportStyleHashedSize), 0);

  // Cards 0 (even) and 1 (odd) at (1,1) and (1,6): the caption row in its styles for both.
  struct TCellCase {
    Integer Col, Row;
    Cardinal Color;
  };
  const TCellCase Cells[] = {
      {1, 1, 0x000009}, {2, 1, 0x000009}, {1, 6, 0x000009}, {2, 6, 0x000009}, // caption row
      {1, 2, 0x000004}, {2, 2, 0x000002}, {1, 7, 0x000004}, {2, 7, 0x000003}, // kWh
      {1, 3, 0x000008}, {2, 3, 0x000007}, {1, 8, 0x000008}, {2, 8, 0x000007}, // Read
      {0, 0, 0x000006}, {3, 4, 0x000006},                                     // background
  };
  for (const TCellCase& c : Cells)
    EXPECT_EQ(Val(Rec()->StyleAt(c.Col, c.Row).BrushBkColor), ExportColorToRGB(TColor(c.Color)))
        << c.Col << "," << c.Row;
}

TEST_F(CardExportTest, CardBordersFrameEachCardInTheBorderStylesColourAndWidth) {
  View->Styles()->SetCardBorder(Style(clRed));
  View->OptionsView()->SetCardBorderWidth(3);
  Show(1, 600, 150);
  const auto walker = Walk();
  // left, top, right, bottom widths of the six cells of the card at (1, 1).
  struct TCase {
    Integer Col, Row;
    Integer Widths[4];
  };
  const TCase Cases[] = {
      {1, 1, {3, 3, 0, 0}}, {2, 1, {0, 3, 3, 0}}, // the caption row: top edge
      {1, 2, {3, 0, 0, 0}}, {2, 2, {0, 0, 3, 0}}, // a middle row: the sides only
      {1, 3, {3, 0, 0, 3}}, {2, 3, {0, 0, 3, 3}}, // the last row: bottom edge
  };
  for (const TCase& c : Cases) {
    const TcxExportCellStyle& s = Rec()->StyleAt(c.Col, c.Row);
    for (int side = 0; side < 4; ++side) {
      EXPECT_EQ(Val(s.Borders[side].Width), c.Widths[side]) << c.Col << "," << c.Row << " " << side;
      if (c.Widths[side]) {
        EXPECT_EQ(Val(s.Borders[side].Color), ExportColorToRGB(clRed));
      }
    }
  }
  // Six styles per row before the borders, one more registration per style and row after.
  EXPECT_EQ(Rec()->Registered.size(), size_t(3 * 6 + 3 * 6 + 5));
}

TEST_F(CardExportTest, ACardOfOneRowGetsAllFourSidesAndNoRowsWriteOnlyTheBackground) {
  View->Styles()->SetCardBorder(Style(clBlue));
  Kwh->SetVisible(false);
  Read->SetVisible(false);
  Show(2, 600, 150);
  auto walker = Walk();
  const TcxExportCellStyle& caption = Rec()->StyleAt(1, 1);
  const TcxExportCellStyle& value = Rec()->StyleAt(2, 1);
  EXPECT_EQ(Val(caption.Borders[cxBorderLeft].Width), 2);
  EXPECT_EQ(Val(caption.Borders[cxBorderTop].Width), 2);
  EXPECT_EQ(Val(caption.Borders[cxBorderBottom].Width), 2);
  EXPECT_EQ(Val(value.Borders[cxBorderRight].Width), 2);
  EXPECT_EQ(Val(value.Borders[cxBorderTop].Width), 2);
  EXPECT_EQ(Val(value.Borders[cxBorderBottom].Width), 2);

  Title->SetVisible(false);
  Pump();
  walker = Walk();
  ASSERT_GT(Rec()->Rows, 0);
  EXPECT_EQ(walker->GetRowCount(), Rec()->Rows);
  const Integer background = StyleIndex(0, 0);
  for (const auto& [key, cell] : Rec()->Cells) {
    EXPECT_TRUE(cell.Text.empty());
    EXPECT_TRUE(cell.Style == background ||
                Val(Rec()->Styles[size_t(cell.Style)].Borders[0].Width) ||
                Rec()->Styles[size_t(cell.Style)].Borders[2].Width);
  }
}

// ---------------------------------------------------------------------------------------------
// Selected cards and values

TEST_F(CardExportTest, SelectedCardsKeepTheirOwnParityAndNothingSelectedWritesNothing) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->Styles()->SetContentEven(Style(TColor(0x0000EE)));
  View->Styles()->SetContentOdd(Style(TColor(0x000011)));
  Show(5, 600, 150);
  ASSERT_EQ(Screen().second, 2);
  auto walker = Walk(false);
  EXPECT_TRUE(Rec()->Committed);
  EXPECT_EQ(Rec()->Rows, -1);
  EXPECT_TRUE(Rec()->Cells.empty());

  View->GetViewData()->GetCard(1)->SetSelected(true);
  View->GetViewData()->GetCard(3)->SetSelected(true);
  View->GetViewData()->GetCard(4)->SetSelected(true);
  // A size asked before the export, when no card was chosen yet, does not stick.
  walker =
      std::make_unique<TcxGridCardViewExport>(Dir.File("rec"), cxExportToRecorder, View, nullptr);
  walker->SetAllRecords(false);
  EXPECT_EQ(walker->GetRowCount(), 0);
  walker->DoExport();
  EXPECT_EQ(walker->GetRowCount(), 10);
  ASSERT_EQ(walker->RecordCount(), 3);
  EXPECT_TRUE(walker->GetRecordAllDetails(0));
  EXPECT_EQ(Rec()->Cols, 8);
  EXPECT_EQ(Rec()->Rows, 10);
  // Cards 1 and 3 follow each other and are both odd; card 4 is even.
  struct TCase {
    int Index;
    Integer X, Y;
    Cardinal Color;
  };
  for (const TCase& c :
       {TCase{1, 1, 1, 0x000011}, TCase{3, 1, 6, 0x000011}, TCase{4, 5, 1, 0x0000EE}}) {
    ExpectCardAt(c.Index, c.X, c.Y);
    EXPECT_EQ(Val(Rec()->StyleAt(c.X + 1, c.Y + 1).BrushBkColor), ExportColorToRGB(TColor(c.Color)))
        << c.Index;
  }
}

TEST_F(CardExportTest, TypedValuesGoAsVariantsPerEditorKindAndTextsOtherwise) {
  AddRow("Amount", "amount", TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>());
  AddRow("Code", "code", TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  Show(1, 600, 300);
  struct TCase {
    Integer Row;
    TVarType Typed;
    std::string Text; // what the texts mode writes
  };
  const TCase Cases[] = {
      {1, varString, "M-01"},     // the caption row, a text editor
      {2, varDouble, "10,5"},     // spin
      {3, varDate, "01.03.2026"}, // date
      {4, varCurrency,
       std::string(CurrToStrF(Currency::FromRaw(125000), ffCurrency, 2))}, // currency
      {5, varString, "00123"},                                             // text: kept as a text
  };
  auto walker = Walk(true, true);
  for (const TCase& c : Cases) EXPECT_EQ(Rec()->Cells.at({c.Row, 2}).Type, c.Typed) << c.Row;
  EXPECT_EQ(Rec()->Cells.at({1, 1}).Type, varEmpty) << "captions are always texts";
  walker = Walk(true, false);
  for (const TCase& c : Cases) {
    EXPECT_EQ(Rec()->Cells.at({c.Row, 2}).Type, varEmpty) << c.Row;
    EXPECT_EQ(Rec()->Cells.at({c.Row, 2}).Text, c.Text) << c.Row;
  }
}

// ---------------------------------------------------------------------------------------------
// Entry functions and readers nobody here wrote

TEST_F(CardExportTest, EntryFunctionsChooseTheCardWalkerForCardViews) {
  Show(3, 600, 150);
  EXPECT_EQ(GetGridExportClassForGrid(Grid).Class(), TcxGridCardViewExport::StaticClass());
  auto* plain = static_cast<TcxGridCardView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
  auto* level = new TcxGridLevel(Form);
  level->SetParentComponent(Grid);
  level->SetGridView(plain);
  EXPECT_EQ(GetGridExportClassForLevel(level).Class(), TcxGridCardViewExport::StaticClass());
  const std::string text = Dir.File("cards.txt");
  ExportGridView(Dir.File("cards.dat"), cxExportToText, Grid, true, true, false, ";", "", "",
                 "txt");
  const std::string written = ReadFileBytes(text);
  EXPECT_NE(written.find("Meter;M-01"), std::string::npos) << written;
  EXPECT_NE(written.find("kWh;20"), std::string::npos) << written;
}

TEST_F(CardExportTest, XlrdReadsTheCardsValuesAndBordersWithoutWarnings) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  View->Styles()->SetCardBorder(Style(clRed));
  Show(5, 600, 150);
  ASSERT_EQ(Screen().second, 2);
  const std::string path = Dir.File("cards.xls");
  const TcxGridExportCut cut = ExportGridToXLS(path, Grid, true, true, true);
  EXPECT_EQ(cut.Rows, 0);
  EXPECT_EQ(cut.Columns, 0);
  const std::string out = XlrdDump(path);
  EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
  EXPECT_NE(out.find(" rows=10 cols=12"), std::string::npos) << Brief(out);
  EXPECT_TRUE(Has(out, "merged 0")) << Brief(out); // cards merge nothing
  auto cell = [&](int r, int c) {
    const std::string prefix = "cell " + std::to_string(r) + " " + std::to_string(c) + " ";
    for (const auto& l : TextLines(out))
      if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return std::string();
  };
  EXPECT_EQ(cell(1, 1).substr(0, 12), "text 'Meter'") << cell(1, 1);
  EXPECT_EQ(cell(1, 2).substr(0, 11), "text 'M-01'") << cell(1, 2);
  EXPECT_EQ(cell(7, 6).substr(0, 11), "number 7.0 ") << cell(7, 6);
  EXPECT_EQ(cell(3, 10).substr(0, 4), "date") << cell(3, 10);
  EXPECT_NE(cell(3, 10).find("(2026, 3, 5, 0, 0, 0)"), std::string::npos) << cell(3, 10);
  EXPECT_EQ(cell(0, 0).substr(0, 5), "blank") << cell(0, 0);
  // Line styles left, right, top, bottom follow "borders=": the card's top-left cell has its
  // left and top edges, the value below it the right edge only, the margin none.
  auto borders = [&](int r, int c) {
    const std::string line = cell(r, c);
    const size_t at = line.find("borders=");
    return at == std::string::npos ? line : line.substr(at + 8, 4);
  };
  const std::string medium = borders(1, 1).substr(0, 1);
  EXPECT_NE(medium, "0");
  EXPECT_EQ(borders(1, 1), medium + "0" + medium + "0");
  EXPECT_EQ(borders(2, 2), "0" + medium + "00");
  EXPECT_EQ(borders(3, 2), "0" + medium + "0" + medium);
  EXPECT_EQ(borders(0, 0), "0000");
  // Value and separator columns have their widths, caption columns and margins the default.
  auto width = [&](int c) {
    const std::string prefix = "colinfo " + std::to_string(c) + " width=";
    for (const auto& l : TextLines(out))
      if (l.rfind(prefix, 0) == 0) return std::atoi(l.c_str() + prefix.size());
    return -1;
  };
  for (int c : {0, 1, 5, 9, 11}) EXPECT_EQ(width(c), -1) << c;
  for (int c : {6, 10}) EXPECT_EQ(width(c), width(2)) << c;
  for (int c : {4, 7, 8}) EXPECT_EQ(width(c), width(3)) << c;
  EXPECT_GT(width(3), 0);
  EXPECT_GT(width(2), 5 * width(3));
}

TEST_F(CardExportTest, HtmlOfACardViewPassesXmllint) {
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  View->SetLayoutDirection(ldVertical);
  Show(5, 450, 400);
  const std::string html = Dir.File("cards.html");
  ExportGridView(html, cxExportToHtml, Grid, true, true, false, "", "", "", "");
  const auto check = RunCommand("xmllint --html --noout " + Quoted(html));
  EXPECT_EQ(check.Status, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
  const auto rows = RunCommand("xmllint --html --xpath 'count(//tr)' " + Quoted(html));
  EXPECT_EQ(rows.Output, "10\n");
  const auto value = RunCommand("xmllint --html --xpath 'string(//tr[2]/td[6])' " + Quoted(html));
  EXPECT_EQ(value.Output, "M-02\n");
}

} // namespace
