// The printer page: clamping of margins against the printable 50 mm, units and their conversion,
// the quarter turn, paper and size coupling, scaling, assignment and the stream form read back
// (outside data included).

#include "printing/engine/dxPrnPage.h"

#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

namespace {

// A millimetre page without minimum margins, header or footer: only the printable width
// bounds the margins.
std::unique_ptr<TdxPrinterPage> MillimetrePage(int Width, int Height) {
  // The units come first because the numbers after them are read in thousandths of a millimetre:
  // 210000 is 210 mm. The minimum margins, header and footer are zeroed along with the margins,
  // since each of them would otherwise hold the margins up.
  auto page = std::make_unique<TdxPrinterPage>();
  page->SetMeasurementUnits(muMillimeters);
  page->BeginUpdate();
  page->MinMargins()->SetRect(TRect(0, 0, 0, 0));
  page->SetHeader(0);
  page->SetFooter(0);
  page->Margins()->SetRect(TRect(0, 0, 0, 0));
  page->EndUpdate();
  page->PageSize()->SetPoint(TPoint(Width, Height)); // outside the bracket: the paper follows
  return page;
}

TEST(dxPrnPageTest, MarginsKeepFiftyMillimetresPrintable) {
  struct {
    const char* Name;
    int PageWidth, Left, ProposedRight, StoredRight;
  } const cases[] = {
      {"100 mm page: cut to keep 50 mm", 100000, 20000, 40000, 30000},
      {"100 mm page: fits", 100000, 20000, 25000, 25000},
      {"60 mm page: bounds crossed, kept as proposed", 60000, 20000, 40000, 40000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto page = MillimetrePage(c.PageWidth, 297000);
    page->BeginUpdate(); // the left margin as it stands, unclamped
    page->Margins()->SetLeft(c.Left);
    page->EndUpdate();
    // On the 100 mm page the right margin may be at most 100000 - 20000 - 50000 = 30000, so 40000
    // is cut and 25000 passes. On the 60 mm page the same sum is -10000, below the minimum of 0,
    // so there is no valid range and the proposal stays.
    page->Margins()->SetRight(c.ProposedRight);
    EXPECT_EQ(page->Margins()->Right(), c.StoredRight);
    EXPECT_EQ(page->Margins()->Left(), c.Left);
  }
  // Header -5 stores 0, then at least the top minimum margin.
  auto page = MillimetrePage(210000, 297000);
  page->SetHeader(-5);
  EXPECT_EQ(page->Header(), 0);
  // Raising the minimum pulls up values already stored: the header goes from 0 to at least 3000,
  // and the top margin must not end up above the header. The same -5 that gave 0 before now gives
  // 3000.
  page->MinMargins()->SetTop(3000);
  EXPECT_GE(page->Header(), 3000);
  EXPECT_GE(page->Margins()->Top(), page->Header());
  page->SetHeader(-5);
  EXPECT_EQ(page->Header(), 3000);
  // A page smaller than 50 mm is raised to it.
  page->PageSize()->SetPoint(TPoint(1000, 1000));
  EXPECT_EQ(page->PageSize()->Point(), TPoint(50000, 50000));
}

TEST(dxPrnPageTest, ScalingAndPaperSource) {
  TdxPrinterPage page;
  struct {
    int Set, Stored;
  } const scales[] = {{5, 10}, {900, 500}, {250, 250}};
  for (const auto& c : scales) {
    // Setting a page count switches the page to smFit. It is repeated for each case so that
    // SetScaleFactor has to switch back to smAdjust each time, also for 250, which needs no
    // clamping to the range 10 to 500.
    page.SetFitToPagesByWide(2);
    EXPECT_EQ(page.ScaleMode(), smFit);
    page.SetScaleFactor(c.Set);
    EXPECT_EQ(page.ScaleFactor(), c.Stored);
    EXPECT_EQ(page.ScaleMode(), smAdjust);
  }
  // Values below 1 become 1. 20 and 255 fall in the gap between the last standard bin, 15, and the
  // driver's own bins, which start at 256, and come down to 15. 260 and 12700 lie beyond the gap
  // and are kept.
  struct {
    int Set, Stored;
  } const sources[] = {{0, 1}, {-3, 1}, {20, 15}, {255, 15}, {260, 260}, {12700, 12700}, {7, 7}};
  for (const auto& c : sources) {
    page.SetPaperSource(c.Set);
    EXPECT_EQ(page.PaperSource(), c.Stored) << c.Set;
  }
}

TEST(dxPrnPageTest, UnitsConvertEveryLength) {
  auto page = MillimetrePage(210000, 297000);
  page->Margins()->SetRect(TRect(12700, 12700, 25400, 12700));
  page->SetMeasurementUnits(muInches);
  // Lengths go from thousandths of a millimetre to thousandths of an inch by dividing by 25.4:
  // 12700 becomes 500 and 25400 becomes 1000.
  EXPECT_EQ(page->Margins()->Rect(), TRect(500, 500, 1000, 500));
  // The results are rounded, not cut: 210000 / 25.4 is 8267.7 and gives 8268. Likewise the 50 mm
  // minimum, 1968.5, gives 1969.
  EXPECT_EQ(page->PageSize()->Point(), TPoint(8268, 11693));
  EXPECT_EQ(page->GetMinPageSize(), 1969);
  EXPECT_EQ(page->LastMeasurementUnits(), muInches);
  // Lo-metric readings agree in either unit.
  EXPECT_EQ(page->GetMarginsLoMetric(), TRect(127, 127, 254, 127));
  // Default units equal to the effective ones convert nothing.
  page->SetMeasurementUnits(TdxPrinterPage::GetDefaultMeasurementUnits());
  TRect before = page->Margins()->Rect();
  page->SetMeasurementUnits(muDefault);
  EXPECT_EQ(page->Margins()->Rect(), before);
}

TEST(dxPrnPageTest, QuarterTurnRoundTrip) {
  auto page = MillimetrePage(210000, 297000);
  // The four sides all differ, so a side that lands in the wrong place shows up.
  page->MinMargins()->SetRect(TRect(1000, 2000, 3000, 4000));
  page->Margins()->SetRect(TRect(11000, 12000, 13000, 14000));
  page->SetOrientation(poLandscape);
  // The rectangle holds four distances in the order left, top, right, bottom. Turning to landscape
  // moves the old bottom to the left, left to top, top to right and right to bottom; turning back
  // does the reverse. The minimum margins turn with them, so each margin keeps its own minimum.
  EXPECT_EQ(page->Margins()->Rect(), TRect(14000, 11000, 12000, 13000));
  EXPECT_EQ(page->MinMargins()->Rect(), TRect(4000, 1000, 2000, 3000));
  EXPECT_EQ(page->GetOrientedPageSize(), TPoint(297000, 210000));
  EXPECT_EQ(page->PageSize()->Point(), TPoint(210000, 297000)); // portrait, whatever the turn
  page->SetOrientation(poPortrait);
  EXPECT_EQ(page->Margins()->Rect(), TRect(11000, 12000, 13000, 14000));
  EXPECT_EQ(page->MinMargins()->Rect(), TRect(1000, 2000, 3000, 4000));
}

TEST(dxPrnPageTest, PaperAndSizeCoupling) {
  // The square start makes the A4 size set next a real change.
  auto page = MillimetrePage(100000, 100000);
  page->PageSize()->SetPoint(TPoint(210000, 297000));
  EXPECT_EQ(page->DMPaper(), 9); // A4
  page->PageSize()->SetPoint(TPoint(123000, 234000));
  // A size that matches no known paper makes the page custom, id 256, instead of leaving the old
  // A4 id beside a size that is not A4.
  EXPECT_EQ(page->DMPaper(), 256);
  page->SetDMPaper(11); // A5 from the paper table
  EXPECT_EQ(page->PageSize()->Point(), TPoint(148000, 210000));
  EXPECT_EQ(page->DMPaper(), 11);
  page->SetDMPaper(31000); // no table row, no printer paper: the size stays
  EXPECT_EQ(page->DMPaper(), 31000);
  EXPECT_EQ(page->PageSize()->Point(), TPoint(148000, 210000));
  // Inches: Letter is 8500 x 11000.
  TdxPrinterPage inches;
  inches.SetMeasurementUnits(muInches);
  // A new page already has paper 1, so it goes to A4 first; otherwise setting Letter would change
  // nothing and prove nothing.
  inches.SetDMPaper(9);
  inches.SetDMPaper(1);
  EXPECT_EQ(inches.PageSize()->Point(), TPoint(8500, 11000));
}

TEST(dxPrnPageTest, RectanglesAndNotifications) {
  auto page = MillimetrePage(210000, 297000);
  page->Margins()->SetRect(TRect(10000, 20000, 30000, 40000));
  page->SetHeader(5000);
  page->SetFooter(6000);
  // The header band runs from the header distance down to the top margin, and its right edge is
  // the page width less the right margin: 210000 - 30000 = 180000.
  EXPECT_EQ(page->GetHeaderRect(), TRect(10000, 5000, 180000, 20000));
  // The footer is measured from the bottom edge: it starts at 297000 - 40000 = 257000, where the
  // content ends, and stops at 297000 - 6000 = 291000.
  EXPECT_EQ(page->GetFooterRect(), TRect(10000, 257000, 180000, 291000));
  EXPECT_EQ(page->GetContentRectLoMetric(), TRect(100, 200, 1800, 2570));

  struct TCounter : TObject {
    int Params = 0, Changes = 0;
    void ParamsChanged(TObject*) { ++Params; }
    void Changed(TObject*) { ++Changes; }
  } counter;
  // The handlers are attached after the set-up, so its edits are not counted.
  page->OnPageParamsChanged = MakeEvent<&TCounter::ParamsChanged>(&counter);
  page->OnChange = MakeEvent<&TCounter::Changed>(&counter);
  page->Margins()->SetLeft(11000);
  EXPECT_EQ(counter.Params, 1);
  page->PageHeader()->LeftTitle()->Add("[Page #]");
  page->Background()->SetBkColor(clRed);
  // The margin edit is reported through OnPageParamsChanged; the header title and the background
  // colour account for the two OnChange calls.
  EXPECT_EQ(counter.Changes, 2);
  // Two margin edits and one title edit inside the bracket are merged into one call of each kind,
  // made when the bracket ends.
  page->BeginUpdate();
  page->Margins()->SetLeft(12000);
  page->Margins()->SetTop(21000);
  page->PageFooter()->RightTitle()->Add("x");
  page->EndUpdate();
  EXPECT_EQ(counter.Params, 2);
  EXPECT_EQ(counter.Changes, 3);
}

TEST(dxPrnPageTest, AssignmentKeepsFitModeAndEquality) {
  auto source = MillimetrePage(210000, 297000);
  // The factor must be set before the page counts, because SetScaleFactor switches to smAdjust and
  // would undo the fit mode. Assign faces the same trap: the copy has to end with both the factor
  // 70 and smFit.
  source->SetScaleFactor(70);
  source->SetFitToPagesByWide(3);
  source->SetFitToPagesByTall(2);
  // The orientation is set before the margins, so the rectangle below is already the landscape
  // one.
  source->SetOrientation(poLandscape);
  source->Margins()->SetRect(TRect(15000, 16000, 17000, 18000));
  source->PageHeader()->CenterTitle()->Add("Rapor");
  TdxPrinterPage copy;
  copy.Assign(source.get());
  EXPECT_EQ(copy.ScaleMode(), smFit);
  EXPECT_EQ(copy.FitToPagesByWide(), 3);
  EXPECT_EQ(copy.FitToPagesByTall(), 2);
  EXPECT_EQ(copy.ScaleFactor(), 70);
  EXPECT_EQ(copy.Orientation(), poLandscape);
  // If Assign turned the margins once more, they would come out as 18000, 15000, 16000, 17000.
  EXPECT_EQ(copy.Margins()->Rect(), TRect(15000, 16000, 17000, 18000)); // not turned again
  EXPECT_EQ(copy.PageHeader()->CenterTitle()->Strings(0), "Rapor");
  EXPECT_EQ(copy.PageSize()->Point(), source->PageSize()->Point());
  EXPECT_EQ(copy.MinMargins()->Rect(), source->MinMargins()->Rect());
  EXPECT_EQ(copy.Header(), source->Header());
  EXPECT_EQ(copy.Footer(), source->Footer());
  EXPECT_EQ(copy.DMPaper(), source->DMPaper());
  EXPECT_TRUE(copy.Background()->IsEqual(source->Background()));
  EXPECT_TRUE(copy.IsEqual(source.get()));
  // Equality takes in the paper source, so this single change is enough to part the two pages.
  copy.SetPaperSource(3);
  EXPECT_FALSE(copy.IsEqual(source.get()));
  // A new page starts as the default page.
  TdxPrinterPage fresh;
  EXPECT_TRUE(fresh.IsEqual(GetDefaultPrinterPage()));
  EXPECT_EQ(fresh.DMPaper(), 1);
}

TEST(dxPrnPageTest, StreamRoundTripAndOutsideValuesClamped) {
  auto page = MillimetrePage(210000, 297000);
  page->Margins()->SetRect(TRect(15000, 16000, 17000, 18000));
  // The turn comes after the margins, so the stream holds turned ones. Reading must restore them
  // next to the orientation without turning them a second time.
  page->SetOrientation(poLandscape);
  TMemoryStream stream;
  page->SaveToStream(&stream);
  TdxPrinterPage read;
  // Saving leaves the stream at its end, so it has to be rewound before the read.
  stream.SetPosition(0);
  read.LoadFromStream(&stream);
  EXPECT_EQ(read.MeasurementUnits(), muMillimeters);
  EXPECT_EQ(read.Orientation(), poLandscape);
  EXPECT_EQ(read.Margins()->Rect(), page->Margins()->Rect());
  EXPECT_EQ(read.PageSize()->Point(), page->PageSize()->Point());
  EXPECT_EQ(read.DMPaper(), page->DMPaper());
  EXPECT_TRUE(read.IsEqual(page.get()));

  // A page whose stored values no writer would accept: tiny paper, negative and oversized
  // margins. Read, it is clamped as the writers clamp.
  TdxPrinterPage bad;
  bad.SetMeasurementUnits(muMillimeters);
  bad.BeginUpdate();
  bad.PageSize()->SetPoint(TPoint(60000, 60000));
  bad.EndUpdate();
  // The bracket lets values through that a direct write would clamp, which is how the stream comes
  // to hold numbers out of range.
  bad.BeginUpdate();
  bad.Margins()->SetRect(TRect(-5000, 900000, 40000, 40000));
  bad.MinMargins()->SetRect(TRect(-1, -1, 0, 0));
  bad.EndUpdate();
  TMemoryStream badStream;
  bad.SaveToStream(&badStream);
  TdxPrinterPage clamped;
  badStream.SetPosition(0);
  clamped.LoadFromStream(&badStream);
  TRect m = clamped.Margins()->Rect();
  TRect mm = clamped.MinMargins()->Rect();
  EXPECT_GE(mm.Left, 0);
  EXPECT_GE(mm.Top, 0);
  EXPECT_GE(m.Left, 0);
  // The bound is on the sum of both margins, not on each. A 60 mm page that keeps 50 mm printable
  // has 10 mm for the two together, so the stored 40 mm cannot stand.
  EXPECT_LE(m.Left + m.Right, clamped.GetMaxHorzMargins());
  EXPECT_LE(m.Top + m.Bottom, clamped.GetMaxVertMargins());
  EXPECT_GE(clamped.PageSize()->X(), clamped.GetMinPageSize());
}

// The stored form of a page with a tiled picture background, a header and a footer.
class dxPrnPageStoredForm : public ::testing::Test {
protected:
  // The twelve pixels get twelve different colours, with x only in red and y only in green, so
  // swapped axes or reversed rows are noticed. The largest parts, 180 and 160, stay within a byte.
  static TColor PictureAt(int X, int Y) { return TColor(RGB(60 * X, 80 * Y, 200)); }
  static std::string Text(const std::string& Binary) {
    // The base object's stream form is a component description.
    return ObjectBinaryToText(Binary);
  }
  // Returns the stored bytes as a string, which lets the tests search them, damage them or compare
  // two pages as a whole.
  static std::string Save(TdxPrinterPage* Page) {
    TStringStream s("");
    Page->SaveToStream(&s);
    return s.DataString();
  }
  void SetUp() override {
    Page.SetMeasurementUnits(muMillimeters);
    TBitmap picture;
    picture.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) picture.Canvas()->SetPixels(x, y, PictureAt(x, y));
    TdxBackground* b = Page.Background();
    b->SetMode(bmPicture);
    b->SetPictureMode(ppmTile);
    b->SetBkColor(clYellow);
    b->SetPicture(&picture);
    TdxPageHeader* h = Page.PageHeader();
    // The line break splits the title into two strings, so the stored form has to carry a list and
    // not a single line.
    h->LeftTitle()->SetText("Report\n[Page #]");
    h->SetCenterTextAlignY(taBottom);
    h->Font()->SetName("Arial");
    h->Font()->SetSize(14);
    h->Font()->SetStyle(TFontStyles{fsBold});
    h->Background()->SetMode(bmBrush);
    h->Background()->Brush()->SetColor(clSilver);
    Page.PageFooter()->RightTitle()->SetText("[Date Printed]");
    Page.PageFooter()->SetRightTextAlignY(taTop);
  }
  TdxPrinterPage Page;
};

TEST_F(dxPrnPageStoredForm, BackgroundHeaderAndFooterSurviveAWriteAndARead) {
  std::string stored = Save(&Page);
  std::string text = Text(stored);
  // Only the presence of each piece is checked, not the order of the properties; on failure the
  // whole text is printed.
  for (const char* expected :
       {"Background.Mode = bmPicture", "Background.PictureMode = ppmTile",
        "Background.Picture.Data = {", "PageHeader.LeftTitle.Strings = (",
        "PageHeader.CenterTextAlignY = taBottom", "PageHeader.Font.Name = 'Arial'",
        "PageHeader.Background.Brush.Color = clSilver", "PageFooter.RightTextAlignY = taTop"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  TdxPrinterPage read;
  TStringStream in(stored);
  read.LoadFromStream(&in);
  EXPECT_TRUE(read.IsEqual(&Page)); // the background's pixels included
  TdxBackground* b = read.Background();
  EXPECT_EQ(b->Mode(), bmPicture);
  EXPECT_EQ(b->PictureMode(), ppmTile);
  EXPECT_EQ(b->BkColor(), clYellow);
  // The size is asserted first, so that the pixel loop below does not read outside a smaller
  // picture.
  ASSERT_EQ(b->Picture()->Width(), 4);
  ASSERT_EQ(b->Picture()->Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b->Picture()->Canvas()->Pixels(x, y), PictureAt(x, y));
  TdxPageHeader* h = read.PageHeader();
  EXPECT_EQ(h->LeftTitle()->Text(), Page.PageHeader()->LeftTitle()->Text());
  EXPECT_EQ(h->CenterTextAlignY(), taBottom);
  // The left alignment was never set, so it shows that the centre title's taBottom did not spill
  // over to its neighbour. The footer's Tahoma below does the same for the header's Arial.
  EXPECT_EQ(h->LeftTextAlignY(), taCenterY);
  EXPECT_EQ(h->Font()->Name(), "Arial");
  EXPECT_EQ(h->Font()->Size(), 14);
  EXPECT_TRUE(h->Font()->Style().Contains(fsBold));
  EXPECT_EQ(h->Background()->Mode(), bmBrush);
  EXPECT_EQ(h->Background()->Brush()->Color(), clSilver);
  EXPECT_EQ(read.PageFooter()->RightTitle()->Text(), Page.PageFooter()->RightTitle()->Text());
  EXPECT_EQ(read.PageFooter()->RightTextAlignY(), taTop);
  EXPECT_EQ(read.PageFooter()->Font()->Name(), "Tahoma");
}

TEST_F(dxPrnPageStoredForm, ADamagedBackgroundPictureLeavesThePageAsItWas) {
  std::string stored = Save(&Page);
  // The picture's BMP signature follows its name, the binary tag, the block length and the
  // bitmap's own length.
  size_t at = stored.find("Background.Picture.Data");
  ASSERT_NE(at, std::string::npos);
  // The name has 23 characters, so the signature starts 23 + 1 + 4 + 4 = 32 bytes after the match.
  size_t bmp = at + std::string("Background.Picture.Data").size() + 1 + 4 + 4;
  // This checks the sum above before the damage is done; a wrong offset would spoil some other
  // byte and test another failure.
  ASSERT_EQ(stored.substr(bmp, 2), "BM");
  // One byte is replaced and no length changes, so the reader still gets as far as the picture and
  // fails there, in the middle of a load.
  stored[bmp] = 'X';

  TdxPrinterPage target;
  target.SetMeasurementUnits(muMillimeters);
  // The target gets values that differ from those in the stream, so a load that applied a part
  // before failing would be seen.
  target.Margins()->SetRect(TRect(20000, 21000, 22000, 23000));
  target.PageHeader()->CenterTitle()->SetText("Kept");
  target.SetCenterOnPageH(true);
  // The saved bytes serve as a snapshot of the whole page, which covers more than the single
  // checks after the load.
  std::string before = Save(&target);
  struct TCounter : TObject {
    int Changes = 0, Params = 0;
    void Changed(TObject*) { ++Changes; }
    void ParamsChanged(TObject*) { ++Params; }
  } counter;
  // Attached after the set-up, the counters see the failed load alone. It must raise neither
  // event, since listeners would otherwise react to a page that did not change.
  target.OnChange = MakeEvent<&TCounter::Changed>(&counter);
  target.OnPageParamsChanged = MakeEvent<&TCounter::ParamsChanged>(&counter);
  TStringStream in(stored);
  EXPECT_THROW(target.LoadFromStream(&in), Exception);
  EXPECT_EQ(Save(&target), before);
  // The text of a string list ends each line with a line break, hence the CR LF after the one
  // word.
  EXPECT_EQ(target.PageHeader()->CenterTitle()->Text(), "Kept\r\n");
  EXPECT_EQ(target.Background()->Mode(), bmNone);
  EXPECT_EQ(counter.Changes, 0);
  EXPECT_EQ(counter.Params, 0);
}

TEST(dxPrnPageTest, DefaultUnitsReadOnTheOtherMeasurementSystem) {
  LCID saved = GetThreadLocale();
  // The guard puts the thread's locale back even when an ASSERT leaves the test early; later tests
  // would otherwise run in other default units.
  TScopeExit restore([saved] { SetThreadLocale(saved); });
  ASSERT_TRUE(SetThreadLocale(LANG_TURKISH_TR)); // metric
  TdxPrinterPage metric;
  // With muDefault the page stores no fixed unit, so the same stream is read as millimetres or
  // inches depending on the reader's locale. The units last in effect have to travel with the
  // numbers to make a conversion possible.
  metric.SetMeasurementUnits(muDefault);
  metric.Margins()->SetRect(TRect(12700, 25400, 12700, 12700));
  ASSERT_EQ(metric.GetEffectiveUnits(), muMillimeters);
  // Taken before the locale changes, in tenths of a millimetre, this is a measure of the paper
  // that does not depend on the units.
  TRect loMetric = metric.GetMarginsLoMetric();
  TMemoryStream stream;
  metric.SaveToStream(&stream);

  ASSERT_TRUE(SetThreadLocale(LANG_ENGLISH_US)); // inches
  TdxPrinterPage read;
  stream.SetPosition(0);
  read.LoadFromStream(&stream);
  EXPECT_EQ(read.LastMeasurementUnits(), muInches);
  // Read without conversion, 12700 would mean 12.7 inches; converted, it is 500, the same half
  // inch.
  EXPECT_EQ(read.Margins()->Rect(), TRect(500, 1000, 500, 500));
  EXPECT_EQ(read.GetMarginsLoMetric(), loMetric);
}

// The default page is made once and follows no later locale change: a page made after the
// measurement system changed takes its lengths in its own units, so the paper keeps the same
// margins (they were read as the other system's numbers, raised to the printable limit: a
// report of 50 rows a page printed 2 rows a page).
TEST(dxPrnPageTest, APageMadeAfterTheLocaleChangedTakesTheDefaultLengthsInItsUnits) {
  LCID saved = GetThreadLocale();
  TScopeExit restore([saved] {
    // The locale goes back first and the default page is reset after it, so that no default page
    // from the test's locales is left for later tests.
    SetThreadLocale(saved);
    ResetDefaultPrinterPage();
  });
  const struct {
    LCID Before, After;
    TdxMeasurementUnits Units;
    TRect Margins;
    int Header;
  } cases[] = {
      {LANG_TURKISH_TR, LANG_ENGLISH_US, muInches, TRect(500, 500, 500, 500), 250},
      {LANG_ENGLISH_US, LANG_TURKISH_TR, muMillimeters, TRect(12700, 12700, 12700, 12700), 6350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Before));
    ASSERT_TRUE(SetThreadLocale(c.Before));
    // The order matters: the reset drops the old default page and the next line makes a new one
    // while the first locale is still set. Made after the switch, it would already have the right
    // units and the case would test nothing.
    ResetDefaultPrinterPage();
    const TRect loMetric = GetDefaultPrinterPage()->GetMarginsLoMetric();
    ASSERT_TRUE(SetThreadLocale(c.After));
    TdxPrinterPage page;
    // The paper is set to A4 in both cases, which must leave the margins and header alone.
    page.SetDMPaper(9); // A4
    EXPECT_EQ(page.LastMeasurementUnits(), c.Units);
    // Both expectations are the same lengths: 500 thousandths of an inch are 12.7 mm or 12700, and
    // the header's 250 are 6.35 mm or 6350.
    EXPECT_EQ(page.Margins()->Rect(), c.Margins);
    EXPECT_EQ(page.Header(), c.Header);
    EXPECT_EQ(page.GetMarginsLoMetric(), loMetric);
  }
}

} // namespace
