// The option groups of the grid report link: each setter's change rule against the link's
// rebuild flag, the values the setters correct, the defaults, and copying between groups.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "printing/gridlink/dxGridLnk.h"

namespace {

using Link = TdxGridReportLink;

// One row of the table that drives the setter test. The test runs Prepare on a fresh link, clears
// the rebuild flag, runs Act, then checks the value through Stored and the flag against Marks.
// Value and flag are separate because some setters keep a new value without asking for a rebuild,
// as with a shadow colour set while the depth is 0.
struct TSetterCase {
  const char* Name;
  // May be null when the link's default state is already the starting point the case needs.
  std::function<void(Link&)> Prepare; // before the link's flag is cleared
  std::function<void(Link&)> Act;
  std::function<bool(Link&)> Stored; // the value the setter left
  // False covers two situations: the value was already equal, or it did change but another option
  // currently keeps it from mattering.
  bool Marks;                        // whether the link is marked for rebuilding
};

// Several rows come in pairs that run the same setter with its governing option off and then on,
// so a new dependent option needs both rows. Starting values matter too: the negative line count
// case first sets 2, because the default is already 0 and a correction of -4 to 0 would otherwise
// change nothing and leave the link unmarked.
const std::vector<TSetterCase>& SetterCases() {
  // Built once, on the first call. The lambdas capture nothing and get the link as an argument, so
  // the shared table carries no state from one case to the next.
  static const std::vector<TSetterCase> cases = {
      {"a plain change marks", nullptr, [](Link& l) { l.OptionsView()->SetCaption(false); },
       [](Link& l) { return !l.OptionsView()->Caption(); }, true},
      {"an equal value changes nothing", nullptr,
       [](Link& l) { l.OptionsView()->SetCaption(true); },
       [](Link& l) { return l.OptionsView()->Caption(); }, false},
      {"negative card spacing becomes 0", nullptr,
       [](Link& l) { l.OptionsCards()->SetInterCardsSpaceHorz(-3); },
       [](Link& l) { return l.OptionsCards()->InterCardsSpaceHorz() == 0; }, true},
      {"negative vertical card spacing becomes 0", nullptr,
       [](Link& l) { l.OptionsCards()->SetInterCardsSpaceVert(-1); },
       [](Link& l) { return l.OptionsCards()->InterCardsSpaceVert() == 0; }, true},
      {"same width without auto width is stored only", nullptr,
       [](Link& l) { l.OptionsCards()->SetKeepSameWidth(false); },
       [](Link& l) { return !l.OptionsCards()->KeepSameWidth(); }, false},
      {"same width with auto width marks", [](Link& l) { l.OptionsCards()->SetAutoWidth(true); },
       [](Link& l) { l.OptionsCards()->SetKeepSameWidth(false); },
       [](Link& l) { return !l.OptionsCards()->KeepSameWidth(); }, true},
      {"shadow colour without depth is stored only",
       [](Link& l) { l.OptionsCards()->Shadow()->SetDepth(0); },
       [](Link& l) { l.OptionsCards()->Shadow()->SetColor(clRed); },
       [](Link& l) { return l.OptionsCards()->Shadow()->Color() == clRed; }, false},
      {"shadow position with depth marks", nullptr,
       [](Link& l) { l.OptionsCards()->Shadow()->SetPosition(cspTopLeft); },
       [](Link& l) { return l.OptionsCards()->Shadow()->Position() == cspTopLeft; }, true},
      {"shadow depth always marks", [](Link& l) { l.OptionsCards()->Shadow()->SetDepth(0); },
       [](Link& l) { l.OptionsCards()->Shadow()->SetDepth(3); },
       [](Link& l) { return l.OptionsCards()->Shadow()->Depth() == 3; }, true},
      {"shadow depth above 15 is clamped", nullptr,
       [](Link& l) { l.OptionsCards()->Shadow()->SetDepth(40); },
       [](Link& l) { return l.OptionsCards()->Shadow()->Depth() == 15; }, true},
      {"negative shadow depth is clamped to none", nullptr,
       [](Link& l) { l.OptionsCards()->Shadow()->SetDepth(-2); },
       [](Link& l) { return !l.OptionsCards()->Shadow()->Visible(); }, true},
      {"only the focused view without starting from it is stored only", nullptr,
       [](Link& l) { l.OptionsDetails()->SetOnlyFocusedView(true); },
       [](Link& l) { return l.OptionsDetails()->OnlyFocusedView(); }, false},
      {"only the focused view when starting from it marks",
       [](Link& l) { l.OptionsDetails()->SetStartFromFocusedView(true); },
       [](Link& l) { l.OptionsDetails()->SetOnlyFocusedView(true); },
       [](Link& l) { return l.OptionsDetails()->OnlyFocusedView(); }, true},
      {"preview line count while previews are hidden is stored only",
       [](Link& l) { l.OptionsPreview()->SetVisible(false); },
       [](Link& l) { l.OptionsPreview()->SetMaxLineCount(5); },
       [](Link& l) { return l.OptionsPreview()->MaxLineCount() == 5; }, false},
      {"negative preview line count becomes 0",
       [](Link& l) { l.OptionsPreview()->SetMaxLineCount(2); },
       [](Link& l) { l.OptionsPreview()->SetMaxLineCount(-4); },
       [](Link& l) { return l.OptionsPreview()->MaxLineCount() == 0; }, true},
      {"preview auto height while hidden is stored only",
       [](Link& l) { l.OptionsPreview()->SetVisible(false); },
       [](Link& l) { l.OptionsPreview()->SetAutoHeight(false); },
       [](Link& l) { return !l.OptionsPreview()->AutoHeight(); }, false},
      {"graphics text without graphics as text is stored only", nullptr,
       [](Link& l) { l.OptionsRefinements()->SetGraphicsText("(picture)"); },
       [](Link& l) { return l.OptionsRefinements()->GraphicsText() == "(picture)"; }, false},
      {"graphics text with graphics as text marks",
       [](Link& l) { l.OptionsRefinements()->SetDisplayGraphicsAsText(true); },
       [](Link& l) { l.OptionsRefinements()->SetGraphicsText("(picture)"); },
       [](Link& l) { return l.OptionsRefinements()->GraphicsText() == "(picture)"; }, true},
      {"graphics text compares case-sensitively",
       [](Link& l) { l.OptionsRefinements()->SetDisplayGraphicsAsText(true); },
       [](Link& l) { l.OptionsRefinements()->SetGraphicsText("(graphic)"); },
       [](Link& l) { return l.OptionsRefinements()->GraphicsText() == "(graphic)"; }, true},
      {"exact selection without selection is stored only", nullptr,
       [](Link& l) { l.OptionsSelection()->SetProcessExactSelection(true); },
       [](Link& l) { return l.OptionsSelection()->ProcessExactSelection(); }, false},
      {"column breaks go to the link's flag", nullptr,
       [](Link& l) { l.OptionsPagination()->SetColumn(false); },
       [](Link& l) { return !l.UseHorzDelimiters() && !l.OptionsPagination()->Column(); }, true},
      {"row breaks go to the link's flag", nullptr,
       [](Link& l) { l.OptionsPagination()->SetRow(false); },
       [](Link& l) { return !l.UseVertDelimiters() && !l.OptionsPagination()->Row(); }, true},
      {"band breaks are the group's own", nullptr,
       [](Link& l) { l.OptionsPagination()->SetBand(true); },
       [](Link& l) { return l.OptionsPagination()->Band() && l.UseHorzDelimiters(); }, true},
      {"look and feel", nullptr, [](Link& l) { l.OptionsFormatting()->SetLookAndFeelKind(lfFlat); },
       [](Link& l) { return l.OptionsFormatting()->LookAndFeelKind() == lfFlat; }, true},
      {"grid line colour", nullptr,
       [](Link& l) { l.OptionsFormatting()->SetGridLineColor(clGreen); },
       [](Link& l) { return l.OptionsFormatting()->GridLineColor() == clGreen; }, true},
      {"expanding", nullptr, [](Link& l) { l.OptionsExpanding()->SetExpandGroupRows(true); },
       [](Link& l) { return l.OptionsExpanding()->ExpandGroupRows(); }, true},
      {"on every page", nullptr, [](Link& l) { l.OptionsOnEveryPage()->SetFooters(false); },
       [](Link& l) { return !l.OptionsOnEveryPage()->Footers(); }, true},
      {"size", nullptr, [](Link& l) { l.OptionsSize()->SetAutoWidth(true); },
       [](Link& l) { return l.OptionsSize()->AutoWidth(); }, true},
      {"custom draw switch", nullptr, [](Link& l) { l.SetSupportedCustomDraw(true); },
       [](Link& l) { return l.SupportedCustomDraw(); }, true},
  };
  return cases;
}

// Each case gets its own link, since the expected flags depend on the defaults. For example,
// SetDepth(40) on a new link must leave a depth of 15 and the flag set, while SetCaption(true)
// must leave the flag clear because the caption is already on.
TEST(GridLinkOptions, SettersStoreAndMarkTheLinkByTheirRules) {
  for (const TSetterCase& c : SetterCases()) {
    SCOPED_TRACE(c.Name);
    Link link;
    // Calling an empty std::function throws, so rows with a null Prepare have to be skipped here.
    if (c.Prepare) c.Prepare(link);
    // Prepare goes through the same setters and can set the flag itself. Without this reset, the
    // shadow colour case would see the mark left by SetDepth(0) and fail its expectation of false.
    link.SetRebuildNeeded(false);
    c.Act(link);
    // A non-fatal check, so a wrong value still lets the flag be compared and both results show
    // under the case's name.
    EXPECT_TRUE(c.Stored(link));
    EXPECT_EQ(link.RebuildNeeded(), c.Marks);
  }
}

// The setter table leans on these values: a default changed here may turn one of its rows into a
// change that is none, or the reverse.
TEST(GridLinkOptions, ANewLinkHasTheDefaultsAndCountsAsUnchanged) {
  Link link;
  EXPECT_FALSE(link.RebuildNeeded());
  EXPECT_FALSE(link.OptionsCards()->AutoWidth());
  EXPECT_EQ(link.OptionsCards()->InterCardsSpaceHorz(), 4);
  // A depth other than 0 is what lets the shadow position case mark the link without a Prepare
  // step.
  EXPECT_EQ(link.OptionsCards()->Shadow()->Depth(), 4);
  EXPECT_EQ(link.OptionsCards()->Shadow()->Position(), cspBottomRight);
  EXPECT_EQ(link.OptionsFormatting()->LookAndFeelKind(), lfUltraFlat);
  EXPECT_EQ(link.OptionsFormatting()->GridLineColor(), clDefault);
  EXPECT_TRUE(link.OptionsPagination()->Column());
  EXPECT_TRUE(link.OptionsPagination()->Row());
  EXPECT_EQ(link.OptionsPreview()->MaxLineCount(), 0);
  // The capitals matter: the setter treats "(graphic)" as a different text, while the stored check
  // treats it as the default.
  EXPECT_EQ(link.OptionsRefinements()->GraphicsText(), "(GRAPHIC)");
  EXPECT_TRUE(link.OptionsRefinements()->FlatCheckMarks());
  EXPECT_TRUE(link.OptionsView()->ExpandButtons());
  EXPECT_TRUE(link.OptionsOnEveryPage()->Headers());
  EXPECT_FALSE(link.SupportedCustomDraw());

  // Each group knows the designer page that shows it.
  const std::vector<std::pair<TdxGridReportLinkOptions*, int>> pages = {
      {link.OptionsView(), 0},       {link.OptionsOnEveryPage(), 0}, {link.OptionsPagination(), 0},
      {link.OptionsDetails(), 1},    {link.OptionsExpanding(), 1},   {link.OptionsSelection(), 1},
      {link.OptionsFormatting(), 2}, {link.OptionsRefinements(), 2}, {link.OptionsSize(), 2},
      {link.OptionsPreview(), 3},    {link.OptionsCards(), 4}};
  // The groups are called through their common base class, so a group that reports another group's
  // page shows up here.
  for (const auto& [group, page] : pages) EXPECT_EQ(group->GetDesignerPageIndex(), page);

  // RestoreDefaults brings every group back, and that is a change.
  link.OptionsView()->SetHeaders(false);
  // The shadow sits inside the cards group, so this checks that restoring reaches nested options
  // as well: 9 has to return to 4.
  link.OptionsCards()->Shadow()->SetDepth(9);
  // The two setters above have marked the link. Clearing the flag makes the last check depend on
  // RestoreDefaults alone.
  link.SetRebuildNeeded(false);
  link.RestoreDefaults();
  EXPECT_TRUE(link.OptionsView()->Headers());
  EXPECT_EQ(link.OptionsCards()->Shadow()->Depth(), 4);
  EXPECT_TRUE(link.RebuildNeeded());
}

// Values are changed on one link and copied to a second that still has its defaults, so what the
// second link shows can only have come through Assign.
TEST(GridLinkOptions, AGroupCopiesItsOwnClassAndRefusesAnother) {
  Link a, b;
  a.OptionsView()->SetFooters(false);
  // Set on the nested shadow but copied below through the cards group, which has to carry its
  // shadow along.
  a.OptionsCards()->Shadow()->SetColor(clNavy);
  a.OptionsCards()->SetInterCardsSpaceVert(9);
  b.OptionsView()->Assign(a.OptionsView());
  b.OptionsCards()->Assign(a.OptionsCards());
  EXPECT_FALSE(b.OptionsView()->Footers());
  EXPECT_EQ(b.OptionsCards()->Shadow()->Color(), clNavy);
  EXPECT_EQ(b.OptionsCards()->InterCardsSpaceVert(), 9);
  // No setter of b is called directly, and a new link starts unmarked, so the mark comes from the
  // copying.
  EXPECT_TRUE(b.RebuildNeeded());
  // Caught by hand instead of with EXPECT_THROW because the message is compared too.
  try {
    b.OptionsView()->Assign(a.OptionsSize());
    // Reached only if Assign returns normally; it records the failure and leaves the test.
    FAIL() << "a foreign group was copied";
  } catch (const EConvertError& e) {
    // The source's class is named first and the receiving group's class second.
    EXPECT_EQ(e.Message(),
              "Cannot assign a TdxGridReportLinkOptionsSize to a "
              "TdxGridReportLinkOptionsView");
  }
}

// The stored check ignores letter case, unlike the setter. The three steps are the untouched
// default, the default in small letters, and a text that really differs.
TEST(GridLinkOptions, TheDefaultGraphicsTextInAnyLetterCaseIsNotStored) {
  Link link;
  TdxGridReportLinkOptionsRefinements* r = link.OptionsRefinements();
  EXPECT_FALSE(IsStoredProp(r, "GraphicsText"));
  r->SetGraphicsText("(graphic)");
  EXPECT_EQ(r->GraphicsText(), "(graphic)"); // used as it is
  // The text now differs from "(GRAPHIC)" in its letters' case alone, which still counts as the
  // default here.
  EXPECT_FALSE(IsStoredProp(r, "GraphicsText"));
  r->SetGraphicsText("[picture]");
  // The counterpart that shows the check can answer true, so the two negative answers above mean
  // something.
  EXPECT_TRUE(IsStoredProp(r, "GraphicsText"));
}

} // namespace
