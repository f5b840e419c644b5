// Stored form descriptions of the grid: a grid with its level and a dataset-bound table view
// with its columns, every published value moved off its default, written as text and as binary
// and read back value by value; a new grid writing nothing but what differs from its defaults;
// and the reader's errors on descriptions it cannot read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/filter/cxDBFilterControl.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxintl.h"
#include "platform/classes/Filer.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PublishedDefaults.h"

// The editors' form with a published handler for every event type the grid publishes, each
// named after its type.
class TGridStreamedForm : public TStreamedForm {
  DECLARE_CLASS(TGridStreamedForm, TStreamedForm)
public:
  using TStreamedForm::TStreamedForm;
  template <class R, class... A> R Any(A...) { return R(); }
};

template <class E> struct TAnyHandler;
template <class R, class... A> struct TAnyHandler<TEvent<R(A...)>> {
  static constexpr auto Fn = &TGridStreamedForm::Any<R, A...>;
};
#define PUBLISH_HANDLER(E) PUBLISH_HANDLER_AS(E, E)
#define PUBLISH_HANDLER_AS(E, Name) detail::MethodEntry<TAnyHandler<E>::Fn>(#Name),

BEGIN_PUBLISHED(TGridStreamedForm, TStreamedForm)
  PUBLISH_HANDLER(TcxAfterSummaryEvent)
  PUBLISH_HANDLER_AS(TcxCustomGridTableItem::TGetDisplayTextEvent, TGetDisplayTextEvent)
  PUBLISH_HANDLER_AS(TcxCustomGridTableItem::TGetFilterDisplayTextEvent, TGetFilterDisplayTextEvent)
  PUBLISH_HANDLER_AS(TcxCustomGridTableItem::TGetFilterValuesEvent, TGetFilterValuesEvent)
  PUBLISH_HANDLER_AS(TcxCustomGridTableItem::TGetPropertiesEvent, TGetPropertiesEvent)
  PUBLISH_HANDLER(TcxDataControllerCompareEvent)
  PUBLISH_HANDLER(TcxDataFilterGetValueListEvent)
  PUBLISH_HANDLER(TcxDataRecordChangedEvent)
  PUBLISH_HANDLER(TcxDBDataDetailHasChildrenEvent)
  PUBLISH_HANDLER(TcxDBDataFilterBeforeChangeEvent)
  PUBLISH_HANDLER(TcxDBDataModeControllerDetailFirstEvent)
  PUBLISH_HANDLER(TcxDBDataModeControllerDetailIsCurrentQueryEvent)
  PUBLISH_HANDLER(TcxGridActiveTabChangedEvent)
  PUBLISH_HANDLER(TcxGridCanSelectRecordEvent)
  PUBLISH_HANDLER(TcxGridCellClickEvent)
  PUBLISH_HANDLER(TcxGridColumnCustomDrawHeaderEvent)
  PUBLISH_HANDLER(TcxGridColumnEvent)
  PUBLISH_HANDLER(TcxGridColumnUserFilteringEvent)
  PUBLISH_HANDLER(TcxGridCustomTableItemEvent)
  PUBLISH_HANDLER(TcxGridEditingEvent)
  PUBLISH_HANDLER(TcxGridFocusedItemChangedEvent)
  PUBLISH_HANDLER(TcxGridFocusedRecordChangedEvent)
  PUBLISH_HANDLER(TcxGridFocusedViewChangedEvent)
  PUBLISH_HANDLER(TcxGridGetCellStyleEvent)
  PUBLISH_HANDLER(TcxGridGetGroupStyleEvent)
  PUBLISH_HANDLER(TcxGridGetHeaderStyleEvent)
  PUBLISH_HANDLER(TcxGridIndicatorCellCustomDrawEvent)
  PUBLISH_HANDLER(TcxGridInitEditEvent)
  PUBLISH_HANDLER(TcxGridLayoutChangedEvent)
  PUBLISH_HANDLER(TcxGridLevelGetGridViewEvent)
  PUBLISH_HANDLER(TcxGridPartCustomDrawBackgroundEvent)
  PUBLISH_HANDLER(TcxGridTableCellCustomDrawEvent)
  PUBLISH_HANDLER(TcxGridTableDataCellCustomDrawEvent)
  PUBLISH_HANDLER(TcxGridBandEvent)
  PUBLISH_HANDLER(TcxGridBandCustomDrawHeaderEvent)
  PUBLISH_HANDLER(TcxGridBandGetHeaderStyle)
  PUBLISH_HANDLER(TcxGridGetRecordStyleEvent)
  PUBLISH_HANDLER(TcxGridGetTabStyleEvent)
  PUBLISH_HANDLER(TcxNavigatorButtonClickEvent)
  PUBLISH_HANDLER(TEndDragEvent)
  PUBLISH_HANDLER(TKeyEvent)
  PUBLISH_HANDLER(TKeyPressEvent)
  PUBLISH_HANDLER(TMouseEvent)
  PUBLISH_HANDLER(TMouseMoveEvent)
  PUBLISH_HANDLER(TMouseWheelEvent)
  PUBLISH_HANDLER(TMouseWheelUpDownEvent)
END_PUBLISHED(TGridStreamedForm, TStreamedForm)

namespace {

class GridDescriptionsTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterClasses({TGridStreamedForm::StaticClass(), TDataSource::StaticClass(),
                     TcxGridDBTableView::StaticClass(), TcxGridTableView::StaticClass(),
                     TcxGridBandedTableView::StaticClass(), TcxGridDBBandedTableView::StaticClass(),
                     TcxGridCardView::StaticClass(), TcxGridDBCardView::StaticClass(),
                     TcxStyleRepository::StaticClass(), TcxStyle::StaticClass()});
  }

  // A form F with a grid G showing the table view V (columns C1, C2) at level L, a data
  // source, two styles, a style sheet of each view kind and a repository item.
  static std::unique_ptr<TGridStreamedForm>
  MakeForm(TcxCustomGridViewClass ViewClass = TcxCustomGridViewClass::Of<TcxGridDBTableView>()) {
    auto f = std::make_unique<TGridStreamedForm>(nullptr);
    f->SetName("F");
    auto* source = new TDataSource(f.get());
    source->SetName("Source");
    auto* styles = new TcxStyleRepository(f.get());
    styles->SetName("Styles");
    for (const char* name : {"StyleA", "StyleB"})
      styles->NewItemFor(TcxStyle::StaticClass(), f.get())->SetName(name);
    // A style sheet of each view kind, for the views' Styles.StyleSheet.
    styles->NewStyleSheetFor(TcxGridTableViewStyleSheet::StaticClass(), f.get())
        ->SetName("TableSheet");
    styles->NewStyleSheetFor(TcxGridBandedTableViewStyleSheet::StaticClass(), f.get())
        ->SetName("BandedSheet");
    styles->NewStyleSheetFor(TcxGridCardViewStyleSheet::StaticClass(), f.get())
        ->SetName("CardSheet");
    (new TImageList(f.get()))->SetName("Images");
    auto* grid = new TcxGrid(f.get());
    grid->SetName("G");
    grid->SetParent(f.get());
    grid->SetBounds(8, 8, 400, 240);
    auto* view = static_cast<TcxCustomGridTableView*>(grid->CreateView(ViewClass));
    view->SetName("V");
    for (const char* name : {"C1", "C2"}) view->CreateItem()->SetName(name);
    auto* level = new TcxGridLevel(f.get());
    level->SetName("L");
    level->SetParentComponent(grid);
    level->SetGridView(view);
    return f;
  }

  static std::vector<std::pair<const char*, std::unique_ptr<TGridStreamedForm>>>
  ReadBack(const std::string& Text, const std::string& Binary) {
    std::vector<std::pair<const char*, std::unique_ptr<TGridStreamedForm>>> out;
    out.emplace_back("text", std::make_unique<TGridStreamedForm>(nullptr));
    ReadText(out.back().second.get(), Text);
    out.emplace_back("binary", std::make_unique<TGridStreamedForm>(nullptr));
    ReadBinary(out.back().second.get(), Binary);
    return out;
  }
};

TPropertySetter SetText(const char* Value) {
  return [Value](TObject* O, PPropInfo P) { SetStrProp(O, P, Value); };
}
TPropertySetter SetOrd(Int64 Value) {
  return [Value](TObject* O, PPropInfo P) { SetOrdProp(O, P, Value); };
}

TEST_F(GridDescriptionsTest, EveryPublishedValueOfGridLevelViewAndColumnsIsWrittenAndReadBack) {
  std::unique_ptr<TGridStreamedForm> form = MakeForm();
  struct TSubject {
    const char* Name;
    TPerturbation P;
  };
  std::vector<TSubject> subjects(4);
  subjects[0].Name = "G";
  subjects[1].Name = "L";
  subjects[1].P.Skip = {"GridView"}; // the tree: checked after the read
  subjects[2].Name = "V";
  subjects[3].Name = "C1";
  subjects[3].P.Skip = {"RepositoryItem"}; // an item's properties replace the column's own
  subjects[3].P.Overrides["PropertiesClassName"] = SetText("TcxCurrencyEditProperties");
  subjects[3].P.Overrides["Properties.DisplayFormat"] = SetText("#,##0.###");
  subjects[3].P.Overrides["GroupIndex"] = SetOrd(0);
  std::vector<std::pair<TComponent*, std::vector<std::string>>> moved;
  for (TSubject& subject : subjects) {
    SCOPED_TRACE(subject.Name);
    TComponent* c = form->FindComponent(subject.Name);
    ASSERT_NE(c, nullptr);
    moved.push_back({c, Perturb(form.get(), c, subject.P)});
    EXPECT_GT(moved.back().second.size(), 3u);
    for (const std::string& u : UnmovedValues(c, moved.back().second)) ADD_FAILURE() << u;
  }
  const std::string text = TextOf(form.get());
  for (auto& [c, paths] : moved)
    for (const std::string& u : UnwrittenValues(c, paths, text)) ADD_FAILURE() << u;
  const std::string binary = BinaryOf(form.get());
  EXPECT_EQ(ObjectTextToBinary(text), binary);
  for (const char* line :
       {"object C1: TcxGridDBColumn", "PropertiesClassName = 'TcxCurrencyEditProperties'",
        "Properties.DisplayFormat = '#,##0.###'", "DataController.DataSource = Source",
        "Preview.Column = C1", "GridView = V"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  for (auto& [road, copy] : ReadBack(text, binary)) {
    SCOPED_TRACE(road);
    for (const TSubject& subject : subjects) {
      SCOPED_TRACE(subject.Name);
      TComponent* back = copy->FindComponent(subject.Name);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->ClassType(), form->FindComponent(subject.Name)->ClassType());
      for (const std::string& d : Differences(form->FindComponent(subject.Name), back))
        ADD_FAILURE() << d;
    }
    auto* view = static_cast<TcxGridDBTableView*>(copy->FindComponent("V"));
    ASSERT_EQ(view->ColumnCount(), 2);
    EXPECT_EQ(view->Columns(0)->Name(), "C1");
    EXPECT_EQ(static_cast<TcxGridLevel*>(copy->FindComponent("L"))->GridView(), view);
    EXPECT_EQ(TextOf(copy.get()), text); // and it writes the same description again
  }
}

// Every view kind and its dataset variant: the view with its options, styles, navigator buttons
// (and bands) and its first item moved off every default, written as text and binary, read
// back value by value; the second item, left as made, writes nothing but its name (and its
// position in a band).
TEST_F(GridDescriptionsTest, EveryViewKindAndItsItemsComeBackFromTextAndBinary) {
  struct Case {
    const char* Name;
    TcxCustomGridViewClass ViewClass;
    const char* ItemClass;
    TPerturbation Item;
  };
  TPerturbation dataItem;
  dataItem.Skip = {"RepositoryItem"};
  dataItem.Overrides["PropertiesClassName"] = SetText("TcxCurrencyEditProperties");
  dataItem.Overrides["GroupIndex"] = SetOrd(0);
  // The column joins the second band, at the end of its first row.
  TPerturbation bandedItem = dataItem;
  bandedItem.Overrides["Position.BandIndex"] = SetOrd(1);
  bandedItem.Skip.insert({"Position.ColIndex", "Position.RowIndex"});
  // A card row made on its own (the walk's reference) is not visible: the row's visibility is
  // set below instead, and compared with the others after the read.
  TPerturbation row;
  row.Skip = {"RepositoryItem", "Visible"};
  row.Overrides["PropertiesClassName"] = SetText("TcxCurrencyEditProperties");
  const Case cases[] = {
      {"table", TcxCustomGridViewClass::Of<TcxGridTableView>(), "TcxGridColumn", dataItem},
      {"dataset table", TcxCustomGridViewClass::Of<TcxGridDBTableView>(), "TcxGridDBColumn",
       dataItem},
      {"banded", TcxCustomGridViewClass::Of<TcxGridBandedTableView>(), "TcxGridBandedColumn",
       bandedItem},
      {"dataset banded", TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>(),
       "TcxGridDBBandedColumn", bandedItem},
      {"card", TcxCustomGridViewClass::Of<TcxGridCardView>(), "TcxGridCardViewRow", row},
      {"dataset card", TcxCustomGridViewClass::Of<TcxGridDBCardView>(), "TcxGridDBCardViewRow",
       row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGridStreamedForm> form = MakeForm(c.ViewClass);
    TComponent* view = form->FindComponent("V");
    TComponent* item = form->FindComponent("C1");
    ASSERT_EQ(std::string(item->ClassName()), c.ItemClass);
    std::vector<std::pair<TComponent*, std::vector<std::string>>> moved;
    moved.push_back({view, Perturb(form.get(), view, TPerturbation{})});
    moved.push_back({item, Perturb(form.get(), item, c.Item)});
    static_cast<TcxCustomGridTableItem*>(item)->SetVisible(false);
    for (auto& [component, paths] : moved) {
      EXPECT_GT(paths.size(), 10u) << component->Name();
      for (const std::string& u : UnmovedValues(component, paths)) ADD_FAILURE() << u;
    }
    const std::string text = TextOf(form.get());
    for (auto& [component, paths] : moved)
      for (const std::string& u : UnwrittenValues(component, paths, text)) ADD_FAILURE() << u;
    const std::string binary = BinaryOf(form.get());
    EXPECT_EQ(ObjectTextToBinary(text), binary);
    EXPECT_NE(text.find("BackgroundBitmaps.Content.Data = {"), std::string::npos);
    // The untouched item: its name and, in a banded view, the band it was put in.
    const size_t second = text.find(std::string("object C2: ") + c.ItemClass);
    ASSERT_NE(second, std::string::npos) << text;
    const std::string secondItem = text.substr(second, text.find(" end\r\n", second) - second);
    for (const char* unwritten : {" Caption =", " Width =", " Visible ="})
      EXPECT_EQ(secondItem.find(unwritten), std::string::npos) << secondItem;
    for (auto& [road, copy] : ReadBack(text, binary)) {
      SCOPED_TRACE(road);
      for (const char* name : {"V", "C1", "C2"}) {
        SCOPED_TRACE(name);
        TComponent* back = copy->FindComponent(name);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ClassType(), form->FindComponent(name)->ClassType());
        for (const std::string& d : Differences(form->FindComponent(name), back))
          ADD_FAILURE() << d;
      }
      auto* back = static_cast<TcxCustomGridTableView*>(copy->FindComponent("V"));
      ASSERT_EQ(back->ItemCount(), 2);
      EXPECT_EQ(back->Items(0), copy->FindComponent("C1"));
      EXPECT_EQ(TextOf(copy.get()), text);
    }
  }
}

// The localisation component with every text and translation switch moved comes back from text
// and binary (left disconnected: connecting would replace the process's texts).
TEST_F(GridDescriptionsTest, TheLocalisationComponentComesBackFromTextAndBinary) {
  RegisterClass(TcxIntl::StaticClass());
  std::unique_ptr<TGridStreamedForm> form = MakeForm();
  auto* intl = new TcxIntl(form.get());
  intl->SetName("Intl");
  TPerturbation p;
  p.Skip = {"Connected"};
  const std::vector<std::string> moved = Perturb(form.get(), intl, p);
  EXPECT_GT(moved.size(), 40u);
  for (const std::string& u : UnmovedValues(intl, moved)) ADD_FAILURE() << u;
  const std::string text = TextOf(form.get());
  for (const std::string& u : UnwrittenValues(intl, moved, text)) ADD_FAILURE() << u;
  for (auto& [road, copy] : ReadBack(text, BinaryOf(form.get()))) {
    SCOPED_TRACE(road);
    TComponent* back = copy->FindComponent("Intl");
    ASSERT_NE(dynamic_cast<TcxIntl*>(back), nullptr);
    for (const std::string& d : Differences(intl, back)) ADD_FAILURE() << d;
  }
}

// The filter builder linked to a component and the dataset filter control with its options and
// items, every published value moved, come back from text and binary; fresh ones write none of
// their fonts or texts.
TEST_F(GridDescriptionsTest, TheFilterBuilderControlsComeBackFromTextAndBinary) {
  RegisterClasses({TcxFilterControl::StaticClass(), TcxDBFilterControl::StaticClass(),
                   TClientDataSet::StaticClass()});
  std::unique_ptr<TGridStreamedForm> form = MakeForm();
  (new TClientDataSet(form.get()))->SetName("Data");
  auto* builder = new TcxFilterControl(form.get());
  builder->SetName("Builder");
  builder->SetParent(form.get());
  auto* dbBuilder = new TcxDBFilterControl(form.get());
  dbBuilder->SetName("DBBuilder");
  dbBuilder->SetParent(form.get());
  const std::string fresh = TextOf(form.get());
  for (const char* unwritten : {"FontBoolOperator", "FontItem", "FontCondition", "FontValue",
                                "NullString", "FilterOptions", "Items"})
    EXPECT_EQ(fresh.find(unwritten), std::string::npos) << unwritten << "\n" << fresh;
  TPerturbation p;
  p.Overrides["Items[0].PropertiesClassName"] = SetText("TcxCurrencyEditProperties");
  // A parent colour would undo the colour set.
  p.Skip = {"Items[0].RepositoryItem", "Items[0].Properties", "ParentColor"};
  std::vector<std::pair<TComponent*, std::vector<std::string>>> moved;
  for (TComponent* c : {static_cast<TComponent*>(builder), static_cast<TComponent*>(dbBuilder)}) {
    moved.push_back({c, Perturb(form.get(), c, p)});
    EXPECT_GT(moved.back().second.size(), 10u) << c->Name();
    for (const std::string& u : UnmovedValues(c, moved.back().second)) ADD_FAILURE() << u;
  }
  const std::string text = TextOf(form.get());
  for (auto& [c, paths] : moved)
    for (const std::string& u : UnwrittenValues(c, paths, text)) ADD_FAILURE() << u;
  EXPECT_NE(text.find("LinkComponent = "), std::string::npos) << text;
  EXPECT_NE(text.find("DataSet = Data"), std::string::npos) << text;
  for (auto& [road, copy] : ReadBack(text, BinaryOf(form.get()))) {
    SCOPED_TRACE(road);
    for (const char* name : {"Builder", "DBBuilder"}) {
      SCOPED_TRACE(name);
      TComponent* back = copy->FindComponent(name);
      ASSERT_NE(back, nullptr);
      for (const std::string& d : Differences(form->FindComponent(name), back)) ADD_FAILURE() << d;
    }
    EXPECT_EQ(static_cast<TcxDBFilterControl*>(copy->FindComponent("DBBuilder"))->Items()->Count(),
              2);
  }
}

// A new grid with a view of two columns writes their names, the tree, the filter's tree and
// nothing of what the published defaults hold.
TEST_F(GridDescriptionsTest, ANewGridWritesOnlyWhatDiffersFromItsDefaults) {
  std::unique_ptr<TGridStreamedForm> form = MakeForm();
  const std::string text = TextOf(form.get());
  const size_t start = text.find("  object G: TcxGrid");
  const size_t end = text.find("\r\n  end\r\n", start);
  ASSERT_NE(end, std::string::npos) << text;
  EXPECT_EQ(text.substr(start, end + 9 - start),
            "  object G: TcxGrid\r\n"
            "    Left = 8\r\n"
            "    Top = 8\r\n"
            "    Width = 400\r\n"
            "    Height = 240\r\n"
            "    object V: TcxGridDBTableView\r\n"
            // The filter's tree is always written, empty or not.
            "      DataController.Filter.Criteria = {\r\n"
            "        FFFFFFFF0000000000}\r\n"
            "      object C1: TcxGridDBColumn\r\n"
            "      end\r\n"
            "      object C2: TcxGridDBColumn\r\n"
            "      end\r\n"
            "    end\r\n"
            "    object L: TcxGridLevel\r\n"
            "      GridView = V\r\n"
            "    end\r\n"
            "  end\r\n");
}

// A default that drifted from the constructor loses the value on the way.
TEST_F(GridDescriptionsTest, PublishedDefaultsAreWhatNewObjectsHold) {
  for (TClass c :
       {TcxGrid::StaticClass(), TcxGridLevel::StaticClass(), TcxGridTableView::StaticClass(),
        TcxGridDBTableView::StaticClass(), TcxGridColumn::StaticClass(),
        TcxGridDBColumn::StaticClass(), TcxGridBandedTableView::StaticClass(),
        TcxGridDBBandedTableView::StaticClass(), TcxGridBandedColumn::StaticClass(),
        TcxGridDBBandedColumn::StaticClass(), TcxGridCardView::StaticClass(),
        TcxGridDBCardView::StaticClass(), TcxGridCardViewRow::StaticClass(),
        TcxGridDBCardViewRow::StaticClass(), TcxGridBand::StaticClass(),
        TcxFilterControl::StaticClass(), TcxDBFilterControl::StaticClass()})
    for (const std::string& m : PublishedDefaultMismatches(c)) ADD_FAILURE() << m;
}

// Descriptions the reader cannot take: each error names the component, the property at fault
// and the line, and the form is left without anything the read created.
TEST_F(GridDescriptionsTest, ABadDescriptionNamesComponentPropertyAndLine) {
  const std::string head =
      "object F: TGridStreamedForm\n"
      "  object G: TcxGrid\n"
      "    object V: TcxGridDBTableView\n"
      "      object C1: TcxGridDBColumn\n";
  const std::string tail =
      "      end\n"
      "    end\n"
      "    object L: TcxGridLevel\n"
      "      GridView = V\n"
      "    end\n"
      "  end\n"
      "end\n";
  struct Case {
    const char* Name;
    std::string Lines; // the column's, between head and tail
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {"unknown property", "        Wheel = 3\n", {"C1", "Wheel", "on line 5"}},
      {"text for a number", "        Width = 'wide'\n", {"C1.Width", "on line 5"}},
      {"unknown sort order",
       "        SortOrder = soSideways\n",
       {"C1.SortOrder", "soSideways", "on line 5"}},
      {"unknown option", "        Options.Wheel = True\n", {"C1.Options.Wheel", "on line 5"}},
      {"number for a field name",
       "        DataBinding.FieldName = 12\n",
       {"C1.DataBinding.FieldName", "on line 5"}},
      {"missing repository item",
       "        RepositoryItem = F.NoSuchItem\n",
       {"C1.RepositoryItem", "F.NoSuchItem", "on line 5"}},
      {"unknown event handler",
       "        OnCustomDrawCell = NoSuchHandler\n",
       {"NoSuchHandler", "on line 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridStreamedForm f(nullptr);
    ExpectReadFails(&f, head + c.Lines + tail, c.Names);
  }
  // The banded and card views, their bands and rows, the filter builders and the printing
  // components: the same errors, on the line that holds the fault.
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Names;
  } others[] = {
      {"a band's unknown property",
       "object F: TGridStreamedForm\n  object G: TcxGrid\n    object V: TcxGridBandedTableView\n"
       "      Bands = <\n        item\n          Wheel = 1\n        end>\n    end\n  end\nend\n",
       {"V", "Wheel", "on line 6"}},
      {"text for a band index",
       "object F: TGridStreamedForm\n  object G: TcxGrid\n    object V: TcxGridBandedTableView\n"
       "      object C1: TcxGridBandedColumn\n        Position.BandIndex = 'first'\n"
       "      end\n    end\n  end\nend\n",
       {"C1.Position.BandIndex", "on line 5"}},
      {"unknown card row kind",
       "object F: TGridStreamedForm\n  object G: TcxGrid\n    object V: TcxGridCardView\n"
       "      object R1: TcxGridCardViewRow\n        Kind = rkSideways\n      end\n    end\n"
       "  end\nend\n",
       {"R1.Kind", "rkSideways", "on line 5"}},
      {"unknown navigator button",
       "object F: TGridStreamedForm\n  object G: TcxGrid\n    object V: TcxGridTableView\n"
       "      NavigatorButtons.Rewind.Visible = False\n    end\n  end\nend\n",
       {"V.NavigatorButtons.Rewind", "on line 4"}},
      {"missing filter link",
       "object F: TGridStreamedForm\n  object B: TcxFilterControl\n"
       "    LinkComponent = F.NoSuchGrid\n  end\nend\n",
       {"B.LinkComponent", "F.NoSuchGrid", "on line 3"}},
      {"number for a filter text",
       "object F: TGridStreamedForm\n  object B: TcxDBFilterControl\n    NullString = 5\n"
       "  end\nend\n",
       {"B.NullString", "on line 3"}},
  };
  RegisterClasses({TcxFilterControl::StaticClass(), TcxDBFilterControl::StaticClass()});
  for (const auto& c : others) {
    SCOPED_TRACE(c.Name);
    TGridStreamedForm f(nullptr);
    ExpectReadFails(&f, c.Text, c.Names);
  }
  // A view's missing data source, and the same description without a fault.
  {
    TGridStreamedForm f(nullptr);
    try {
      ReadText(&f,
               "object F: TGridStreamedForm\n  object G: TcxGrid\n"
               "    object V: TcxGridDBTableView\n      DataController.DataSource = F.Gone\n"
               "    end\n  end\nend\n");
      ADD_FAILURE() << "read succeeded";
    } catch (const Exception& e) {
      for (const char* n : {"V", "DataSource", "F.Gone", "on line 4"})
        EXPECT_NE(e.Message().find(n), AnsiString::npos) << n << " not in: " << e.Message();
    }
  }
  TGridStreamedForm f(nullptr);
  ReadText(&f, head + "        Width = 90\n" + tail);
  auto* column = dynamic_cast<TcxGridDBColumn*>(f.FindComponent("C1"));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->Width(), 90);
  EXPECT_EQ(column->GridView(), f.FindComponent("V"));
}

} // namespace
namespace {

// A table view whose new-item row is on reads from a description whatever its columns (the
// row's record is made before the columns, whose fields then renew the records), and shows the
// row empty.
TEST_F(GridDescriptionsTest, ATableViewWithTheNewItemRowReadsAndShowsTheRowEmpty) {
  for (const char* column :
       {"", "        GroupIndex = 0\n", "        SortOrder = soDescending\n"}) {
    SCOPED_TRACE(column);
    TGridStreamedForm f(nullptr);
    ASSERT_NO_THROW(ReadText(&f, std::string("object F: TGridStreamedForm\n"
                                             "  object G: TcxGrid\n    Width = 300\n"
                                             "    Height = 200\n    object V: TcxGridTableView\n"
                                             "      OptionsView.NewItemRow = True\n"
                                             "      object C1: TcxGridColumn\n") +
                                     column +
                                     "      end\n    end\n    object L: TcxGridLevel\n"
                                     "      GridView = V\n    end\n  end\nend\n"));
    auto* view = static_cast<TcxGridTableView*>(f.FindComponent("V"));
    TcxCustomGridRecord* row = view->ViewData()->NewItemRecord();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetDisplayText(0), "");
    EXPECT_TRUE(row->GetValue(0).IsNull());
  }
}

// Bands added to a laid-out banded view that shows no headers are laid out with it (the
// headers' height, not calculated then, is where the bands' layout used to be made).
TEST_F(GridDescriptionsTest, BandsAddedToABandedViewWithoutHeadersAreLaidOut) {
  std::unique_ptr<TGridStreamedForm> form =
      MakeForm(TcxCustomGridViewClass::Of<TcxGridBandedTableView>());
  auto* view = static_cast<TcxGridBandedTableView*>(form->FindComponent("V"));
  view->OptionsView()->SetHeader(false);
  view->OptionsView()->SetBandHeaders(false);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NO_THROW(view->Bands()->Add());
    EXPECT_EQ(view->Bands()->GetVisibleCount(), i);
  }
  ASSERT_NO_THROW(view->Bands()->Items(1)->SetVisible(false));
  EXPECT_EQ(view->Bands()->GetVisibleCount(), 2);
}

} // namespace
