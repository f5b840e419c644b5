// The card view's report: the shadow's place and strips, the rows of cards (how many cards a row
// holds and where it breaks, each card within the page at the pitch it is placed at), cards kept
// the same width or height, the sides, texts and fonts of the card rows' captions and values, the
// card custom-draw events, and a dataset card view of the report query printed to a PDF file whose
// text holds every card's captions and values in the grid's order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBCardView.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPSReportCellsStream.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkCard.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkProducers.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A card alone

struct TShadowCase {
  // The corner the shadow falls on. It decides both where the strips lie and whether the content
  // moves off the card's origin.
  TdxGridCardShadowPosition Position;
  int Depth;
  // The two strips in the card's own coordinates, with Right and Bottom exclusive. Both stay empty
  // at depth 0, whatever the position.
  TRect Horz, Vert;
  // Where the content starts inside the card. Only a shadow on the left pushes it right, and only
  // one on the top pushes it down, by the depth each time.
  int ContentLeft, ContentTop;
};

// The expected strips share the corner without overlapping. For cspBottomRight at depth 4 the
// horizontal strip is (4, 60)-(104, 64) and the vertical one (100, 4)-(104, 60), so the vertical
// strip stops where the horizontal one begins. Each strip also starts 4 in from the far end of its
// side, which is what makes the shadow look offset from the card.
TEST(ReportCard, TheShadowLiesOnItsCornerAndTheContentBesideIt) {
  // A card of content 100 x 60, so outer 100 + D by 60 + D.
  const std::vector<TShadowCase> cases = {
      {cspBottomRight, 0, TRect(), TRect(), 0, 0},
      {cspTopLeft, 0, TRect(), TRect(), 0, 0},
      {cspTopLeft, 4, TRect(0, 0, 100, 4), TRect(0, 4, 4, 60), 4, 4},
      {cspTopRight, 4, TRect(4, 0, 104, 4), TRect(100, 4, 104, 60), 0, 4},
      {cspBottomRight, 4, TRect(4, 60, 104, 64), TRect(100, 4, 104, 60), 0, 0},
      {cspBottomLeft, 4, TRect(0, 60, 100, 64), TRect(0, 4, 4, 60), 4, 0},
      {cspTopLeft, 15, TRect(0, 0, 100, 15), TRect(0, 15, 15, 60), 15, 15},
      {cspTopRight, 15, TRect(15, 0, 115, 15), TRect(100, 15, 115, 60), 0, 15},
      {cspBottomRight, 15, TRect(15, 60, 115, 75), TRect(100, 15, 115, 60), 0, 0},
      {cspBottomLeft, 15, TRect(0, 60, 100, 75), TRect(0, 15, 15, 60), 15, 0},
  };
  for (const TShadowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << int(c.Position) << " depth " << c.Depth);
    TdxReportCell root(nullptr);
    auto* card = new TdxReportCard(&root);
    auto* row = new TdxReportCardRow(card, nullptr);
    // The row is placed at the origin before there is a shadow, so the later check of its Left and
    // Top shows that the card itself moves its rows: to (4, 4) for cspTopLeft at depth 4.
    row->SetBoundsRect(TRect(0, 0, 100, 60));
    EXPECT_EQ(card->ShadowDepth(), 4); // a new card's
    EXPECT_EQ(card->ShadowPosition(), cspBottomRight);
    // A new card already has a shadow of 4, so it is taken off before the content is sized. The
    // position is then set while the depth is still 0, and the depth comes last. The size checks
    // below therefore show that a change of depth grows the outer bounds and leaves the content at
    // 100 x 60.
    card->SetShadowDepth(0);
    card->SetContentWidth(100);
    card->SetContentHeight(60);
    card->SetShadowPosition(c.Position);
    card->SetShadowDepth(c.Depth);
    EXPECT_EQ(card->Width(), 100 + c.Depth);
    EXPECT_EQ(card->Height(), 60 + c.Depth);
    EXPECT_EQ(card->GetContentWidth(), 100);
    EXPECT_EQ(card->GetContentHeight(), 60);
    EXPECT_EQ(card->HasShadow(), c.Depth > 0);
    TRect horz, vert;
    card->GetShadowRects(horz, vert);
    EXPECT_EQ(horz, c.Horz);
    EXPECT_EQ(vert, c.Vert);
    // The rows sit on the content, the drawing area is the content.
    EXPECT_EQ(TPoint(row->Left(), row->Top()), TPoint(c.ContentLeft, c.ContentTop));
    // The whole card in its own coordinates goes in, so the result can be compared directly with
    // the content rectangle.
    EXPECT_EQ(card->GetInnerBounds(0, TRect(0, 0, card->Width(), card->Height())),
              TRect(c.ContentLeft, c.ContentTop, c.ContentLeft + 100, c.ContentTop + 60));
  }
}

// The content of 96 and the shadow of 12 make a card 108 wide. Scaled by 2 / 1 that is 216 with a
// shadow of 24, which leaves 192 of content. If the depth stayed at 12 while the bounds doubled,
// the content width would come out as 204.
TEST(ReportCard, ConvertingTheReportScalesTheShadowWithTheCard) {
  TdxReportCell root(nullptr);
  auto* card = new TdxReportCard(&root);
  card->SetContentWidth(96);
  card->SetContentHeight(48);
  card->SetShadowDepth(12);
  card->ConvertCoords(2, 1);
  EXPECT_EQ(card->ShadowDepth(), 24);
  EXPECT_EQ(card->Width(), 216);
  EXPECT_EQ(card->GetContentWidth(), 192);
}

// A saved report keeps its cards (caption width, shadow, rows and their texts) and its preview
// texts (line limit and right indent); a stored card no card could hold is refused.
TEST(ReportCard, CardsAndPreviewTextsComeBackFromTheReportsStreamForm) {
  // The size is passed to the string explicitly because the stream is binary and holds zero bytes,
  // at which a plain C string would end.
  auto save = [](const TdxReportCells& Cells) {
    TMemoryStream s;
    Cells.SaveToStream(&s);
    return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  };
  auto load = [](TdxReportCells& Cells, const std::string& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before loading.
    s.SetPosition(0);
    Cells.LoadFromStream(&s);
  };
  TdxReportCells cells(nullptr);
  TdxReportCell* body = cells.Cells();
  body->SetBoundsRect(TRect(0, 0, 400, 300));
  auto* card = new TdxReportCard(body);
  auto* row = new TdxReportCardRow(card, nullptr);
  (new TdxReportCellString(row))->SetText("Sayac");
  (new TdxReportCellString(row))->SetText("12");
  row->SetBoundsRect(TRect(0, 0, 120, 20));
  // Same order as in the shadow test: no shadow, content size, position, then depth. The card ends
  // up 126 x 26 around its 120 x 20 content.
  card->SetShadowDepth(0);
  card->SetContentWidth(120);
  card->SetContentHeight(20);
  card->SetShadowPosition(cspTopLeft);
  card->SetShadowDepth(6);
  card->SetShadowColor(clGray);
  card->SetCaptionWidth(50);
  // A plain cell after the card. It carries the preview text, and its class name in the stream
  // also marks where the card's part ends, which the damaged streams below are built from.
  auto* line = new TdxReportCell(body);
  line->SetBoundsRect(TRect(0, 40, 400, 80));
  auto* preview = new TdxReportCellPreviewText(line);
  preview->SetText("a note about the meter");
  preview->SetMaxLineCount(3);
  preview->SetRightIndent(9);
  const std::string bytes = save(cells);

  TdxReportCells back(nullptr);
  load(back, bytes);
  ASSERT_EQ(back.Cells()->GetCellCount(), 2);
  auto* readCard = dynamic_cast<TdxReportCard*>(back.Cells()->GetCell(0));
  ASSERT_NE(readCard, nullptr);
  EXPECT_EQ(readCard->CaptionWidth(), 50);
  EXPECT_EQ(readCard->ShadowDepth(), 6);
  EXPECT_EQ(readCard->ShadowColor(), clGray);
  EXPECT_EQ(readCard->ShadowPosition(), cspTopLeft);
  EXPECT_EQ(readCard->BoundsRect(), card->BoundsRect());
  ASSERT_EQ(readCard->GetRowCount(), 1);
  TdxReportCardRow* readRow = readCard->GetRow(0);
  EXPECT_EQ(readRow->BoundsRect(), row->BoundsRect());
  ASSERT_TRUE(readRow->HasCaption());
  EXPECT_EQ(readRow->GetCaptionItem()->GetText(), "Sayac");
  auto* readPreview =
      dynamic_cast<TdxReportCellPreviewText*>(back.Cells()->GetCell(1)->GetDataItem(0));
  ASSERT_NE(readPreview, nullptr);
  EXPECT_EQ(readPreview->GetText(), "a note about the meter");
  EXPECT_EQ(readPreview->MaxLineCount(), 3);
  EXPECT_EQ(readPreview->RightIndent(), 9);
  // Saving the loaded report again must give the same bytes, which also covers stored values that
  // have no check of their own above.
  EXPECT_EQ(save(back), bytes);

  // The card's four values end its part of the stream, before the second cell's class name:
  // a shadow position no card has, and a shadow deeper than the card, are refused.
  // The second cell's class name, its length first (13, "TdxReportCell" and nothing more).
  const size_t tail = bytes.find(std::string("\x0d\0\0\0TdxReportCell", 17));
  ASSERT_NE(tail, std::string::npos);
  // The stored values are four bytes each. The shadow position is the last one before the second
  // cell, and the shadow depth is the one before that, at position - 4.
  const size_t position = tail - 4;
  // Each pair is an offset and the value written over it. The depth of 500 is far more than the
  // 126 x 26 card could contain.
  for (const auto& [offset, value] :
       std::vector<std::pair<size_t, int>>{{position, 4}, {position, -1}, {position - 4, 500}}) {
    std::string bad = bytes;
    // The value goes in low byte first, so 500 (0x1F4) becomes F4 01 00 00. The cast to unsigned
    // turns -1 into four FF bytes.
    for (int k = 0; k < 4; ++k) bad[offset + size_t(k)] = char((unsigned(value) >> (8 * k)) & 0xFF);
    // Each damaged stream gets a report of its own, so nothing a refused load left behind reaches
    // the next case.
    TdxReportCells refused(nullptr);
    EXPECT_THROW(load(refused, bad), EdxReportCellsStream) << offset << " " << value;
  }
}

// ---------------------------------------------------------------------------------------------
// Where rows of cards break

struct TBreakCase {
  // The number of cards, the width each one is given, the space between two of them and the width
  // a row may fill.
  int Count, Pitch, Space, Area;
  // The index of the first card of each row, closed by the card count: {0, 4, 5} is a row of cards
  // 0 to 3 and a row with card 4 alone. Without cards the list is empty, with no closing 0.
  std::vector<int> Breaks;
};

// Card p of a row starts at p * (Pitch + Space) + Space / 2 and has to end within the area, the
// edge included. With pitch 100 and space 5 the cards end at 102, 207 and 312, so an area of 312
// holds three and one of 311 only two. A row takes at least one card even when that card is wider
// than the area.
TEST(CardRowBreaks, ARowTakesTheCardsThatEndWithinTheAreaAtThePitchTheyArePlacedAt) {
  const std::vector<TBreakCase> cases = {
      {0, 100, 4, 500, {}},
      {1, 100, 4, 500, {0, 1}},
      // Cards end at 102, 206, 310, 414, 518.
      {5, 100, 4, 500, {0, 4, 5}},
      {5, 100, 4, 414, {0, 4, 5}}, // the fourth ends on the edge
      {5, 100, 4, 413, {0, 3, 5}},
      // Wider than the area: each card is a row of its own.
      {3, 600, 4, 500, {0, 1, 2, 3}},
      {6, 100, 0, 300, {0, 3, 6}},
      // An odd space: half of 5 before the first card is 2.
      {7, 100, 5, 312, {0, 3, 6, 7}},
      {7, 100, 5, 311, {0, 2, 4, 6, 7}},
  };
  for (const TBreakCase& c : cases)
    EXPECT_EQ(TdxGridCardViewBuilder::CalculateRowBreaks(c.Count, c.Pitch, c.Space, c.Area),
              c.Breaks)
        << c.Count << " cards of " << c.Pitch << " spaced " << c.Space << " in " << c.Area;
}

// ---------------------------------------------------------------------------------------------
// Card view builds

struct TDrawRecorder : TObject {
  // The calls in the order they came. The fields below hold only the last call's arguments, so a
  // test has to check them before the next item is drawn.
  std::vector<std::string> Calls;
  TcxGridCardView* View = nullptr;
  TcxGridCard* Card = nullptr;
  TcxGridCardViewRow* Row = nullptr;
  TAbstractdxReportCellData* Item = nullptr;
  void Caption(TdxGridReportLink*, TCanvas*, TcxGridCardView* AView, TcxGridCard* ACard,
               TcxGridCardViewRow* ARow, TdxReportCellString* AnItem, bool& ADone) {
    Calls.push_back("caption " + std::string(AnItem->GetText().c_str()));
    View = AView;
    Card = ACard;
    Row = ARow;
    Item = AnItem;
    // The caption handler reports the item as drawn, while the data handler leaves its flag alone.
    // A test can thus see that the handler's answer reaches the caller in both cases.
    ADone = true;
  }
  void Data(TdxGridReportLink*, TCanvas*, TcxGridCardView* AView, TcxGridCard* ACard,
            TcxGridCardViewRow* ARow, TAbstractdxReportCellData* AnItem, bool&) {
    Calls.push_back("data");
    View = AView;
    Card = ACard;
    Row = ARow;
    Item = AnItem;
  }
};

// Builds reports of a card view with three rows and, at first, six records. A test changes options
// or data, calls Build and then reads the cards through CardRows or AllCards. It has to fetch them
// again after each Build, because the report is made anew.
class CardBuildTest : public GridLinkPixelTest {
protected:
  TcxGridCardView* Cards = nullptr;
  TcxGridCardViewRow *Name = nullptr, *Value = nullptr, *Note = nullptr;
  // The values of one record in a big font.
  struct TBigValues : TObject {
    TcxStyle* Big = nullptr;
    // No record has index -1, so the handler gives out no style until UseBigValuesFor names a
    // record.
    int Card = -1;
    void Style(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*,
               TcxStyle*& AStyle) {
      // The record can be null and is tested before its index is read. For other records AStyle is
      // left as it came, so they keep their usual look.
      if (ARecord && ARecord->Index() == Card) AStyle = Big;
    }
  } BigValues;

  void SetUp() override {
    GridLinkTest::SetUp();
    Cards = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    Level->SetGridView(Cards);
    // The order of creation is the order on the card: Name is row 0, Note row 1 and Value row 2.
    // The tests address the rows by these numbers.
    Name = AddRow("Meter", cxValueTypeClass<TcxStringValueType>());
    Note = AddRow("Note", cxValueTypeClass<TcxStringValueType>());
    Value = AddRow("kWh", cxValueTypeClass<TcxFloatValueType>());
    Fill({"M-0", "M-1", "M-2", "M-3", "M-4", "M-5"});
    BigValues.Big = new TcxStyle(Form);
    TFont font;
    font.SetSize(20);
    BigValues.Big->SetFont(&font);
    // The caption and the filter bar are switched off both on every page and in the view. The body
    // is then left with rows of cards only, and CardRows depends on that, as it takes every body
    // cell for one.
    TdxGridReportLinkOptionsOnEveryPage* every = Link->OptionsOnEveryPage();
    every->SetCaption(false);
    every->SetFilterBar(false);
    Link->OptionsView()->SetCaption(false);
    Link->OptionsView()->SetFilterBar(false);
  }
  TcxGridCardViewRow* AddRow(const char* ACaption, TcxValueTypeClass AType) {
    TcxGridCardViewRow* row = Cards->CreateRow();
    row->SetCaption(ACaption);
    row->DataBinding()->SetValueTypeClass(AType);
    row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    return row;
  }
  void Fill(const std::vector<std::string>& ANames) {
    TcxCustomDataController* data = Cards->DataController();
    TcxDataControllerUpdate update(data);
    // The old records go first, so a test can call Fill again with its own names after SetUp has
    // already put six records in.
    data->SetRecordCount(0);
    for (size_t i = 0; i < ANames.size(); ++i) {
      const int r = data->AppendRecord();
      data->SetValue(r, Name->Index(), Variant(AnsiString(ANames[i].c_str())));
      data->SetValue(r, Note->Index(), Variant(AnsiString("n")));
      // The values follow from the record's index: 0, 2.5, 5 and so on.
      data->SetValue(r, Value->Index(), Variant(double(i) * 2.5));
    }
  }
  // All three rows get the handler, so every value of the one record turns big and each of its
  // rows grows, not just one.
  void UseBigValuesFor(int ARecord) {
    BigValues.Card = ARecord;
    for (TcxGridCardViewRow* row : {Name, Note, Value})
      row->Styles()->SetOnGetContentStyle(
          TcxGridGetCellStyleEvent::Bind<&TBigValues::Style>(&BigValues));
  }
  // Shows the view, lets pending messages run and only then rebuilds the report. The ASSERT leaves
  // only this function when it fails, so the calling test still goes on.
  void Build() {
    Grid->SetFocusedView(Cards);
    Form->Show();
    Pump();
    Link->RebuildReport();
    ASSERT_NE(Link->ReportCells(), nullptr);
  }
  TdxReportCell* Body() { return Link->ReportCells()->Cells(); }
  // The row cells of the rows of cards, in order.
  std::vector<TdxReportCell*> CardRows() {
    std::vector<TdxReportCell*> rows;
    // Each body cell is a host, and its first child is the cell that holds the cards.
    for (int i = 0; i < Body()->GetCellCount(); ++i) rows.push_back(Body()->GetCell(i)->GetCell(0));
    return rows;
  }
  std::vector<TdxReportCard*> AllCards() {
    std::vector<TdxReportCard*> cards;
    for (TdxReportCell* row : CardRows())
      for (int i = 0; i < row->GetCellCount(); ++i)
        cards.push_back(dynamic_cast<TdxReportCard*>(row->GetCell(i)));
    return cards;
  }
  // Makes a builder without a master just to ask its formatter for the width. It is gone when the
  // function returns and adds nothing to the report.
  int PageContentWidth() {
    auto builder =
        TdxGridViewBuildersFactory::Instance()->CreateBuilder(Link.get(), nullptr, Cards);
    return builder->GetFormatter()->GetPageContentWidth();
  }
};

// The classes are compared exactly, so the dataset card view must map to its own builder and not
// to the one of the plain card view.
TEST(BuildersMapCards, CardViewsFindTheirOwnBuilders) {
  TdxGridViewBuildersFactory* f = TdxGridViewBuildersFactory::Instance();
  TcxGridCardView cards(nullptr);
  TcxGridDBCardView db(nullptr);
  EXPECT_EQ(f->GetBuilderClass(&cards).Class(), TdxGridCardViewBuilder::StaticClass());
  EXPECT_EQ(f->GetBuilderClass(&db).Class(), TdxGridDBCardViewBuilder::StaticClass());
}

TEST_F(CardBuildTest, EveryRecordPrintsAsACardOfItsRowsInOrder) {
  Build(); // printing a card view no longer stops with the abstract-method error
  const std::vector<TdxReportCard*> cards = AllCards();
  ASSERT_EQ(cards.size(), 6u);
  for (size_t i = 0; i < cards.size(); ++i) {
    ASSERT_NE(cards[i], nullptr);
    EXPECT_EQ(cards[i]->GridCard(), Cards->GetViewData()->GetCard(int(i)));
    ASSERT_EQ(cards[i]->GetRowCount(), 3);
    const std::vector<std::pair<TcxGridCardViewRow*, std::string>> rows = {
        {Name, "Meter:"}, {Note, "Note:"}, {Value, "kWh:"}};
    // The first row starts at the content's top, which a shadow can move away from 0. From there
    // each row must begin where the one before it ends, and the sum of the heights must give the
    // content height, so no gap can hide between or below the rows.
    int top = cards[i]->GetContentTop();
    for (int r = 0; r < 3; ++r) {
      TdxReportCardRow* row = cards[i]->GetRow(r);
      EXPECT_EQ(row->GetGridRow(), rows[size_t(r)].first);
      EXPECT_EQ(row->Top(), top) << "rows follow each other";
      top += row->Height();
      ASSERT_TRUE(row->HasCaption());
      EXPECT_EQ(row->GetCaptionItem()->GetText(), rows[size_t(r)].second.c_str());
      EXPECT_TRUE(row->GetCaptionItem()->Creator().IsClass(TdxGridCardRowCaption::StaticClass()));
      auto* value = dynamic_cast<TdxReportCellString*>(row->GetDataItem());
      ASSERT_NE(value, nullptr);
      // The grid's own display text is the reference, so the printed value has to be formatted as
      // on screen, with no text fixed here.
      EXPECT_EQ(value->GetText(), Cards->GetViewData()->GetCard(int(i))->GetDisplayText(r));
      EXPECT_TRUE(value->Creator().IsObject() && value->Creator().Object == rows[size_t(r)].first);
    }
    EXPECT_EQ(cards[i]->GetContentHeight(), top - cards[i]->GetContentTop());
  }
  EXPECT_EQ(static_cast<TdxReportCellString*>(cards[0]->GetRow(0)->GetDataItem())->GetText(),
            "M-0");
}

TEST_F(CardBuildTest, WithTheSelectionOnlyTheSelectedCardsPrint) {
  Cards->OptionsSelection()->SetMultiSelect(true);
  Link->OptionsSelection()->SetProcessSelection(true);
  Grid->SetFocusedView(Cards);
  Form->Show();
  Pump();
  // The selection is made before Build, since the rebuild is what decides which cards go into the
  // report. The two cards are not neighbours, which shows that the one after the gap still keeps
  // its link to its own record.
  Cards->GetViewData()->GetCard(1)->SetSelected(true);
  Cards->GetViewData()->GetCard(4)->SetSelected(true);
  Build();
  const std::vector<TdxReportCard*> cards = AllCards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]->GridCard(), Cards->GetViewData()->GetCard(1));
  EXPECT_EQ(cards[1]->GridCard(), Cards->GetViewData()->GetCard(4));
}

// Cards of different widths (auto width) are placed at the widest card's pitch: a row holds only
// as many as end within the page at that pitch, and as many as do.
TEST_F(CardBuildTest, RowsOfCardsHoldWhatFitsAtTheirPitchAndNoneRunsPastThePage) {
  Fill({"M-0", "A much longer meter name for a wide card", "M-2", "M-3", "M-4", "M-5", "M-6", "M-7",
        "M-8", "M-9"});
  Link->OptionsCards()->SetAutoWidth(true);
  Link->OptionsCards()->SetKeepSameWidth(false);
  // An odd space, whose half before the first card is cut to 2. That is the 2 in the expected Left
  // below.
  Link->OptionsCards()->SetInterCardsSpaceHorz(5);
  Build();
  const int area = PageContentWidth() - 2;
  const std::vector<TdxReportCell*> rows = CardRows();
  const std::vector<TdxReportCard*> cards = AllCards();
  ASSERT_EQ(cards.size(), 10u);
  // Starts above any real card width, so the first card replaces it.
  int widest = 0, narrowest = 1 << 20;
  for (TdxReportCard* card : cards) {
    widest = std::max(widest, card->Width());
    narrowest = std::min(narrowest, card->Width());
  }
  // Without a clear difference in width, placing cards at the widest card's pitch could not be
  // told from placing them by their own widths.
  ASSERT_GT(widest, 2 * narrowest) << "the long name makes one card wider";
  // With a single row the check that one more card would not have fitted would never run.
  ASSERT_GT(rows.size(), 1u);
  for (size_t r = 0; r < rows.size(); ++r) {
    TdxReportCell* row = rows[r];
    const int n = row->GetCellCount();
    ASSERT_GT(n, 0);
    for (int p = 0; p < n; ++p) {
      TdxReportCard* card = static_cast<TdxReportCard*>(row->GetCell(p));
      // The pitch is the widest card plus the space, for narrow cards too. With a widest card of
      // 200 they would start at 2, 207 and 412, leaving a wider gap after a narrow one.
      EXPECT_EQ(card->Left(), p * (widest + 5) + 2) << "row " << r << " card " << p;
      EXPECT_EQ(card->Top(), 2);
      EXPECT_LE(card->Left() + card->Width(), area) << "row " << r << " card " << p;
    }
    // One more card at that pitch would have passed the page.
    if (r + 1 < rows.size()) {
      // The next card is taken at the full width of the widest one, as the breaks are found by
      // pitch. The last row is left out, because it ends when the cards run out and not for lack
      // of room.
      EXPECT_GT(n * (widest + 5) + 2 + widest, area) << "row " << r;
    }
  }
}

TEST_F(CardBuildTest, WithoutAutoWidthCardsAreTheViewsCardWidthAndTheShadow) {
  Cards->OptionsView()->SetCardWidth(150);
  Cards->OptionsView()->SetCaptionWidth(400); // wider than the card: cut to it
  Link->OptionsCards()->Shadow()->SetDepth(6);
  Build();
  for (TdxReportCard* card : AllCards()) {
    // The view's 150 is the content width, and the shadow of 6 comes on top of it.
    EXPECT_EQ(card->Width(), 156);
    EXPECT_EQ(card->CaptionWidth(), 150);
    TdxReportCardRow* row = card->GetRow(0);
    EXPECT_EQ(row->GetCaptionItem()->Width(), 150);
    EXPECT_TRUE(row->GetCaptionItem()->CellSides() & dxSideRight);
    // The caption, cut to 150, already fills the row, so the value is left with no width and not a
    // negative one.
    EXPECT_EQ(row->GetDataItem()->Width(), 0);
  }
}

// Kept the same width, every card is as wide as the widest, its own shadow included.
TEST_F(CardBuildTest, CardsKeptTheSameWidthAreAllAsWideAsTheWidestWhateverTheShadow) {
  Fill({"M-0", "A much longer meter name", "M-2", "M-3"});
  Link->OptionsCards()->SetAutoWidth(true);
  for (int depth : {0, 4, 15}) {
    SCOPED_TRACE(depth);
    Link->OptionsCards()->Shadow()->SetDepth(depth);
    // The widest card as its values make it.
    Link->OptionsCards()->SetKeepSameWidth(false);
    Build();
    // Card 1 has the long name. Its width is taken from a build where each card keeps its own, and
    // is the measure for the second build.
    const int widest = AllCards().at(1)->Width();
    EXPECT_LT(AllCards().at(0)->Width(), widest);
    Link->OptionsCards()->SetKeepSameWidth(true);
    Build();
    const std::vector<TdxReportCard*> cards = AllCards();
    ASSERT_EQ(cards.size(), 4u);
    for (TdxReportCard* card : cards) {
      EXPECT_EQ(card->Width(), widest);
      // The shadow may count only once. If the widest card is 200 with a shadow of 15, every card
      // has to be 200 outside and 185 inside; adding the depth again would make 215.
      EXPECT_EQ(card->GetContentWidth(), widest - depth);
      for (int r = 0; r < card->GetRowCount(); ++r)
        EXPECT_EQ(card->GetRow(r)->Width(), widest - depth);
    }
  }
}

TEST_F(CardBuildTest, CardsKeptTheSameHeightShareEveryRowsHeight) {
  UseBigValuesFor(2);
  // The first build shows that the big font really makes card 2 higher. Otherwise the equal
  // heights in the second build would prove nothing.
  Link->OptionsCards()->SetKeepSameHeight(false);
  Build();
  std::vector<TdxReportCard*> cards = AllCards();
  ASSERT_EQ(cards.size(), 6u);
  EXPECT_GT(cards[2]->GetRowHeight(0), cards[0]->GetRowHeight(0)) << "the big font is higher";
  EXPECT_GT(cards[2]->Height(), cards[0]->Height());

  Link->OptionsCards()->SetKeepSameHeight(true);
  Build();
  cards = AllCards();
  for (TdxReportCard* card : cards) {
    EXPECT_EQ(card->Height(), cards[2]->Height());
    // The heights have to agree row by row and not just in total, so that the same row lies at the
    // same height on all the cards.
    for (int r = 0; r < card->GetRowCount(); ++r)
      EXPECT_EQ(card->GetRowHeight(r), cards[2]->GetRowHeight(r));
  }
  // Each row of cards is as high as its cards and the spacing.
  for (TdxReportCell* row : CardRows())
    EXPECT_EQ(row->Height(), cards[2]->Height() + Link->OptionsCards()->InterCardsSpaceVert());
}

struct TSidesCase {
  // The frame around the card, the lines between its rows and the line between caption and value.
  // They are switched separately, and their sides add up.
  bool Borders, Horz, Vert;
  // Caption and value sides of the first row, the value of the middle row (no caption), caption
  // and value of the last row.
  int FirstCaption, FirstValue, MiddleValue, LastCaption, LastValue;
};

TEST_F(CardBuildTest, CaptionsAndValuesTakeTheSidesOfTheCardsFraming) {
  Note->Options()->SetShowCaption(false);
  const int L = dxSideLeft, T = dxSideTop, R = dxSideRight, B = dxSideBottom;
  // The sides are flags joined with |, and 15 is all four. With the frame alone the first caption
  // gets left and top. The lines between rows add its bottom and the line before the value its
  // right, which makes 15 in the last case. The middle value has no caption beside it, so the
  // vertical lines alone give it no side.
  const std::vector<TSidesCase> cases = {
      {false, false, false, 0, 0, 0, 0, 0},
      {true, false, false, L | T, R | T, L | R, L | B, R | B},
      {false, true, false, B, B, T | B, T, T},
      {false, false, true, R, L, 0, R, L},
      {true, true, true, 15, 15, 15, 15, 15},
  };
  for (const TSidesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Borders << c.Horz << c.Vert);
    TdxGridReportLinkOptionsCards* o = Link->OptionsCards();
    o->SetBorders(c.Borders);
    o->SetRowBordersHorz(c.Horz);
    o->SetRowBordersVert(c.Vert);
    Build();
    TdxReportCard* card = AllCards().at(1);
    TdxReportCardRow *first = card->GetRow(0), *middle = card->GetRow(1), *last = card->GetRow(2);
    EXPECT_EQ(first->GetCaptionItem()->CellSides(), c.FirstCaption);
    EXPECT_EQ(first->GetDataItem()->CellSides(), c.FirstValue);
    EXPECT_FALSE(middle->HasCaption());
    EXPECT_EQ(middle->GetDataItem()->CellSides(), c.MiddleValue);
    EXPECT_EQ(last->GetCaptionItem()->CellSides(), c.LastCaption);
    EXPECT_EQ(last->GetDataItem()->CellSides(), c.LastValue);
    // A row without caption prints its value across the card, the others after the caption.
    EXPECT_EQ(middle->GetDataItem()->Left(), 0);
    EXPECT_EQ(middle->GetDataItem()->Width(), middle->Width());
    EXPECT_EQ(first->GetDataItem()->Left(), card->CaptionWidth());
    EXPECT_EQ(first->GetDataItem()->BoundsRect().Right, first->Width());
  }
}

TEST_F(CardBuildTest, CaptionsTakeTheRowCaptionStyleInTheLinksTypeface) {
  auto* caption = new TcxStyle(Form);
  TFont font;
  font.SetName("Courier New");
  font.SetSize(9);
  font.SetStyle(TFontStyles{fsBold});
  caption->SetFont(&font);
  caption->SetTextColor(clNavy);
  caption->SetColor(clYellow);
  Cards->Styles()->SetRowCaption(caption);
  // The link's typeface differs from the style's, so the checks can tell them apart: the name must
  // come from the link, while size, bold and colours still come from the style.
  Link->Font()->SetName("DejaVu Sans");
  Build();
  TdxReportCardRow* row = AllCards().at(0)->GetRow(0);
  TFont* printed = row->GetCaptionItem()->GetFont();
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->Name(), "DejaVu Sans");
  EXPECT_EQ(printed->Size(), 9);
  EXPECT_TRUE(printed->Style().Contains(fsBold));
  // Both colours are resolved to RGB first, so the comparison does not depend on how either of
  // them is stored.
  EXPECT_EQ(ColorToRGB(printed->Color()), ColorToRGB(clNavy));
  EXPECT_FALSE(row->GetCaptionItem()->Transparent());
  EXPECT_EQ(row->GetCaptionItem()->Color(), TColor(ColorToRGB(clYellow)));
  // The value keeps the content look: not bold.
  TFont* value = row->GetDataItem()->GetFont();
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->Style().Contains(fsBold));
}

struct TWrapCase {
  bool EndEllipsis;
  // 0 means that no width is fixed; the second case uses it, and the caption then stays on one
  // line.
  int CaptionWidth;
  bool AutoHeight, Wraps;
};

// A caption wraps only without end ellipsis, at a fixed caption width and with caption auto
// height; wrapped, it makes its row as high as its lines and takes its vertical alignment.
TEST_F(CardBuildTest, ACaptionWrapsOnlyWhereItsWidthIsFixedAndItsHeightFollowsTheText) {
  Name->SetCaption("The meter of the installation");
  Name->SetCaptionAlignmentVert(vaBottom);
  // Each card keeps its own row heights, so the height read below comes from this card's caption
  // alone.
  Link->OptionsCards()->SetKeepSameHeight(false);
  // The first three cases each miss one of the conditions for wrapping, and only the last meets
  // them all.
  const std::vector<TWrapCase> cases = {
      {true, 40, true, false},
      {false, 0, true, false},
      {false, 40, false, false},
      {false, 40, true, true},
  };
  for (const TWrapCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.EndEllipsis << " " << c.CaptionWidth << " " << c.AutoHeight);
    Cards->OptionsView()->SetRowCaptionEndEllipsis(c.EndEllipsis);
    Cards->OptionsView()->SetCaptionWidth(c.CaptionWidth);
    Cards->OptionsView()->SetRowCaptionAutoHeight(c.AutoHeight);
    Build();
    TdxReportCard* card = AllCards().at(0);
    TdxReportCellString* caption = card->GetRow(0)->GetCaptionItem();
    EXPECT_EQ(caption->Multiline(), c.Wraps);
    EXPECT_EQ(caption->EndEllipsis(), c.EndEllipsis);
    // The view's bottom alignment is used only for a wrapped caption; on a single line the text
    // stays at the top.
    EXPECT_EQ(caption->TextAlignY(), c.Wraps ? taBottom : taTop);
    if (c.Wraps) {
      // Row 1 has a short caption on one line and serves as the measure of a single line's height.
      EXPECT_GE(card->GetRowHeight(0), 2 * card->GetRowHeight(1)) << "two lines at least";
    } else {
      EXPECT_EQ(card->GetRowHeight(0), card->GetRowHeight(1));
    }
  }
}

// A caption row titles the card: its caption and its value take the view's caption-row look,
// the other rows keep theirs.
TEST_F(CardBuildTest, ACaptionRowsCaptionAndValueTakeTheCaptionRowLook) {
  auto* title = new TcxStyle(Form);
  title->SetColor(clAqua);
  Cards->Styles()->SetCaptionRow(title);
  Name->SetKind(rkCaption);
  Build();
  TdxReportCard* card = AllCards().at(0);
  TdxReportCardRow* caption = card->GetRow(0);
  ASSERT_EQ(caption->GetGridRow(), Name);
  EXPECT_EQ(caption->GetCaptionItem()->Color(), TColor(ColorToRGB(clAqua)));
  EXPECT_EQ(caption->GetDataItem()->Color(), TColor(ColorToRGB(clAqua)));
  EXPECT_FALSE(caption->GetDataItem()->Transparent());
  TdxReportCardRow* other = card->GetRow(1);
  // The colour must stay with the caption row and not spread to the rest of the card.
  EXPECT_NE(other->GetDataItem()->Color(), TColor(ColorToRGB(clAqua)));
  EXPECT_NE(other->GetCaptionItem()->Color(), TColor(ColorToRGB(clAqua)));
}

TEST_F(CardBuildTest, CardRowsAreDrawnByTheCardEventsOfTheirKind) {
  TDrawRecorder rec;
  Link->SetSupportedCustomDraw(true);
  Link->SetOnCustomDrawCardRowCaptionCell(
      TdxGridReportLinkCustomDrawCardRowCaptionCellEvent::Bind<&TDrawRecorder::Caption>(&rec));
  Build();
  TdxReportCardRow* row = AllCards().at(3)->GetRow(2);
  TdxReportCellString* caption = row->GetCaptionItem();
  TAbstractdxReportCellData* value = row->GetDataItem();
  // An item counts as custom drawn only if the handler of its own kind is set, so the caption is
  // supported here while the value is not yet.
  EXPECT_TRUE(Link->IsSupportedCustomDraw(caption));
  EXPECT_FALSE(Link->IsSupportedCustomDraw(value)); // no value handler yet
  Link->SetOnCustomDrawCardRowDataCell(
      TdxGridReportLinkCustomDrawCardRowDataCellEvent::Bind<&TDrawRecorder::Data>(&rec));
  EXPECT_TRUE(Link->IsSupportedCustomDraw(value));

  bool done = false;
  // The handlers never touch the canvas, so none is needed to see which one is called and with
  // what.
  Link->CustomDrawItem(caption, nullptr, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(rec.View, Cards);
  EXPECT_EQ(rec.Card, Cards->GetViewData()->GetCard(3));
  EXPECT_EQ(rec.Row, Value);
  EXPECT_EQ(rec.Item, caption);
  // The caption's handler left the flag true. It is cleared so that the false after the next call
  // shows the data handler's own answer.
  done = false;
  Link->CustomDrawItem(value, nullptr, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(rec.Card, Cards->GetViewData()->GetCard(3));
  EXPECT_EQ(rec.Row, Value);
  EXPECT_EQ(rec.Item, value);
  EXPECT_EQ(rec.Calls, (std::vector<std::string>{"caption kWh:", "data"}));
  // The switch has the last word: with it off, even an item whose handler is set is not custom
  // drawn.
  Link->SetSupportedCustomDraw(false);
  EXPECT_FALSE(Link->IsSupportedCustomDraw(caption));
}

TEST_F(CardBuildTest, PageBreaksFallBetweenRowsOfCardsAndAtCardEdges) {
  Cards->OptionsView()->SetCardWidth(200);
  Link->OptionsPagination()->SetRow(true);
  Link->OptionsPagination()->SetColumn(true);
  Build();
  const std::vector<TdxReportCell*> rows = CardRows();
  ASSERT_GT(rows.size(), 1u);
  std::vector<int> vert;
  // Every row adds its top and then its bottom, in report order, so the breaks are expected as
  // this plain list, neither sorted nor freed of repeated positions.
  for (TdxReportCell* row : rows) {
    vert.push_back(row->GetAbsoluteRect().Top);
    vert.push_back(row->GetAbsoluteRect().Bottom);
  }
  EXPECT_EQ(Link->RowPageBreaks(), vert);
  std::vector<int> horz;
  // Right edges are listed card by card through all the rows, so cards in the same column give the
  // same position again in each row.
  for (TdxReportCard* card : AllCards()) horz.push_back(card->GetAbsoluteRect().Right);
  EXPECT_EQ(Link->ColumnPageBreaks(), horz);
}

// The bounding boxes of the page's red pixels and of all its ink.
struct TInk {
  TRect Red, All;
  bool HasRed = false;
};

TInk InkOf(TBitmap& ABitmap) {
  TInk ink;
  // The boxes start inside out, so the first pixel sets all four edges. On a blank page Right
  // stays at -1, which the caller uses to tell that nothing was painted.
  ink.All = TRect(1 << 20, 1 << 20, -1, -1);
  ink.Red = ink.All;
  auto grow = [](TRect& R, int X, int Y) {
    // Right and Bottom are exclusive, hence the + 1: a single pixel at (5, 7) gives the box (5,
    // 7)-(6, 8).
    R = TRect(std::min(R.Left, X), std::min(R.Top, Y), std::max(R.Right, X + 1),
              std::max(R.Bottom, Y + 1));
  };
  for (int y = 0; y < ABitmap.Height(); ++y)
    for (int x = 0; x < ABitmap.Width(); ++x) {
      const TColor c = TColor(ColorToRGB(ABitmap.Canvas()->Pixels(x, y)));
      if (c == TColor(ColorToRGB(clWhite))) continue;
      grow(ink.All, x, y);
      if (c == TColor(ColorToRGB(clRed))) {
        grow(ink.Red, x, y);
        ink.HasRed = true;
      }
    }
  return ink;
}

// One card painted on a page: its shadow in the shadow's colour on the chosen corner, none at
// depth 0.
TEST_F(CardBuildTest, TheShadowIsPaintedOnItsCornerOfTheCard) {
  Fill({"M-0"});
  TdxGridReportLink link; // in report units, as printed
  link.SetComponent(Grid);
  link.OptionsOnEveryPage()->SetCaption(false);
  link.OptionsView()->SetCaption(false);
  link.OptionsView()->SetFilterBar(false);
  // Red is kept for the shadow, so InkOf can tell the strips from the card's frame and text by
  // colour.
  link.OptionsCards()->Shadow()->SetColor(clRed);
  Grid->SetFocusedView(Cards);
  Form->Show();
  Pump();
  for (const auto& [position, depth] : std::vector<std::pair<TdxGridCardShadowPosition, int>>{
           {cspBottomRight, 12}, {cspTopLeft, 12}, {cspBottomRight, 0}}) {
    SCOPED_TRACE(testing::Message() << "position " << int(position) << " depth " << depth);
    link.OptionsCards()->Shadow()->SetPosition(position);
    link.OptionsCards()->Shadow()->SetDepth(depth);
    link.RebuildReport();
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    // How many report units make one screen pixel. It brings the page size down to pixels before
    // the half scale is applied.
    const int unit = GetReportUnitsPerInch() / GetScreenPixelsPerInch();
    // At half size, the card in the top half of the page.
    const int w = MulDiv(info->PageSize().X, 50, 100 * unit);
    const int h = MulDiv(info->PageSize().Y, 50, 100 * unit) / 2;
    TBitmap page;
    page.SetWidth(w);
    page.SetHeight(h);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, w, h));
    // The target rectangle has the height of the whole page, although the bitmap holds only its
    // top half. The scale is thus that of a full page, and whatever falls in the lower half is cut
    // off.
    link.PaintPage(page.Canvas(), TRect(0, 0, w, 2 * h), 50, 0, 0);
    const TInk ink = InkOf(page);
    ASSERT_GE(ink.All.Right, 0) << "the card is painted";
    if (depth == 0) {
      EXPECT_FALSE(ink.HasRed);
      // Without a shadow there are no red pixels, and the red box still has its starting values,
      // so its edges must not be compared.
      continue;
    }
    ASSERT_TRUE(ink.HasRed);
    // Strips of 6 pixels along two sides, the other two sides the card's own frame.
    if (position == cspBottomRight) {
      EXPECT_EQ(ink.Red.Right, ink.All.Right);
      EXPECT_EQ(ink.Red.Bottom, ink.All.Bottom);
      // The depth of 12 shows as 6 pixels at half size. The shadow begins that far in from the
      // card's left and top edges, with one pixel allowed for rounding.
      EXPECT_NEAR(ink.Red.Left, ink.All.Left + depth / 2, 1);
      EXPECT_NEAR(ink.Red.Top, ink.All.Top + depth / 2, 1);
    } else {
      EXPECT_EQ(ink.Red.Left, ink.All.Left);
      EXPECT_EQ(ink.Red.Top, ink.All.Top);
      EXPECT_NEAR(ink.Red.Right, ink.All.Right - depth / 2, 1);
      EXPECT_NEAR(ink.Red.Bottom, ink.All.Bottom - depth / 2, 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The report query's cards printed

TEST_F(GridLinkTest, TheReportQuerysCardsPrintEveryCaptionAndValueInTheGridsOrder) {
  if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "pdftotext is missing";
  UseFixedMetricTestFont(false); // real glyphs, which pdftotext can read
  TSqliteQueryFile report(ReportFixture());
  if (!report.Open()) GTEST_SKIP() << "sqlite3 could not make the database: " << report.Said;
  report.FormatRatios();
  auto* view = static_cast<TcxGridDBCardView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBCardView>()));
  Level->SetGridView(view);
  const std::vector<std::string> shown = {"firma", "sayacserino", "t",
                                          "ak",    "induktif",    "kapasitif"};
  for (const std::string& name : shown) {
    // A name the query does not have stops the test here, before a row is bound to it.
    ASSERT_GE(report.FieldIndex(name), 0) << name;
    TcxGridDBCardViewRow* row = view->CreateRow();
    row->DataBinding()->SetFieldName(name.c_str());
  }
  // One card across the page, so that each card's rows are lines of their own.
  view->OptionsView()->SetCardWidth(500);
  view->DataController()->SetDataSource(&report.Source);
  // The source belongs to the local report, which goes away before the fixture's view does. The
  // guard is declared after it and so runs first, also when an ASSERT ends the test early.
  TScopeExit unbind([&] { view->DataController()->SetDataSource(nullptr); });
  Grid->SetFocusedView(view);
  Form->Show();
  Pump();
  const int count = view->GetViewData()->GetCardCount();
  ASSERT_EQ(count, 12);

  TPrintToFileScope printing;
  TempDir dir;
  const std::string file = dir.File("cards.pdf");
  TdxComponentPrinter printer(nullptr);
  auto* link = new TdxGridReportLink(nullptr);
  link->SetComponent(Grid);
  // The link was made without an owner and is not deleted here; from this call on it is left to
  // the printer.
  printer.AddLink(link);
  printing.PrintTo(file);
  ASSERT_TRUE(printer.Print(false, nullptr, link));
  // The -layout option keeps a caption and its value on the same line of text, which the search
  // below relies on.
  const std::string text = RunCommand("pdftotext -layout '" + file + "' -");
  ASSERT_FALSE(text.empty());
  // The search only moves forward, so a card or row printed out of order is not found and fails
  // the test, even though its text is somewhere in the file.
  size_t at = 0;
  for (int c = 0; c < count; ++c) {
    TcxCustomGridRecord* card = view->GetViewData()->GetCard(c);
    for (int r = 0; r < int(shown.size()); ++r) {
      // The caption is the one the view shows for that row, with the colon the report adds, and
      // not the field name.
      const std::string caption = std::string(view->GetVisibleRow(r)->Caption().c_str()) + ":";
      const size_t found = text.find(caption, at);
      ASSERT_NE(found, std::string::npos) << "card " << c << ", " << caption << "\n" << text;
      const size_t end = text.find('\n', found);
      const std::string line = text.substr(found, end - found);
      // The display text is in code page 1254 and has to become UTF-8 before it can be matched
      // with the extracted text.
      const std::string value = Cp1254ToUtf8(card->GetDisplayText(r).c_str());
      EXPECT_NE(line.find(value, caption.size()), std::string::npos)
          << "card " << c << ", " << caption << " " << value << ": " << line;
      // The next search starts at the end of this line, so every caption has to stand on a line of
      // its own.
      at = end;
    }
  }
}

} // namespace
