// The scroll types of the class library: scroll codes convert from the SB_ codes of scroll
// messages and are stored by name, a scroll handler's changed position reaches the caller, and
// the range error's text comes from the resource texts (so a translation replaces it).

#include <gtest/gtest.h>

#include "platform/classes/ResStrings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

namespace {

TEST(ScrollTypes, ScrollCodesAreTheMessageCodesAndAreStoredByName) {
  const struct {
    int Sb;
    TScrollCode Code;
    const char* Name;
  } cases[] = {
      {SB_LINEUP, scLineUp, "scLineUp"},
      {SB_LINEDOWN, scLineDown, "scLineDown"},
      {SB_PAGEUP, scPageUp, "scPageUp"},
      {SB_PAGEDOWN, scPageDown, "scPageDown"},
      {SB_THUMBPOSITION, scPosition, "scPosition"},
      {SB_THUMBTRACK, scTrack, "scTrack"},
      {SB_TOP, scTop, "scTop"},
      {SB_BOTTOM, scBottom, "scBottom"},
      {SB_ENDSCROLL, scEndScroll, "scEndScroll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TScrollCode(c.Sb), c.Code);
    EXPECT_EQ(GetEnumName(TypeInfoOf(static_cast<TScrollCode*>(nullptr)), c.Code), c.Name);
    EXPECT_EQ(GetEnumValue(TypeInfoOf(static_cast<TScrollCode*>(nullptr)), c.Name), int(c.Code));
  }
  EXPECT_EQ(GetEnumName(TypeInfoOf(static_cast<TScrollBarKind*>(nullptr)), sbVertical),
            "sbVertical");
}

TEST(ScrollTypes, AHandlerChangesThePositionTheCallerGoesOn) {
  struct THandler : TObject {
    std::vector<std::pair<TScrollCode, int>> Seen;
    void Scroll(TObject*, TScrollCode Code, int& Pos) {
      Seen.emplace_back(Code, Pos);
      if (Code == scPageDown) Pos = 77;
    }
  } handler;
  TScrollEvent event = MakeEvent<&THandler::Scroll>(&handler);
  int pos = 10;
  event(nullptr, scPageDown, pos);
  EXPECT_EQ(pos, 77);
  pos = 5;
  event(nullptr, scLineUp, pos);
  EXPECT_EQ(pos, 5);
  ASSERT_EQ(handler.Seen.size(), 2u);
  EXPECT_EQ(handler.Seen[0], std::make_pair(scPageDown, 10));
  EXPECT_EQ(handler.Seen[1], std::make_pair(scLineUp, 5));
}

TEST(ScrollTypes, TheRangeErrorTextIsAResourceText) {
  EXPECT_EQ(LoadResString(&SScrollBarRange), "Scrollbar property out of range");
  SetResourceString(&SScrollBarRange, "Kaydırma çubuğu özelliği aralık dışında"_a);
  EXPECT_EQ(LoadResString(&SScrollBarRange), "Kaydırma çubuğu özelliği aralık dışında"_a);
  SetResourceString(&SScrollBarRange, "Scrollbar property out of range");
}

} // namespace
