// The data items: default options, the layout flags they hand the text layout, the picture,
// check and expand-button rectangles per layout, what each draws through the renderer, and
// their measurements on the fixed-metric test font.
//
// The renderer answers 2 report units per device pixel and 192 units per inch against 96 screen
// pixels, so every picture and glyph size doubles on its way into report units.

#include "printing/engine/dxPSReportCellData.h"

#include <gtest/gtest.h>

#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/ImgList.h"
#include "tests/printing/engine/ReportCellsFakes.h"

namespace {

class CellData : public ::testing::Test {
protected:
  void SetUp() override {
    Renderer.FPixelSize = 2;
    Renderer.FUnitsPerInch = 192;
    Link.Renderer = &Renderer;
  }
  // An item of 100 x 60 without borders, so that its background is its bounds.
  template <class T> T* Make() {
    auto* item = new T(Cells.Cells());
    item->SetBoundsRect(TRect(0, 0, 100, 60));
    item->SetCellSides(0);
    return item;
  }
  TFakeRenderer Renderer;
  TFakeLink Link;
  TdxReportCells Cells{&Link};
  TReportDC DC;
};

TEST_F(CellData, DefaultOptionsAndTextFlags) {
  auto* text = Make<TdxReportCellString>();
  EXPECT_EQ(text->TextAlignX(), taLeft);
  EXPECT_EQ(text->TextAlignY(), taCenterY);
  EXPECT_TRUE(text->ClampTextLeft() && text->ClampTextTop());
  EXPECT_FALSE(text->Multiline() || text->EndEllipsis());
  EXPECT_EQ(text->GetTextFlags(), 0xF5610u);
  text->SetTextAlignX(taRight);
  text->SetTextAlignY(taBottom);
  text->SetMultiline(true);
  text->SetEndEllipsis(true);
  text->SetClampTextLeft(false);
  text->SetClampTextTop(false);
  EXPECT_EQ(text->GetTextFlags(), 0x35D22u);

  auto* check = Make<TdxReportCellCheck>();
  EXPECT_TRUE(check->FlatBorder() && check->Enabled() && check->ImageTransparent());
  EXPECT_FALSE(check->Checked() || check->SystemDrawn() || check->IsRadio());
  EXPECT_EQ(check->CheckPos(), ccpCenter);
  EXPECT_TRUE(Make<TdxReportCellImage>()->ReserveImageSpace());
  EXPECT_EQ(Make<TdxReportCellGraphic>()->DrawMode(), gdmNone);
  auto* button = Make<TdxExpandButtonDataItem>();
  EXPECT_EQ(button->Format() & 0x17F0u, (1u << 8) | (1u << 9) | (1u << 10)); // bits 4-10, 12
  EXPECT_EQ(button->ButtonSize(), 9);
  EXPECT_EQ(button->ButtonInteriorColor(), clNone);
}

struct TImageCase {
  const char* Name;
  TdxImageLayout Layout;
  bool SortMark;
  TRect Area, Image, Text;
};

TEST_F(CellData, ImageRectanglesPerLayout) {
  auto* item = Make<TdxReportCellImage>();
  item->SetImage(Picture(10, 8).get()); // 20 x 16 report units
  item->SetText("x");
  const TImageCase cases[] = {
      {"left", ilImageLeft, false, TRect(0, 0, 24, 60), TRect(2, 22, 22, 38),
       TRect(24, 0, 100, 60)},
      {"top", ilImageTop, false, TRect(0, 0, 100, 20), TRect(40, 2, 60, 18), TRect(0, 20, 100, 60)},
      {"right", ilImageRight, false, TRect(76, 0, 100, 60), TRect(78, 22, 98, 38),
       TRect(0, 0, 76, 60)},
      {"bottom", ilImageBottom, false, TRect(0, 40, 100, 60), TRect(40, 42, 60, 58),
       TRect(0, 0, 100, 40)},
      {"centre", ilImageCenter, false, TRect(0, 0, 100, 60), TRect(40, 22, 60, 38), TRect()},
      // The 16-pixel sort mark (32 units) takes the right edge from the picture and the text.
      {"right beside a sort mark", ilImageRight, true, TRect(44, 0, 68, 60), TRect(46, 22, 66, 38),
       TRect(0, 0, 44, 60)},
  };
  for (const TImageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->SetImageLayout(c.Layout);
    item->SetSortOrder(c.SortMark ? csoUp : csoNone);
    EXPECT_EQ(item->GetImageAreaBounds(DC), c.Area);
    EXPECT_EQ(item->GetImageBounds(DC), c.Image);
    EXPECT_EQ(item->GetTextBounds(DC), c.Text);
  }
  item->SetSortOrder(csoNone);
  EXPECT_EQ(item->GetSortMarkBounds(DC), TRect(68, 0, 100, 60));
  // Without a picture the text keeps out of the picture's place only when space is reserved;
  // the place needs a size, which the image list gives.
  item->SetImage(nullptr);
  EXPECT_EQ(item->Width(), 100);
  EXPECT_EQ(item->GetTextBounds(DC), TRect(0, 0, 100, 60));
  TCustomImageList list(6, 5);
  item->SetImageList(&list);
  item->SetImageLayout(ilImageLeft);
  EXPECT_EQ(item->GetTextBounds(DC), TRect(16, 0, 100, 60));
  item->SetReserveImageSpace(false);
  EXPECT_EQ(item->GetTextBounds(DC), TRect(0, 0, 100, 60));
}

TEST_F(CellData, PictureAssignmentAndImageListIndex) {
  auto* item = new TdxReportCellImage(Cells.Cells());
  auto picture = Picture(7, 9);
  item->SetImage(picture.get());
  EXPECT_EQ(item->BoundsRect(), TRect(0, 0, 7, 9)); // an empty size takes the picture's
  EXPECT_NE(item->Image(), picture.get());
  EXPECT_TRUE(item->IsImageAssigned());
  item->SetImage(nullptr);
  EXPECT_EQ(item->Image(), nullptr);
  EXPECT_FALSE(item->IsImageAssigned());

  TCustomImageList list(4, 4);
  list.Add(Picture(4, 4).get(), nullptr);
  list.Add(Picture(4, 4).get(), nullptr);
  item->SetImageList(&list);
  for (auto [index, assigned] : {std::pair{-1, false}, {0, true}, {1, true}, {2, false}}) {
    item->SetImageIndex(index);
    EXPECT_EQ(item->IsImageAssigned(), assigned) << index;
  }
}

struct TGraphicCase {
  const char* Name;
  TdxGraphicDrawMode Mode;
  int W, H; // the picture, pixels
  TRect Expected;
};

TEST_F(CellData, GraphicBoundsPerDrawMode) {
  auto* item = Make<TdxReportCellGraphic>();
  const TGraphicCase cases[] = {
      {"top-left", gdmNone, 10, 8, TRect(0, 0, 20, 16)},
      {"centred", gdmCenter, 10, 8, TRect(40, 22, 60, 38)},
      {"stretched", gdmStretch, 10, 8, TRect(0, 0, 100, 60)},
      {"proportional, area wider", gdmStretchProportional, 10, 8, TRect(0, 0, 75, 60)},
      {"proportional and centred", gdmCenterAndStretchProportional, 10, 8, TRect(12, 0, 87, 60)},
      {"proportional, picture wider", gdmStretchProportional, 100, 10, TRect(0, 0, 100, 10)},
  };
  for (const TGraphicCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->SetImage(Picture(c.W, c.H).get());
    item->SetDrawMode(c.Mode);
    EXPECT_EQ(item->GetImageBounds(DC), c.Expected);
    EXPECT_EQ(item->GetTextBounds(DC), TRect());
    EXPECT_EQ(item->MeasureContentWidth(DC), c.W);
    EXPECT_EQ(item->MeasureContentHeight(DC), c.H);
  }
}

// Centring and proportional stretching are two independent choices folded into one mode: each
// writer adds its own and keeps the other.
TEST_F(CellData, CenterAndProportionalWritersKeepEachOther) {
  auto* item = Make<TdxReportCellGraphic>();
  const TdxGraphicDrawMode centred[] = {gdmCenter, gdmCenter, gdmCenter,
                                        gdmCenterAndStretchProportional,
                                        gdmCenterAndStretchProportional};
  const TdxGraphicDrawMode proportional[] = {
      gdmStretchProportional, gdmCenterAndStretchProportional, gdmStretchProportional,
      gdmStretchProportional, gdmCenterAndStretchProportional};
  for (int mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    item->SetDrawMode(TdxGraphicDrawMode(mode));
    item->SetCenter(false);
    item->SetProportional(false);
    EXPECT_EQ(item->DrawMode(), mode);
    item->SetCenter(true);
    EXPECT_EQ(item->DrawMode(), centred[mode]);
    item->SetDrawMode(TdxGraphicDrawMode(mode));
    item->SetProportional(true);
    EXPECT_EQ(item->DrawMode(), proportional[mode]);
  }
}

struct TCheckCase {
  const char* Name;
  TdxCheckPos Pos;
  TRect Area, Box, Text;
};

TEST_F(CellData, CheckRectanglesPerPosition) {
  ASSERT_EQ(CheckGlyphWidth(), 13);
  ASSERT_EQ(CheckGlyphHeight(), 13); // 26 report units
  auto* item = Make<TdxReportCellCheck>();
  const TCheckCase cases[] = {
      {"left", ccpLeft, TRect(0, 0, 30, 60), TRect(2, 17, 28, 43), TRect(30, 0, 100, 60)},
      {"right", ccpRight, TRect(70, 0, 100, 60), TRect(72, 17, 98, 43), TRect(0, 0, 70, 60)},
      {"centre", ccpCenter, TRect(0, 0, 100, 60), TRect(37, 17, 63, 43), TRect()},
  };
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->SetCheckPos(c.Pos);
    EXPECT_EQ(item->GetImageAreaBounds(DC), c.Area);
    EXPECT_EQ(item->GetCheckBounds(DC), c.Box);
    EXPECT_EQ(item->GetImageBounds(DC), c.Box);
    EXPECT_EQ(item->GetTextBounds(DC), c.Text);
  }
  // Drawn as a box or a radio with its four options.
  item->SetChecked(true);
  item->SetEnabled(false);
  Renderer.Calls.clear();
  item->DrawCheck(DC);
  item->SetIsRadio(true);
  item->DrawCheck(DC);
  EXPECT_EQ(Renderer.Calls,
            (std::vector<std::string>{"CheckBox(37,17,63,43) 0101", "Radio(37,17,63,43) 0101"}));
  EXPECT_EQ(item->GetState(), 2);
}

TEST_F(CellData, CentredCheckHasNoText) {
  auto* item = Make<TdxReportCellCheck>();
  item->SetText("Evet");
  EXPECT_EQ(item->GetText(), "");
  item->SetCheckPos(ccpLeft);
  item->SetText("Evet");
  EXPECT_EQ(item->GetText(), "Evet");
  item->SetCheckPos(ccpCenter);
  EXPECT_EQ(item->GetText(), "");
  EXPECT_FALSE(item->HasText());
}

TEST_F(CellData, CheckImageDrawsTheGlyphOfItsState) {
  auto* item = Make<TdxReportCellCheckImage>();
  auto strip = Picture(12, 4, clRed);
  strip->Canvas()->Brush()->SetColor(clLime);
  strip->Canvas()->FillRect(TRect(4, 0, 8, 4));
  strip->Canvas()->Brush()->SetColor(clBlue);
  strip->Canvas()->FillRect(TRect(8, 0, 12, 4));
  item->SetGlyph(strip.get());
  item->SetGlyphCount(3);
  EXPECT_EQ(item->GetImageSize(), TSize(8, 8));
  struct TState {
    bool Enabled, Checked;
    int Count;
    TColor Glyph;
  };
  const TState states[] = {{true, false, 3, clRed},
                           {true, true, 3, clLime},
                           {false, true, 3, clBlue},
                           {false, true, 1, clRed}};
  for (const TState& s : states) {
    item->SetEnabled(s.Enabled);
    item->SetChecked(s.Checked);
    item->SetGlyphCount(s.Count);
    Renderer.WorkBitmapColors.clear();
    item->Draw(DC, 0);
    ASSERT_EQ(Renderer.WorkBitmapColors.size(), 1u);
    EXPECT_EQ(Renderer.WorkBitmapColors[0], ColorToRGB(s.Glyph))
        << s.Enabled << s.Checked << s.Count;
  }
  item->SetGlyphCount(0);
  EXPECT_EQ(item->GlyphCount(), 1);
  // Without a glyph the ordinary box is drawn.
  item->SetGlyph(nullptr);
  Renderer.Calls.clear();
  item->DrawCheck(DC);
  ASSERT_EQ(Renderer.Calls.size(), 1u);
  EXPECT_EQ(Renderer.Calls[0].rfind("CheckBox", 0), 0u);
}

TEST_F(CellData, TextWithoutTextStillDrawsSortMarkAndBorders) {
  auto* item = Make<TdxReportCellString>();
  item->SetCellSides(csAllSides);
  item->SetSortOrder(csoDown);
  item->Draw(DC, 0);
  ASSERT_GE(Renderer.Calls.size(), 2u);
  EXPECT_EQ(Renderer.Calls[0], "SortMark(67,0,99,59) 2");
  EXPECT_EQ(Renderer.Calls[1], "Borders TdxPSCellBordersPainter");
  item->SetText("Toplam");
  item->SetIndent(6);
  item->SetTransparent(false);
  Renderer.Calls.clear();
  item->Draw(DC, 0);
  EXPECT_EQ(Renderer.Calls[0], "Fill(0,0,99,59) TdxPSSolidFillPattern FFFFFF/FFFFFF");
  EXPECT_EQ(Renderer.Calls[1], "Text(0,0,67,59) 6 \"Toplam\" 1005072");
  EXPECT_EQ(Renderer.Calls[2], "SortMark(67,0,99,59) 2");
}

// While an item draws, its outer bounds are converted once for its background and its borders;
// drawn again under another mapping, with other sides, or another item after it, each draw finds
// them anew: every draw matches a copy of the item that never drew (whose bounds nothing kept).
TEST_F(CellData, EachDrawFindsItsBoundsUnderItsOwnMapping) {
  Renderer.FLineThickness = 2;
  TReportDC scaled(3); // three logical units to the pixel: the window origin moves the snapping
  auto* first = Make<TdxReportCellString>();
  auto* second = Make<TdxReportCellString>();
  for (auto* item : {first, second}) item->SetTransparent(false);
  first->SetCellSides(csAllSides);
  second->SetCellSides(CellSideBit(csLeft) | CellSideBit(csBottom));
  auto drawn = [&](TdxReportCellString* Item) {
    Renderer.Calls.clear();
    Item->Draw(scaled, 0);
    return Renderer.Calls;
  };
  auto expected = [&](TdxReportCellString* Item) {
    std::unique_ptr<TdxReportCellString> copy(Make<TdxReportCellString>());
    copy->Assign(Item);
    std::vector<std::string> calls = {"Fill" + TFakeRenderer::R(copy->GetBackgroundBounds(scaled)) +
                                          " TdxPSSolidFillPattern FFFFFF/FFFFFF",
                                      "Borders TdxPSCellBordersPainter"};
    const TRect outer = copy->GetBorderOuterBounds(scaled);
    for (TdxCellSide side : {csLeft, csTop, csRight, csBottom})
      if (copy->CellSides() & CellSideBit(side))
        calls.push_back("Fill" + TFakeRenderer::R(copy->GetBorderEdgeBounds(side, outer)) +
                        " TdxPSSolidFillPattern 000000/000000");
    return calls;
  };
  std::vector<std::string> atFirstOrigin;
  for (int origin : {0, 1, 2}) {
    SCOPED_TRACE(origin);
    SetWindowOrgEx(scaled, origin, origin, nullptr);
    const std::vector<std::string> calls = drawn(first);
    EXPECT_EQ(calls, expected(first));
    if (origin == 0) atFirstOrigin = calls;
    else EXPECT_NE(calls, atFirstOrigin); // the mapping moved what the item covers
    EXPECT_EQ(drawn(second), expected(second));
    first->SetCellSides(origin == 1 ? CellSideBit(csTop) : csAllSides);
    EXPECT_EQ(drawn(first), expected(first));
    first->SetCellSides(csAllSides);
  }
}

// A string cell of its own class, whose drawing takes the item's general road.
class TStringOfItsOwn : public TdxReportCellString {
public:
  using TdxReportCellString::TdxReportCellString;
};

// A plain string cell (no background, no sort mark, flat edges) draws at once what the general
// road draws for a cell of another class with the same state: its text in the same rectangle,
// then its edges, under mappings that snap either way, for each set of sides and line
// thickness; the general road asks for the borders painter besides.
TEST_F(CellData, PlainStringsDrawWhatTheGeneralRoadDraws) {
  TdxReportCellString* plain = Make<TdxReportCellString>();
  TdxReportCellString* general = Make<TStringOfItsOwn>();
  auto drawn = [&](TdxReportCellString* Item, HDC DC) {
    Renderer.Calls.clear();
    Item->Draw(DC, 0);
    std::vector<std::string> calls;
    for (const std::string& c : Renderer.Calls)
      if (c.rfind("Borders", 0) != 0) calls.push_back(c);
    return calls;
  };
  const int sideSets[] = {csAllSides, 0, CellSideBit(csLeft) | CellSideBit(csBottom),
                          CellSideBit(csTop) | CellSideBit(csRight), CellSideBit(csRight)};
  for (int scale : {1, 3, 8}) {
    TReportDC dc(scale);
    for (int origin : {0, 5}) {
      SetWindowOrgEx(dc, origin, -origin, nullptr);
      for (int thickness : {1, 2, 3})
        for (int sides : sideSets)
          for (const char* text : {"", "Toplam"}) {
            SCOPED_TRACE(::testing::Message() << scale << " " << origin << " " << thickness << " "
                                              << sides << " '" << text << "'");
            Renderer.FLineThickness = thickness;
            for (TdxReportCellString* item : {plain, general}) {
              item->SetBoundsRect(TRect(7, 3, 93, 41));
              item->SetCellSides(sides);
              item->SetText(text);
              item->SetIndent(origin);
            }
            const std::vector<std::string> expected = drawn(general, dc);
            EXPECT_EQ(drawn(plain, dc), expected);
            if (sides == csAllSides && *text) {
              EXPECT_EQ(expected.size(), 5u);
            }
          }
    }
  }
}

struct TButtonCase {
  int LineThickness, Size;
};

TEST_F(CellData, ExpandButtonSizeFollowsTheLineThickness) {
  auto* item = Make<TdxExpandButtonDataItem>();
  for (TButtonCase c : {TButtonCase{4, 8}, {3, 9}, {6, 6}, {5, 10}, {1, 9}}) {
    Renderer.FLineThickness = c.LineThickness;
    EXPECT_EQ(item->GetButtonSize(), c.Size) << c.LineThickness;
  }
  Renderer.FLineThickness = 1;
  EXPECT_EQ(item->GetButtonBounds(DC), TRect());
  item->SetShowButton(true);
  item->SetBoundsRect(TRect(0, 0, 20, 20));
  EXPECT_EQ(item->GetButtonBounds(DC), TRect(5, 5, 14, 14));
  item->SetButtonExpanded(true);
  Renderer.Calls.clear();
  item->DrawButton(DC);
  EXPECT_EQ(Renderer.Calls, (std::vector<std::string>{"Button(5,5,14,14) 000011"}));
}

TEST_F(CellData, TreeLineSegments) {
  using detail::TreeLineSegments;
  const TRect b(0, 0, 20, 20);
  auto s = TreeLineSegments(b, 0, 1, 1, TRect());
  EXPECT_EQ(s.A, TRect(10, 0, 11, 10));
  EXPECT_EQ(s.B, TRect(10, 10, 20, 11));
  EXPECT_EQ(s.C, TRect(10, 10, 11, 20));
  // Borders on the top, right and bottom; a button in the middle.
  s = TreeLineSegments(b, csAllSides, 2, 1, TRect(5, 5, 14, 14));
  EXPECT_EQ(s.A, TRect(9, -2, 10, 3));
  EXPECT_EQ(s.B, TRect(16, 9, 18, 10));
  EXPECT_EQ(s.C, TRect(9, 16, 10, 18));

  // Each mode draws its segments, dotted in the tree-line colour on the window colour.
  auto* item = Make<TdxExpandButtonDataItem>();
  item->SetBoundsRect(b);
  Renderer.FPixelSize = 1;
  const std::string tail = " TdxPSGray50FillPattern FFFFFF/808080";
  const std::string A = "Fill(10,0,11,10)" + tail, B = "Fill(10,10,20,11)" + tail,
                    C = "Fill(10,10,11,20)" + tail;
  const std::pair<TdxTreeLineMode, std::vector<std::string>> modes[] = {
      {tlmNone, {}},
      {tlmVertical, {A, C}},
      {tlmCross, {A, B, C}},
      {tlmTopRightCorner, {B, C}},
      {tlmBottomRightCorner, {A, B}}};
  for (const auto& [mode, calls] : modes) {
    item->SetTreeLineMode(mode);
    Renderer.Calls.clear();
    item->Draw(DC, 0);
    EXPECT_EQ(Renderer.Calls, calls) << mode;
  }
}

TEST_F(CellData, MeasuresOnTheTestFont) {
  UseFixedMetricTestFont(true);
  HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(DC, font);
  auto* text = Make<TdxReportCellString>();
  text->SetText("abc def");
  EXPECT_EQ(text->MeasureContentWidth(DC), 35);
  EXPECT_EQ(text->MeasureContentHeight(DC), 10);
  EXPECT_EQ(text->MeasureFontHeight(DC), 10);
  text->SetSortOrder(csoUp); // a sort mark adds 16 pixels and needs 16 in height
  EXPECT_EQ(text->MeasureContentWidth(DC), 51);
  EXPECT_EQ(text->MeasureContentHeight(DC), 16);
  EXPECT_EQ(text->MeasureFontHeight(DC), 16);
  text->SetSortOrder(csoNone);
  text->SetText("aaaa bbbb cccc");
  text->SetWidth(50);
  text->SetMultiline(true);
  EXPECT_EQ(text->MeasureContentHeight(DC), 20);
  EXPECT_EQ(text->MeasureLineCount(DC), 2);
  EXPECT_EQ(text->MeasureContentWidth(DC), 50);
  text->SetIndent(10);
  EXPECT_EQ(text->MeasureLineCount(DC), 3);

  auto* image = Make<TdxReportCellImage>();
  image->SetImage(Picture(10, 8).get());
  image->SetText("abc");
  const std::tuple<TdxImageLayout, int, int> layouts[] = {
      {ilImageCenter, 12, 10}, {ilImageLeft, 27, 10}, {ilImageTop, 15, 20}};
  for (const auto& [layout, width, height] : layouts) {
    image->SetImageLayout(layout);
    EXPECT_EQ(image->MeasureContentWidth(DC), width) << layout;
    EXPECT_EQ(image->MeasureContentHeight(DC), height) << layout;
  }
  auto* check = Make<TdxReportCellCheck>();
  EXPECT_EQ(check->MeasureContentWidth(DC), CheckGlyphWidth() + 2);
  check->SetCheckPos(ccpLeft);
  check->SetText("abc");
  EXPECT_EQ(check->MeasureContentWidth(DC), CheckGlyphWidth() + 15 + 2);
  EXPECT_EQ(check->MeasureContentHeight(DC), std::max(CheckGlyphHeight() + 2, 10));
  SelectObject(DC, old);
  DeleteObject(font);
  UseFixedMetricTestFont(false);
}

} // namespace
