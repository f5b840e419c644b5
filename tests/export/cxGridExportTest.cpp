// The walkers' shared pieces: the table map from header pixels to columns, the alignment
// conversion, grid styles layered over cell styles, and the style starting points.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "export/cxGridExport.h"
#include "grid/foundation/cxStyles.h"
#include "platform/gdi/Graphics.h"

namespace {

// Runs tables of cases through the table map and the style helpers, with a fresh map or cell style
// for each case. The map tests feed in pixel edges first, because items and header cells are then
// resolved against the columns those edges form, and read back widths, column indexes and lines.
// The style tests start from cxExportDefaultStyle(), change by hand the fields a case names, and
// compare whole structs with memcmp. A field changed by mistake therefore fails a case even though
// no line mentions it.
std::vector<Integer> Widths(const TcxGridExportTableMap& AMap) {
  std::vector<Integer> widths;
  for (Integer i = 0; i < AMap.ColumnCount(); ++i) widths.push_back(AMap.GetColumnWidth(i));
  return widths;
}

// An edge is the right side of a column and the left side of the next, with the first column
// starting at pixel 0. Edges 16, 32, 100 and 250 thus give 16-0, 32-16, 100-32 and 250-100, that
// is 16, 16, 68 and 150, whatever order they arrive in. An edge at 0 still makes a column, of
// width 0.
TEST(GridExportTableMap, EdgesInAnyOrderGiveOneColumnBetweenNeighbours) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Edges;
    std::vector<Integer> Widths;
  };
  const TCase Cases[] = {
      {"out of order", {100, 16, 32, 250}, {16, 16, 68, 150}},
      {"an edge again changes nothing", {100, 16, 100, 16, 32, 250, 32}, {16, 16, 68, 150}},
      {"ascending", {16, 32, 100, 250}, {16, 16, 68, 150}},
      {"descending", {250, 100, 32, 16}, {16, 16, 68, 150}},
      {"a negative edge counts as 0", {-5, 40}, {0, 40}},
      {"0 on a filled map goes in front", {40, 0}, {0, 40}},
      {"0 on an empty map", {0}, {0}},
      {"none", {}, {}},
  };
  for (const TCase& c : Cases) {
    TcxGridExportTableMap map;
    for (Integer edge : c.Edges) map.AddColumnEdge(edge);
    EXPECT_EQ(Widths(map), c.Widths) << c.Name;
  }
}

TEST(GridExportTableMap, HeaderCellsCoverWholeColumns) {
  TcxGridExportTableMap map;
  // Columns span 0-16, 16-32, 32-100 and 100-250. A cell at 32 with width 218 ends at 250, so it
  // starts in column 2 and covers columns 2 and 3.
  for (Integer edge : {16, 32, 100, 250}) map.AddColumnEdge(edge);
  struct TCase {
    Integer Left, Width, Col, ColCount;
  };
  const TCase Cases[] = {
      {0, 100, 0, 3},   // over three columns
      {100, 150, 3, 1}, // the last column, ending at the map's right edge
      {16, 16, 1, 1},   // one inner column
      {0, 250, 0, 4},   // the whole map
      {32, 218, 2, 2},  // from an inner edge to the end
  };
  for (const TCase& c : Cases) {
    // PixelsToColumns overwrites both arguments, pixels in and column and count out, so it gets
    // copies and the case keeps its numbers for the message.
    Integer left = c.Left, width = c.Width;
    map.PixelsToColumns(left, width);
    EXPECT_EQ(left, c.Col) << c.Left << "+" << c.Width;
    EXPECT_EQ(width, c.ColCount) << c.Left << "+" << c.Width;
  }
  // Past the right edge the last column answers.
  EXPECT_EQ(map.GetColumnIndex(1000), map.ColumnCount() - 1);
  // Left of the map the first column answers, so an index is clamped at both ends.
  EXPECT_EQ(map.GetColumnIndex(-3), 0);
}

TEST(GridExportTableMap, ItemsGoToTheirLinesMadeOnDemand) {
  TcxGridExportTableMap map;
  // Columns span 0-50, 50-120 and 120-200.
  for (Integer edge : {50, 120, 200}) map.AddColumnEdge(edge);
  // Pixels 50 to 200 cover columns 1 and 2, hence Col 1 and ColCount 2 below.
  map.AddItem(50, 2, 150, 1, 7, "Tutar");
  map.AddBandItem(0, 120, "Cari", 0);
  ASSERT_EQ(map.LineCount(), 3);
  EXPECT_EQ(map.GetLine(0)->Count(), 0);
  EXPECT_EQ(map.GetLine(1)->Count(), 0);
  ASSERT_EQ(map.GetLine(2)->Count(), 1);
  TcxGridExportTableMapItem item;
  map.GetLine(2)->GetItem(0, item);
  EXPECT_EQ(item.Col, 1);
  EXPECT_EQ(item.ColCount, 2);
  EXPECT_EQ(item.LineCount, 1);
  EXPECT_EQ(item.ItemIndex, 7);
  EXPECT_EQ(item.Caption, "Tutar");
  ASSERT_EQ(map.BandLine()->Count(), 1);
  map.BandLine()->GetItem(0, item);
  EXPECT_EQ(item.Col, 0);
  EXPECT_EQ(item.ColCount, 2);
  EXPECT_EQ(item.Caption, "Cari");
  // Only adding makes lines; reading past the last line, item or column throws.
  EXPECT_THROW(map.GetLine(3), EListError);
  EXPECT_THROW(map.GetLine(2)->GetItem(1, item), EListError);
  EXPECT_THROW(map.GetColumnWidth(3), EListError);
}

TEST(GridExportStyles, AlignmentsConvert) {
  EXPECT_EQ(cxGridExportConvertAlignment(taLeftJustify), cxExportAlignLeft);
  EXPECT_EQ(cxGridExportConvertAlignment(taCenter), cxExportAlignCenter);
  EXPECT_EQ(cxGridExportConvertAlignment(taRightJustify), cxExportAlignRight);
  // A value other than the three above falls back to left.
  EXPECT_EQ(cxGridExportConvertAlignment(TAlignment(7)), cxExportAlignLeft);
}

// A grid style layered over a cell style changes exactly the parts it has assigned and the
// caller asked for; every other byte stays as it was.
TEST(GridExportStyles, AGridStyleChangesOnlyWhatItAssignedAndTheCallerAsked) {
  TcxStyle style(nullptr);
  style.SetColor(clRed);
  style.SetTextColor(clLime);
  style.Font()->SetName("Arial");
  style.Font()->SetSize(14);
  style.Font()->SetStyle(TFontStyles{fsBold, fsStrikeOut});
  style.Font()->SetCharset(162);
  struct TCase {
    const char* Name;
    TcxStyleValues Assigned;
    bool UseColor, UseTextColor, UseFont;
    bool ColorChanges, TextColorChanges, FontChanges;
  };
  const TCase Cases[] = {
      {"only the font assigned", {svFont}, true, true, true, false, false, true},
      {"the font assigned, not asked", {svFont}, true, true, false, false, false, false},
      {"all assigned, colour asked",
       {svColor, svTextColor, svFont},
       true,
       false,
       false,
       true,
       false,
       false},
      {"all assigned and asked",
       {svColor, svTextColor, svFont},
       true,
       true,
       true,
       true,
       true,
       true},
      {"nothing assigned", {}, true, true, true, false, false, false},
  };
  for (const TCase& c : Cases) {
    // One style serves all the cases, and only its set of assigned parts is replaced. The values
    // must outlive being unassigned: the first two cases leave out svColor, yet the third expects
    // clRed again.
    style.SetAssignedValues(c.Assigned);
    const TcxExportCellStyle before = cxExportDefaultStyle();
    TcxExportCellStyle cell = before;
    cxGridExportApplyStyle(&style, cell, c.UseColor, c.UseTextColor, c.UseFont);
    TcxExportCellStyle expected = before;
    if (c.ColorChanges) expected.BrushBkColor = ExportColorToRGB(clRed);
    // The font's colour follows svTextColor and UseTextColor; svFont alone leaves it as it was.
    if (c.TextColorChanges) expected.FontColor = ExportColorToRGB(clLime);
    // The font is taken as a whole: name, style flags, size and charset change together.
    if (c.FontChanges) {
      SetExportFontName(expected, "Arial");
      expected.FontStyle = cxFontBold | cxFontStrikeOut;
      expected.FontSize = 14;
      expected.FontCharset = 162;
    }
    EXPECT_EQ(std::memcmp(&cell, &expected, sizeof cell), 0) << c.Name;
  }
  TcxExportCellStyle cell = cxExportDefaultStyle();
  // Without a style nothing changes, even with all three parts asked for.
  cxGridExportApplyStyle(nullptr, cell, true, true, true);
  EXPECT_EQ(std::memcmp(&cell, &cxExportDefaultStyle(), sizeof cell), 0);
}

TEST(GridExportStyles, StartingPointsChangeOneThingOfTheDefault) {
  const Cardinal face = ExportColorToRGB(clBtnFace);
  struct TCase {
    const char* Name;
    void (*Init)(TcxExportCellStyle&);
    std::vector<Integer> BorderWidths; // left, top, right, bottom
    Cardinal Background;               // 0: the default's
    Byte Align;
    Cardinal Text; // 0: the default's
  };
  const TCase Cases[] = {
      {"no borders gray",
       InitStyleNoBordersGray,
       {0, 0, 0, 0},
       ExportColorToRGB(clGray),
       cxExportAlignCenter,
       0},
      {"no borders", InitStyleNoBorders, {0, 0, 0, 0}, 0, cxExportAlignCenter, 0},
      {"no borders face", InitStyleNoBordersFace, {0, 0, 0, 0}, face, cxExportAlignCenter, 0},
      {"open sides face", InitStyleOpenSidesFace, {1, 0, 1, 0}, face, cxExportAlignCenter, 0},
      {"centred face", InitStyleCentredFace, {1, 1, 1, 1}, face, cxExportAlignCenter, 0},
      {"face", InitStyleFace, {1, 1, 1, 1}, face, cxExportAlignCenter, 0},
      {"blue text",
       InitStyleBlueText,
       {1, 1, 1, 1},
       0,
       cxExportAlignCenter,
       ExportColorToRGB(clBlue)},
  };
  const TcxExportCellStyle& base = cxExportDefaultStyle();
  for (const TCase& c : Cases) {
    TcxExportCellStyle s;
    // Filled with a junk pattern first, so a field that Init leaves unset differs from the
    // expected style instead of matching by chance.
    std::memset(&s, 0x5A, sizeof s);
    c.Init(s);
    TcxExportCellStyle expected = base;
    // Only the widths are replaced; whatever else a border holds must equal the default, even
    // where its width is 0.
    for (size_t i = 0; i < 4; ++i) expected.Borders[i].Width = c.BorderWidths[i];
    if (c.Background) expected.BrushBkColor = c.Background;
    expected.AlignText = c.Align;
    if (c.Text) expected.FontColor = c.Text;
    EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0) << c.Name;
  }
}

} // namespace
