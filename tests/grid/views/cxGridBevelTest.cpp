// The grid's bevel and border width: stored only off their defaults and read back from text and
// binary, refused with component, property and line when out of range or misspelt, and the
// grid's content painted inside them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

class GridBevelTest : public GridTest {};

TEST_F(GridBevelTest, TheBevelAndBorderAreStoredOffTheirDefaultsAndReadBack) {
  TStreamedForm f(nullptr);
  f.SetName("F");
  auto* grid = new TcxGrid(&f);
  grid->SetName("G");
  grid->SetParent(&f);
  grid->SetBounds(8, 8, 200, 150);
  for (const char* absent : {"Bevel", "BorderWidth"})
    EXPECT_EQ(TextOf(&f).find(absent), std::string::npos) << absent;

  grid->SetBevelEdges({beLeft, beBottom});
  grid->SetBevelInner(bvSpace);
  grid->SetBevelOuter(bvRaised);
  grid->SetBevelKind(bkFlat);
  grid->SetBevelWidth(3);
  grid->SetBorderWidth(4);
  // Two rings of 3 on the left and bottom, 4 all round.
  const TRect client(0, 0, 200 - 10 - 4, 150 - 4 - 10);
  EXPECT_EQ(grid->ClientRect(), client);
  ASSERT_FALSE(grid->HandleAllocated());
  TRect bounds;
  grid->GetBounds(bounds); // where the grid lays its content out before it has a window
  EXPECT_EQ(bounds, client);
  const std::string text = TextOf(&f);
  for (const char* line :
       {"    BevelEdges = [beLeft, beBottom]\r\n", "    BevelInner = bvSpace\r\n",
        "    BevelOuter = bvRaised\r\n", "    BevelKind = bkFlat\r\n", "    BevelWidth = 3\r\n",
        "    BorderWidth = 4\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
  const std::string binary = BinaryOf(&f);
  EXPECT_EQ(ObjectTextToBinary(text), binary);

  for (const char* road : {"text", "binary"}) {
    SCOPED_TRACE(road);
    TStreamedForm copy(nullptr);
    if (std::string(road) == "text") ReadText(&copy, text);
    else ReadBinary(&copy, binary);
    auto* back = dynamic_cast<TcxGrid*>(copy.FindComponent("G"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->BevelEdges(), (TBevelEdges{beLeft, beBottom}));
    EXPECT_EQ(back->BevelInner(), bvSpace);
    EXPECT_EQ(back->BevelOuter(), bvRaised);
    EXPECT_EQ(back->BevelKind(), bkFlat);
    EXPECT_EQ(back->BevelWidth(), 3);
    EXPECT_EQ(back->BorderWidth(), 4);
    EXPECT_EQ(back->ClientRect(), client);
    EXPECT_EQ(TextOf(&copy), text);
  }

  // Values set back to their defaults are no longer written.
  grid->SetBevelEdges({beLeft, beTop, beRight, beBottom});
  grid->SetBevelWidth(1);
  grid->SetBorderWidth(0);
  const std::string fewer = TextOf(&f);
  for (const char* absent : {"BevelEdges", "BevelWidth", "BorderWidth"})
    EXPECT_EQ(fewer.find(absent), std::string::npos) << absent;
  EXPECT_NE(fewer.find("    BevelKind = bkFlat\r\n"), std::string::npos);
}

TEST_F(GridBevelTest, AnOutOfRangeWidthOrAnUnknownNameIsRefusedWithComponentPropertyAndLine) {
  const struct {
    const char* Name;
    const char* Line;
    std::vector<std::string> Names;
  } cases[] = {
      {"negative bevel width", "    BevelWidth = -1\n", {"G.BevelWidth", "-1", "on line 3"}},
      {"bevel width 0", "    BevelWidth = 0\n", {"G.BevelWidth", "on line 3"}},
      {"negative border width", "    BorderWidth = -2\n", {"G.BorderWidth", "-2", "on line 3"}},
      {"unknown edge",
       "    BevelEdges = [beLeft, beMiddle]\n",
       {"G.BevelEdges", "beMiddle", "on line 3"}},
      {"unknown kind", "    BevelKind = bkDeep\n", {"G.BevelKind", "bkDeep", "on line 3"}},
      {"unknown cut", "    BevelInner = bvCarved\n", {"G.BevelInner", "bvCarved", "on line 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamedForm f(nullptr);
    ExpectReadFails(
        &f, std::string("object F: TStreamedForm\n  object G: TcxGrid\n") + c.Line + "  end\nend\n",
        c.Names);
  }
}

// The pixels of a window, 0xRRGGBB, row by row.
struct TPixels {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;
  explicit TPixels(HWND Wnd) : Px(WindowPixels(Wnd, &W, &H)) {}
  uint32_t At(int X, int Y) const { return Px[size_t(Y * W + X)] & 0xFFFFFF; }
};

uint32_t Rgb(TColor Colour) {
  const COLORREF c = ColorToRGB(Colour);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST_F(GridBevelTest, TheGridPaintsItsContentInsideTheBevelAndTheBorder) {
  NewTextTableView(2, 60, 8, [](int R, int C) { return "r" + std::to_string(R * 10 + C); });
  Grid->SetBounds(10, 10, 150, 120);
  ShowForm();
  const TPixels plain(Grid->Handle());
  ASSERT_EQ(plain.W, 150);

  // Two rings of one pixel and a border of 3: the same client area in a larger grid.
  Grid->SetBounds(10, 10, 160, 130);
  Grid->SetBevelKind(bkTile);
  Grid->SetBorderWidth(3);
  EXPECT_EQ(Grid->ClientRect(), TRect(0, 0, 150, 120));
  Pump();
  const TPixels bevelled(Grid->Handle());
  ASSERT_EQ(bevelled.W, 160);
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 150; ++x) differing += plain.At(x, y) != bevelled.At(x + 5, y + 5);
  EXPECT_EQ(differing, 0) << "the content moved by the bevel and the border, unchanged";

  // Across the middle of each side: the lowered outer ring, the raised inner ring, then the
  // border in the grid's colour.
  const uint32_t shadow = Rgb(clBtnShadow), highlight = Rgb(clBtnHighlight);
  const uint32_t own = Rgb(Grid->Color());
  const std::vector<uint32_t> leftTop = {shadow, highlight, own, own, own};
  const std::vector<uint32_t> rightBottom = {highlight, shadow, own, own, own};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bevelled.At(i, 65), leftTop[size_t(i)]) << "left " << i;
    EXPECT_EQ(bevelled.At(80, i), leftTop[size_t(i)]) << "top " << i;
    EXPECT_EQ(bevelled.At(159 - i, 65), rightBottom[size_t(i)]) << "right " << i;
    EXPECT_EQ(bevelled.At(80, 129 - i), rightBottom[size_t(i)]) << "bottom " << i;
  }
}

} // namespace
