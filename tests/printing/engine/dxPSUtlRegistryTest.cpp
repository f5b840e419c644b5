#include <gtest/gtest.h>

#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSUtl.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h"

namespace {

// A registry store of its own: XDG_CONFIG_HOME points into a fresh directory.
class dxPSUtlRegistryTest : public ::testing::Test {
protected:
  TempDir Dir;
  ConfigHomeScope Home{Dir.File("config")};
};

// Widths under <key>\<list name>\ColumnWidths: a list with more columns than were saved keeps
// the width of the others; saving a list with fewer columns leaves none of the old values.
TEST_F(dxPSUtlRegistryTest, ListViewColumnWidthsRoundTrip) {
  const AnsiString key = "Software\\Tavro\\Printing\\FormLayouts\\fmList";
  TListView saved(nullptr), loaded(nullptr);
  saved.SetName("lvItems");
  loaded.SetName("lvItems");
  for (int w : {120, 60}) saved.Columns()->Add()->SetWidth(w);
  for (int i = 0; i < 3; ++i) loaded.Columns()->Add()->SetWidth(33);
  SaveListViewColumnWidths(&saved, key);
  LoadListViewColumnWidths(&loaded, key);
  EXPECT_EQ(loaded.Column(0)->Width(), 120);
  EXPECT_EQ(loaded.Column(1)->Width(), 60);
  EXPECT_EQ(loaded.Column(2)->Width(), 33);
  saved.Columns()->Delete(1);
  SaveListViewColumnWidths(&saved, key);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(key + "\\lvItems\\ColumnWidths"));
  EXPECT_EQ(registry.ReadInteger("Column0"), 120);
  EXPECT_FALSE(registry.ValueExists("Column1"));
  // No key: nothing changes.
  LoadListViewColumnWidths(&loaded, "Software\\Tavro\\Nothing");
  EXPECT_EQ(loaded.Column(1)->Width(), 60);
}

// Buttons from the right edge leftwards in array order; a hidden one takes no place.
TEST(dxPSUtlButtonsTest, ArrangeDialogButtonsSkipsHiddenOnes) {
  TButton help(nullptr), cancel(nullptr), ok(nullptr);
  for (TButton* b : {&help, &cancel, &ok}) b->SetBounds(0, 0, 75, 23);
  help.SetVisible(false);
  TControl* buttons[] = {&help, &cancel, &ok};
  ArrangeDialogButtons(buttons, 2, 6, 250, 400);
  EXPECT_EQ(cancel.BoundsRect(), TRect(325, 250, 400, 273));
  EXPECT_EQ(ok.BoundsRect(), TRect(244, 250, 319, 273));
  EXPECT_EQ(help.Top(), 0);
  help.SetVisible(true);
  ArrangeDialogButtons(buttons, 1, 6, 250, 400); // the last index leaves OK where it was
  EXPECT_EQ(help.BoundsRect(), TRect(325, 250, 400, 273));
  EXPECT_EQ(cancel.BoundsRect(), TRect(244, 250, 319, 273));
  EXPECT_EQ(ok.Left(), 244);
}

TEST_F(dxPSUtlRegistryTest, StringListsRoundTripAndReplace) {
  const AnsiString key = "Software\\Tavro\\Printing\\PrintDialogFiles";
  TStringList saved;
  saved.Add("rapor.prn");
  saved.Add("Tüketim.prn"_a);
  saved.Add("third");
  SaveStringsToRegistry(key, &saved);

  TStringList loaded;
  loaded.Add("stale");
  LoadStringsFromRegistry(key, &loaded);
  EXPECT_EQ(loaded.Text(), saved.Text());

  // Saving a shorter list leaves none of the old values behind.
  saved.Delete(2);
  SaveStringsToRegistry(key, &saved);
  LoadStringsFromRegistry(key, &loaded);
  EXPECT_EQ(loaded.Count(), 2);

  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(key));
  EXPECT_EQ(registry.ReadString("1"), "Tüketim.prn"_a);
}

TEST_F(dxPSUtlRegistryTest, MissingKeyLeavesTheList) {
  TStringList loaded;
  loaded.Add("kept");
  LoadStringsFromRegistry("Software\\Tavro\\Nothing", &loaded);
  EXPECT_EQ(loaded.Count(), 1);
}

} // namespace
