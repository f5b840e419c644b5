// The table view's styles and their resolution (events, slots, defaults), the background bitmaps
// and the style sheet, summaries naming their column, the preview, the default values providers
// of the item bindings, and the views' and columns' events with the pattern copy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

using TCellStyleHandler = TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                            TcxCustomGridTableItem*, TcxStyle*&)>;
using THeaderStyleHandler = TLambdaEvent<void(TcxGridTableView*, TcxGridColumn*, TcxStyle*&)>;

// A table view with a text column "Name", an integer column "Count" and a text column "Note",
// three records and one style per colour in a repository.
class TableStylesTest : public GridTest {
protected:
  // View and the columns are plain pointers which the fixture does not delete. A test that deletes
  // one of the columns sets its member to null at once, so that nothing reads it afterwards.
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Count = nullptr;
  TcxGridColumn* Note = nullptr;
  // Holds the styles that Colour hands out as plain pointers, so a test uses them without deleting
  // them. A style can be used as long as this repository stands, which is until TearDown.
  std::unique_ptr<TcxStyleRepository> Repository;

  void SetUp() override {
    GridTest::SetUp();
    // Laid out in no room, no cell asks for styles or properties: the handlers hear only the
    // calls the tests make.
    Grid->SetHeight(0);
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    // The order of creation matters: the calls to SetValue address the columns by position, Name
    // as 0, Count as 1 and Note as 2.
    Name = NewColumn("TableView1Name", cxValueTypeClass<TcxStringValueType>());
    Count = NewColumn("TableView1Count", cxValueTypeClass<TcxIntegerValueType>());
    Note = NewColumn("TableView1Note", cxValueTypeClass<TcxStringValueType>());
    // A scope object that lives until SetUp returns, so the three records and their values are
    // added within one update of the data controller.
    TcxDataControllerUpdate update(View->DataController());
    for (const char* name : {"a", "b", "c"}) {
      const int r = View->DataController()->AppendRecord();
      View->DataController()->SetValue(r, 0, Variant(AnsiString(name)));
      // Count holds the record's own index, so the values 0, 1 and 2 are all different and
      // grouping by Count gives each record a group of its own. Note is left without a value.
      View->DataController()->SetValue(r, 1, Variant(r));
    }
    Repository = std::make_unique<TcxStyleRepository>(nullptr);
  }
  void TearDown() override {
    // The repository goes first, before the base class's TearDown, so the styles are released
    // while the fixture's view has not yet been taken down by it.
    Repository.reset();
    GridTest::TearDown();
  }

  // Columns are named by hand because the name is what a stored summary refers to, and typed by
  // hand because values are put into them straight through the data controller.
  TcxGridColumn* NewColumn(const char* AName, TcxValueTypeClass AType) {
    TcxGridColumn* column = View->CreateColumn();
    column->SetName(AName);
    column->DataBinding()->SetValueTypeClass(AType);
    return column;
  }
  // A style that sets only its colour.
  TcxStyle* Colour(TColor AColor) {
    auto* style = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  // The index is that of a row as the view shows it now, not of a data record: once the view is
  // grouped, row 0 is a group row and its first data row is row 1.
  TcxCustomGridRecord* Record(int AIndex) { return View->ViewData()->GetRecord(AIndex); }
  // Expected default colours are asked of the view's own painter, so the tests hold for whichever
  // look the view happens to use.
  TcxCustomLookAndFeelPainterClass Painter() { return View->GetLookAndFeelPainter(); }
};

// --- Styles -----------------------------------------------------------------------------------

TEST_F(TableStylesTest, ContentEvenAndOddApplyOnlyWhenAssignedAndTheEventWins) {
  TcxGridTableViewStyles* styles = View->Styles();
  TcxViewStyleParams params;
  styles->GetContentParams(Record(0), nullptr, params);
  EXPECT_EQ(params.Color, Painter()->DefaultContentColor());
  EXPECT_EQ(params.TextColor, Painter()->DefaultContentTextColor());

  styles->SetContent(Colour(clYellow));
  styles->SetContentOdd(Colour(clAqua));
  struct Case {
    const char* Name;
    int Record;
    TColor Expected;
  };
  // Without ContentEven the even records keep Content; the odd record takes ContentOdd.
  for (const Case& c :
       {Case{"first", 0, clYellow}, Case{"second", 1, clAqua}, Case{"third", 2, clYellow}}) {
    SCOPED_TRACE(c.Name);
    styles->GetContentParams(Record(c.Record), nullptr, params);
    EXPECT_EQ(params.Color, c.Expected);
  }
  styles->SetContentEven(Colour(clLime));
  styles->GetContentParams(Record(2), nullptr, params);
  EXPECT_EQ(params.Color, clLime);
  styles->GetContentParams(nullptr, nullptr, params); // no record: Content
  EXPECT_EQ(params.Color, clYellow);

  // The event's style wins for what it sets; a slot style sets the rest.
  TcxStyle* eventStyle = Colour(clRed);
  // Collects the item of each call to the event. Of the three calls below two carry a record, so
  // the list ends as Count and then null, the null being the item passed along with record 0.
  std::vector<TcxCustomGridTableItem*> asked;
  TCellStyleHandler h1([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                           TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    asked.push_back(AItem);
    // For other records the style is left as it came, which hands the choice back to the slots:
    // record 0 therefore ends with the lime of ContentEven. The handler reads the record without a
    // check, so it depends on not being called without one.
    if (ARecord->Index() == 1) AStyle = eventStyle;
  });
  styles->SetOnGetContentStyle(h1.Event());
  styles->GetContentParams(Record(1), Count, params);
  EXPECT_EQ(params.Color, clRed);
  styles->GetContentParams(Record(0), nullptr, params);
  EXPECT_EQ(params.Color, clLime);
  styles->GetContentParams(nullptr, nullptr, params); // the event is asked only with a record
  EXPECT_EQ(asked, (std::vector<TcxCustomGridTableItem*>{Count, nullptr}));
}

// Follows a cell's content through GetRecordContentParams, the call that takes the column into
// account. The sources are added one at a time, the view's slot, the column's slot and the
// column's event, and each must displace the one before. Count has no style of its own and so
// shows that Name's style stays with Name.
TEST_F(TableStylesTest, AColumnsContentStyleAndEventComeBeforeTheViewsContent) {
  View->Styles()->SetContent(Colour(clYellow));
  TcxViewStyleParams params;
  View->Styles()->GetRecordContentParams(Record(0), Name, params);
  EXPECT_EQ(params.Color, clYellow); // the column falls back to the view's content
  Name->Styles()->SetContent(Colour(clAqua));
  View->Styles()->GetRecordContentParams(Record(0), Name, params);
  EXPECT_EQ(params.Color, clAqua);
  View->Styles()->GetRecordContentParams(Record(0), Count, params);
  EXPECT_EQ(params.Color, clYellow);
  TcxStyle* red = Colour(clRed);
  TCellStyleHandler h2([&](TcxCustomGridTableView* Sender, TcxCustomGridRecord*,
                           TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    // The event belongs to the column, yet its sender is the view; the column arrives as the item.
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(AItem, Name);
    AStyle = red;
  });
  Name->Styles()->SetOnGetContentStyle(h2.Event());
  View->Styles()->GetRecordContentParams(Record(0), Name, params);
  EXPECT_EQ(params.Color, clRed);
}

// Each case switches four sources on or off and asks the column for its header. The last case
// matters as much as the full one: a column event must work with no other source behind it, and
// not just as an override.
TEST_F(TableStylesTest, HeaderPrecedenceColumnEventColumnStyleViewEventViewStyle) {
  TcxStyle* viewStyle = Colour(clYellow);
  TcxStyle* viewEventStyle = Colour(clAqua);
  TcxStyle* columnStyle = Colour(clLime);
  TcxStyle* columnEventStyle = Colour(clRed);
  struct Case {
    const char* Name;
    bool ViewStyle, ViewEvent, ColumnStyle, ColumnEvent;
    TColor Expected;
  };
  const TColor painterHeader = Painter()->DefaultHeaderColor();
  const Case cases[] = {
      {"nothing: the painter's header colour", false, false, false, false, painterHeader},
      {"view style", true, false, false, false, clYellow},
      {"view event over view style", true, true, false, false, clAqua},
      {"column style over the view", true, true, true, false, clLime},
      {"column event over all", true, true, true, true, clRed},
      {"column event alone", false, false, false, true, clRed},
  };
  THeaderStyleHandler viewEvent(
      [&](TcxGridTableView*, TcxGridColumn*, TcxStyle*& AStyle) { AStyle = viewEventStyle; });
  THeaderStyleHandler columnEvent(
      [&](TcxGridTableView*, TcxGridColumn*, TcxStyle*& AStyle) { AStyle = columnEventStyle; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every pass sets all four sources, clearing the unwanted ones with null or an empty event.
    // Nothing is left over from the case before, so cases can be added or reordered freely.
    View->Styles()->SetHeader(c.ViewStyle ? viewStyle : nullptr);
    View->Styles()->SetOnGetHeaderStyle(c.ViewEvent ? viewEvent.Event()
                                                    : TcxGridGetHeaderStyleEvent());
    Name->Styles()->SetHeader(c.ColumnStyle ? columnStyle : nullptr);
    Name->Styles()->SetOnGetHeaderStyle(c.ColumnEvent ? columnEvent.Event()
                                                      : TcxGridGetHeaderStyleEvent());
    TcxViewStyleParams params;
    Name->Styles()->GetHeaderParams(params);
    EXPECT_EQ(params.Color, c.Expected);
    // The styles here set a colour and no text colour, so whichever source wins, the text colour
    // still has to come from the painter.
    EXPECT_EQ(params.TextColor, Painter()->DefaultHeaderTextColor());
  }
}

// Count has no footer style at first, so its request passes on to the view, whose event must hear
// the same record and the same column. The handler leaves the style alone, and the result falls
// through to the painter's footer colours.
TEST_F(TableStylesTest, FooterOfAColumnFallsBackToTheViewsFooterForTheSameRecord) {
  std::vector<std::pair<TcxCustomGridRecord*, TcxCustomGridTableItem*>> asked;
  TCellStyleHandler h3([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                           TcxCustomGridTableItem* AItem,
                           TcxStyle*&) { asked.emplace_back(ARecord, AItem); });
  View->Styles()->SetOnGetFooterStyle(h3.Event());
  TcxViewStyleParams params;
  Count->Styles()->GetFooterParams(Record(1), params);
  EXPECT_EQ(params.Color, Painter()->DefaultFooterColor());
  EXPECT_EQ(params.TextColor, Painter()->DefaultFooterTextColor());
  // Exactly one call: the column's fallback must not ask the view's event twice for one footer.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, Record(1));
  EXPECT_EQ(asked[0].second, Count);
  Count->Styles()->SetFooter(Colour(clLime));
  Count->Styles()->GetFooterParams(nullptr, params);
  EXPECT_EQ(params.Color, clLime);
  EXPECT_EQ(params.TextColor, Painter()->DefaultFooterTextColor()); // the rest from the view
}

TEST_F(TableStylesTest, GroupRowsTakeTheGroupParamsOfTheirLevel) {
  // Grouping by Count turns three records into three groups of one. Fully expanded, each group row
  // is followed by its data row, so row 0 is a group and row 1 is the data beneath it.
  Count->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  // There are three records, so more than three rows proves that group rows were added. As an
  // ASSERT it stops the test before the rows are taken for what they are not.
  ASSERT_GT(View->ViewData()->GetRecordCount(), 3);
  TcxCustomGridRecord* group = Record(0);
  ASSERT_FALSE(group->GetIsData());
  std::vector<int> levels;
  TcxStyle* blue = Colour(clBlue);
  TLambdaEvent<void(TcxGridTableView*, TcxCustomGridRecord*, int, TcxStyle*&)> h4(
      [&](TcxGridTableView*, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle) {
        levels.push_back(ALevel);
        // Both conditions matter: the call without a record passes level 3 and gets no style, so
        // it shows the painter's group colours instead of blue.
        if (ARecord && ALevel == 0) AStyle = blue;
      });
  View->Styles()->SetOnGetGroupStyle(h4.Event());
  TcxViewStyleParams params;
  View->Styles()->GetContentParams(group, Name, params); // a group row's content
  EXPECT_EQ(params.Color, clBlue);
  View->Styles()->GetGroupParams(nullptr, 3, params); // without a record the level given
  EXPECT_EQ(params.Color, Painter()->DefaultGroupColor());
  EXPECT_EQ(params.TextColor, Painter()->DefaultGroupTextColor());
  // The first level was not passed in by the test but taken from the group row, the second is the
  // 3 given by hand.
  EXPECT_EQ(levels, (std::vector<int>{0, 3}));
  View->Styles()->GetContentParams(Record(1), Name, params); // a data row keeps its content
  EXPECT_EQ(params.Color, Painter()->DefaultContentColor());
}

TEST_F(TableStylesTest, ThePreviewColumnsContentIsThePreviewsAndNewItemInfoIsGrey) {
  View->Styles()->SetContent(Colour(clYellow));
  // The preview is given a column but is not made visible. The styles treat Note as the preview
  // column from the assignment on, whether or not the preview is shown.
  View->Preview()->SetColumn(Note);
  TcxViewStyleParams params;
  View->Styles()->GetContentParams(Record(0), Note, params);
  EXPECT_EQ(params.Color, clYellow); // the content of the record for the preview column
  EXPECT_EQ(params.TextColor, Painter()->DefaultPreviewTextColor());
  View->Styles()->SetPreview(Colour(clAqua));
  View->Styles()->GetContentParams(Record(0), Note, params);
  EXPECT_EQ(params.Color, clAqua);

  // The info text mixes two sources: its background comes from the view's Content, still yellow
  // here, while its text is grey until the slot's own style sets a text colour.
  View->Styles()->GetViewParams(TcxGridTableViewStyles::vsNewItemRowInfoText, nullptr, nullptr,
                                params);
  EXPECT_EQ(params.TextColor, clGrayText);
  EXPECT_EQ(params.Color, clYellow);
  TcxStyle* text = Colour(clDefault);
  text->SetTextColor(clMaroon);
  View->Styles()->SetNewItemRowInfoText(text);
  View->Styles()->GetViewParams(TcxGridTableViewStyles::vsNewItemRowInfoText, nullptr, nullptr,
                                params);
  EXPECT_EQ(params.TextColor, clMaroon);
}

// The font and the colours of one request come from different places. Content supplies a font of
// size 20, and the selected and inactive looks must keep it while replacing both colours, or text
// would change its size when a record is selected.
TEST_F(TableStylesTest, SelectionAndInactiveKeepTheRecordsFontWithThePaintersColours) {
  TcxStyle* big = Colour(clDefault);
  std::unique_ptr<TFont> font(new TFont());
  font->SetSize(20);
  big->SetFont(font.get());
  View->Styles()->SetContent(big);
  struct Case {
    const char* Name;
    int Index;
    TColor Color, TextColor;
  };
  const Case cases[] = {
      {"selection", TcxCustomGridTableViewStyles::vsSelection, Painter()->DefaultSelectionColor(),
       Painter()->DefaultSelectionTextColor()},
      {"inactive", TcxCustomGridTableViewStyles::vsInactive, Painter()->DefaultInactiveColor(),
       Painter()->DefaultInactiveTextColor()},
      {"incremental search", TcxCustomGridTableViewStyles::vsIncSearch, clDefault, clDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxViewStyleParams params;
    View->Styles()->GetViewParams(c.Index, Record(0), nullptr, params);
    EXPECT_EQ(params.Color, c.Color);
    EXPECT_EQ(params.TextColor, c.TextColor);
    ASSERT_NE(params.Font, nullptr);
    // For incremental search a font has to be present, but its size is not held to that of the
    // record's content.
    if (c.Index != TcxCustomGridTableViewStyles::vsIncSearch) {
      EXPECT_EQ(params.Font->Size(), 20);
    }
  }
}

// Gives every slot from vsContent to vsPreview a style of its own, assigns the whole set to a
// second view and compares the slots one by one. Pointers are compared, so both views must refer
// to the same style objects, not to equal ones.
TEST_F(TableStylesTest, AssigningStylesCopiesEverySlotAndEvent) {
  TcxGridTableView* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  std::vector<TcxStyle*> styles;
  for (int i = TcxCustomGridTableViewStyles::vsContent; i <= TcxGridTableViewStyles::vsPreview;
       ++i) {
    // The multiplier makes each slot's colour different, such as 0x020202 for slot 2 and 0x030303
    // for slot 3. The styles are stored in slot order so that they can be looked up by slot later.
    styles.push_back(Colour(TColor(0x010101 * i)));
    View->Styles()->SetIndexedStyle(i, styles.back());
  }
  int fired = 0;
  TCellStyleHandler h5([&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                           TcxStyle*&) { ++fired; });
  View->Styles()->SetOnGetPreviewStyle(h5.Event());
  other->Styles()->Assign(View->Styles());
  // The lookup with i - 1 rests on vsContent being 1, which puts slot 1 at position 0 of the
  // vector. If a slot is added before vsContent, this offset has to change with it.
  for (int i = TcxCustomGridTableViewStyles::vsContent; i <= TcxGridTableViewStyles::vsPreview; ++i)
    EXPECT_EQ(other->Styles()->GetIndexedStyle(i), styles[size_t(i - 1)]) << i;
  TcxViewStyleParams params;
  // The request goes to the second view, while the handler was set on the first. One call
  // therefore shows that the event was taken over by Assign.
  other->Styles()->GetPreviewParams(nullptr, nullptr, params);
  EXPECT_EQ(fired, 1);
  // The second view was made by the test and is deleted by it, as are the extra views in the tests
  // below.
  delete other;
}

TEST_F(TableStylesTest, AStyleSheetOfTableStylesServesTheView) {
  auto* sheet = static_cast<TcxGridTableViewStyleSheet*>(
      Repository->NewStyleSheet(TcxGridTableViewStyleSheet::StaticClass()));
  // The sheet has to create styles of the table's own class; with a more general class the header
  // slot used next would not exist.
  ASSERT_NE(dynamic_cast<TcxGridTableViewStyles*>(sheet->GetStyles()), nullptr);
  sheet->Styles()->SetHeader(Colour(clTeal));
  TcxViewStyleParams params;
  // Nothing is expected of the result. The call is there because styles in a sheet have neither a
  // view nor a painter of a view to ask, and must still answer.
  sheet->Styles()->GetHeaderParams(nullptr, params); // no view behind the sheet's styles
  View->Styles()->SetStyleSheet(sheet);
  View->Styles()->GetHeaderParams(Name, params);
  EXPECT_EQ(params.Color, clTeal);
  // The class must also be found by its name, since a class that is stored by name can be created
  // again only when it is registered.
  EXPECT_EQ(FindClass("TcxGridTableViewStyleSheet"), TcxGridTableViewStyleSheet::StaticClass());
}

// Each part is taken through three stages: no bitmap, the bitmap of its style, then one set on the
// part itself. The widths 2 and 3 tell the last two apart.
TEST_F(TableStylesTest, EachPartsBitmapFallsBackToThatPartsStyle) {
  TcxGridTableBackgroundBitmaps* bitmaps = View->BackgroundBitmaps();
  using B = TcxGridTableBackgroundBitmaps;
  using S = TcxGridTableViewStyles;
  const std::pair<int, int> map[] = {
      {B::bbBackground, S::vsBackground}, {B::bbContent, S::vsContent},
      {B::bbFilterBox, S::vsFilterBox},   {B::bbFooter, S::vsFooter},
      {B::bbHeader, S::vsHeader},         {B::bbGroup, S::vsGroup},
      {B::bbGroupByBox, S::vsGroupByBox}, {B::bbIndicator, S::vsIndicator},
      {B::bbPreview, S::vsPreview},
  };
  for (const auto& [bitmap, style] : map) {
    SCOPED_TRACE(bitmap);
    // Bitmaps set in earlier passes stay in place, so this check also shows that a part does not
    // borrow from the others: Content, for instance, is still empty after Background has received
    // both of its bitmaps.
    EXPECT_EQ(bitmaps->GetBitmap(bitmap), nullptr);
    TcxStyle* withBitmap = Colour(clDefault);
    TBitmap picture;
    picture.SetSize(2, 2);
    withBitmap->SetBitmap(&picture);
    View->Styles()->SetIndexedStyle(style, withBitmap);
    ASSERT_NE(bitmaps->GetBitmap(bitmap), nullptr);
    EXPECT_EQ(bitmaps->GetBitmap(bitmap)->Width(), 2);
    // This bitmap ends with the pass, yet its width is read again after the loop through the
    // second view. The test therefore depends on SetValue keeping the picture and not the address.
    TBitmap own;
    own.SetSize(3, 3);
    bitmaps->SetValue(bitmap, &own); // an own bitmap wins
    EXPECT_EQ(bitmaps->GetBitmap(bitmap)->Width(), 3);
  }
  // An index with no part behind it has no style to fall back to and gives -1.
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(9), -1);
  TcxGridTableView* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  other->BackgroundBitmaps()->Assign(bitmaps);
  // By now each part of the first view has its own bitmap of width 3. Reading GetValue instead of
  // GetBitmap leaves out the fallback, so a part that was not copied cannot hide behind a style.
  for (int i = B::bbBackground; i <= B::bbPreview; ++i)
    EXPECT_EQ(other->BackgroundBitmaps()->GetValue(i)->Width(), 3) << i;
  delete other;
}

// --- Summaries ----------------------------------------------------------------------------------

TEST_F(TableStylesTest, SummaryItemsAndGroupLinksNameTheirColumn) {
  TcxDataSummary* summary = View->DataController()->Summary();
  auto* item = dynamic_cast<TcxGridTableSummaryItem*>(summary->FooterSummaryItems()->Add());
  ASSERT_NE(item, nullptr);
  TcxDataSummaryGroup* group = summary->SummaryGroups()->Add();
  auto* link = dynamic_cast<TcxGridTableSummaryGroupItemLink*>(group->Links()->Add());
  ASSERT_NE(link, nullptr);
  TcxGridColumn* unnamed = View->CreateColumn(); // an item without a name
  struct Case {
    const char* Name;
    const char* Stored;
    TcxGridColumn* Expected;
  };
  const Case cases[] = {
      {"a column's name", "TableView1Count", Count},
      {"no such column", "gone", nullptr},
      {"an empty text names none, not the unnamed column", "", nullptr},
      {"names are matched exactly", "tableview1count", nullptr},
  };
  (void)unnamed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both start each case on Note. Without this a case that expects null could pass just because
    // the case before had already left the column empty.
    item->SetColumn(Note);
    link->SetColumn(Note);
    item->SetStoredPropertyValue("Column", Variant(AnsiString(c.Stored)));
    link->SetStoredPropertyValue("Column", Variant(AnsiString(c.Stored)));
    EXPECT_EQ(item->Column(), c.Expected);
    EXPECT_EQ(link->Column(), c.Expected);
    Variant stored;
    ASSERT_TRUE(link->GetStoredPropertyValue("Column", stored));
    // Reading back gives the name of the column that was found, not the text that was written:
    // after "gone" the stored value is empty.
    EXPECT_EQ(stored.AsString(), c.Expected ? c.Expected->Name() : AnsiString());
  }
  EXPECT_EQ(item->GetStoredName(), "");
  std::vector<AnsiString> names;
  link->GetStoredProperties(names);
  EXPECT_EQ(names, std::vector<AnsiString>{"Column"});
}

// --- Preview -----------------------------------------------------------------------------------

TEST_F(TableStylesTest, ThePreviewColumnLeavesTheRowsAndGetsItsVisibilityBack) {
  TcxGridPreview* preview = View->Preview();
  EXPECT_FALSE(preview->Active());
  preview->SetColumn(Note);
  EXPECT_FALSE(preview->Active()); // not visible yet
  preview->SetVisible(true);
  EXPECT_TRUE(preview->Active());
  // Visible is what was set on the column, GetVisible what holds now. Keeping them apart is what
  // lets the column return to its old state when the preview lets it go.
  EXPECT_TRUE(Note->Visible()); // the field keeps what was set
  EXPECT_FALSE(Note->GetVisible());
  EXPECT_TRUE(Note->Hidden());
  // What the preview imposes is not the column's own setting, so neither value may be stored with
  // the column.
  EXPECT_FALSE(Note->IsVisibleStored());
  EXPECT_FALSE(Note->IsHiddenStored());
  EXPECT_EQ(Note->VisibleIndex(), -1);
  EXPECT_EQ(View->VisibleColumnCount(), 2);
  // A column shown as preview is also left out of the items that can be filtered, not just of the
  // visible columns.
  for (int i = 0; i < View->FilterableItemCount(); ++i) EXPECT_NE(View->FilterableItems(i), Note);

  preview->SetColumn(Name); // the previous column comes back
  EXPECT_TRUE(Note->GetVisible());
  EXPECT_FALSE(Note->Hidden());
  // With Name gone from the rows, Count is at 0 and Note at 1. Had Name still been counted, Note
  // would be at 2.
  EXPECT_EQ(Note->VisibleIndex(), 1);
  EXPECT_EQ(Name->VisibleIndex(), -1);

  delete Name; // a freed preview column is forgotten
  Name = nullptr;
  EXPECT_EQ(preview->Column(), nullptr);
  EXPECT_FALSE(preview->Active());
}

// Setting a foreign column does not keep the old one: the preview ends with none, Note returns to
// the rows as after any change of column, and the foreign column is left as it was.
TEST_F(TableStylesTest, APreviewTakesNoColumnOfAnotherView) {
  TcxGridTableView* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  TcxGridColumn* foreign = other->CreateColumn();
  View->Preview()->SetColumn(Note);
  View->Preview()->SetColumn(foreign);
  EXPECT_EQ(View->Preview()->Column(), nullptr);
  EXPECT_TRUE(Note->GetVisible());
  EXPECT_TRUE(foreign->GetVisible());
  delete other;
}

// Runs the three numeric settings through the same steps by way of member pointers: the default, a
// negative value that becomes 0 (-4 gives 0), and a positive one that is kept (7 stays 7).
TEST_F(TableStylesTest, PreviewWritersClampAndResizeOnlyWhileVisible) {
  TcxGridPreview* preview = View->Preview();
  struct Case {
    const char* Name;
    void (TcxGridPreview::*Set)(int);
    int (TcxGridPreview::*Get)() const;
    int Default;
  };
  const Case cases[] = {
      {"LeftIndent", &TcxGridPreview::SetLeftIndent, &TcxGridPreview::LeftIndent, 20},
      {"MaxLineCount", &TcxGridPreview::SetMaxLineCount, &TcxGridPreview::MaxLineCount, 3},
      {"RightIndent", &TcxGridPreview::SetRightIndent, &TcxGridPreview::RightIndent, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ((preview->*c.Get)(), c.Default);
    (preview->*c.Set)(-4);
    EXPECT_EQ((preview->*c.Get)(), 0);
    (preview->*c.Set)(7);
    EXPECT_EQ((preview->*c.Get)(), 7);
  }
  EXPECT_TRUE(preview->AutoHeight());
  EXPECT_EQ(preview->Place(), ppBottom);

  TcxGridTableView* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  other->Preview()->SetPlace(ppTop);
  preview->Assign(other->Preview());
  EXPECT_EQ(preview->Place(), ppTop);
  // The loop had left this indent at 7. Finding 20, the default of the fresh view, shows that
  // Assign copies values which were not changed in the source too.
  EXPECT_EQ(preview->LeftIndent(), 20);
  delete other;
}

// --- Default values providers -------------------------------------------------------------------

TEST_F(TableStylesTest, TheBindingsProviderReachesTheItemsPropertiesAndKnowsStoredTexts) {
  TcxGridItemDataBinding* binding = Name->DataBinding();
  auto* provider = dynamic_cast<TcxGridDefaultValuesProvider*>(binding->DefaultValuesProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->GetOwner(), binding);
  TcxCustomEditProperties* properties = Name->GetActualProperties();
  ASSERT_NE(properties, nullptr);
  IcxEditDefaultValuesProvider* handed = properties->GetIDefaultValuesProvider();
  EXPECT_EQ(handed, static_cast<IcxEditDefaultValuesProvider*>(provider));
  // The default item's properties are shared: each item hands its own provider on asking.
  Count->GetActualProperties();
  EXPECT_EQ(
      properties->GetIDefaultValuesProvider(),
      static_cast<IcxEditDefaultValuesProvider*>(static_cast<TcxCustomEditDefaultValuesProvider*>(
          Count->DataBinding()->DefaultValuesProvider())));

  struct Case {
    const char* Name;
    bool TextStored, Handler, Expected;
  };
  const Case cases[] = {
      {"neither", false, false, false},
      {"texts stored", true, false, true},
      {"OnGetDisplayText", false, true, true},
      {"both", true, true, true},
  };
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&)> displayText(
      [](TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case sets both conditions anew. Either one alone is enough for a display format to
    // count as defined, and the provider and its binding must agree on the answer.
    View->DataController()->ChangeTextStored(Name->Index(), c.TextStored);
    Name->SetOnGetDisplayText(c.Handler ? displayText.Event()
                                        : TcxCustomGridTableItem::TGetDisplayTextEvent());
    EXPECT_EQ(provider->IsDisplayFormatDefined(true), c.Expected);
    EXPECT_EQ(binding->IsDisplayFormatDefined(), c.Expected);
  }
}

// --- Best fit ------------------------------------------------------------------------------------

TEST_F(TableStylesTest, BestFitTakesTheWidestTextInEachRecordsContentFont) {
  Name->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  Note->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  TcxCustomDataController* data = View->DataController();
  // Column 2 is Note. Two records get texts of very different length and the third stays empty, so
  // the fit must look at all records and not stop at the first.
  data->SetValue(0, 2, Variant(AnsiString("ok")));
  data->SetValue(1, 2, Variant(AnsiString("a considerably longer note")));
  Note->SetWidth(300);
  TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
  // Measuring with the grid's font gives the width that the cell texts should have while no style
  // sets another font.
  canvas->SetFont(Grid->Font());
  const int longest = canvas->TextWidth("a considerably longer note");
  View->ApplyBestFit(Note);
  const int fitted = Note->Width();
  // The bounds leave room for margins: for a text 140 wide the fitted width has to be from 142 to
  // 163.
  EXPECT_GE(fitted, longest + 2);
  EXPECT_LT(fitted, longest + 24); // the text edit's margins, not another record's text

  // The record whose content font is larger decides.
  auto* big = Colour(clDefault);
  TFont font;
  font.Assign(Grid->Font());
  font.SetSize(font.Size() * 2);
  big->SetFont(&font);
  TCellStyleHandler bigSecond([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                  TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    // Record 1 also holds the long text, so the widest text is now measured in a font twice the
    // size.
    if (ARecord->Index() == 1) AStyle = big;
  });
  Note->Styles()->SetOnGetContentStyle(bigSecond.Event());
  View->ApplyBestFit(Note);
  // Doubling the font should widen the text by about its own width; half of that is asked for,
  // since font widths do not scale exactly. With a text of 140 fitted to 150, the new width must
  // be above 220.
  EXPECT_GT(Note->Width(), fitted + longest / 2);
  // Clearing the event brings back the normal font, which the comparison of Note with its first
  // fitted width below needs.
  Note->Styles()->SetOnGetContentStyle(nullptr);

  // Short texts keep the minimum; every visible column is fitted, hidden ones are not. (The
  // column has no caption; without its filter button its header needs less than the minimum.)
  Name->Options()->SetFiltering(false);
  Name->SetWidth(200);
  Count->SetVisible(false);
  Count->SetWidth(150);
  View->ApplyBestFit();
  EXPECT_EQ(Name->Width(), Name->MinWidth()); // "a", "b", "c"
  EXPECT_EQ(Note->Width(), fitted);
  // Count was hidden before the fit, so it keeps the 150 it was given.
  EXPECT_EQ(Count->Width(), 150);
}

// --- Events and the pattern copy ----------------------------------------------------------------

TEST_F(TableStylesTest, OnGetPropertiesGivesOneRecordOtherPropertiesWithTheItemsProvider) {
  std::unique_ptr<TcxCustomEditProperties> other =
      TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>().Create(nullptr);
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&)>
      getProperties([&](TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                        TcxCustomEditProperties*& AProperties) {
        EXPECT_EQ(Sender, Name);
        // GetActualProperties can be called in here because it is GetProperties that asks the
        // event; calling that one instead would lead straight back into this handler.
        EXPECT_EQ(AProperties, Name->GetActualProperties()); // starts as the item's own
        if (ARecord && ARecord->Index() == 1) AProperties = other.get();
      });
  Name->SetOnGetProperties(getProperties.Event());
  EXPECT_EQ(Name->GetProperties(Record(0)), Name->GetActualProperties());
  TcxCustomEditProperties* replaced = Name->GetProperties(Record(1));
  EXPECT_EQ(replaced, other.get());
  // The replacement was created on its own and belongs to no item, so it must be given Name's
  // provider on the way out, or its defaults would not come from the column being shown.
  EXPECT_EQ(
      replaced->GetIDefaultValuesProvider(),
      static_cast<IcxEditDefaultValuesProvider*>(static_cast<TcxCustomEditDefaultValuesProvider*>(
          Name->DataBinding()->DefaultValuesProvider())));

  // The five item events travel with Assign.
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&)>
      customDraw([&](TcxCustomGridTableView* Sender, TcxCanvas*, TcxGridTableDataCellViewInfo*,
                     bool& ADone) {
        EXPECT_EQ(Sender, View);
        ADone = true;
      });
  Name->SetOnCustomDrawCell(customDraw.Event());
  Note->Assign(Name);
  EXPECT_EQ(Note->OnGetProperties(), Name->OnGetProperties());
  bool done = false;
  // The canvas and the cell are null because the handler touches neither. Its check of the sender
  // shows that a column fires this event in the name of its view.
  Note->DoCustomDrawCell(nullptr, nullptr, done);
  EXPECT_TRUE(done);
  Name->SetOnGetProperties(nullptr);
  EXPECT_EQ(Name->GetProperties(Record(1)), Name->GetActualProperties());
}

// The question goes from the data controller, which knows rows, to the view's event, which
// receives records. Without a handler the answer is yes.
TEST_F(TableStylesTest, OnCanSelectRecordAnswersTheDataController) {
  EXPECT_TRUE(View->DataController()->CanSelectRow(1));
  std::vector<int> asked;
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, bool&)> h6(
      [&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, bool& AAllow) {
        EXPECT_TRUE(AAllow); // starts True
        asked.push_back(ARecord->Index());
        AAllow = ARecord->Index() != 1;
      });
  View->SetOnCanSelectRecord(h6.Event());
  EXPECT_TRUE(View->DataController()->CanSelectRow(0));
  EXPECT_FALSE(View->DataController()->CanSelectRow(1));
  // The question asked before the handler was set is not in the list; each later one reached the
  // event once, with the record of the row asked for.
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));

  // A selection change of the data controller reaches OnSelectionChanged.
  int changes = 0;
  TLambdaEvent<void(TObject*)> selectionChanged([&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    ++changes;
  });
  View->SetOnSelectionChanged(selectionChanged.Event());
  // Both handlers stay in place from here on. Row 2 is chosen because the selection handler
  // refuses row 1, and the count of one also means that switching to multiple selection is not
  // itself reported.
  View->DataController()->SetMultiSelect(true);
  View->DataController()->ChangeRowSelection(2, true);
  EXPECT_EQ(changes, 1);
}

// One click on a column is heard first by the column and then by the view, which is told the
// column. A shared log is used instead of two counters because the order is part of what is
// checked.
TEST_F(TableStylesTest, AHeaderClickFiresTheColumnsEventThenTheViews) {
  std::vector<std::string> log;
  TLambdaEvent<void(TObject*)> h7([&](TObject* Sender) {
    EXPECT_EQ(Sender, Count);
    log.push_back("column");
  });
  Count->SetOnHeaderClick(h7.Event());
  TLambdaEvent<void(TcxGridTableView*, TcxGridColumn*)> h8(
      [&](TcxGridTableView* Sender, TcxGridColumn* AColumn) {
        EXPECT_EQ(Sender, View);
        log.push_back("view " + std::string(AColumn->Name()));
      });
  View->SetOnColumnHeaderClick(h8.Event());
  Count->DoHeaderClick();
  // The missing handler must not end the chain: the view still hears of Name.
  Name->DoHeaderClick(); // no handler of its own
  EXPECT_EQ(log,
            (std::vector<std::string>{"column", "view TableView1Count", "view TableView1Name"}));
  // DoEditing follows the same pattern as selection: allowed by default, after which the handler's
  // answer is final. The handler refuses null, turning the very call that was allowed here into a
  // refusal.
  EXPECT_TRUE(View->DoEditing(nullptr)); // unassigned: allowed
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridTableItem*, bool&)> h10(
      [](TcxCustomGridTableView*, TcxCustomGridTableItem* AItem, bool& AAllow) {
        AAllow = AItem != nullptr;
      });
  View->SetOnEditing(h10.Event());
  EXPECT_FALSE(View->DoEditing(nullptr));
  EXPECT_TRUE(View->DoEditing(Name));
  // Tells whether a handler is assigned, without calling it; it changes from false to true as soon
  // as the event is set.
  EXPECT_FALSE(View->HasCustomDrawColumnHeader());
  TLambdaEvent<void(TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&)> h11(
      [](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool& ADone) {
        ADone = true;
      });
  View->SetOnCustomDrawColumnHeader(h11.Event());
  EXPECT_TRUE(View->HasCustomDrawColumnHeader());
  bool done = false;
  View->DoCustomDrawColumnHeader(nullptr, nullptr, done);
  EXPECT_TRUE(done);
}

// Checks AssignPattern twice, on an unrelated view and on a registered clone. Items, IDs,
// captions, styles and events come over in both, but the preview's column is resolved differently.
TEST_F(TableStylesTest, APatternCopyTakesTheItemsWithTheirIdsEventsAndPreview) {
  delete Name; // the first ID is free now: a copy must keep the pattern's IDs, not renumber
  Name = nullptr;
  int selections = 0;
  TLambdaEvent<void(TObject*)> h12([&](TObject*) { ++selections; });
  View->SetOnSelectionChanged(h12.Event());
  int clicks = 0;
  TLambdaEvent<void(TcxGridTableView*, TcxGridColumn*)> h9(
      [&](TcxGridTableView*, TcxGridColumn*) { ++clicks; });
  View->SetOnColumnHeaderClick(h9.Event());
  Note->Styles()->SetContent(Colour(clAqua));
  Note->SetCaption("Not");
  View->Preview()->SetColumn(Count);
  View->Preview()->SetVisible(true);

  TcxGridTableView* copy = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  // Had this column been kept, the copy would have three columns instead of two.
  copy->CreateColumn(); // replaced by the pattern's items
  copy->AssignPattern(View);
  ASSERT_EQ(copy->ColumnCount(), 2);
  EXPECT_EQ(copy->Columns(0)->ID(), Count->ID());
  EXPECT_EQ(copy->Columns(1)->ID(), Note->ID());
  EXPECT_EQ(copy->Columns(1)->Caption(), "Not");
  EXPECT_EQ(copy->Columns(1)->Styles()->Content(), Note->Styles()->Content());
  // The counter has to come over with the IDs. Otherwise the next column made in the copy could
  // receive an ID that one of the copied columns already has.
  EXPECT_EQ(copy->NextID(), View->NextID());
  EXPECT_EQ(copy->CreateColumn()->ID(), View->NextID());
  copy->DoSelectionChanged();
  copy->DoColumnHeaderClick(copy->Columns(0));
  // The events were fired on the copy while the counters belong to handlers set on the pattern, so
  // one call each shows that the copy took them over.
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(clicks, 1);
  // Not a clone of the pattern: the preview takes the same column object, which is another
  // view's, and so none.
  EXPECT_TRUE(copy->Preview()->Visible());
  EXPECT_EQ(copy->Preview()->Column(), nullptr);
  delete copy;

  // A clone's preview shows its own column at the pattern column's index.
  TcxGridTableView* clone = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  // The clone must be registered before the pattern is assigned. That relation is what makes the
  // preview look up the clone's own column by index; after Name's deletion Count is at index 0,
  // hence Columns(0) below.
  View->AddClone(clone);
  clone->AssignPattern(View);
  EXPECT_EQ(clone->Preview()->Column(), clone->Columns(0));
  EXPECT_FALSE(clone->Columns(0)->GetVisible());
  View->RemoveClone(clone); // made by hand, not as a detail: the pattern lets it go by hand
  delete clone;
}

} // namespace
