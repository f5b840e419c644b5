// The report-cell tree: ownership and moves, roots, bounds with and without 3-D edges, drawing
// with the update rectangle and custom draw, Assign and Clone of a tree holding every item
// kind, coordinate conversion and the stream form with its refusals.

#include "printing/engine/dxPSReportCells.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCellsStream.h"
#include "tests/printing/engine/ReportCellsFakes.h"

namespace {

std::string StreamBytes(const TdxReportCells& Cells) {
  TMemoryStream s;
  Cells.SaveToStream(&s);
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

void LoadBytes(TdxReportCells& Cells, const std::string& Bytes) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  s.SetPosition(0);
  Cells.LoadFromStream(&s);
}

// A report with one item of every kind, nested cells, header and footer rows and an overlay.
void BuildEveryKind(TdxReportCells& Cells) {
  Cells.SetBorderColor(clNavy);
  Cells.SetTreeLineStyle(tlsSolid);
  TdxReportCell* body = Cells.Cells();
  body->SetBoundsRect(TRect(0, 0, 400, 300));
  auto* row = new TdxReportCell(body);
  row->SetBoundsRect(TRect(0, 10, 400, 40));
  row->SetColor(clYellow);
  (new TdxReportCell(row))->SetColor(clNone); // no colour at all
  row->SetData(7);
  auto* box = new TdxReportCellBox(row);
  box->SetBoundsRect(TRect(0, 0, 10, 10));
  box->SetCellSides(CellSideBit(csLeft));
  auto* text = new TdxReportCellString(row);
  text->SetBoundsRect(TRect(10, 0, 100, 30));
  text->SetText("Sayac 12 %d%s%n");
  text->SetIndent(3);
  text->SetSortOrder(csoDown);
  text->SetFontIndex(0);
  auto* check = new TdxReportCellCheck(row);
  check->SetCheckPos(ccpRight);
  check->SetText("Acik");
  check->SetChecked(true);
  auto* checkImage = new TdxReportCellCheckImage(row);
  checkImage->SetGlyph(Picture(12, 4, clRed).get());
  checkImage->SetGlyphCount(3);
  auto* image = new TdxReportCellImage(row);
  image->SetImage(Picture(5, 6, clGreen).get());
  image->SetImageLayout(ilImageBottom);
  image->SetImageIndex(2);
  auto* graphic = new TdxReportCellGraphic(row);
  graphic->SetImage(Picture(3, 3, clBlue).get());
  graphic->SetDrawMode(gdmStretchProportional);
  auto* button = new TdxExpandButtonDataItem(row);
  button->SetShowButton(true);
  button->SetTreeLineMode(tlmCross);
  button->SetButtonInteriorColor(clAqua);
  auto* nested = new TdxReportCell(row);
  nested->SetBoundsRect(TRect(5, 5, 20, 20));
  nested->SetEdge3D(true);
  new TdxReportCellBox(nested);
  (new TdxReportCell(Cells.GetHeaderCell()))->SetBoundsRect(TRect(0, 0, 400, 20));
  (new TdxReportCell(Cells.GetFooterCell()))->SetBoundsRect(TRect(0, 0, 400, 15));
  (new TdxReportCell(Cells.OverlayCell()))->SetBoundsRect(TRect(0, 0, 450, 50));
}

TEST(ReportCells, ChildListsComeAndGoWithTheirItems) {
  TdxReportCells cells;
  TdxReportCell* body = cells.Cells();
  EXPECT_EQ(body->GetCellCount(), 0);
  auto* a = new TdxReportCell(body);
  auto* b = new TdxReportCell(body);
  auto* item = new TdxReportCellString(a);
  EXPECT_EQ(body->GetCellCount(), 2);
  EXPECT_EQ(b->GetIndex(), 1);
  EXPECT_EQ(item->GetIndex(), 0);
  EXPECT_EQ(item->AsCell(), nullptr);
  EXPECT_EQ(a->AsCell(), a);
  EXPECT_EQ(item->GetReportCells(), &cells);
  // Moving an item keeps both lists right; the emptied list is gone.
  item->SetParent(b);
  EXPECT_EQ(a->GetDataItemCount(), 0);
  EXPECT_EQ(b->GetDataItem(0), item);
  EXPECT_THROW(a->GetDataItem(0), EListError);
  delete a;
  EXPECT_EQ(body->GetCellCount(), 1);
  EXPECT_EQ(b->GetIndex(), 0);
  // A detached subtree keeps no report cells of its own... and gets them back when re-attached.
  auto* deep = new TdxReportCell(b);
  auto* deeper = new TdxReportCell(deep);
  deep->SetParent(nullptr);
  EXPECT_EQ(deep->GetIndex(), -1);
  deep->SetParent(body);
  EXPECT_EQ(deeper->GetReportCells(), &cells);
  // Items of another tree's cell join the other tree.
  TdxReportCells other;
  deep->SetParent(other.Cells());
  EXPECT_EQ(deeper->GetReportCells(), &other);
  deep->SetParent(body);
  // A visual item that is neither a cell nor a data item has no list to go in.
  TdxReportVisualItem loose(nullptr);
  EXPECT_THROW(loose.SetParent(body), EInvalidOperation);
  EXPECT_EQ(loose.Parent(), nullptr);
}

// A cell's lists hold one item in place and more in an array: each step of a sequence of
// additions, reservations and removals (first, middle, last, down to empty and back) is checked
// against a plain vector of what the list should hold, for the cells and the data items.
TEST(ReportCells, ChildListsKeepTheirOrderThroughGrowthAndRemoval) {
  TdxReportCells cells;
  TdxReportCell* host = cells.Cells();
  std::vector<TdxReportItem*> wantCells, wantItems;
  auto check = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    ASSERT_EQ(host->GetCellCount(), int(wantCells.size()));
    ASSERT_EQ(host->GetDataItemCount(), int(wantItems.size()));
    for (size_t i = 0; i < wantCells.size(); ++i) {
      EXPECT_EQ(host->GetCell(int(i)), wantCells[i]);
      EXPECT_EQ(wantCells[i]->GetIndex(), int(i));
    }
    for (size_t i = 0; i < wantItems.size(); ++i) {
      EXPECT_EQ(host->GetDataItem(int(i)), wantItems[i]);
      EXPECT_EQ(wantItems[i]->GetIndex(), int(i));
    }
    EXPECT_THROW(host->GetCell(int(wantCells.size())), EListError);
    EXPECT_THROW(host->GetDataItem(int(wantItems.size())), EListError);
  };
  auto addCell = [&] { wantCells.push_back(new TdxReportCell(host)); };
  auto addItem = [&] { wantItems.push_back(new TdxReportCellString(host)); };
  auto drop = [&](std::vector<TdxReportItem*>& AList, size_t AIndex) {
    delete AList[AIndex];
    AList.erase(AList.begin() + std::ptrdiff_t(AIndex));
  };
  addCell();
  check("one cell, held in place");
  addCell();
  check("a second cell, moved to an array");
  addItem();
  host->SetDataItemCapacity(3);
  addItem();
  addItem();
  check("items within the capacity reserved");
  addItem();
  check("an item past the capacity reserved");
  for (int i = 0; i < 7; ++i) addCell();
  check("cells grown twice");
  drop(wantCells, 0);
  check("the first cell removed");
  drop(wantCells, 3);
  check("a middle cell removed");
  drop(wantCells, wantCells.size() - 1);
  check("the last cell removed");
  drop(wantItems, 1);
  drop(wantItems, 0);
  check("items removed from the front");
  while (!wantCells.empty()) drop(wantCells, wantCells.size() / 2);
  check("every cell removed");
  host->SetCellCapacity(2);
  addCell();
  check("a cell after the list emptied, with room for two");
  // Moving items between cells keeps both lists.
  TdxReportCell* other = new TdxReportCell(host);
  wantCells.push_back(other);
  wantItems.front()->SetParent(other);
  wantItems.erase(wantItems.begin());
  check("an item moved to another cell");
  EXPECT_EQ(other->GetDataItemCount(), 1);
  host->ClearDataItems();
  wantItems.clear();
  host->ClearCells();
  wantCells.clear();
  check("cleared");
  addItem();
  check("an item after clearing");
}

// The item keeps its creator packed: each kind reads back as it was made, with nothing of the
// other kinds.
TEST(ReportCells, CreatorsReadBackAsMade) {
  TdxReportCells cells;
  TdxReportCell owner(nullptr);
  struct TCase {
    const char* Name;
    TdxReportItemCreator Made;
    TdxReportItemCreator::TKind Kind;
    TObject* Object;
    TClass Class;
    int Number;
  } cases[] = {
      {"none", TdxReportItemCreator(), TdxReportItemCreator::ckNone, nullptr, nullptr, 0},
      {"object", TdxReportItemCreator::OfObject(&owner), TdxReportItemCreator::ckObject, &owner,
       nullptr, 0},
      {"no object", TdxReportItemCreator::OfObject(nullptr), TdxReportItemCreator::ckNone, nullptr,
       nullptr, 0},
      {"class", TdxReportItemCreator::OfClass(TdxReportCell::StaticClass()),
       TdxReportItemCreator::ckClass, nullptr, TdxReportCell::StaticClass(), 0},
      {"number", TdxReportItemCreator::OfNumber(-7), TdxReportItemCreator::ckNumber, nullptr,
       nullptr, -7},
      {"number 0", TdxReportItemCreator::OfNumber(0), TdxReportItemCreator::ckNumber, nullptr,
       nullptr, 0},
  };
  auto* item = new TdxReportCellString(cells.Cells());
  // Each case follows another kind, so that what the last one left is seen.
  item->SetCreator(TdxReportItemCreator::OfNumber(0x5A5A5A5));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->SetCreator(c.Made);
    const TdxReportItemCreator got = item->Creator();
    EXPECT_EQ(got.Kind, c.Kind);
    EXPECT_EQ(got.Object, c.Object);
    EXPECT_EQ(got.Class, c.Class);
    EXPECT_EQ(got.Number, c.Number);
    EXPECT_EQ(got.IsObject(), c.Kind == TdxReportItemCreator::ckObject);
    EXPECT_EQ(got.IsNumber(), c.Kind == TdxReportItemCreator::ckNumber);
    EXPECT_EQ(got.IsClass(TdxReportCell::StaticClass()), c.Class != nullptr);
    item->SetCreator(TdxReportItemCreator::OfObject(item));
  }
}

TEST(ReportCells, RootsTopLevelCellsAndSizes) {
  TdxReportCells cells;
  EXPECT_FALSE(cells.HasHeaderCell());
  EXPECT_FALSE(cells.HasFooterCell());
  EXPECT_EQ(cells.GetHeaderBounds(), TRect());
  EXPECT_EQ(cells.GetFooterRowCount(), 0);
  EXPECT_EQ(cells.GetHeaderCell()->Color(), ColorToRGB(clBtnFace));
  EXPECT_TRUE(cells.HasHeaderCell());
  EXPECT_EQ(cells.Cells()->Color(), ColorToRGB(clWhite));
  EXPECT_EQ(cells.Cells()->Parent(), nullptr);

  TdxReportCell* row = new TdxReportCell(cells.Cells());
  TdxReportCell* inner = new TdxReportCell(row);
  auto* item = new TdxReportCellBox(inner);
  auto* direct = new TdxReportCellBox(cells.Cells());
  EXPECT_EQ(item->GetTopLevelParent(), row);
  EXPECT_EQ(direct->GetTopLevelParent(), cells.Cells());
  auto* headerItem = new TdxReportCellBox(new TdxReportCell(cells.GetHeaderCell()));
  EXPECT_EQ(headerItem->GetTopLevelParent(), headerItem->Parent());
  TdxReportCellBox orphan(nullptr);
  EXPECT_EQ(orphan.GetTopLevelParent(), nullptr);
  EXPECT_EQ(cells.GetTopLevelCell(&orphan), nullptr);

  // Sizes: the body alone, then an overlay cell reaching beyond it.
  cells.Cells()->SetBoundsRect(TRect(0, 0, 300, 200));
  EXPECT_EQ(cells.GetWidth(), 300);
  EXPECT_EQ(cells.GetHeight(), 200);
  (new TdxReportCell(cells.OverlayCell()))->SetBoundsRect(TRect(250, 10, 340, 150));
  EXPECT_EQ(cells.GetWidth(), 340);
  EXPECT_EQ(cells.GetHeight(), 200);
  inner->SetBoundsRect(TRect(5, 6, 15, 16));
  row->SetBoundsRect(TRect(10, 20, 110, 120));
  EXPECT_EQ(inner->GetAbsoluteRect(), TRect(15, 26, 25, 36));

  TFakeLink link;
  TdxReportCells linked(&link);
  linked.DoProgress(42.5);
  EXPECT_EQ(link.Progress, std::vector<double>{42.5});
}

TEST(ReportCells, VisualItemWritersAndDefaults) {
  TdxReportCells cells;
  auto* cell = new TdxReportCell(cells.Cells());
  EXPECT_EQ(cell->CellSides(), csAllSides);
  EXPECT_TRUE(cell->Transparent());
  EXPECT_TRUE(cell->Edge3DSoft());
  EXPECT_FALSE(cell->Edge3D());
  EXPECT_EQ(cell->FontIndex(), -1);
  cell->SetFontIndex(-5);
  EXPECT_EQ(cell->FontIndex(), -1);
  cell->SetColor(clBtnFace);
  EXPECT_EQ(cell->Color(), ColorToRGB(clBtnFace));
  cell->SetBoundsRect(TRect(10, 20, 40, 60));
  cell->SetLeft(100);
  cell->SetTop(5);
  EXPECT_EQ(cell->BoundsRect(), TRect(100, 5, 130, 45));
  cell->SetWidth(7);
  cell->SetHeight(8);
  EXPECT_EQ(cell->BoundsRect(), TRect(100, 5, 107, 13));
  // The font comes from the link's pool, and only with a link.
  EXPECT_EQ(cell->GetFont(), nullptr);
  TFakeLink link;
  TFont font;
  link.Fonts = {&font};
  TdxReportCells linked(&link);
  auto* item = new TdxReportCellBox(linked.Cells());
  EXPECT_EQ(item->GetFont(), nullptr);
  item->SetFontIndex(0);
  EXPECT_EQ(item->GetFont(), &font);
}

// Each setter of the flag word, on a word of all ones and one of all zeros: only its own bits
// change, and the value reads back.
TEST(ReportCells, FlagSettersChangeOnlyTheirOwnBits) {
  TdxReportCells cells;
  auto* cell = new TdxReportCell(cells.Cells());
  auto* text = new TdxReportCellString(cell);
  auto* check = new TdxReportCellCheck(cell);
  auto* image = new TdxReportCellImage(cell);
  auto* graphic = new TdxReportCellGraphic(cell);
  auto* button = new TdxExpandButtonDataItem(cell);
  struct TCase {
    const char* Name;
    TdxReportVisualItem* Item;
    DWORD Mask;
    std::function<void()> Set;
    std::function<bool()> ReadsBack;
  };
  const TCase cases[] = {
      {"cell sides", cell, 0xF, [&] { cell->SetCellSides(CellSideBit(csTop)); },
       [&] { return cell->CellSides() == CellSideBit(csTop); }},
      {"transparent", cell, 1u << 11, [&] { cell->SetTransparent(true); },
       [&] { return cell->Transparent(); }},
      {"3-D edge", cell, 1u << 16, [&] { cell->SetEdge3D(true); }, [&] { return cell->Edge3D(); }},
      {"3-D style", cell, 1u << 17, [&] { cell->SetEdge3DStyle(cesSunken); },
       [&] { return cell->Edge3DStyle() == cesSunken; }},
      {"3-D soft", cell, 1u << 18, [&] { cell->SetEdge3DSoft(false); },
       [&] { return !cell->Edge3DSoft(); }},
      {"align x", text, 0x7u << 4, [&] { text->SetTextAlignX(taDistributeX); },
       [&] { return text->TextAlignX() == taDistributeX; }},
      {"align y", text, 0x3u << 7, [&] { text->SetTextAlignY(taBottom); },
       [&] { return text->TextAlignY() == taBottom; }},
      {"end ellipsis", text, 1u << 9, [&] { text->SetEndEllipsis(true); },
       [&] { return text->EndEllipsis(); }},
      {"multiline", text, 1u << 10, [&] { text->SetMultiline(true); },
       [&] { return text->Multiline(); }},
      {"clamp left", text, 1u << 20, [&] { text->SetClampTextLeft(false); },
       [&] { return !text->ClampTextLeft(); }},
      {"clamp top", text, 1u << 21, [&] { text->SetClampTextTop(false); },
       [&] { return !text->ClampTextTop(); }},
      {"sort order", text, 0x3u << 22, [&] { text->SetSortOrder(csoUp); },
       [&] { return text->SortOrder() == csoUp; }},
      {"image transparent", image, 1u << 25, [&] { image->SetImageTransparent(false); },
       [&] { return !image->ImageTransparent(); }},
      {"flat border", check, 1u << 12, [&] { check->SetFlatBorder(false); },
       [&] { return !check->FlatBorder(); }},
      {"checked", check, 1u << 13, [&] { check->SetChecked(true); },
       [&] { return check->Checked(); }},
      {"enabled", check, 1u << 14, [&] { check->SetEnabled(false); },
       [&] { return !check->Enabled(); }},
      {"system drawn", check, 1u << 15, [&] { check->SetSystemDrawn(true); },
       [&] { return check->SystemDrawn(); }},
      {"radio", check, 1u << 19, [&] { check->SetIsRadio(true); },
       [&] { return check->IsRadio(); }},
      {"check position", check, 0x3u << 26, [&] { check->SetCheckPos(ccpRight); },
       [&] { return check->CheckPos() == ccpRight; }},
      {"reserve image space", image, 1u << 24, [&] { image->SetReserveImageSpace(false); },
       [&] { return !image->ReserveImageSpace(); }},
      {"image layout", image, 0x7u << 28, [&] { image->SetImageLayout(ilImageCenter); },
       [&] { return image->ImageLayout() == ilImageCenter; }},
      {"draw mode", graphic, 0x7u << 4,
       [&] { graphic->SetDrawMode(gdmCenterAndStretchProportional); },
       [&] { return graphic->DrawMode() == gdmCenterAndStretchProportional; }},
      {"button 3-D", button, 1u << 4, [&] { button->SetButton3D(true); },
       [&] { return button->Button3D(); }},
      {"button soft", button, 1u << 5, [&] { button->SetButtonSoft3D(true); },
       [&] { return button->ButtonSoft3D(); }},
      {"button shadow", button, 1u << 6, [&] { button->SetButtonShadow(true); },
       [&] { return button->ButtonShadow(); }},
      {"button expanded", button, 1u << 7, [&] { button->SetButtonExpanded(true); },
       [&] { return button->ButtonExpanded(); }},
      {"button transparent", button, 1u << 9, [&] { button->SetButtonTransparent(false); },
       [&] { return !button->ButtonTransparent(); }},
      {"button border", button, 1u << 10, [&] { button->SetButtonBorder(false); },
       [&] { return !button->ButtonBorder(); }},
      {"show button", button, 1u << 12, [&] { button->SetShowButton(true); },
       [&] { return button->ShowButton(); }},
      {"tree line mode", button, 0x7u << 22, [&] { button->SetTreeLineMode(tlmBottomRightCorner); },
       [&] { return button->TreeLineMode() == tlmBottomRightCorner; }},
  };
  for (const TCase& c : cases)
    for (DWORD start : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
      SCOPED_TRACE(std::string(c.Name) + " from " + std::to_string(start));
      c.Item->SetFormat(start);
      c.Set();
      EXPECT_EQ((c.Item->Format() ^ start) & ~c.Mask, 0u);
      EXPECT_TRUE(c.ReadsBack());
    }
  // Writing the current sides leaves the word as it is.
  cell->SetFormat(0xFFFFFFF0u | CellSideBit(csLeft));
  cell->SetCellSides(CellSideBit(csLeft));
  EXPECT_EQ(cell->Format(), 0xFFFFFFF0u | CellSideBit(csLeft));
}

struct TBoundsCase {
  const char* Name;
  int Sides;
  bool Edge3D;
  TRect Outer, Inner;
};

TEST(ReportCells, BoundsWithAndWithout3DEdges) {
  TFakeRenderer renderer;
  renderer.FLineThickness = 3;
  TFakeLink link;
  link.Renderer = &renderer;
  TdxReportCells cells(&link);
  auto* cell = new TdxReportCell(cells.Cells());
  cell->SetBoundsRect(TRect(50, 60, 150, 110)); // drawn in its own coordinates
  TReportDC dc;
  const TBoundsCase cases[] = {
      {"all sides", csAllSides, false, TRect(-3, -3, 100, 50), TRect(0, 0, 97, 47)},
      {"left and top", CellSideBit(csLeft) | CellSideBit(csTop), false, TRect(-3, -3, 100, 50),
       TRect(0, 0, 100, 50)},
      {"right and bottom", CellSideBit(csRight) | CellSideBit(csBottom), false,
       TRect(0, 0, 100, 50), TRect(0, 0, 97, 47)},
      {"no sides", 0, false, TRect(0, 0, 100, 50), TRect(0, 0, 100, 50)},
      {"3-D, all sides", csAllSides, true, TRect(-3, -3, 100, 50), TRect(3, 3, 94, 44)},
      {"3-D, right only", CellSideBit(csRight), true, TRect(0, 0, 100, 50), TRect(0, 0, 94, 50)},
  };
  for (const TBoundsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    cell->SetCellSides(c.Sides);
    cell->SetEdge3D(c.Edge3D);
    EXPECT_EQ(cell->GetBorderOuterBounds(dc), c.Outer);
    EXPECT_EQ(cell->GetBackgroundBounds(dc), c.Inner);
  }
  // A data item keeps its place in the parent.
  auto* box = new TdxReportCellBox(cell);
  box->SetBoundsRect(TRect(10, 10, 30, 20));
  EXPECT_EQ(box->GetBorderOuterBounds(dc), TRect(7, 7, 30, 20));
  EXPECT_EQ(box->GetBackgroundBounds(dc), TRect(10, 10, 27, 17));
  // Edge strips and salients of the solid edge.
  EXPECT_EQ(box->GetBorderEdgeBounds(csRight, TRect(0, 0, 20, 20)), TRect(17, 0, 20, 20));
  EXPECT_EQ(box->GetBorderEdgeBounds(csTop, TRect(0, 0, 20, 20)), TRect(0, 0, 20, 3));
  EXPECT_EQ(box->GetBorderEdgeSalient(csLeft, false), 1);
  EXPECT_EQ(box->GetBorderEdgeSalient(csLeft, true), 0);
  EXPECT_EQ(box->GetBorderEdgeSalient(csBottom, true), 1);

  // On a zoomed DC (10 logical units a pixel) the edges fall on whole pixels.
  TReportDC zoomed(10);
  renderer.FLineThickness = 4;
  box->SetBoundsRect(TRect(13, 13, 57, 57));
  box->SetCellSides(csAllSides);
  EXPECT_EQ(box->GetBorderOuterBounds(zoomed), TRect(10, 10, 60, 60));
  EXPECT_EQ(box->GetBackgroundBounds(zoomed), TRect(10, 10, 60, 60));
}

TEST(ReportCells, DrawsOnlyWhatTheUpdateRectangleMeets) {
  TFakeRenderer renderer;
  TFakeLink link;
  link.Renderer = &renderer;
  TdxReportCells cells(&link);
  TdxReportCell* body = cells.Cells();
  body->SetBoundsRect(TRect(0, 0, 100, 100));
  body->SetTransparent(false);
  TReportDC dc;
  // Without children or items: its background and borders, only with bit 0.
  body->DrawItself(dc, TRect(0, 0, 100, 100), 0, TRect(0, 0, 100, 100));
  EXPECT_TRUE(renderer.Calls.empty());
  body->DrawItself(dc, TRect(0, 0, 100, 100), 1, TRect(0, 0, 100, 100));
  EXPECT_EQ(renderer.Calls,
            (std::vector<std::string>{"Fill(0,0,99,99) TdxPSSolidFillPattern FFFFFF/FFFFFF",
                                      "Borders TdxPSCellBordersPainter",
                                      "Fill(-1,-1,0,100) TdxPSSolidFillPattern 000000/000000",
                                      "Fill(-1,-1,100,0) TdxPSSolidFillPattern 000000/000000",
                                      "Fill(99,-1,100,100) TdxPSSolidFillPattern 000000/000000",
                                      "Fill(-1,99,100,100) TdxPSSolidFillPattern 000000/000000"}));

  body->SetCellSides(0);
  body->SetTransparent(true);
  auto* near = new TdxReportCell(body);
  near->SetBoundsRect(TRect(10, 20, 40, 50));
  auto* text = new TdxReportCellString(near);
  text->SetBoundsRect(TRect(0, 0, 30, 30));
  text->SetCellSides(0);
  text->SetText("on top");
  auto* second = new TdxReportCellString(near);
  second->SetBoundsRect(TRect(0, 0, 30, 30));
  second->SetCellSides(0);
  second->SetText("under");
  auto* far = new TdxReportCell(body);
  far->SetBoundsRect(TRect(60, 60, 90, 90));
  auto* farText = new TdxReportCellString(new TdxReportCell(far));
  farText->SetText("far");
  farText->Parent()->SetBoundsRect(TRect(0, 0, 10, 10));
  renderer.Calls.clear();
  body->DrawItself(dc, TRect(0, 0, 100, 100), 0, TRect(0, 0, 50, 50));
  // The near cell's items, last first, so that the first ends on top; the far cell not at all.
  ASSERT_EQ(renderer.Calls.size(), 2u) << ::testing::PrintToString(renderer.Calls);
  EXPECT_NE(renderer.Calls[0].find("\"under\""), std::string::npos);
  EXPECT_NE(renderer.Calls[1].find("\"on top\""), std::string::npos)
      << ::testing::PrintToString(renderer.Calls);
  // Each child draws at its own origin: the DC's origin moved by the child's place, and back.
  EXPECT_EQ(renderer.TextOrigins, (std::vector<TPoint>{TPoint(-10, -20), TPoint(-10, -20)}));
  TPoint origin;
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin, TPoint(0, 0));
  // The items' effective bounds in report coordinates decide what an area meets.
  EXPECT_EQ(text->GetAbsoluteEffectiveBounds(dc), TRect(10, 20, 40, 50));
  EXPECT_TRUE(text->IntersectsRect(dc, TRect(39, 49, 60, 60)));
  EXPECT_FALSE(text->IntersectsRect(dc, TRect(40, 0, 60, 60)));
}

TEST(ReportCells, ThreeDimensionalBordersAndEdgePatterns) {
  TFakeRenderer renderer;
  TFakeLink link;
  link.Renderer = &renderer;
  TdxReportCells cells(&link);
  auto* box = new TdxReportCellBox(cells.Cells());
  box->SetBoundsRect(TRect(0, 0, 20, 10));
  box->SetEdge3D(true);
  box->SetCellSides(CellSideBit(csLeft) | CellSideBit(csBottom));
  TReportDC dc;
  auto hex = [](TColor C) {
    char b[8];
    std::snprintf(b, sizeof b, "%06X", unsigned(ColorToRGB(C)));
    return std::string(b) + "/" + b;
  };
  const std::string solid = " TdxPSSolidFillPattern ";
  // Raised and soft: the left lit outside, button face inside; the bottom shaded.
  box->DrawBorders(dc);
  EXPECT_EQ(renderer.Calls,
            (std::vector<std::string>{"Borders TdxPSCell3DBordersPainter",
                                      "Fill(-1,0,0,10)" + solid + hex(clBtnHighlight),
                                      "Fill(0,1,1,9)" + solid + hex(clBtnFace),
                                      "Fill(-1,9,20,10)" + solid + hex(cl3DDkShadow),
                                      "Fill(0,8,19,9)" + solid + hex(clBtnShadow)}));
  // Sunken turns the outer lines round.
  box->SetEdge3DStyle(cesSunken);
  renderer.Calls.clear();
  box->DrawBorders(dc);
  ASSERT_EQ(renderer.Calls.size(), 5u);
  EXPECT_EQ(renderer.Calls[1], "Fill(-1,0,0,10)" + solid + hex(clBtnShadow));
  EXPECT_EQ(renderer.Calls[3], "Fill(-1,9,20,10)" + solid + hex(clBtnHighlight));
  // The solid edge's screen items: a bitmap and a brush for each direction.
  EXPECT_NE(box->GetBorderEdgeBitmap(csLeft), nullptr);
  EXPECT_NE(box->GetBorderEdgeBitmap(csLeft), box->GetBorderEdgeBitmap(csTop));
  EXPECT_EQ(box->GetBorderEdgeBitmap(csLeft), box->GetBorderEdgeBitmap(csRight));
  EXPECT_TRUE(IsValidGdiObject(box->GetBorderEdgeBrush(csBottom)));
}

// The custom-draw handler may change the item and the DC for one drawing: afterwards the item
// is what it was, also when the handler fails.
TEST(ReportCells, CustomDrawChangesAreUndone) {
  TFakeRenderer renderer;
  TFakeLink link;
  link.Renderer = &renderer;
  link.CustomDrawSupported = true;
  TFont poolFont;
  poolFont.SetColor(clRed);
  link.Fonts = {&poolFont};
  TdxReportCells cells(&link);
  auto* text = new TdxReportCellString(cells.Cells());
  text->SetBoundsRect(TRect(0, 0, 50, 20));
  text->SetCellSides(0);
  text->SetText("before");
  text->SetFontIndex(0);
  renderer.OnCustomDraw = [](HDC, TAbstractdxReportCellData* Item) {
    auto* t = static_cast<TdxReportCellString*>(Item);
    t->SetText("during");
    t->SetColor(clLime);
    t->SetFontIndex(-1);
    return false; // the item draws itself, as changed
  };
  TReportDC dc;
  cells.Cells()->DrawDataItems(dc, TRect(0, 0, 100, 100), 0);
  ASSERT_EQ(renderer.Calls.size(), 4u);
  EXPECT_EQ(renderer.Calls[0], "SaveCanvas");
  EXPECT_EQ(renderer.Calls[1], "CustomDraw");
  EXPECT_NE(renderer.Calls[2].find("\"during\""), std::string::npos);
  EXPECT_EQ(renderer.Calls[3], "RestoreCanvas");
  EXPECT_EQ(text->GetText(), "before");
  EXPECT_EQ(text->Color(), ColorToRGB(clWhite));
  EXPECT_EQ(text->FontIndex(), 0);
  // The handler dropped the font index: the saved font is selected again.
  EXPECT_EQ(GetTextColor(dc), ColorToRGB(clRed));

  // A handler that draws the item itself: the item's own drawing is skipped.
  renderer.Calls.clear();
  renderer.OnCustomDraw = [](HDC, TAbstractdxReportCellData*) { return true; };
  cells.Cells()->DrawDataItems(dc, TRect(0, 0, 100, 100), 0);
  EXPECT_EQ(renderer.Calls,
            (std::vector<std::string>{"SaveCanvas", "CustomDraw", "RestoreCanvas"}));

  // A failing handler: the change is undone and the failure passes on.
  renderer.OnCustomDraw = [](HDC, TAbstractdxReportCellData* Item) -> bool {
    static_cast<TdxReportCellString*>(Item)->SetText("broken");
    throw Exception("handler failed");
  };
  EXPECT_THROW(cells.Cells()->DrawDataItems(dc, TRect(0, 0, 100, 100), 0), Exception);
  EXPECT_EQ(text->GetText(), "before");
  EXPECT_EQ(renderer.Calls.back(), "RestoreCanvas");
}

TEST(ReportCells, CloneAndAssignCopyEveryItemKind) {
  TdxReportCells source;
  BuildEveryKind(source);
  const std::string original = StreamBytes(source);

  // Assign: the body, header and footer; the overlay stays behind.
  TdxReportCells copy;
  new TdxReportCellBox(copy.Cells()); // cleared by the assignment
  copy.Assign(&source);
  EXPECT_FALSE(copy.HasOverlayCell());
  copy.OverlayCell()->Assign(source.OverlayCell());
  EXPECT_EQ(StreamBytes(copy), original);
  EXPECT_EQ(copy.Cells()->GetCell(0)->GetDataItem(1)->GetReportCells(), &copy);

  // A cell assigned to itself keeps its children.
  TdxReportCell* row = source.Cells()->GetCell(0);
  row->Assign(row);
  EXPECT_EQ(row->GetDataItemCount(), 7);
  EXPECT_EQ(row->GetCellCount(), 2);

  // Clone makes the item's own class under the new parent, a deep copy.
  TdxReportCell* target = copy.Cells();
  auto* clone = static_cast<TdxReportCell*>(row->Clone(target));
  EXPECT_EQ(clone->Parent(), target);
  EXPECT_EQ(clone->GetDataItemCount(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(clone->GetDataItem(i)->ClassType(), row->GetDataItem(i)->ClassType()) << i;
  auto* checkImage = static_cast<TdxReportCellCheckImage*>(clone->GetDataItem(3));
  EXPECT_EQ(checkImage->GlyphCount(), 3);
  EXPECT_EQ(checkImage->Glyph()->Width(), 12);
  auto* image = static_cast<TdxReportCellImage*>(clone->GetDataItem(4));
  ASSERT_NE(image->Image(), nullptr);
  EXPECT_NE(image->Image(), static_cast<TdxReportCellImage*>(row->GetDataItem(4))->Image());
  EXPECT_EQ(image->ImageLayout(), ilImageBottom);
  EXPECT_EQ(static_cast<TdxReportCellString*>(clone->GetDataItem(1))->GetText(), "Sayac 12 %d%s%n");
  EXPECT_EQ(clone->Data(), 7);
}

// A data item whose assignment fails, to show that a failed clone leaves nothing behind.
class TRefusingBox : public TdxReportCellBox {
  DECLARE_CLASS(TRefusingBox, TdxReportCellBox)
public:
  explicit TRefusingBox(TdxReportCell* AParent) : TdxReportCellBox(AParent) {}
  void Assign(TPersistent*) override { throw EConvertError("refused"); }
};
IMPLEMENT_CLASS_FACTORY(TRefusingBox, TdxReportCellBox)

TEST(ReportCells, FailedCloneFreesTheNewItem) {
  TdxReportCells cells;
  TRefusingBox box(nullptr);
  EXPECT_THROW(box.Clone(cells.Cells()), EConvertError);
  EXPECT_EQ(cells.Cells()->GetDataItemCount(), 0);
}

TEST(ReportCells, ConvertCoordsScalesEveryBoundAndTheButtonSize) {
  TdxReportCells cells;
  TdxReportCell* row = new TdxReportCell(cells.Cells());
  row->SetBoundsRect(TRect(1, 2, 3, 5));
  auto* button = new TdxExpandButtonDataItem(row);
  button->SetBoundsRect(TRect(0, 1, 9, 10));
  (new TdxReportCell(cells.GetFooterCell()))->SetBoundsRect(TRect(0, 0, 7, 7));
  cells.Cells()->SetBoundsRect(TRect(0, 0, 96, 96));
  cells.ConvertCoords(4800, 96);
  EXPECT_EQ(row->BoundsRect(), TRect(50, 100, 150, 250));
  EXPECT_EQ(button->BoundsRect(), TRect(0, 50, 450, 500));
  EXPECT_EQ(button->ButtonSize(), 450);
  EXPECT_EQ(cells.GetFooterCell()->GetCell(0)->BoundsRect(), TRect(0, 0, 350, 350));
  EXPECT_EQ(cells.GetWidth(), 4800);
  // MulDiv rounds to the nearest.
  row->SetBoundsRect(TRect(1, 1, 2, 2));
  row->ConvertCoords(1, 3);
  EXPECT_EQ(row->BoundsRect(), TRect(0, 0, 1, 1));
}

TEST(ReportCells, StreamRoundTripKeepsEveryItem) {
  TdxReportCells source;
  BuildEveryKind(source);
  const std::string bytes = StreamBytes(source);
  TdxReportCells read;
  LoadBytes(read, bytes);
  EXPECT_EQ(StreamBytes(read), bytes);
  EXPECT_TRUE(read.HasHeaderCell());
  EXPECT_TRUE(read.HasOverlayCell());
  EXPECT_EQ(read.BorderColor(), ColorToRGB(clNavy));
  EXPECT_EQ(read.TreeLineStyle(), tlsSolid);
  TdxReportCell* row = read.Cells()->GetCell(0);
  EXPECT_EQ(row->GetReportCells(), &read);
  EXPECT_EQ(row->GetCell(0)->GetReportCells(), &read);
  auto* graphic = static_cast<TdxReportCellGraphic*>(row->GetDataItem(5));
  ASSERT_NE(graphic->Image(), nullptr);
  EXPECT_EQ(graphic->Image()->Width(), 3);
  EXPECT_EQ(GetPixel(static_cast<TBitmap*>(graphic->Image())->Canvas()->Handle(), 1, 1),
            ColorToRGB(clBlue));
  EXPECT_TRUE(static_cast<TdxReportCellCheck*>(row->GetDataItem(2))->Checked());
}

// A stream that is short, corrupt or of another version is refused and the report cells keep
// what they held.
TEST(ReportCells, BadStreamsLeaveTheCellsAsTheyWere) {
  TdxReportCells source;
  BuildEveryKind(source);
  const std::string good = StreamBytes(source);
  TdxReportCells target;
  (new TdxReportCellString(target.Cells()))->SetText("kept");
  const std::string before = StreamBytes(target);

  auto patched = [&](size_t Offset, int Value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[Offset + size_t(i)] = char((uint32_t(Value) >> (8 * i)) & 0xFF);
    return b;
  };
  // Offsets: magic 0, version 4, five report-wide values, then the body: data 28, bounds 32..44,
  // colour 48, font index 52, format 56, item count 60, cell count 64, first class name 68.
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  std::vector<TCase> cases = {
      {"empty", ""},
      {"not report cells", "GIF89a" + good.substr(6)},
      {"another version", patched(4, 2)},
      {"unknown line style", patched(24, 7)},
      {"colour beyond RGB", patched(48, int(clBtnFace))},
      {"item count beyond the bytes", patched(60, 0x7FFFFFFF)},
      {"negative count", patched(60, -1)},
      {"cell count beyond the bytes", patched(64, 0x7FFFFFFF)},
      {"class name longer than the stream", patched(68, 1 << 30)},
      {"trailing bytes", good + "x"},
  };
  std::string unknown = good;
  const size_t name = unknown.find("TdxReportCell");
  unknown.replace(name, 13, "TdxReportCelX");
  cases.push_back({"unknown class", unknown});
  // Nesting beyond any report: cells inside cells, each with no items.
  std::string deep = good.substr(0, 28);
  for (int i = 0; i < 100; ++i) {
    TdxReportStreamWriter w;
    for (int v : {0, 0, 0, 10, 10, 0xFFFFFF, -1, 0xF, 0, 1}) w.WriteInt(v);
    w.WriteString("TdxReportCell");
    deep += w.Bytes();
  }
  cases.push_back({"nested too deeply", deep});
  for (size_t cut : {size_t(3), size_t(30), good.size() / 2, good.size() - 1})
    cases.push_back({"cut short", good.substr(0, cut)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " (" + std::to_string(c.Bytes.size()) + " bytes)");
    EXPECT_THROW(LoadBytes(target, c.Bytes), EdxReportCellsStream);
    EXPECT_EQ(StreamBytes(target), before);
  }
}

} // namespace

namespace {
// The fuzz corpus's report holds every item kind and reads as such: the corpus stays a valid
// start for the fuzzer when the stream form changes.
TEST(ReportCells, CorpusReportReadsWithEveryItemKind) {
  std::ifstream in("../../../fuzz/report_cells/corpus/every_item.bin", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  TdxReportCells cells;
  LoadBytes(cells, bytes);
  EXPECT_EQ(StreamBytes(cells), bytes);
  ASSERT_EQ(cells.Cells()->GetCellCount(), 2);
  EXPECT_EQ(cells.Cells()->GetCell(0)->GetDataItemCount(), 7);
  EXPECT_EQ(static_cast<TdxReportCellString*>(cells.Cells()->GetCell(0)->GetDataItem(1))->GetText(),
            "Toplam 12 %d");
  EXPECT_TRUE(cells.HasHeaderCell() && cells.HasFooterCell() && !cells.HasOverlayCell());
}
} // namespace
