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
  std::string why;
  if (!screen.Available(why)) GTEST_SKIP() << why;
  screen.IgnoreSystemLibraryLeaks();
  ASSERT_TRUE(screen.StartBackend(why)) << why;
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

} // namespace
