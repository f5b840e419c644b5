// The table view's header strip and indicator as they are painted: the sorting mark appearing
// after a header click, the pressed look while a header is held down, the focused row's glyph,
// on the headless backend and on the private X server (the screen against the headless capture
// and a golden picture); and columns moved, sized, hidden onto the customization form and shown
// from it by xdotool on the private X server; a header dragged into the group-by box groups the
// rows and its button dragged back into the header ungroups them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableController.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class HeadersPaintTest : public GridXTest {
protected:
  TcxGridTableView* View = nullptr;

  // Three captioned columns over four records kept in memory, with the indicator.
  void MakeView() {
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    NewLevel(Grid, "Level1", View);
    const char* captions[] = {"Firma", "City", "Amount"};
    const int widths[] = {110, 80, 70};
    for (int c = 0; c < 3; ++c) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetCaption(captions[c]);
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(widths[c]);
    }
    View->Columns(2)->SetHeaderAlignmentHorz(taRightJustify);
    TcxDataControllerUpdate update(View->DataController());
    const char* rows[][3] = {{"Delta", "Izmir", "12"},
                             {"Alpha", "Ankara", "7"},
                             {"Gamma", "Bursa", "30"},
                             {"Beta", "Adana", "5"}};
    for (auto& r : rows) {
      const int i = View->DataController()->AppendRecord();
      for (int c = 0; c < 3; ++c) View->DataController()->SetValue(i, c, Variant(AnsiString(r[c])));
    }
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridColumnHeaderViewInfo* Cell(int AIndex) {
    return Layout()->HeaderViewInfo()->Items(AIndex);
  }
  TcxGridColumnHeaderSortingMarkViewInfo* Mark(int AIndex) {
    TcxGridColumnHeaderViewInfo* cell = Cell(AIndex);
    for (int i = 0; i < cell->AreaCount(); ++i)
      if (auto* m = dynamic_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(cell->Areas(i))) return m;
    return nullptr;
  }
  // Pixels of a rectangle of the site in the colour (or, with AOther, in any other colour), on
  // the headless backend: as the form shows them, or as the top-level window AWindow does.
  int Count(const TRect& R, TColor AColor, bool AOther = false, HWND AWindow = nullptr) {
    if (!AWindow) AWindow = Form->Handle();
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(AWindow, &w, &h);
    TRect form;
    GetWindowRect(AWindow, &form);
    const COLORREF c = ColorToRGB(AColor);
    const uint32_t want = (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TPoint s = View->GetSite()->ClientToScreen(TPoint(x, y));
        const int fx = s.X - form.Left, fy = s.Y - form.Top;
        if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
        if (((px[size_t(fy * w + fx)] & 0xFFFFFFu) == want) != AOther) ++n;
      }
    return n;
  }
  // Whether P (window coordinates) lies in the window region of a top-level window.
  static bool PtInRegionOf(HWND AWindow, TPoint P) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const bool in = GetWindowRgn(AWindow, rgn) != ERROR && PtInRegion(rgn, P.X, P.Y);
    DeleteObject(rgn);
    return in;
  }
  // A colour as 0xRRGGBB.
  static int RgbOf(TColor AColor) {
    const COLORREF c = ColorToRGB(AColor);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
};

TEST_F(HeadersPaintTest, TheSortMarkThePressedLookAndTheFocusedGlyphArePainted) {
  MakeView();
  ShowForm();
  const TRect text = Cell(0)->TextAreaBounds;
  // The caption is drawn inside its text area; no mark yet.
  EXPECT_GT(Count(text, clBtnFace, true), 0);
  EXPECT_EQ(Mark(0), nullptr);
  // Focusing a row after the first paint repaints its indicator cell: the arrow glyph there,
  // the cell of the row that lost the focus plain again.
  auto item = [&](int APosition) {
    auto* row = static_cast<TcxCustomGridRowViewInfo*>(Layout()->RowsViewInfo()->Items(APosition));
    const TRect b = row->IndicatorItem()->Bounds;
    return TRect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2); // inside the frame
  };
  View->TableController()->FocusRecordByIndex(0, true);
  PumpPending();
  EXPECT_GT(Count(item(0), clBtnFace, true), 0);
  View->TableController()->FocusRecordByIndex(1, true);
  PumpPending();
  EXPECT_GT(Count(item(1), clBtnFace, true), 0) << "no glyph beside the focused row";
  EXPECT_EQ(Count(item(0), clBtnFace, true), 0) << "the glyph stayed beside the old row";
  EXPECT_EQ(Count(item(2), clBtnFace, true), 0);

  // Held down: the header is drawn pressed (inverted); released: sorted, with its mark.
  const TRect b = Cell(0)->Bounds;
  const TPoint p(b.Left + 8, (b.Top + b.Bottom) / 2);
  const TRect face(b.Left + 60, b.Top + 3, b.Left + 63, b.Top + 5); // clear of caption and areas
  ASSERT_EQ(Count(face, clBtnFace), face.Width() * face.Height());
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, p);
  PumpPending();
  EXPECT_EQ(Count(face, clBtnFace), 0) << "not drawn pressed";
  Mouse(TInjectMouse::Up, p);
  PumpPending();
  EXPECT_EQ(Count(face, clBtnFace), face.Width() * face.Height()) << "still drawn pressed";
  ASSERT_EQ(View->Columns(0)->SortOrder(), soAscending);
  ASSERT_NE(Mark(0), nullptr);
  EXPECT_GT(Count(Mark(0)->Bounds, clBtnShadow), 0) << "no sorting mark drawn";
  EXPECT_EQ(Count(Mark(0)->Bounds, clBtnText), 0) << "the caption runs into the mark";
}

TEST_F(HeadersPaintTest, ADraggedHeaderLeavesNoTraceOfItsImageOrArrows) {
  MakeView();
  ShowForm();
  int w = 0, h = 0;
  const std::vector<uint32_t> before = WindowPixels(Form->Handle(), &w, &h);
  auto* controller = static_cast<TcxGridTableController*>(View->Controller());
  // The third header over the first one: the image under the mouse, arrows at the drop place.
  const TPoint from((Cell(2)->Bounds.Left + Cell(2)->Bounds.Right) / 2, Cell(2)->Bounds.Top + 6);
  const TPoint over(Cell(0)->Bounds.Left + 4, from.Y);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, from);
  for (int i = 1; i <= 4; ++i)
    Mouse(TInjectMouse::Move,
          TPoint(from.X + (over.X - from.X) * i / 4, from.Y + (over.Y - from.Y) * i / 4));
  auto* object = dynamic_cast<TcxGridColumnHeaderMovingObject*>(controller->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->DragImageVisible());
  ASSERT_TRUE(object->ArrowsVisible());
  // Each arrow in a window of its own at its place, the one below the drop place pointing up at
  // it, the one above (outside the site while the header is the view's top part) down.
  for (TcxGridArrowPlace place : {gapLeft, gapRight}) {
    SCOPED_TRACE(place == gapLeft ? "the arrow above" : "the arrow below");
    const HWND window = object->ArrowWindow(place);
    ASSERT_NE(window, nullptr);
    const TRect arrow = object->GetArrowBounds(place);
    const int tipTop = place == gapLeft ? arrow.Top : arrow.Bottom - 3;
    EXPECT_GT(Count(TRect(arrow.Left + 4, tipTop, arrow.Left + 7, tipTop + 2), TColor(0x00FF00),
                    false, window),
              0)
        << "no green arrow at the drop place";
    // Cut to the arrow's shape: its corners show what lies beneath.
    EXPECT_FALSE(PtInRegionOf(window, TPoint(0, place == gapLeft ? arrow.Height() - 1 : 0)));
  }
  // The image in its window with the hot spot under the pointer, as the header looks.
  const HWND image = object->DragImageWindow();
  ASSERT_NE(image, nullptr);
  TRect shown;
  GetWindowRect(image, &shown);
  const TPoint pointer = View->GetSite()->ClientToScreen(over);
  EXPECT_EQ(TPoint(shown.Left, shown.Top),
            TPoint(pointer.X - object->HotSpot.X, pointer.Y - object->HotSpot.Y));
  // Pixel for pixel the third header as the form showed it before the drag.
  const TRect source = Cell(2)->Bounds;
  ASSERT_EQ(TSize(shown.Width(), shown.Height()), TSize(source.Width(), source.Height()));
  TRect form;
  GetWindowRect(Form->Handle(), &form);
  const TPoint origin = View->GetSite()->ClientToScreen(TPoint(source.Left, source.Top));
  int iw = 0, ih = 0, same = 0;
  const std::vector<uint32_t> imagePixels = WindowPixels(image, &iw, &ih);
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x)
      same += imagePixels[size_t(y * iw + x)] ==
              before[size_t((origin.Y - form.Top + y) * w + origin.X - form.Left + x)];
  EXPECT_EQ(same, iw * ih) << "the window does not show the header's picture";
  // A repaint of the whole view while the drag goes on, then back where it started.
  View->GetSite()->Invalidate();
  PumpPending();
  Mouse(TInjectMouse::Move, TPoint(from.X - 30, from.Y));
  Mouse(TInjectMouse::Move, from);
  Mouse(TInjectMouse::Up, from);
  PumpPending();
  EXPECT_EQ(View->VisibleColumns(2)->Caption(), "Amount") << "the column moved";
  EXPECT_EQ(WindowPixels(Form->Handle(), &w, &h), before) << "the drag left traces";
  EXPECT_FALSE(IsWindow(image)) << "the image's window outlives the drag";
}

TEST_F(HeadersPaintTest, AHeaderClickedOnTheScreenSortsAndShowsItsMark) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  ShowForm();
  View->TableController()->FocusRecordByIndex(0, true);
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_headers.png", 40);
  ASSERT_STREQ(UserBackend().Name(), "SDL2");

  // A click on the first header through the X server sorts by it and draws its mark.
  TcxGridColumnHeaderViewInfo* cell = Cell(0);
  ClickAt(View->GetSite(),
          TPoint(cell->Bounds.Left + 8, (cell->Bounds.Top + cell->Bounds.Bottom) / 2));
  ASSERT_TRUE(
      PumpUntil([&] { return View->Columns(0)->SortOrder() == soAscending; }, nullptr, 10000))
      << "the click did not sort";
  PumpPending();
  ASSERT_NE(Mark(0), nullptr);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_headers_sorted.png", 40);
  // The sorted rows put Alpha first.
  EXPECT_EQ(View->ViewData()->GetRecord(0)->GetDisplayText(0), "Alpha");
}

// The same header strip with its columns moved, sized, hidden and shown by the X pointer.
class ColumnMovingPaintTest : public HeadersPaintTest {
protected:
  TcxGridTableController* Controller() {
    return static_cast<TcxGridTableController*>(View->Controller());
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (int i = 0; i < View->VisibleColumnCount(); ++i)
      c.push_back(View->VisibleColumns(i)->Caption().c_str());
    return c;
  }
  // Presses at AFrom of AFromControl, moves in steps to ATo of AToControl and releases there.
  void Drag(TControl* AFromControl, TPoint AFrom, TControl* AToControl, TPoint ATo) {
    MoveTo(AFromControl, AFrom);
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    EXPECT_TRUE(LeftButton(true)) << "the press did not arrive";
    PumpPending();
    MoveInSteps(AFromControl->ClientToScreen(AFrom), AToControl->ClientToScreen(ATo));
    EXPECT_TRUE(LeftButton(false)) << "the release did not arrive";
  }
  // The X pointer moved from A to B (screen points) in five steps, each arriving before the next.
  void MoveInSteps(TPoint A, TPoint B) {
    for (int i = 1; i <= 5; ++i) {
      const TPoint p(A.X + (B.X - A.X) * i / 5, A.Y + (B.Y - A.Y) * i / 5);
      Xdo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
      EXPECT_TRUE(PumpUntil([&] { return GetMouseCursorPos() == p; }, nullptr, 5000))
          << "the move to " << p.X << "," << p.Y << " did not arrive";
      PumpPending();
    }
  }
  // The colour the X screen shows at a screen point, as "#RRGGBB".
  std::string ScreenPixelAt(TPoint AScreen) {
    return ScreenPixel(Form, Form->ScreenToClient(AScreen));
  }
  // The colour a top-level window's capture holds at a screen point, as "#RRGGBB".
  static std::string CapturePixelAt(HWND AWindow, TPoint AScreen) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(AWindow, &w, &h);
    TRect r;
    GetWindowRect(AWindow, &r);
    const int x = AScreen.X - r.Left, y = AScreen.Y - r.Top;
    if (x < 0 || y < 0 || x >= w || y >= h) return "outside";
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(px[size_t(y * w + x)] & 0xFFFFFFu));
    return text;
  }
};

TEST_F(ColumnMovingPaintTest, ADraggedHeaderShowsItsImageAndArrowsOverTheCustomizationForm) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  Form->SetBounds(20, 40, 360, 300);
  Grid->SetBounds(10, 10, 300, 260);
  ShowForm();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxGridSite* site = View->GetSite();
  // The customization form over the grid right below the header, from left of the first
  // column: the drop arrows at the first column fall on it, the header stays free.
  const TRect header = Cell(0)->Bounds;
  const TPoint under = site->ClientToScreen(TPoint(header.Left, header.Bottom + 1));
  Controller()->CustomizationFormBounds =
      TRect(under.X - 40, under.Y, under.X + 160, under.Y + 200);
  Controller()->SetCustomization(true);
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  ASSERT_NE(form, nullptr);
  PumpPending();
  ExpectScreenMatches("the form shown", form->Handle());
  TcxGridTableColumnsListBox* list = form->ColumnsListBox();
  TcxGridColumn* amount = View->Columns(2);

  // "Amount" held over the left half of "Firma": the arrow below the drop place shows on the
  // screen over the form.
  MoveTo(site, Centre(Cell(2)->Bounds));
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  ASSERT_TRUE(LeftButton(true)) << "the press did not arrive";
  PumpPending();
  MoveInSteps(site->ClientToScreen(Centre(Cell(2)->Bounds)),
              site->ClientToScreen(TPoint(header.Left + 4, Centre(header).Y)));
  auto* object =
      dynamic_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->ArrowsVisible());
  const TRect arrow = object->GetArrowBounds(gapRight);
  const TPoint shaft = site->ClientToScreen(TPoint(arrow.Left + 5, arrow.Bottom - 2));
  ASSERT_TRUE(PtInRect(form->BoundsRect(), shaft)) << "the arrow does not lie over the form";
  EXPECT_EQ(ScreenPixelAt(shaft), "#00FF00") << "the arrow is hidden by the form";

  // The windows that show the arrows and the image let the pointer through on the X server:
  // they take no part of the pointer's events and the window manager leaves them alone.
  for (HWND shown : {object->ArrowWindow(gapRight), object->DragImageWindow()}) {
    ASSERT_NE(shown, nullptr);
    const detail::TXWindow xw = UserBackend().NativeWindow(shown);
    ASSERT_TRUE(bool(xw));
    std::vector<TRect> input;
    ASSERT_TRUE(detail::XShapeRects(xw, true, input)) << "the server has no shape extension";
    EXPECT_TRUE(input.empty()) << "the window takes the pointer";
    EXPECT_NE(RunCommand("xwininfo -display " + Display + " -id " + std::to_string(xw.Window))
                  .find("Override Redirect State: yes"),
              std::string::npos);
  }

  // Over the form's list (no drop place there, so no arrows): the image shows over the list.
  MoveInSteps(site->ClientToScreen(TPoint(header.Left + 4, Centre(header).Y)),
              list->ClientToScreen(TPoint(list->ClientWidth() / 2, 30)));
  EXPECT_FALSE(object->ArrowsVisible());
  const HWND image = object->DragImageWindow();
  ASSERT_NE(image, nullptr);
  TRect over;
  GetWindowRect(image, &over);
  const TRect formBounds = form->BoundsRect();
  TRect inForm;
  ASSERT_TRUE(IntersectRect(&inForm, &over, &formBounds) && inForm == over)
      << "the image does not lie over the form";
  // The image differs from what the form shows there, and the screen shows the image.
  int differing = 0;
  for (int y = over.Top; y < over.Bottom; y += 2)
    for (int x = over.Left; x < over.Right; x += 2)
      differing +=
          CapturePixelAt(image, TPoint(x, y)) != CapturePixelAt(form->Handle(), TPoint(x, y));
  ASSERT_GT(differing, 10);
  ExpectScreenMatches("the image over the form", image);

  // The release over the form reaches the program: the column is hidden and listed there.
  ASSERT_TRUE(LeftButton(false)) << "the release did not arrive";
  ASSERT_TRUE(PumpUntil([&] { return !amount->Visible(); }, nullptr, 10000))
      << "the drop on the form did not hide the column";
  ASSERT_EQ(list->Items()->Count(), 1);
  EXPECT_EQ(list->Items()->Strings(0), "Amount");
  PumpPending();
  // Nothing of the drag is left on the grid's form.
  ExpectScreenMatches("hidden");
}

TEST_F(ColumnMovingPaintTest, AColumnIsMovedSizedHiddenAndShownAgainWithTheMouse) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  // Tall enough that the customization form, standing in the grid's bottom-right corner, leaves
  // the header free.
  Form->SetBounds(20, 40, 360, 480);
  Grid->SetBounds(10, 10, 300, 440);
  ShowForm();
  // The first comparison puts the form on the X server.
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxGridSite* site = View->GetSite();
  TcxGridColumn* firmaColumn = View->Columns(0);
  TcxGridColumn* cityColumn = View->Columns(1);

  // "Amount" dragged onto the left half of "Firma" becomes the first column.
  Drag(site, Centre(Cell(2)->Bounds), site,
       TPoint(Cell(0)->Bounds.Left + 4, Centre(Cell(0)->Bounds).Y));
  ASSERT_TRUE(PumpUntil([&] { return Captions()[0] == "Amount"; }, nullptr, 10000))
      << "the drop did not move the column";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Amount", "Firma", "City"}));
  PumpPending();
  ExpectScreenMatches("moved");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_column_moved.png", 40);

  // The right edge of "Firma" dragged 40 pixels to the right: 150 pixels wide at the release.
  const TRect firma = Cell(1)->Bounds;
  const TPoint edge(firma.Right - 1, Centre(firma).Y);
  Drag(site, edge, site, TPoint(edge.X + 40, edge.Y));
  ASSERT_TRUE(PumpUntil([&] { return firmaColumn->Width() == 150; }, nullptr, 10000))
      << "the release did not size the column: " << firmaColumn->Width();
  PumpPending();
  ExpectScreenMatches("sized");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_column_sized.png", 40);

  // With the customization form open, "City" dragged onto it is hidden and listed there ...
  Controller()->SetCustomization(true);
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  ASSERT_NE(form, nullptr);
  PumpPending();
  TcxGridTableColumnsListBox* list = form->ColumnsListBox();
  Drag(site, Centre(Cell(2)->Bounds), list, TPoint(list->ClientWidth() / 2, 10));
  ASSERT_TRUE(PumpUntil([&] { return !cityColumn->Visible(); }, nullptr, 10000))
      << "the drop on the form did not hide the column";
  ASSERT_EQ(list->Items()->Count(), 1);
  EXPECT_EQ(list->Items()->Strings(0), "City");
  PumpPending();
  ExpectScreenMatches("hidden");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_column_hidden.png", 40);
  ExpectWindowMatchesGolden(form->Handle(), "grid_customization_form.png");

  // ... and its item dragged back to the end of the header shows it there again.
  const TRect item = list->ItemRect(0);
  const TRect last = Cell(1)->Bounds;
  Drag(list, Centre(item), site, TPoint(last.Right - 4, Centre(last).Y));
  ASSERT_TRUE(PumpUntil([&] { return cityColumn->Visible(); }, nullptr, 10000))
      << "the item dragged from the form did not show the column";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Amount", "Firma", "City"}));
  EXPECT_EQ(list->Items()->Count(), 0);
  Controller()->SetCustomization(false);
  PumpPending();
  ExpectScreenMatches("shown again");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_column_shown.png", 40);
}

TEST_F(ColumnMovingPaintTest, AHeaderDraggedIntoTheGroupByBoxGroupsAndDraggedBackUngroups) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  View->OptionsView()->SetGroupByBox(true);
  {
    // Two more records, so that two of the firms hold two records each.
    TcxDataControllerUpdate update(View->DataController());
    const char* rows[][3] = {{"Alpha", "Izmir", "3"}, {"Delta", "Ankara", "9"}};
    for (auto& r : rows) {
      const int i = View->DataController()->AppendRecord();
      for (int c = 0; c < 3; ++c) View->DataController()->SetValue(i, c, Variant(AnsiString(r[c])));
    }
  }
  Form->SetBounds(20, 40, 360, 300);
  Grid->SetBounds(10, 10, 300, 260);
  ShowForm();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxGridSite* site = View->GetSite();
  TcxGridColumn* firma = View->Columns(0);
  TcxGridGroupByBoxViewInfo* box = Layout()->GroupByBoxViewInfo();
  ASSERT_EQ(box->Text, "Drag a column header here to group by that column");

  // "Firma" dragged into the empty box: the rows become its groups, its header leaves.
  Drag(site, Centre(Cell(0)->Bounds), site, TPoint(box->Bounds.Left + 40, Centre(box->Bounds).Y));
  ASSERT_TRUE(PumpUntil([&] { return firma->GroupIndex() == 0; }, nullptr, 10000))
      << "the drop did not group by the column";
  PumpPending();
  EXPECT_FALSE(firma->Visible());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"City", "Amount"}));
  ASSERT_EQ(box->Count(), 1);
  EXPECT_EQ(box->Items(0)->Column(), firma);
  auto* data = static_cast<TcxGridViewData*>(View->ViewData());
  std::vector<std::string> groups;
  for (int i = 0; i < data->GetRowCount(); ++i)
    if (auto* row = dynamic_cast<TcxGridGroupRow*>(data->GetRow(i)))
      groups.push_back(row->GetDisplayCaption().c_str());
  EXPECT_EQ(groups, (std::vector<std::string>{"Firma : Alpha", "Firma : Beta", "Firma : Delta",
                                              "Firma : Gamma"}));
  ExpectScreenMatches("grouped");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_grouped.png", 40);

  // Its button dragged back before "Amount": ungrouped and shown there.
  Drag(site, Centre(box->Items(0)->Bounds), site,
       TPoint(Cell(1)->Bounds.Left + 4, Centre(Cell(1)->Bounds).Y));
  ASSERT_TRUE(PumpUntil([&] { return firma->GroupIndex() == -1; }, nullptr, 10000))
      << "the drop did not ungroup the column";
  PumpPending();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"City", "Firma", "Amount"}));
  EXPECT_EQ(data->GetRowCount(), 6);
  EXPECT_EQ(box->Count(), 0);
  EXPECT_EQ(box->Text, "Drag a column header here to group by that column");
  ExpectScreenMatches("ungrouped");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_ungrouped.png", 40);
}

TEST_F(ColumnMovingPaintTest, WithTheCustomizationSwitchesOffTheHeadersStayAsTheyAre) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  TcxGridTableOptionsCustomize* customize = View->OptionsCustomize();
  customize->SetColumnFiltering(false);
  customize->SetColumnHorzSizing(false);
  customize->SetColumnMoving(false);
  customize->SetColumnSorting(false);
  ShowForm();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  // No filter buttons: the captions have the cells to themselves.
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_headers_locked.png", 40);
  TcxGridSite* site = View->GetSite();
  // "Amount" dragged onto "Firma" stays where it is; so does the right edge of "Firma".
  Drag(site, Centre(Cell(2)->Bounds), site,
       TPoint(Cell(0)->Bounds.Left + 4, Centre(Cell(0)->Bounds).Y));
  const TPoint edge(Cell(0)->Bounds.Right - 1, Centre(Cell(0)->Bounds).Y);
  Drag(site, edge, site, TPoint(edge.X + 40, edge.Y));
  // A click on the caption sorts nothing.
  ClickAt(site, TPoint(Cell(0)->Bounds.Left + 8, Centre(Cell(0)->Bounds).Y));
  PumpUntil([] { return false; }, nullptr, 300);
  PumpPending();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Firma", "City", "Amount"}));
  EXPECT_EQ(View->Columns(0)->Width(), 110);
  EXPECT_EQ(View->Columns(0)->SortOrder(), soNone);
  ExpectScreenMatches("after the mouse");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_headers_locked.png", 40);
}

TEST_F(ColumnMovingPaintTest, UnderAutoWidthsAColumnDraggedWiderKeepsTheWidthTheMarkShowed) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  const int client = Layout()->GetClientBounds().Width();
  const int firma = Cell(0)->Width(), city = Cell(1)->Width();
  // The right edge of "City" dragged 30 pixels to the right.
  const TPoint edge(Cell(1)->Bounds.Right - 1, Centre(Cell(1)->Bounds).Y);
  Drag(View->GetSite(), edge, View->GetSite(), TPoint(edge.X + 30, edge.Y));
  ASSERT_TRUE(PumpUntil([&] { return Cell(1)->Width() != city; }, nullptr, 10000))
      << "the release did not size the column";
  PumpPending();
  EXPECT_EQ(Cell(1)->Width(), city + 30);
  EXPECT_EQ(Cell(0)->Width(), firma) << "the column left of it changed";
  EXPECT_EQ(Cell(0)->Width() + Cell(1)->Width() + Cell(2)->Width(), client);
  ExpectScreenMatches("sized");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_column_sized_auto_width.png",
                                    40);
}

TEST_F(ColumnMovingPaintTest, ADataRowsBottomEdgeDraggedInTheIndicatorSizesEveryDataRow) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  View->OptionsCustomize()->SetDataRowSizing(true);
  ShowForm();
  ExpectScreenMatches("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxGridRowsViewInfo* rows = Layout()->RowsViewInfo();
  auto row = [&](int AIndex) {
    return static_cast<TcxCustomGridRowViewInfo*>(rows->Items(AIndex));
  };
  const int height = row(1)->Bounds.Height();
  // The second row's bottom edge in the indicator, 10 pixels down.
  const TRect b = row(1)->IndicatorItem()->Bounds;
  const TPoint edge((b.Left + b.Right) / 2, b.Bottom - 1);
  Drag(View->GetSite(), edge, View->GetSite(), TPoint(edge.X, edge.Y + 10));
  ASSERT_TRUE(PumpUntil([&] { return View->OptionsView()->DataRowHeight() != 0; }, nullptr, 10000))
      << "the release did not size the rows";
  PumpPending();
  for (int i = 0; i < rows->Count(); ++i) EXPECT_EQ(row(i)->Bounds.Height(), height + 10) << i;
  ExpectScreenMatches("sized");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_rows_sized.png", 40);
}

} // namespace
