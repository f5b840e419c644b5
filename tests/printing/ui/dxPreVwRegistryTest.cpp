// The preview's settings in the registry: what a fresh control writes, and reading back only the
// values that are there, through the setters.

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "platform/rtl/Registry.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h"

namespace {

class PreviewRegistryTest : public PreviewTest {
protected:
  TempDir Dir;
  ConfigHomeScope Home{Dir.File("config")};
  const AnsiString Key = "Software\\Tavro\\Tests\\PreviewControl";
};

TEST_F(PreviewRegistryTest, AFreshControlWritesItsDefaults) {
  MakePreview(400, 300, 1);
  P->SaveToRegistry(Key);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
  const std::pair<const char*, int> expected[] = {
      {"OptionHint", 7},  {"OptionView", 15},         {"OptionZoom", 1},
      {"ZoomStep", 10},   {"MarginColor", -16777208}, {"MeasurementUnits", 0},
      {"Orientation", 0}, {"ZoomFactor", 100},        {"ZoomMode", 0},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(reg.ValueExists(name));
    EXPECT_EQ(reg.ReadInteger(name), value);
  }
  // The page counts only in the pages mode; nothing of the zoom without posZoom.
  EXPECT_FALSE(reg.ValueExists("PageXCount"));
  P->SetPageXYCount(3, 2);
  P->SaveToRegistry(Key + "\\Pages");
  P->SetOptionsStore({});
  P->SaveToRegistry(Key + "\\NoZoom");
  TRegistry pages;
  ASSERT_TRUE(pages.OpenKeyReadOnly(Key + "\\Pages"));
  EXPECT_EQ(pages.ReadInteger("ZoomMode"), int(pzmPages));
  EXPECT_EQ(pages.ReadInteger("PageXCount"), 3);
  EXPECT_EQ(pages.ReadInteger("PageYCount"), 2);
  TRegistry noZoom;
  ASSERT_TRUE(noZoom.OpenKeyReadOnly(Key + "\\NoZoom"));
  EXPECT_FALSE(noZoom.ValueExists("ZoomFactor"));
  EXPECT_TRUE(noZoom.ValueExists("ZoomStep"));
  // An empty path stores nothing, not even at the root.
  P->SaveToRegistry("");
  TRegistry root;
  ASSERT_TRUE(root.OpenKeyReadOnly("\\"));
  EXPECT_FALSE(root.ValueExists("ZoomStep"));
}

TEST_F(PreviewRegistryTest, ReadingAppliesOnlyTheValuesThatExist) {
  MakePreview(400, 300, 1);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("ZoomStep", 25);
    reg.WriteInteger("Orientation", int(ppoLandscape));
    reg.WriteInteger("ZoomMode", int(pzmPages)); // without page counts
    reg.WriteInteger("OptionView", 1 << povMargins);
  }
  P->SetPageXYCount(2, 3);
  P->SetZoomMode(pzmNone);
  P->SetZoomFactor(70);
  P->LoadFromRegistry(Key);
  EXPECT_EQ(P->ZoomStep(), 25);
  EXPECT_EQ(P->Orientation(), ppoLandscape);
  EXPECT_EQ(P->ZoomMode(), pzmPages);
  EXPECT_EQ(P->PageXCount(), 2); // kept
  EXPECT_EQ(P->PageYCount(), 3);
  EXPECT_EQ(P->OptionsView(), TdxPreviewOptionsView{povMargins});
  EXPECT_EQ(P->OptionsHint(), (TdxPreviewOptionsHint{pohShowForMargins, pohShowOnDrag,
                                                     pohShowOnScroll})); // absent: unchanged
  // A stored factor comes through the setter, which clamps it.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("ZoomMode", int(pzmNone));
    reg.WriteInteger("ZoomFactor", 100000);
  }
  P->LoadFromRegistry(Key);
  EXPECT_EQ(P->ZoomFactor(), P->MaxZoomFactor());
  // Values no setting has: bits beyond the options are dropped, unknown ordinals ignored.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("OptionView", -1);
    reg.WriteInteger("OptionZoom", 0x7FFFFFFF);
    reg.WriteInteger("ZoomMode", 7);
    reg.WriteInteger("MeasurementUnits", -3);
    reg.WriteInteger("Orientation", 2);
  }
  P->SetMeasurementUnits(pmuPicas);
  P->LoadFromRegistry(Key);
  EXPECT_EQ(P->OptionsView(),
            (TdxPreviewOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins,
                                   povPageSelection}));
  EXPECT_EQ(P->OptionsZoom(), (TdxPreviewOptionsZoom{pozZoomOnClick, pozZoomOnMouseRoll}));
  EXPECT_EQ(P->ZoomMode(), pzmNone);
  EXPECT_EQ(P->MeasurementUnits(), pmuPicas);
  EXPECT_EQ(P->Orientation(), ppoLandscape);
}

// Stored values of any size come through the setters' bounds, and the zoom steps and fits they
// lead to stay within the zoom limits.
TEST_F(PreviewRegistryTest, StoredValuesOfAnySizeKeepTheZoomWithinItsLimits) {
  MakePreview(400, 300, 30);
  P->SetFocus();
  const struct {
    const char* Name;
    int Stored;
    int Step;    // ZoomStep after reading
    int In, Out; // the factor after ZoomIn from 100, after ZoomOut from 100
  } steps[] = {{"largest", 0x7FFFFFFF, 500, 500, 10},
               {"above the largest factor", 501, 500, 500, 10},
               {"the largest factor", 500, 500, 500, 10},
               {"plain", 25, 25, 125, 75},
               {"none", 0, 1, 101, 99},
               {"smallest", int(0x80000000), 1, 101, 99}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Name);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(Key, true));
      reg.WriteInteger("ZoomStep", c.Stored);
      reg.WriteInteger("ZoomMode", int(pzmNone));
      reg.WriteInteger("ZoomFactor", 100);
    }
    P->LoadFromRegistry(Key);
    EXPECT_EQ(P->ZoomStep(), c.Step);
    P->ZoomIn();
    EXPECT_EQ(P->ZoomFactor(), c.In);
    P->SetZoomFactor(100);
    P->ZoomOut();
    EXPECT_EQ(P->ZoomFactor(), c.Out);
    // A wheel turn with Ctrl held zooms by the same step.
    P->SetZoomFactor(100);
    Wheel(100, 100, 1, VK_CONTROL);
    EXPECT_EQ(P->ZoomFactor(), c.In);
  }
  // A lowered largest factor lowers the step with it.
  P->SetZoomStep(400);
  P->SetMaxZoomFactor(200);
  EXPECT_EQ(P->ZoomStep(), 200);
  P->SetMaxZoomFactor(500);

  // Page counts of any size: the fit takes the most pages that fit at the smallest zoom or
  // above, as for a count a little past what could ever fit, without trying every count.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("ZoomMode", int(pzmPages));
    reg.WriteInteger("PageXCount", 0x7FFFFFFF);
    reg.WriteInteger("PageYCount", 0x7FFFFFFF);
  }
  P->LoadFromRegistry(Key);
  EXPECT_EQ(P->ZoomMode(), pzmPages);
  EXPECT_EQ(P->PageXCount(), 0x7FFFFFFF);
  const int stored = P->ZoomFactor();
  EXPECT_GE(stored, P->MinZoomFactor());
  P->SetPageXYCount(1000, 1000);
  EXPECT_EQ(P->ZoomFactor(), stored);
  P->SetPageXYCount(2, 2);
  EXPECT_GT(P->ZoomFactor(), stored);
}

TEST_F(PreviewRegistryTest, TheControlKeepsItsSettingsUnderItsPathWhenAskedTo) {
  MakePreview(400, 300, 1);
  P->SetRegistryPath(Key);
  P->SetOptionsBehavior(P->OptionsBehavior() + TdxPreviewOptionsBehavior{pobStoreInRegistry});
  P->SetZoomStep(40);
  delete Form; // destroying the control saves it
  Form = nullptr;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
  EXPECT_EQ(reg.ReadInteger("ZoomStep"), 40);
}

} // namespace
