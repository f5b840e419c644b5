// The themed painter against the fake theme: which (class, part, state) each operation draws
// or asks for, and, without a theme handle, the standard painter's pixels exactly.

#include <gtest/gtest.h>

#include <functional>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/gdi/GdiTestHooks.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {

using P = TcxCustomLookAndFeelPainterClass;

// Checks the themed painter in two ways. With a fake theme installed, an operation draws into a
// small image and the fake's log, or the bounds of its fill colours, is compared with expected
// values. Without a usable theme, the same drawing runs through both painters and the pixels must
// match. Both accessors return P, which is what lets one lambda serve either painter. The fake
// theme and the fixed-metric font are set up before drawing, and the log is cleared before a check
// that depends on its whole content.
P Themed() { return TcxWinXPLookAndFeelPainter::Instance(); }
P Standard() { return TcxStandardLookAndFeelPainter::Instance(); }

// The drawing and the queries of the fake's log, without the rectangles.
std::vector<std::string> Calls(TFakeThemeProvider* Fake) {
  // The order of the log is kept, so callers that compare the result also check the order of the
  // calls.
  std::vector<std::string> out;
  for (const AnsiString& e : Fake->Log()) {
    // rfind(prefix, 0) gives 0 only when the entry starts with the prefix, so the condition is
    // true, and the entry skipped, when none of the four prefixes match.
    if (e.rfind("DrawBackground ", 0) && e.rfind("Color ", 0) && e.rfind("PartSize ", 0) &&
        e.rfind("Margins ", 0))
      continue;
    // Cuts the rectangle off: "DrawBackground BUTTON 2 1 (3,4,16,17)" becomes "DrawBackground
    // BUTTON 2 1". An entry without " (" makes find return npos, and substr then keeps it whole.
    out.push_back(e.substr(0, e.find(" (")));
  }
  return out;
}

// Googletest builds a new fixture for each test, so theme classes and log entries do not carry
// over from one test to the next.
class ThemedPainterTest : public ::testing::Test {
protected:
  // Being a member, it is constructed before SetUp runs, which therefore can already fill the
  // fake.
  TFakeThemeScope Theme;
  void SetUp() override {
    AddPainterTheme(Theme.Fake());
    UseFixedMetricTestFont(true);
  }
  // The font switch is not tied to the fixture's lifetime, so it has to be turned off here;
  // TearDown also runs after a fatal assertion in the test body.
  void TearDown() override { UseFixedMetricTestFont(false); }
};

// Table-driven: each row names an operation, draws it once and lists the exact calls expected, in
// order. A missing, extra or reordered call fails the row.
TEST_F(ThemedPainterTest, EachOperationDrawsItsClassPartAndState) {
  using V = std::vector<std::string>;
  struct Case {
    const char* Name;
    // The canvas is a parameter because each row gets its own image; rows that only query the
    // painter ignore it.
    std::function<void(TcxCanvas*)> Draw;
    V Expected;
  };
  // Smaller than the 24 by 20 image used below. The lambdas hold it by reference, which is fine as
  // long as the table stays within this function.
  const TRect r(0, 0, 20, 16);
  const Case cases[] = {
      {"button, hot, with a caption",
       [&](TcxCanvas* c) { Themed()->DrawButton(c, r, "OK", cxbsHot); },
       {"DrawBackground BUTTON 1 2", "Color BUTTON 1 2 3803"}},
      {"button, default",
       [&](TcxCanvas* c) { Themed()->DrawButton(c, r, "", cxbsDefault); },
       {"DrawBackground BUTTON 1 5"}},
      {"plain button, disabled",
       [&](TcxCanvas* c) { Themed()->DrawPlainButton(c, r, cxbsDisabled); },
       {"DrawBackground BUTTON 1 4"}},
      {"arrow button, left, pressed",
       [&](TcxCanvas* c) { Themed()->DrawArrowButton(c, r, cxbsPressed, apLeft, true); },
       {"DrawBackground SCROLLBAR 1 11"}},
      {"check button, pressed, checked",
       [&](TcxCanvas* c) { Themed()->DrawCheckButton(c, r, cxbsPressed, true); },
       {"DrawBackground BUTTON 3 7"}},
      {"check face, default, unchecked",
       [&](TcxCanvas* c) { Themed()->DrawCheckFace(c, r, cxbsDefault, false, clRed); },
       {"DrawBackground BUTTON 3 1"}},
      {"radio button, hot, checked",
       [&](TcxCanvas* c) { Themed()->DrawRadioButton(c, 1, 1, cxbsHot, true, false, clDefault); },
       {"PartSize BUTTON 2 6 1", "DrawBackground BUTTON 2 6"}},
      {"header, pressed, with text",
       [&](TcxCanvas* c) {
         // The caption is what brings in the colour query after the background; the disabled
         // header below has an empty text and expects the background alone.
         Themed()->DrawHeader(c, r, r, {}, cxBordersAll, cxbsPressed, taLeftJustify, vaCenter,
                              false, false, "Ab", nullptr, clBtnText, clBtnFace);
       },
       {"DrawBackground HEADER 1 3", "Color HEADER 1 3 3803"}},
      {"header, disabled",
       [&](TcxCanvas* c) {
         // Disabled has no state of its own here: it expects state 1, the same one a normal header
         // is drawn with in the last test of the file.
         Themed()->DrawHeader(c, r, r, {}, cxBordersAll, cxbsDisabled, taLeftJustify, vaCenter,
                              false, false, "", nullptr, clBtnText, clBtnFace);
       },
       {"DrawBackground HEADER 1 1"}},
      {"expand box, expanded",
       [&](TcxCanvas* c) { Themed()->DrawExpandBox(c, r, true); },
       {"DrawBackground TREEVIEW 2 2"}},
      {"small expand box, collapsed",
       [&](TcxCanvas* c) { Themed()->DrawSmallExpandBox(c, r, false, clRed); },
       {"DrawBackground TREEVIEW 2 1"}},
      {"footer cell, with text",
       [&](TcxCanvas* c) {
         // The background comes first, then the margins and the text colour.
         Themed()->DrawFooterCell(c, r, taRightJustify, vaTop, false, "Ab", nullptr, clBtnText,
                                  clBtnFace);
       },
       {"DrawBackground TRACKBAR 1 1", "Margins TRACKBAR 1 1 3602", "Color TRACKBAR 1 1 3803"}},
      {"control border",
       [&](TcxCanvas* c) { Themed()->DrawControlBorder(c, r); },
       {"DrawBackground LISTVIEW 5 0"}},
      {"filter close button, pressed",
       [&](TcxCanvas* c) { Themed()->DrawFilterCloseButton(c, r, cxbsPressed); },
       {"DrawBackground WINDOW 19 3"}},
      {"filter drop-down button, hot",
       [&](TcxCanvas* c) { Themed()->DrawFilterDropDownButton(c, r, cxbsHot, true); },
       {"DrawBackground COMBOBOX 1 2"}},
      {"tab, selected",
       [&](TcxCanvas* c) {
         // A selected tab is expressed as cxbsPressed and expects state 3; the false after it
         // makes the tab horizontal, since vertical ones are not themed.
         Themed()->DrawTab(c, r, {}, "T", cxbsPressed, false, nullptr, clBtnText, clBtnFace);
       },
       {"DrawBackground TAB 1 3", "Color TAB 1 3 3803"}},
      {"tabs frame",
       [&](TcxCanvas* c) { Themed()->DrawTabsFrame(c, r, cxBordersAll, false); },
       {"Margins TAB 9 0 3602", "DrawBackground TAB 9 0"}},
      {"horizontal thumb, pressed",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, true, r, sbpThumb, cxbsPressed); },
       {"DrawBackground SCROLLBAR 2 3", "DrawBackground SCROLLBAR 8 0"}},
      {"vertical thumb, disabled: still drawn",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, false, r, sbpThumb, cxbsDisabled); },
       {"DrawBackground SCROLLBAR 3 4", "DrawBackground SCROLLBAR 9 0"}},
      {"vertical first arrow, hot",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, false, r, sbpFirstArrow, cxbsHot); },
       {"DrawBackground SCROLLBAR 1 2"}},
      {"horizontal second arrow, default",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, true, r, sbpSecondArrow, cxbsDefault); },
       {"DrawBackground SCROLLBAR 1 13"}},
      {"horizontal page area before, hot",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, true, r, sbpTrackBefore, cxbsHot); },
       {"DrawBackground SCROLLBAR 4 2"}},
      {"vertical page area after, normal",
       [&](TcxCanvas* c) { Themed()->DrawScrollBarPart(c, false, r, sbpTrackAfter, cxbsNormal); },
       {"DrawBackground SCROLLBAR 7 1"}},
      {"empty scroll bar part",
       [&](TcxCanvas* c) {
         // An empty rectangle must produce no theme call at all, unlike the disabled thumb above,
         // which is still drawn.
         Themed()->DrawScrollBarPart(c, false, TRect(), sbpTrackAfter, cxbsNormal);
       },
       {}},
      {"face colour, hot",
       [&](TcxCanvas*) { Themed()->ButtonFaceColor(cxbsHot); },
       {"Color BUTTON 1 2 204"}},
      {"header frame width",
       [&](TcxCanvas*) { Themed()->HeaderFrameWidth(); },
       {"Margins HEADER 1 1 3602"}},
      {"sort mark and indicator: never themed",
       [&](TcxCanvas* c) {
         // Both operations share one log, so the empty expectation fails if either of them reaches
         // the theme.
         Themed()->DrawSortMark(c, r, true);
         Themed()->DrawIndicatorItem(c, r, igArrow, clBtnFace);
       },
       {}},
  };
  for (const Case& c : cases) {
    // Puts the row's name into failure messages, as all rows fail at the same line.
    SCOPED_TRACE(c.Name);
    TCxTestImage img(24, 20);
    // The log is shared by all rows; without clearing it, a row would also see the calls of the
    // rows before it.
    Theme->ClearLog();
    c.Draw(img.Canvas());
    EXPECT_EQ(Calls(Theme.Fake()), c.Expected);
  }
}

// Here the rectangles matter, so the raw log entries are compared instead of the output of Calls.
// The log keeps the rectangle as passed to the theme, while BoundsOf shows what was left in the
// image after clipping.
TEST_F(ThemedPainterTest, RectanglesOfRadioButtonsTabsAndThePaneAndWhatShows) {
  TCxTestImage img(40, 30);
  Theme->ClearLog();
  Themed()->DrawRadioButton(img.Canvas(), 3, 4, cxbsNormal, false, false, clDefault);
  // The position (3,4) plus a 13 by 13 button gives (3,4,16,17). Only the last entry is read
  // because a size query may come before the drawing.
  EXPECT_EQ(Theme->Log().back(), "DrawBackground BUTTON 2 1 (3,4,16,17)");
  // A tab without side borders reaches 2 pixels out; the selected one a pixel down.
  TCxTestImage selected(40, 30);
  Themed()->DrawTab(selected.Canvas(), TRect(10, 0, 30, 20), {}, "", cxbsPressed, false, nullptr,
                    clBtnText, clBtnFace);
  // From (10,0,30,20): left 10 - 2 = 8, right 30 + 2 = 32, bottom 20 + 1 = 21.
  EXPECT_EQ(Theme->Log().back(), "DrawBackground TAB 1 3 (8,0,32,21)");
  EXPECT_EQ(selected.BoundsOf(TColor(TFakeThemeProvider::FillColor("TAB", 1, 3))),
            TRect(10, 0, 30, 20))
      << "clipped to the bounds";
  TCxTestImage normal(40, 30);
  // With both side borders given there is no widening, so the fill spans 10 to 30 on its own
  // account and not through clipping.
  Themed()->DrawTab(normal.Canvas(), TRect(10, 0, 30, 20), {bLeft, bRight}, "", cxbsNormal, false,
                    nullptr, clBtnText, clBtnFace);
  EXPECT_EQ(normal.BoundsOf(TColor(TFakeThemeProvider::FillColor("TAB", 1, 1))),
            TRect(10, 0, 30, 19))
      << "an unselected tab loses its bottom line";
  // The pane is widened by the difference of its side margins and drawn 10 pixels lower, so
  // that only its top shows.
  Themed()->DrawTabsFrame(img.Canvas(), TRect(0, 20, 40, 30), cxBordersAll, false);
  // From (0,20,40,30) the right edge grows by 1 to 41 and the bottom by 10 to 40, while left and
  // top stay.
  EXPECT_EQ(Theme->Log().back(), "DrawBackground TAB 9 0 (0,20,41,40)");
  // Vertical tabs are never themed: the tab draws nothing, the sides are the standard ones.
  TCxTestImage vertical(20, 20), standard(20, 20);
  // Cleared here so that the empty log expected at the end covers both the vertical tab and its
  // side.
  Theme->ClearLog();
  Themed()->DrawTab(vertical.Canvas(), TRect(0, 0, 20, 20), {}, "T", cxbsPressed, true, nullptr,
                    clBtnText, clBtnFace);
  // An untouched image is white out to all four edges; this has to be checked before the side is
  // drawn over it.
  EXPECT_EQ(vertical.BoundsOf(clWhite), TRect(0, 0, 20, 20));
  Themed()->DrawTabSide(vertical.Canvas(), TRect(0, 0, 3, 20), bLeft, {bTop}, true);
  Standard()->DrawTabSide(standard.Canvas(), TRect(0, 0, 3, 20), bLeft, {bTop}, true);
  // The second image never received a DrawTab, so equality also confirms that the vertical tab
  // left no pixels behind.
  EXPECT_TRUE(SamePixels(vertical, standard));
  EXPECT_TRUE(Calls(Theme.Fake()).empty());
}

TEST_F(ThemedPainterTest, HeaderTextMovesWhenPressedAndColoursFallBackWhenTheThemeHasNone) {
  TCxTestImage normal(40, 16), pressed(40, 16);
  const TRect r(0, 0, 40, 16);
  // The caption is drawn in clRed, so that BoundsOf(clRed) measures the text apart from the
  // header's background.
  for (auto [img, state] : {std::pair{&normal, cxbsNormal}, {&pressed, cxbsPressed}})
    Themed()->DrawHeader(img->Canvas(), r, r, {}, cxBordersAll, state, taCenter, vaCenter, false,
                         false, "AB", nullptr, clRed, clBtnFace);
  TRect a = normal.BoundsOf(clRed), b = pressed.BoundsOf(clRed);
  // Stops here if no text was found, since comparing the two rectangles would then say nothing
  // about the shift.
  ASSERT_FALSE(a.IsEmpty());
  // Pressing moves the text one pixel right and one down, so the normal bounds shifted by (1,1)
  // must equal the pressed ones.
  OffsetRect(a, 1, 1);
  EXPECT_EQ(a, b);
  // The theme defines no face colour for the normal state nor a text colour for the disabled
  // one: the base colours serve.
  EXPECT_EQ(Themed()->ButtonFaceColor(cxbsNormal), clBtnFace);
  EXPECT_EQ(Themed()->ButtonGlyphColor(cxbsDisabled), clBtnShadow);
  EXPECT_EQ(Themed()->ButtonGlyphColor(cxbsNormal), clBtnText);
}

// ---------------------------------------------------------------------------------------------
// Every operation with a fallback, drawn by the themed and by the standard painter.
struct TDrawing {
  std::string Name;
  // Takes the painter as an argument, so that exactly the same parameters go to both painters.
  std::function<void(P, TcxCanvas*)> Draw;
};

// Builds 82 drawings: 15 for each of the five states (ten controls and five scroll bar parts) and
// seven that take no state. The lambdas capture by value because they outlive the locals and loop
// variables here; capturing by reference would leave them dangling. A new operation with a
// fallback belongs in this list.
std::vector<TDrawing> FallbackDrawings() {
  std::vector<TDrawing> d;
  // Leaves a one-pixel margin inside the 24 by 20 image, so a painter that strays just outside the
  // rectangle shows up in the comparison as well.
  const TRect r(1, 1, 23, 19);
  const TcxButtonState states[] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
  for (TcxButtonState s : states) {
    // The state's number makes each name distinct in a failure trace.
    const std::string n = " state " + std::to_string(int(s));
    d.push_back({"button" + n, [=](P p, TcxCanvas* c) { p->DrawButton(c, r, "&Ab", s); }});
    d.push_back({"plain button" + n, [=](P p, TcxCanvas* c) { p->DrawPlainButton(c, r, s); }});
    d.push_back({"arrow button" + n,
                 [=](P p, TcxCanvas* c) { p->DrawArrowButton(c, r, s, apDown, true); }});
    d.push_back(
        {"check button" + n, [=](P p, TcxCanvas* c) { p->DrawCheckButton(c, r, s, true); }});
    d.push_back(
        {"filter check" + n, [=](P p, TcxCanvas* c) { p->DrawFilterCheck(c, r, s, false); }});
    d.push_back({"radio button" + n, [=](P p, TcxCanvas* c) {
                   // The second flag is true for the hot state alone, so both of its values are
                   // covered without another loop.
                   p->DrawRadioButton(c, 2, 2, s, true, s == cxbsHot, clDefault);
                 }});
    d.push_back({"header" + n, [=](P p, TcxCanvas* c) {
                   p->DrawHeader(c, r, r, {bLeft}, cxBordersAll, s, taCenter, vaCenter, false,
                                 false, "Ab", nullptr, clBtnText, clBtnFace);
                 }});
    d.push_back(
        {"filter close" + n, [=](P p, TcxCanvas* c) { p->DrawFilterCloseButton(c, r, s); }});
    d.push_back({"filter drop-down" + n,
                 [=](P p, TcxCanvas* c) { p->DrawFilterDropDownButton(c, r, s, true); }});
    d.push_back({"tab" + n, [=](P p, TcxCanvas* c) {
                   p->DrawTab(c, r, {}, "T", s, false, nullptr, clBtnText, clBtnFace);
                 }});
    // Crosses the five parts with the current state, which adds 25 drawings over the whole outer
    // loop.
    for (TcxScrollBarPart part :
         {sbpFirstArrow, sbpSecondArrow, sbpThumb, sbpTrackBefore, sbpTrackAfter})
      d.push_back({"scroll bar part " + std::to_string(int(part)) + n,
                   [=](P p, TcxCanvas* c) { p->DrawScrollBarPart(c, true, r, part, s); }});
  }
  d.push_back({"control border", [=](P p, TcxCanvas* c) { p->DrawControlBorder(c, r); }});
  d.push_back({"expand box", [=](P p, TcxCanvas* c) { p->DrawExpandBox(c, r, true, clWindow); }});
  d.push_back({"small expand box",
               [=](P p, TcxCanvas* c) { p->DrawSmallExpandBox(c, r, false, clWindow); }});
  d.push_back({"footer cell", [=](P p, TcxCanvas* c) {
                 p->DrawFooterCell(c, r, taLeftJustify, vaTop, false, "Ab", nullptr, clBtnText,
                                   clBtnFace);
               }});
  d.push_back({"footer frame", [=](P p, TcxCanvas* c) { p->DrawFooterFrame(c, r); }});
  d.push_back({"tab side", [=](P p, TcxCanvas* c) {
                 p->DrawTabSide(c, TRect(1, 1, 4, 19), bTop, {bTop}, false);
               }});
  d.push_back({"tabs frame", [=](P p, TcxCanvas* c) { p->DrawTabsFrame(c, r, {bTop}, false); }});
  return d;
}

// Expects the caller to have turned on the fixed-metric font and arranged a situation in which no
// theme handle is available. The checks do not stop at the first difference, so one run reports
// every drawing that deviates.
void ExpectStandardPixels(const char* Situation) {
  SCOPED_TRACE(Situation);
  for (const TDrawing& d : FallbackDrawings()) {
    SCOPED_TRACE(d.Name);
    // A new pair for each drawing keeps one mismatch from spreading to the next.
    TCxTestImage themed(24, 20), standard(24, 20);
    d.Draw(Themed(), themed.Canvas());
    d.Draw(Standard(), standard.Canvas());
    EXPECT_TRUE(SamePixels(themed, standard));
  }
  // The metrics fall back too.
  EXPECT_EQ(Themed()->ButtonFrameWidth(cxbsNormal), 2);
  // The metrics are compared with fixed numbers and not with the standard painter's answers, so a
  // change there must be repeated here.
  EXPECT_EQ(Themed()->HeaderFrameWidth(), 1);
  EXPECT_EQ(Themed()->ExpandBoxSize(), 12);
}

// Does not use the fixture, because its fake theme would already exist during the first pass. The
// font must therefore be switched on and off by hand.
TEST(ThemedPainterFallback, WithoutThemesTheStandardPixels) {
  UseFixedMetricTestFont(true);
  ExpectStandardPixels("no theme library");
  {
    TFakeThemeScope theme;
    AddPainterTheme(theme.Fake());
    // The classes have been added by now, so it is the inactive state alone that causes the
    // fallback, not a missing class.
    theme->SetActive(false);
    ExpectStandardPixels("themes switched off after start-up");
  }
  UseFixedMetricTestFont(false);
}

TEST(ThemedPainterFallback, AClassMissingFromTheThemeFallsBackAlone) {
  TFakeThemeScope theme;
  // The only class defined; AddPainterTheme is deliberately not called, as this test needs the
  // Button class to be absent.
  theme->AddClass("Header");
  UseFixedMetricTestFont(true);
  // No Button class: buttons and radio buttons are the standard ones (a radio button is not
  // left out), while headers are themed.
  TCxTestImage themed(24, 20), standard(24, 20);
  Themed()->DrawRadioButton(themed.Canvas(), 2, 2, cxbsNormal, true, false, clDefault);
  Standard()->DrawRadioButton(standard.Canvas(), 2, 2, cxbsNormal, true, false, clDefault);
  EXPECT_TRUE(SamePixels(themed, standard));
  // Two blank images would also be equal, so this makes sure that a radio button was drawn at all.
  EXPECT_FALSE(themed.BoundsOf(clBtnShadow).IsEmpty()) << "the radio's ring was drawn";
  // Draws over the image compared above, so it has to come after the pixel comparison.
  Themed()->DrawHeader(themed.Canvas(), TRect(0, 0, 10, 10), TRect(0, 0, 10, 10), {}, cxBordersAll,
                       cxbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clBtnText,
                       clBtnFace);
  // The point lies inside the 10 by 10 header, and the fill colour of part 1, state 1 there shows
  // that the theme drew it.
  EXPECT_EQ(themed.Pixel(5, 5), TFakeThemeProvider::FillColor("HEADER", 1, 1));
  // Reached even when a check above fails, since EXPECT macros do not return; an ASSERT before
  // this line could leave the font switched on for later tests.
  UseFixedMetricTestFont(false);
}

} // namespace
