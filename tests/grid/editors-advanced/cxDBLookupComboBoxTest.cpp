// The dataset lookup grid (columns naming fields: captions, widths and editors from them) and the
// lookup combo box over it: no list source, circular links, settings locked by a lookup field,
// the preferred popup width, and on the private display the list of three columns opened,
// sorted by a header click and filtered by typing (each shown as the window's capture and as
// the golden picture), then a row chosen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/editors-advanced/ScreenForm.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/LookupField.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

void MakeDevices(TClientDataSet& D) {
  D.FieldDefs()->Add("id", ftInteger);
  D.FieldDefs()->Add("name", ftString, 20);
  D.FieldDefs()->Add("site", ftString, 12);
  D.CreateDataSet();
  const struct {
    int Id;
    const char *Name, *Site;
  } rows[] = {{1, "Sayac A", "Bursa"}, {2, "Role 3", "Ankara"}, {3, "Pano B", "Izmir"},
              {4, "Sayac K", "Adana"}, {5, "Role 7", "Bolu"},   {6, "Sayac Z", "Kars"},
              {7, "Analizor", "Bursa"}};
  for (const auto& r : rows) D.AppendRecord({r.Id, r.Name, r.Site});
}

class LookupComboTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    MakeDevices(Devices);
    Source.SetDataSet(&Devices);
    F = MakeForm(40, 40, 320, 120);
    E = Add<TcxLookupComboBox>(F, "Device", Bounds(10, 10, 200, 21));
    Other = Add<TcxTextEdit>(F, "Other", Bounds(10, 40, 200, 21));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  TcxLookupComboBoxProperties* P() { return E->Properties(); }
  void Bind() {
    P()->SetListSource(&Source);
    P()->SetKeyFieldNames("id");
    P()->SetListFieldNames("name;site");
  }
  AnsiString Shown() {
    AnsiString text;
    E->GetDisplayText(text);
    return text;
  }
  TClientDataSet Devices{nullptr};
  TDataSource Source{nullptr};
  TForm* F = nullptr;
  TcxLookupComboBox* E = nullptr;
  TcxTextEdit* Other = nullptr;
};

// A dataset list in grid mode over 1,000 records, eight rows high, loading 20 records at a time:
// the keys, the list's own paging and the record-number scroll bar reach every record, not only
// those loaded.
class LookupGridModeTest : public FormsTest {
protected:
  // The scroll codes as the list's bar hands them over.
  class TGrid : public TcxLookupDBGrid {
  public:
    using TcxLookupDBGrid::TcxLookupDBGrid;
    int ScrollBy(TScrollCode Code, int Position = 0) {
      Scroll(sbVertical, Code, Position);
      return Position;
    }
  };
  void SetUp() override {
    FormsTest::SetUp();
    Records.FieldDefs()->Add("id", ftInteger);
    Records.CreateDataSet();
    for (int i = 1; i <= 1000; ++i) Records.AppendRecord({i});
    Records.First();
    Source.SetDataSet(&Records);
    F = MakeForm(40, 40, 320, 300);
    G = new TGrid(F);
    G->SetParent(F);
    G->SetBounds(0, 0, 200, 200);
    G->SetDataSource(&Source);
    G->RecreateColumnsFromFieldNames("id");
    G->DBDataController()->DataModeController()->SetGridModeBufferCount(20);
    G->DBDataController()->DataModeController()->SetGridMode(true);
    G->SetHeight(G->GetHeightForRows(8) + 2 * G->GetBorderSize());
    F->Show();
    G->SetFocus();
    Pump();
  }
  int IdAt(int Row) {
    TcxCustomDataController* dc = G->DataController();
    return dc->GetValue(dc->GetRowInfo(Row).RecordIndex, 0).AsInteger();
  }
  int FocusedId() { return IdAt(G->DataController()->GetFocusedRowIndex()); }
  int TopId() { return IdAt(G->TopRowIndex()); }
  void Press(Word Key, int Times = 1) {
    for (int i = 0; i < Times; ++i) InjectKeyPress(Key);
    Pump();
  }
  TClientDataSet Records{nullptr};
  TDataSource Source{nullptr};
  TForm* F = nullptr;
  TGrid* G = nullptr;
};

TEST_F(LookupGridModeTest, KeysAndPagingScrollTheDatasetPastTheLoadedRows) {
  ASSERT_TRUE(G->DataController()->IsGridMode());
  ASSERT_EQ(G->ViewInfo()->VisibleRowCount, 8);
  ASSERT_EQ(G->DataController()->GetRowCount(), 20) << "one buffer loaded";
  G->DataController()->ChangeFocusedRowIndex(0);
  Pump();
  struct Step {
    Word Key;
    int Times;
    int Focused, Top; // ids
  };
  const Step steps[] = {
      {VK_DOWN, 19, 20, 13},  // the last loaded row
      {VK_DOWN, 1, 21, 14},   // one record further than the buffer held
      {VK_DOWN, 40, 61, 54},  //
      {VK_NEXT, 1, 68, 61},   // from the page's last row a page further (seven rows)
      {VK_NEXT, 5, 103, 96},  // past the loaded rows
      {VK_UP, 7, 96, 96},     // up to the top row
      {VK_UP, 95, 1, 1},      // back through the records before the buffer
      {VK_UP, 1, 1, 1},       // at the first record nothing moves
      {VK_NEXT, 1, 8, 1},     // to the page's last row
      {VK_NEXT, 3, 29, 22},   //
      {VK_PRIOR, 1, 22, 22},  // to the page's top row
      {VK_PRIOR, 4, 1, 1},    // a page back each, then the first record
      {VK_END, 1, 1000, 993}, // Ctrl-less End with RowSelect: the last record
      {VK_DOWN, 1, 1000, 993},
  };
  G->Options()->SetRowSelect(true);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.Key << " x" << s.Times);
    Press(s.Key, s.Times);
    EXPECT_EQ(FocusedId(), s.Focused);
    EXPECT_EQ(TopId(), s.Top);
  }
}

// The record-number bar: 1,000 records under eight rows run from 0 to 1006 with a page of 8; the
// thumb at 500 moves to record 501, line steps move the focus through the buffer's ends.
TEST_F(LookupGridModeTest, TheRecordNumberBarRunsOverEveryRecord) {
  TcxControlScrollBar* bar = G->VScrollBar();
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 1006);
  EXPECT_EQ(bar->PageSize(), 8);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(G->ScrollBy(scPosition, 500), 500);
  Pump();
  EXPECT_EQ(Records.RecNo(), 501);
  EXPECT_EQ(bar->Position(), 500);
  EXPECT_EQ(FocusedId(), 501);
  G->DataController()->ChangeFocusedRowIndex(0);
  Pump();
  const int first = FocusedId();
  G->ScrollBy(scLineUp);
  Pump();
  EXPECT_EQ(FocusedId(), first - 1) << "a line before the loaded rows";
  EXPECT_EQ(TopId(), first - 1);
  EXPECT_EQ(G->ScrollBy(scPosition, 1006), 999);
  Pump();
  EXPECT_EQ(FocusedId(), 1000);
  G->ScrollBy(scLineDown);
  Pump();
  EXPECT_EQ(FocusedId(), 1000);
  EXPECT_EQ(bar->Position(), 999);
}

TEST_F(LookupComboTest, DatasetColumnsTakeCaptionWidthAndEditorFromTheirFields) {
  Bind();
  TcxLookupDBGrid* grid = P()->Grid();
  TcxLookupDBGridColumn* name = grid->DBColumns()->Items(0);
  EXPECT_EQ(name->FieldName(), "name");
  EXPECT_EQ(name->Field(), Devices.FindField("name"));
  Devices.FieldByName("name")->SetDisplayLabel("Cihaz");
  EXPECT_EQ(name->Caption(), "Cihaz");
  EXPECT_EQ(name->GetActualRepositoryItem(),
            GetFieldTypeEditorRegistry()->GetItemByField(Devices.FindField("name")));
  // A field name the dataset does not have: its name as caption, 64 wide, the default editor.
  TcxLookupDBGridColumn* missing = grid->DBColumns()->Add();
  missing->SetFieldName("serial");
  EXPECT_EQ(missing->Field(), nullptr);
  EXPECT_EQ(missing->Caption(), "serial");
  EXPECT_EQ(missing->Width(), 64);
  EXPECT_EQ(missing->GetActualRepositoryItem(), GetFieldTypeEditorRegistry()->GetDefaultItem());
  missing->SetMinWidth(90);
  EXPECT_EQ(missing->Width(), 90);
  // The width of DisplayWidth zeros plus 4 (headers off: no caption width).
  grid->Options()->SetShowHeader(false);
  TField* site = Devices.FindField("site");
  site->SetDisplayWidth(10);
  TcxCanvas* canvas = grid->Canvas();
  canvas->Font()->Assign(grid->Font());
  EXPECT_EQ(grid->DBColumns()->Items(1)->Width(), canvas->TextWidth("0") * 10 + 4);
  EXPECT_EQ(grid->DBColumns()->FindColumnByFieldName("SITE"), grid->DBColumns()->Items(1));
  EXPECT_EQ(grid->DBColumns()->FindColumnByFieldName("x"), nullptr);
}

TEST_F(LookupComboTest, WithoutAListSourceTheListIsEmptyAndTheKeyStays) {
  EXPECT_EQ(P()->ListSource(), nullptr);
  EXPECT_TRUE(E->GetLookupEditData()->IsEmpty());
  E->SetEditValue(Variant(3));
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(VariantsEqual(E->EditValue(), Variant(3)));
  EXPECT_FALSE(E->CanDropDown());
  Bind();
  EXPECT_EQ(Shown(), "Pano B") << "the list source gives the key its text";
}

TEST_F(LookupComboTest, TheEditedDatasetAsListSourceIsACircularLink) {
  TcxCustomDBEditDefaultValuesProvider provider(nullptr);
  provider.SetProviderField(Devices.FieldByName("site"));
  P()->SetIDefaultValuesProvider(&provider);
  try {
    P()->SetListSource(&Source);
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.Message().c_str(), "Circular datalinks are not allowed");
  }
  EXPECT_EQ(P()->ListSource(), nullptr);
  P()->SetIDefaultValuesProvider(nullptr);
  provider.SetProviderField(nullptr);
}

TEST_F(LookupComboTest, ALookupFieldHidesAndLocksTheListSettings) {
  TClientDataSet readings(nullptr);
  for (const char* n : {"no", "device"}) {
    auto* f = new TIntegerField(&readings);
    f->SetFieldName(n);
    f->SetDataSet(&readings);
  }
  TField* lookup = AddLookupField(&readings, "device_name", &Devices, "device", "id", "name");
  readings.CreateDataSet();
  TcxCustomDBEditDefaultValuesProvider provider(nullptr);
  provider.SetProviderField(lookup);
  P()->SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(P()->ListSource(), nullptr);
  EXPECT_EQ(P()->KeyFieldNames(), "id");
  EXPECT_EQ(P()->ListFieldNames(), "name");
  TDataSource other(nullptr);
  for (auto write : {std::function<void()>([&] { P()->SetListSource(&other); }),
                     std::function<void()>([&] { P()->SetKeyFieldNames("name"); }),
                     std::function<void()>([&] { P()->SetListFieldIndex(0); })}) {
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.Message().c_str(), "Property already defined by lookup field");
    }
  }
  P()->SetIDefaultValuesProvider(nullptr);
  provider.SetProviderField(nullptr);
}

TEST_F(LookupComboTest, ThePreferredPopupWidthIsTheSumOfTheColumnWidths) {
  Bind();
  P()->SetListFieldNames("name;site;id");
  TcxLookupDBGridColumns* columns = P()->ListColumns();
  columns->Items(0)->SetWidth(100);
  columns->Items(1)->SetWidth(80);
  const int third = columns->Items(2)->Width();
  EXPECT_FALSE(columns->Items(2)->IsWidthAssigned());
  EXPECT_EQ(P()->GetListPreferredWidth(), 180 + third);
  TSize size;
  E->GetLookupEditData()->GetListPreferredSize(0, 0, size);
  EXPECT_EQ(size.cx, 180 + third);
  EXPECT_EQ(size.cy, P()->Grid()->GetHeightForRows(7)) << "seven devices under eight rows";
}

TEST_F(LookupComboTest, OnTheDisplayTheListOpensSortsFiltersAndARowIsChosen) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  F->Hide();
  TScreenForm screenForm(Owned, MakeForm(40, 40, 320, 260), [this] { Pump(); });
  TForm* f = screenForm.Form();
  f->SetColor(clBtnFace);
  E = Add<TcxLookupComboBox>(f, "Shown", Bounds(10, 10, 240, 21));
  Add<TcxTextEdit>(f, "Next", Bounds(10, 220, 200, 21));
  Bind();
  P()->SetListFieldNames("name;site;id");
  P()->SetDropDownListStyle(lsEditList);
  E->SetEditValue(Variant(2));
  f->Show();
  Pump();
  const TRect b = E->ViewInfo()->Button(0)->VisibleBounds;
  screen.ClickAt(E, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return E->DroppedDown(); }, nullptr, 5000)) << "no list";
  TcxLookupDBGrid* grid = P()->Grid();
  ASSERT_EQ(grid->Parent(), E->PopupWindow());
  EXPECT_EQ(grid->DataController()->GetFocusedRecordIndex(), 1) << "the current key's row";
  // A click on the second header sorts by site.
  const TRect h = grid->ViewInfo()->Columns[1].Bounds;
  screen.ClickAt(grid, Point((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2));
  EXPECT_TRUE(PumpUntil([&] { return grid->DBColumns()->Items(1)->SortOrder() == soAscending; },
                        nullptr, 5000));
  Pump();
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "opened and sorted", [&] { Pump(); });
  ExpectWindowMatchesGolden(E->PopupWindow()->Handle(), "lookup_combo_sorted.png");
  // Typing over the selected text filters the open list.
  screen.Keys("ctrl+a");
  screen.Type("Sa");
  EXPECT_TRUE(PumpUntil([&] { return grid->DataController()->GetFilteredRecordCount() == 3; },
                        nullptr, 5000))
      << grid->DataController()->GetFilteredRecordCount() << " rows for " << Shown().c_str();
  Pump();
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "filtered", [&] { Pump(); });
  ExpectWindowMatchesGolden(E->PopupWindow()->Handle(), "lookup_combo_filtered.png");
  // A click on the last row chooses it.
  const auto& rows = grid->ViewInfo()->Rows;
  ASSERT_EQ(rows.size(), 3u);
  const TRect r = rows.back().Bounds;
  const int record = rows.back().RecordIndex;
  screen.ClickAt(grid, Point(r.Left + 20, (r.Top + r.Bottom) / 2));
  EXPECT_TRUE(PumpUntil([&] { return !E->DroppedDown(); }, nullptr, 5000)) << "still open";
  EXPECT_TRUE(VariantsEqual(E->EditValue(), grid->DBDataController()->GetKeyFieldsValues(record)))
      << VarToStr(E->EditValue()).c_str();
  EXPECT_FALSE(grid->DataController()->IsChangeNotifyLocked()) << "the list's lock released";
}

// On the display: a lookup combo box in grid mode over 1,000 records, its list loading 20 at a
// time. The arrow keys go down past the loaded records, the bar's arrow one line further, and
// Enter takes the record the list shows focused.
TEST_F(LookupComboTest, OnTheDisplayAGridModeListScrollsPastItsLoadedRecords) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  F->Hide();
  TClientDataSet records(nullptr);
  records.FieldDefs()->Add("id", ftInteger);
  records.FieldDefs()->Add("name", ftString, 20);
  records.CreateDataSet();
  for (int i = 1; i <= 1000; ++i) records.AppendRecord({i, "Cihaz " + IntToStr(i)});
  records.First();
  TDataSource source(nullptr);
  source.SetDataSet(&records);
  TScreenForm screenForm(Owned, MakeForm(40, 40, 320, 300), [this] { Pump(); });
  TForm* f = screenForm.Form();
  f->SetColor(clBtnFace);
  E = Add<TcxLookupComboBox>(f, "Shown", Bounds(10, 10, 240, 21));
  P()->SetListSource(&source);
  P()->SetKeyFieldNames("id");
  P()->SetListFieldNames("name;id");
  P()->SetDropDownRows(8);
  P()->SetGridMode(true);
  TcxLookupDBGrid* grid = P()->Grid();
  grid->DBDataController()->DataModeController()->SetGridModeBufferCount(20);
  E->SetEditValue(Variant(1));
  f->Show();
  Pump();
  const TRect b = E->ViewInfo()->Button(0)->VisibleBounds;
  screen.ClickAt(E, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return E->DroppedDown(); }, nullptr, 5000)) << "no list";
  TcxCustomDataController* dc = grid->DataController();
  ASSERT_TRUE(dc->IsGridMode());
  ASSERT_LE(dc->GetRowCount(), 20) << "one buffer loaded";
  auto focusedName = [&] {
    const int row = dc->GetFocusedRowIndex();
    return row < 0 ? AnsiString() : dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, 0);
  };
  // The focused row is one of the whole rows the list shows.
  auto focusedShown = [&] {
    const int row = dc->GetFocusedRowIndex(), top = grid->TopRowIndex();
    return row >= top && row < top + grid->ViewInfo()->VisibleRowCount;
  };
  ASSERT_EQ(focusedName(), "Cihaz 1");
  std::string downs;
  for (int i = 0; i < 29; ++i) downs += " Down";
  screen.Keys(downs);
  EXPECT_TRUE(PumpUntil([&] { return focusedName() == "Cihaz 30"; }, nullptr, 5000))
      << focusedName().c_str();
  EXPECT_TRUE(focusedShown());
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "past the loaded records", [&] { Pump(); });
  // The bar's lower arrow: one line further.
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Max(), 1000 - 1 + 8 - 1);
  const TRect r = bar->BoundsRect();
  screen.ClickAt(grid, Point((r.Left + r.Right) / 2, r.Bottom - 4));
  EXPECT_TRUE(PumpUntil([&] { return focusedName() == "Cihaz 31"; }, nullptr, 5000))
      << focusedName().c_str();
  EXPECT_TRUE(focusedShown());
  EXPECT_EQ(bar->Position(), 30);
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "a line further", [&] { Pump(); });
  screen.Keys("Return");
  EXPECT_TRUE(PumpUntil([&] { return !E->DroppedDown(); }, nullptr, 5000)) << "still open";
  EXPECT_TRUE(VariantsEqual(E->EditValue(), Variant(31))) << VarToStr(E->EditValue()).c_str();
  EXPECT_EQ(Shown(), "Cihaz 31");
}

} // namespace
