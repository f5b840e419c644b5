// The preview's margins: limits and their coupling, pixels and back at both ends of the range,
// the orientation swap, the "Margins" bytes and the refusal of data that is not seven records.

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string Bytes(const TdxPreviewMargins* M) {
  TMemoryStream ms;
  M->WriteData(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
}

std::vector<int> Values(const TdxPreviewMargins* M) {
  std::vector<int> v;
  for (int i = 0; i < M->Count(); ++i) v.push_back(M->Items(i)->Value());
  return v;
}

TEST_F(PreviewTest, PixelsAndValuesAgreeAtBothEndsOfTheRange) {
  MakePreview(400, 300, 2);
  struct Case {
    TdxPreviewMarginType Kind;
    int Zoom;
    int Pixel, Value; // a line coordinate and the value it stands for
  } const cases[] = {
      {pmLeft, 100, 13, 0},     // the minimum at the page edge
      {pmLeft, 100, 522, 1346}, // the maximum: 2100 - 254 - 500
      {pmLeft, 100, 109, 254},  // the value itself
      {pmLeft, 100, 200, 495},  // in between: 187 pixels
      {pmLeft, 50, 8, 0},       // the range ends at half size
      {pmLeft, 50, 263, 1346},   {pmLeft, 50, 56, 254},
      {pmLeft, 50, 150, 751},    {pmRight, 100, 710, 254}, // measured from the right edge
      {pmRight, 100, 297, 1346}, {pmRight, 100, 806, 0},
      {pmLeft, 100, 900, 1346}, // beyond the range: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " at " + std::to_string(c.Zoom) + "%, x " +
                 std::to_string(c.Pixel));
    P->SetZoomFactor(c.Zoom);
    ScrollHome();
    TdxPreviewMargin* m = P->Margins()->Margin(c.Kind);
    EXPECT_EQ(m->PixelToValue(c.Pixel), c.Value);
    if (c.Pixel != 900) {
      EXPECT_EQ(m->ValueToPixel(c.Value), c.Pixel);
    }
  }
  // The left margin lies beyond the gutter.
  P->SetZoomFactor(100);
  P->Margins()->Gutter()->SetValue(127);
  EXPECT_EQ(P->Margins()->Gutter()->ValueToPixel(127), 13 + 48);
  EXPECT_EQ(P->Margins()->Left()->ValueToPixel(254), 13 + 144);
  EXPECT_EQ(P->Margins()->Left()->PixelToValue(13 + 144), 254);
}

TEST_F(PreviewTest, MarginLimitsCoupleTheMarginsAndThePage) {
  MakePreview(400, 300, 1);
  TdxPreviewMargins* m = P->Margins();
  // The top margin keeps MinHeaderSize below the header: 127 + 127.
  m->Top()->SetValue(100);
  EXPECT_EQ(m->Top()->Value(), 254);
  EXPECT_EQ(m->Top()->GetEffectiveMinValue(), 254);
  // A lower header pushes the top margin down.
  m->Header()->SetValue(300);
  EXPECT_EQ(m->Top()->Value(), 427);
  m->Footer()->SetValue(400);
  EXPECT_EQ(m->Bottom()->Value(), 527);
  // The left margin leaves MinUsefulSize of the width.
  m->Left()->SetValue(5000);
  EXPECT_EQ(m->Left()->Value(), 2100 - 254 - 500);
  // MinValue above the value raises it; MaxValue below MinValue lowers that.
  m->Left()->SetValue(254);
  m->Right()->SetMinValue(400);
  EXPECT_EQ(m->Right()->Value(), 400);
  m->Right()->SetMaxValue(300);
  EXPECT_EQ(m->Right()->MinValue(), 300);
  EXPECT_EQ(m->Right()->Value(), 300);
  m->Right()->SetMaxValue(-7);
  EXPECT_EQ(m->Right()->MaxValue(), -1);
  // MinFooterSize raises the bottom margin.
  P->SetMinFooterSize(600);
  EXPECT_EQ(m->Bottom()->Value(), 1000);
}

TEST_F(PreviewTest, MarginChangesNotifyAndRecomputeThePages) {
  MakePreview(400, 300, 1);
  struct TLog : TObject {
    std::vector<std::string> Lines;
    void Changed(TObject*, TdxPreviewMargin* M) { Lines.push_back(M->GetMarginCaption()); }
    void Calc(TObject*) { Lines.push_back("calc"); }
  } log;
  P->OnMarginChanged = MakeEvent<&TLog::Changed>(&log);
  P->SetOnCalcPageCount(MakeEvent<&TLog::Calc>(&log));
  log.Lines.clear();
  P->Margins()->Left()->SetValue(300);
  P->Margins()->Header()->SetValue(200);
  P->Margins()->Header()->SetValue(200);
  EXPECT_EQ(log.Lines,
            (std::vector<std::string>{"Left Margin", "calc", "Header", "Top Margin", "calc"}));
}

TEST_F(PreviewTest, TurningThePageRotatesTheFourMarginsAndBack) {
  MakePreview(400, 300, 1);
  TdxPreviewMargins* m = P->Margins();
  m->Left()->SetValue(300);
  m->Top()->SetValue(400);
  m->Right()->SetValue(500);
  m->Bottom()->SetValue(600);
  P->SetOrientation(ppoLandscape);
  EXPECT_EQ(P->PageSizeMM(), Point(2970, 2100));
  EXPECT_EQ(P->PageSizePixels(), Point(1123, 794));
  EXPECT_EQ(Values(m), (std::vector<int>{600, 300, 400, 500, 0, 127, 127}));
  P->SetOrientation(ppoPortrait);
  EXPECT_EQ(Values(m), (std::vector<int>{300, 400, 500, 600, 0, 127, 127}));
  // Without the option the margins stay where they are.
  P->SetOptionsBehavior(P->OptionsBehavior() - TdxPreviewOptionsBehavior{pobAutoSwapMargins});
  P->SetOrientation(ppoLandscape);
  EXPECT_EQ(Values(m), (std::vector<int>{300, 400, 500, 600, 0, 127, 127}));
  // The paper size is never smaller than the useful size.
  P->SetOriginalPageSize(Point(100, 100));
  EXPECT_EQ(P->OriginalPageSize(), Point(500, 500));
}

TEST_F(PreviewTest, TheMarginsBytesAreSevenRecordsAndOnlySuchDataIsRead) {
  MakePreview(400, 300, 1);
  const std::string bytes = Bytes(P->Margins());
  ASSERT_EQ(bytes.size(), 98u);
  EXPECT_EQ(bytes.substr(0, 14),
            std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFE\x00\x00\x00\x01\x01", 14));
  // Header: Value 127 at offset 8 of the sixth record.
  EXPECT_EQ(bytes.substr(5 * 14 + 8, 4), std::string("\x7F\x00\x00\x00", 4));

  // Read back directly, without clamping: a value beyond the limits stays until the next change.
  std::string edited = bytes;
  edited[8] = '\x10';
  edited[9] = '\x27';  // 10000 for the left margin
  edited[13] = '\x00'; // not visible
  {
    TMemoryStream in;
    in.WriteBuffer(edited.data(), Integer(edited.size()));
    in.SetPosition(0);
    P->Margins()->ReadData(&in);
  }
  EXPECT_EQ(P->Margins()->Left()->Value(), 10000);
  EXPECT_FALSE(P->Margins()->Left()->Visible());
  P->SetOrientation(ppoLandscape); // assigns every margin its own value again
  EXPECT_LT(P->Margins()->Left()->Value(), 10000);

  struct Case {
    const char* Name;
    std::string Data;
  } const refused[] = {
      {"empty", ""},
      {"one record short", bytes.substr(0, 84)},
      {"one byte short", bytes.substr(0, 97)},
      {"one byte more", bytes + "x"},
      {"a flag that is no Boolean", bytes.substr(0, 12) + "\x02" + bytes.substr(13)},
  };
  const std::string before = Bytes(P->Margins());
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Name);
    TMemoryStream in;
    if (!c.Data.empty()) in.WriteBuffer(c.Data.data(), Integer(c.Data.size()));
    in.SetPosition(0);
    EXPECT_THROW(P->Margins()->ReadData(&in), EReadError);
    EXPECT_EQ(Bytes(P->Margins()), before);
  }
}

TEST_F(PreviewTest, TheMarginsTravelInTheFormStreamAsRawData) {
  RegisterClass(TdxPreview::StaticClass());
  MakePreview(400, 300, 1);
  P->Margins()->Left()->SetValue(400);
  P->Margins()->Footer()->SetMaxValue(900);
  P->SetZoomStep(25);
  TMemoryStream ms;
  WriteComponent(&ms, P);
  const std::string text =
      ObjectBinaryToText(std::string(static_cast<const char*>(ms.Memory()), size_t(ms.Size())));
  EXPECT_NE(text.find("Margins = {"), std::string::npos) << text;
  EXPECT_NE(text.find("ZoomStep = 25"), std::string::npos) << text;

  TdxPreview copy(nullptr);
  ms.SetPosition(0);
  ReadComponent(&ms, &copy);
  EXPECT_EQ(Bytes(copy.Margins()), Bytes(P->Margins()));
  EXPECT_EQ(copy.ZoomStep(), 25);
}

TEST_F(PreviewTest, MarginTextsFollowTheUnits) {
  MakePreview(400, 300, 1);
  const std::string sep(1, FormatSettings.DecimalSeparator);
  struct Case {
    TdxPreviewMeasurementUnits Units;
    int Value;
    std::string Text;
  } const cases[] = {
      {pmuMillimeters, 254, "25" + sep + "4 mm"},
      {pmuMillimeters, 127, "12" + sep + "7 mm"},
      {pmuInches, 254, "1 \""},
      {pmuInches, 127, "0" + sep + "5 \""},
      {pmuCentimeters, 127, "1" + sep + "27 cm"},
      {pmuPoints, 254, "72 pt"},
      {pmuPicas, 127, "3 pi"},
      {pmuMillimeters, 0, "0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    P->SetMeasurementUnits(c.Units);
    EXPECT_EQ(P->MarginValueToText(c.Value), c.Text);
  }
  P->SetMeasurementUnits(pmuMillimeters);
  EXPECT_EQ(P->GetPageSizeText(), "210 mm x 297 mm");
  // On its side the page is named as it lies.
  P->SetOrientation(ppoLandscape);
  EXPECT_EQ(P->GetPageSizeText(), "297 mm x 210 mm");
  P->SetOrientation(ppoPortrait);
  EXPECT_EQ(P->Margins()->Left()->GetHintText(), "Left Margin: 25" + sep + "4 mm");
}

} // namespace
