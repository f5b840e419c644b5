// The table view's header strip and indicator as they are painted: the sorting mark appearing
// after a header click, the pressed look while a header is held down, the focused row's glyph,
// on the headless backend and on the private X server (the screen against the headless capture
// and a golden picture).

#include <gtest/gtest.h>

#include <cstdio>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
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
  // the headless backend.
  int Count(const TRect& R, TColor AColor, bool AOther = false) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    TRect form;
    GetWindowRect(Form->Handle(), &form);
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

TEST_F(HeadersPaintTest, AHeaderClickedOnTheScreenSortsAndShowsItsMark) {
  TXvfb x;
  const std::string cannot = EnterScreen(x);
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView();
  ShowForm();
  View->TableController()->FocusRecordByIndex(0, true);
  PumpPending();
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_headers.png", 40);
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
  ExpectWindowOnScreenMatchesGolden(x, Form->Handle(), "grid_headers_sorted.png", 40);
  // The sorted rows put Alpha first.
  EXPECT_EQ(View->ViewData()->GetRecord(0)->GetDisplayText(0), "Alpha");
}

} // namespace
