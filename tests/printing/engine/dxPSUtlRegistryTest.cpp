#include <gtest/gtest.h>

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
