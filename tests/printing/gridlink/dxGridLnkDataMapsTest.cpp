// The data maps: the report data item each editor kind prints as, filled from a record of a real
// table view, and the graphic-as-text map of a build that asks for it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxMemo.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkDataMaps.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

// One row of the table that drives the first test. Run builds a column from Name, Type and
// Properties, stores Value in record 0, and calls Check only once the map class equals Map and the
// item class equals Item. Configure receives the column's own properties object, so it must cast
// to the class that Properties names.
struct TMapCase {
  const char* Name;
  TcxValueTypeClass Type;
  TcxCustomEditPropertiesClass Properties;
  Variant Value;
  std::function<void(TcxCustomEditProperties*)> Configure; // may be null
  TClass Map, Item;
  // Checks the filled item and the parameters the formatter applies next.
  std::function<void(TAbstractdxReportCellData*, const TdxGridItemParams&)> Check;
};

// Unchecked downcast: a class other than the one the case was built with is undefined behaviour,
// not a null result. The overload for report items below uses dynamic_cast and does give null.
template <class P> P* As(TcxCustomEditProperties* AProperties) {
  return static_cast<P*>(AProperties);
}
template <class I> I* As(TAbstractdxReportCellData* AItem) { return dynamic_cast<I*>(AItem); }

// The marker string turns a wrong item class into a readable mismatch instead of a null
// dereference. The image combo cases also read their description through this function.
std::string Text(TAbstractdxReportCellData* AItem) {
  auto* s = dynamic_cast<TdxReportCellString*>(AItem);
  return s ? std::string(s->GetText()) : "<not a text item>";
}

class DataMapTest : public GridLinkTest {
protected:
  // One column of the case on a one-record view; the item its map makes and fills.
  std::unique_ptr<TdxReportCells> Cells;
  // Not deleted by the fixture: it is created under the root cell of Cells and left to that
  // parent.
  TdxReportCell* Row = nullptr;

  void SetUp() override {
    // The base class goes first because the cells are constructed on Link.
    GridLinkTest::SetUp();
    Cells = std::make_unique<TdxReportCells>(Link.get());
    Row = new TdxReportCell(Cells->Cells());
  }
  void TearDown() override {
    // Reverse order of SetUp: the cells were built on Link, so they go before the base class tears
    // down.
    Cells.reset();
    GridLinkTest::TearDown();
  }
  // Takes one case through the whole path: column, value, adapter, map class, item class, filled
  // item. All cases share one view, so each call adds another column. A failed ASSERT leaves only
  // this call, and the caller's loop goes on with the next case.
  void Run(const TMapCase& c) {
    SCOPED_TRACE(c.Name);
    TcxGridColumn* column = AddColumn(c.Name, c.Type, 80, c.Properties);
    // Runs before the map is looked up, because the properties can decide the item class, as the
    // paint style does for a blob. Calling an empty std::function would throw, hence the test.
    if (c.Configure) c.Configure(column->Properties());
    TcxCustomDataController* data = View->DataController();
    // Only the first case appends; later ones write their own column of the same record 0, so the
    // view keeps a single record.
    if (data->GetRecordCount() == 0) data->AppendRecord();
    data->SetValue(0, column->Index(), c.Value);
    ShowGrid();
    std::unique_ptr<TdxCustomGridViewAdapter> made = Link->CreateViewAdapter(nullptr, View);
    auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(made.get());
    TcxCustomEditProperties* props = adapter->GetItemProperties(column, Rows()->GetRow(0));
    TdxPSDataMapClass map = TdxGridColumnTypeMaps::Instance()->GetMapClass(props);
    ASSERT_EQ(map.Class(), c.Map);
    // The item class is asked of the map with the properties, since one map can produce several:
    // the blob map gives a graphic for bpsIcon and a string for bpsText.
    TdxReportItemClass itemClass = map->DataClass(props);
    ASSERT_EQ(itemClass.Class(), c.Item);
    std::unique_ptr<TdxReportItem> made_item = itemClass.Create(Row);
    // The item was created under Row, so release() leaves it there instead of destroying it at the
    // end of this call. The cast is unchecked and relies on the class assertion above.
    auto* item = static_cast<TAbstractdxReportCellData*>(made_item.release());
    TdxGridItemParams params;
    TdxPSDataMapContext context;
    context.ReportLink = Link.get();
    context.Adapter = adapter;
    // FillData writes font and colour settings here rather than into the item; the hyperlink case
    // reads them back.
    context.Params = &params;
    context.Record = Rows()->GetRow(0);
    context.Column = column;
    map->FillData(context, item);
    c.Check(item, params);
  }
};

TEST_F(DataMapTest, EachEditorKindPrintsAsItsDataItemWithItsValues) {
  const auto text = TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
  const auto check = TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>();
  const auto combo = TcxCustomEditPropertiesClass::Of<TcxImageComboBoxProperties>();
  const auto blob = TcxCustomEditPropertiesClass::Of<TcxBlobEditProperties>();
  const auto str = cxValueTypeClass<TcxStringValueType>();
  const auto boolean = cxValueTypeClass<TcxBooleanValueType>();
  const auto integer = cxValueTypeClass<TcxIntegerValueType>();
  // Builds a Check for the expected state. The flags are captured by copy because the returned
  // lambda runs long after this call has ended.
  auto checkState = [](bool AChecked, bool AEnabled) {
    return [=](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
      auto* c = As<TdxReportCellCheckImage>(I);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->GetFormatBit(dxFormat::Checked), AChecked);
      EXPECT_EQ(c->GetFormatBit(dxFormat::Enabled), AEnabled);
      EXPECT_TRUE(c->GetFormatBit(dxFormat::FlatBorder)); // flat check marks by default
      EXPECT_EQ(c->TextAlignY(), taCenterY);
    };
  };
  // Sets how a null value shows. The three cases expect nssGrayedChecked to give checked and
  // disabled, nssInactive unchecked and disabled, and nssUnchecked unchecked but enabled.
  auto nullStyle = [](TcxCheckBoxNullValueShowingStyle S) {
    return [=](TcxCustomEditProperties* P) { As<TcxCheckBoxProperties>(P)->SetNullStyle(S); };
  };
  // One item (value 1, image 3, "Bir") plus defaults (image 5, "Yok"). Value 1 finds the item,
  // while 9 matches nothing and falls back to the defaults. With descriptions off, value 1 keeps
  // image 3 but its text is empty.
  auto items = [](bool AShowDescriptions) {
    return [=](TcxCustomEditProperties* P) {
      auto* p = As<TcxImageComboBoxProperties>(P);
      TcxImageComboBoxItem* one = p->Items()->Add();
      one->SetValue(Variant(1));
      one->SetImageIndex(3);
      one->SetDescription("Bir");
      p->SetDefaultImageIndex(5);
      p->SetDefaultDescription("Yok");
      p->SetShowDescriptions(AShowDescriptions);
      p->SetImageAlign(iaRight);
    };
  };
  const std::vector<TMapCase> cases = {
      {"text", str, text, Variant("M-7"), nullptr, TdxPSTextDataMap::StaticClass(),
       TdxReportCellString::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         EXPECT_EQ(Text(I), "M-7");
         EXPECT_EQ(I->TextAlignX(), taLeft);
         EXPECT_EQ(I->TextAlignY(), taCenterY);
         EXPECT_FALSE(I->Multiline());
       }},
      {"right aligned text", str, text, Variant("42"),
       [](TcxCustomEditProperties* P) { P->Alignment()->SetHorz(taRightJustify); },
       TdxPSTextDataMap::StaticClass(), TdxReportCellString::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         // The editor's taRightJustify has to arrive as the report's own taRight.
         EXPECT_EQ(I->TextAlignX(), taRight);
       }},
      {"memo", str, TcxCustomEditPropertiesClass::Of<TcxMemoProperties>(),
       Variant("line one\r\nline two"),
       [](TcxCustomEditProperties* P) { As<TcxMemoProperties>(P)->SetMemoAlignment(taCenter); },
       TdxPSMemoDataMap::StaticClass(), TdxReportCellString::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         // The line break must survive unchanged, and the item must be multiline to show both
         // lines.
         EXPECT_EQ(Text(I), "line one\r\nline two");
         EXPECT_TRUE(I->Multiline());
         EXPECT_EQ(I->TextAlignX(), taCenterX);
       }},
      {"hyperlink", str, TcxCustomEditPropertiesClass::Of<TcxHyperLinkEditProperties>(),
       Variant("www.example.com"),
       [](TcxCustomEditProperties* P) {
         As<TcxHyperLinkEditProperties>(P)->SetLinkColor(clPurple);
       },
       TdxPSHyperLinkDataMap::StaticClass(), TdxReportCellString::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams& P) {
         EXPECT_EQ(Text(I), "www.example.com");
         // Underlining comes without any configuration; only the colour was set by the case.
         EXPECT_TRUE(P.FontStyle.Contains(fsUnderline));
         EXPECT_EQ(P.TextColor, clPurple);
       }},
      {"check box checked", boolean, check, Variant(true), nullptr,
       TdxPSCheckDataMap::StaticClass(), TdxReportCellCheckImage::StaticClass(),
       checkState(true, true)},
      {"check box unchecked", boolean, check, Variant(false), nullptr,
       TdxPSCheckDataMap::StaticClass(), TdxReportCellCheckImage::StaticClass(),
       checkState(false, true)},
      {"check box null, grayed checked", boolean, check, Null(), nullStyle(nssGrayedChecked),
       TdxPSCheckDataMap::StaticClass(), TdxReportCellCheckImage::StaticClass(),
       checkState(true, false)},
      {"check box null, inactive", boolean, check, Null(), nullStyle(nssInactive),
       TdxPSCheckDataMap::StaticClass(), TdxReportCellCheckImage::StaticClass(),
       checkState(false, false)},
      {"check box null, unchecked", boolean, check, Null(), nullStyle(nssUnchecked),
       TdxPSCheckDataMap::StaticClass(), TdxReportCellCheckImage::StaticClass(),
       checkState(false, true)},
      {"image combo item", integer, combo, Variant(1), items(true),
       TdxPSImageDataMap::StaticClass(), TdxReportCellImage::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         auto* image = As<TdxReportCellImage>(I);
         ASSERT_NE(image, nullptr);
         EXPECT_EQ(image->ImageIndex(), 3);
         EXPECT_EQ(Text(I), "Bir");
         EXPECT_EQ(image->ImageLayout(), ilImageRight);
       }},
      {"image combo default", integer, combo, Variant(9), items(true),
       TdxPSImageDataMap::StaticClass(), TdxReportCellImage::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         EXPECT_EQ(As<TdxReportCellImage>(I)->ImageIndex(), 5);
         EXPECT_EQ(Text(I), "Yok");
       }},
      {"image combo without descriptions", integer, combo, Variant(1), items(false),
       TdxPSImageDataMap::StaticClass(), TdxReportCellImage::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         EXPECT_EQ(As<TdxReportCellImage>(I)->ImageIndex(), 3);
         EXPECT_EQ(Text(I), "");
       }},
      {"graphic of a null value", str, TcxCustomEditPropertiesClass::Of<TcxImageProperties>(),
       Null(), nullptr, TdxPSGraphicDataMap::StaticClass(), TdxReportCellGraphic::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         auto* g = As<TdxReportCellGraphic>(I);
         ASSERT_NE(g, nullptr);
         // A null value still yields a graphic item, only one without a picture.
         EXPECT_EQ(g->Image(), nullptr);
         EXPECT_FALSE(g->Transparent());
       }},
      {"blob painted as icon", str, blob, Variant("notes"),
       [](TcxCustomEditProperties* P) {
         // The edit kind picks the glyph, the paint style picks the item class.
         As<TcxBlobEditProperties>(P)->SetBlobEditKind(bekMemo);
         As<TcxBlobEditProperties>(P)->SetBlobPaintStyle(bpsIcon);
       },
       TdxPSBlobDataMap::StaticClass(), TdxReportCellGraphic::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         auto* g = As<TdxReportCellGraphic>(I);
         EXPECT_EQ(g->ImageList(), GetBlobEditImages());
         EXPECT_EQ(g->ImageIndex(), 3); // the memo glyph
         EXPECT_EQ(g->DrawMode(), gdmCenter);
       }},
      {"blob painted as text", str, blob, Variant("a long note"),
       [](TcxCustomEditProperties* P) {
         As<TcxBlobEditProperties>(P)->SetBlobEditKind(bekMemo);
         As<TcxBlobEditProperties>(P)->SetBlobPaintStyle(bpsText);
       },
       TdxPSBlobDataMap::StaticClass(), TdxReportCellString::StaticClass(),
       [](TAbstractdxReportCellData* I, const TdxGridItemParams&) {
         // A blob shown as text stays on one line and is cut with an ellipsis, unlike a memo.
         EXPECT_FALSE(I->Multiline());
         EXPECT_TRUE(I->EndEllipsis());
       }},
  };
  for (const TMapCase& c : cases) Run(c);
}

// Needs no grid: the maps are looked up from bare properties objects.
TEST(GridLinkDataMaps, MemoAndBlobTextNeverWidenACard) {
  TdxGridColumnTypeMaps* maps = TdxGridColumnTypeMaps::Instance();
  TcxMemoProperties memo(nullptr);
  TcxTextEditProperties text(nullptr);
  TcxBlobEditProperties blob(nullptr);
  EXPECT_FALSE(maps->GetMapClass(&memo)->CanMeasureWidth(&memo));
  EXPECT_TRUE(maps->GetMapClass(&text)->CanMeasureWidth(&text));
  blob.SetBlobPaintStyle(bpsText);
  // The same object answers differently once its paint style changes, so the result depends on the
  // current properties and not just on their class.
  EXPECT_FALSE(maps->GetMapClass(&blob)->CanMeasureWidth(&blob));
  blob.SetBlobPaintStyle(bpsIcon);
  EXPECT_TRUE(maps->GetMapClass(&blob)->CanMeasureWidth(&blob));
  // No properties means no map class, so a caller that may pass null has to test the result before
  // using it.
  EXPECT_EQ(maps->GetMapClass(nullptr), nullptr);
}

// The link puts the graphic-as-text map in place for one build and takes it away again, also
// when the option was switched off meanwhile.
class TGraphicsProbeLink : public TdxGridReportLink {
public:
  // The map class found in the middle of the latest build; null until ProduceRows has run.
  TClass MapSeen = nullptr;

protected:
  // Replaces row production with a probe, as this is a point inside RebuildReport where the
  // temporary map can be observed.
  void ProduceRows(TdxCustomGridViewFormatter*) override {
    TcxImageProperties image(nullptr);
    MapSeen = TdxGridColumnTypeMaps::Instance()->GetMapClass(&image).Class();
    // Switched off mid-build on purpose: if the link consulted the option again when cleaning up,
    // the as-text map would stay registered and the lookup after the second build would fail.
    OptionsRefinements()->SetDisplayGraphicsAsText(false);
  }
};

TEST_F(DataMapTest, GraphicsPrintAsTextOnlyDuringABuildThatAsksForIt) {
  MakeReadings();
  ShowGrid();
  auto link = std::make_unique<TGraphicsProbeLink>();
  link->SetComponent(Grid);
  TcxImageProperties image(nullptr);
  TdxGridColumnTypeMaps* maps = TdxGridColumnTypeMaps::Instance();
  // The option is still at its default here, so the ordinary graphic map is expected.
  link->RebuildReport();
  EXPECT_EQ(link->MapSeen, TdxPSGraphicDataMap::StaticClass());
  link->OptionsRefinements()->SetDisplayGraphicsAsText(true);
  link->RebuildReport();
  EXPECT_EQ(link->MapSeen, TdxPSGraphicAsTextDataMap::StaticClass());
  // The map table is shared through Instance(), so a map left behind would also affect later
  // lookups outside this link.
  EXPECT_EQ(maps->GetMapClass(&image).Class(), TdxPSGraphicDataMap::StaticClass());
  // The text it prints.
  std::unique_ptr<TdxReportItem> item = TdxReportItemClass::Of<TdxReportCellString>().Create(Row);
  // Only ReportLink is filled in: this map takes its text from the link's options, not from a
  // record or column.
  TdxPSDataMapContext context;
  context.ReportLink = link.get();
  link->OptionsRefinements()->SetGraphicsText("[resim]");
  // Called on the class directly, because after the build a lookup for image properties returns
  // the graphic map again.
  TdxPSDataMapClass::Of<TdxPSGraphicAsTextDataMap>()->FillData(
      context, static_cast<TAbstractdxReportCellData*>(item.get()));
  EXPECT_EQ(Text(static_cast<TAbstractdxReportCellData*>(item.get())), "[resim]");
}

} // namespace
