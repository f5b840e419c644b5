// The preview driven by injected input, as the desktop delivers it: margin drags with their
// events and hints, Esc, zoom on click, the wheel, keys, the hint timers on the manual clock and
// the middle-button auto-scroll mode.

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

namespace {

struct TMarginLog : TObject {
  std::vector<std::string> Lines;
  void Before(TObject*, TdxPreviewMargin* M) { Lines.push_back("before " + M->GetMarginCaption()); }
  void Drag(TObject*, TdxPreviewMargin*) {
    if (Lines.empty() || Lines.back() != "drag") Lines.push_back("drag");
  }
  void Changed(TObject*, TdxPreviewMargin* M) {
    Lines.push_back("changed " + IntToStr(M->Value()));
  }
  void After(TObject*, TdxPreviewMargin*) { Lines.push_back("after"); }
  void Hook(TCustomdxPreview* P) {
    P->OnBeforeDragMargin = MakeEvent<&TMarginLog::Before>(this);
    P->OnDragMargin = MakeEvent<&TMarginLog::Drag>(this);
    P->OnMarginChanged = MakeEvent<&TMarginLog::Changed>(this);
    P->OnAfterDragMargin = MakeEvent<&TMarginLog::After>(this);
  }
};

// At 100 % in a 400 x 300 view, page 0 starts at (13, 13) and the left margin's line is at 109.
class PreviewInputTest : public PreviewTest {
protected:
  TMarginLog Log;
  void SetUp() override {
    PreviewTest::SetUp();
    MakePreview(400, 300, 4);
    Log.Hook(P);
    P->SetMeasurementUnits(pmuMillimeters);
    P->SetFocus(); // as the preview window makes it its active control
    ScrollHome();
  }
};

TEST_F(PreviewInputTest, DraggingAMarginMovesItByThePixelsItWasDragged) {
  struct Case {
    const char* Name;
    int PressX, ReleaseX;
    int Value;
    std::vector<std::string> Lines;
  } const cases[] = {
      {"dragged right by 50",
       110,
       160,
       386,
       {"before Left Margin", "drag", "changed 386", "after"}},
      {"grabbed two pixels off the line keeps the offset",
       107,
       157,
       386,
       {"before Left Margin", "drag", "changed 386", "after"}},
      {"dragged past the range stops at the limit",
       110,
       700,
       1346,
       {"before Left Margin", "drag", "changed 1346", "after"}},
      {"pressed and released in place", 110, 110, 254, {"before Left Margin", "drag", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clock.Advance(GetDoubleClickTime() + 1); // each press a single click
    P->Margins()->Left()->SetValue(254);
    Pump();
    Log.Lines.clear();
    Press(c.PressX, 200);
    ASSERT_EQ(P->DraggingMargin(), P->Margins()->Left());
    MoveTo(c.ReleaseX, 200);
    Release(c.ReleaseX, 200);
    EXPECT_EQ(P->DraggingMargin(), nullptr);
    EXPECT_EQ(P->Margins()->Left()->Value(), c.Value);
    EXPECT_EQ(Log.Lines, c.Lines);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(PreviewInputTest, WhileDraggingTheLineFollowsAndTheHintTellsTheValue) {
  const uint32_t paper = Pixel(160, 150);
  Press(110, 200);
  MoveTo(160, 200);
  // The dotted line is drawn at the new place, over the paper.
  bool drawn = false;
  for (int y = 140; y < 150; ++y) drawn = drawn || Pixel(159, y) != paper;
  EXPECT_TRUE(drawn);
  ASSERT_NE(P->MarginHintWindow(), nullptr);
  EXPECT_TRUE(P->MarginHintWindow()->Shown());
  const std::string sep(1, FormatSettings.DecimalSeparator);
  EXPECT_EQ(P->MarginHintWindow()->Caption(), "Left Margin: 38" + sep + "6 mm");
  // Left and gutter hints stand left of their anchor, which stays where the hint first showed.
  TRect hint;
  GetWindowRect(P->MarginHintWindow()->Handle(), &hint);
  EXPECT_EQ(hint.Right, At(109, 0).X - 5);
  Release(160, 200);
  EXPECT_EQ(P->MarginHintWindow(), nullptr);
  // Once released, the saved pixels are back and the line is painted at its new value.
  Pump();
  EXPECT_EQ(Pixel(109, 145), paper);
}

TEST_F(PreviewInputTest, EscAnotherButtonOrTheWheelEndTheDrag) {
  Press(110, 200);
  MoveTo(160, 200);
  Key(VK_ESCAPE);
  EXPECT_EQ(P->DraggingMargin(), nullptr);
  Release(160, 200);
  EXPECT_EQ(P->Margins()->Left()->Value(), 254);
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"before Left Margin", "drag", "after"}));

  // A right press cancels as well.
  Press(110, 200);
  MoveTo(160, 200);
  Press(160, 200, mbRightButton);
  Release(160, 200, mbRightButton);
  EXPECT_EQ(P->DraggingMargin(), nullptr);
  EXPECT_EQ(P->Margins()->Left()->Value(), 254);

  // The wheel ends it as a release would: at the line's place.
  Press(110, 200);
  MoveTo(160, 200);
  Wheel(160, 200, -1);
  EXPECT_EQ(P->DraggingMargin(), nullptr);
  EXPECT_EQ(P->Margins()->Left()->Value(), 386);
}

TEST_F(PreviewInputTest, ClicksSelectPagesAndSwitchTheZoom) {
  // A click on the selected page away from the margins goes to the kept zoom, 50 % at first.
  Click(300, 200);
  EXPECT_EQ(P->ZoomFactor(), 50);
  EXPECT_FALSE(P->ZoomedIn());
  Click(300, 200);
  EXPECT_EQ(P->ZoomFactor(), 100);
  EXPECT_TRUE(P->ZoomedIn());
  P->SetZoomFactor(10);
  Pump();
  // At 10 % four pages stand in a row from x 36: a click on page 2 selects it.
  const TRect b = P->Pages(2)->Bounds;
  Click(b.Left + 20, b.Top + 20);
  EXPECT_EQ(P->SelectedPageIndex(), 2);
  EXPECT_EQ(P->ZoomFactor(), 10);
  // Without zoom on click a click changes nothing.
  P->SetOptionsZoom({});
  Click(b.Left + 20, b.Top + 20);
  EXPECT_EQ(P->ZoomFactor(), 10);
  // With hot tracking the page under the pointer is selected as it moves.
  P->SetOptionsBehavior(P->OptionsBehavior() + TdxPreviewOptionsBehavior{pobHotTrack});
  const TRect d = P->Pages(3)->Bounds;
  MoveTo(d.Left + 10, d.Top + 10);
  EXPECT_EQ(P->SelectedPageIndex(), 3);
}

TEST_F(PreviewInputTest, TheWheelScrollsAndWithCtrlZooms) {
  P->SetFocus();
  Wheel(200, 150, -1);
  EXPECT_EQ(P->TopPos(), 30);
  Wheel(200, 150, 1);
  EXPECT_EQ(P->TopPos(), 0);
  Wheel(200, 150, 1, VK_CONTROL);
  EXPECT_EQ(P->ZoomFactor(), 110);
  Wheel(200, 150, -1, VK_CONTROL);
  EXPECT_EQ(P->ZoomFactor(), 100);
  P->SetOptionsZoom({pozZoomOnMouseRoll});
  Wheel(200, 150, -1);
  EXPECT_EQ(P->ZoomFactor(), 90);
}

TEST_F(PreviewInputTest, KeysScrollSelectAndZoom) {
  P->SetFocus();
  Pump();
  struct Case {
    const char* Name;
    int Key, Held;
    int Selected, TopPos, LeftPos, Zoom;
  } const cases[] = {
      {"page down selects the next page", VK_NEXT, 0, 1, 1147, 11, 100},
      {"end selects the last", VK_END, 0, 3, 3419, 11, 100},
      {"home the first, its cell at the top", VK_HOME, 0, 0, 11, 11, 100},
      {"one column: down scrolls a line", VK_DOWN, 0, 0, 41, 11, 100},
      {"ctrl+page down scrolls two lines", VK_NEXT, VK_CONTROL, 0, 101, 11, 100},
      {"one column: right scrolls a line", VK_RIGHT, 0, 0, 101, 41, 100},
      {"numpad minus zooms out to the kept zoom", VK_SUBTRACT, 0, 0, -1, -1, 50},
      {"numpad plus back to 100", VK_ADD, 0, 0, -1, -1, 100},
      {"ctrl+numpad plus steps", VK_ADD, VK_CONTROL, 0, -1, -1, 110},
      {"enter switches the zoom", VK_RETURN, 0, 0, -1, -1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Key(c.Key, c.Held);
    EXPECT_EQ(P->SelectedPageIndex(), c.Selected);
    if (c.TopPos >= 0) {
      EXPECT_EQ(P->TopPos(), c.TopPos);
    }
    if (c.LeftPos >= 0) {
      EXPECT_EQ(P->LeftPos(), c.LeftPos);
    }
    EXPECT_EQ(P->ZoomFactor(), c.Zoom);
  }
  // Enter with no selected page does nothing.
  P->SetSelectedPageIndex(-1);
  const int zoom = P->ZoomFactor();
  Key(VK_RETURN);
  EXPECT_EQ(P->ZoomFactor(), zoom);

  // In a row of four the arrows walk the grid.
  P->SetZoomFactor(10);
  P->SetSelectedPageIndex(0);
  Key(VK_RIGHT);
  EXPECT_EQ(P->SelectedPageIndex(), 1);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT); // the last column: nothing further
  EXPECT_EQ(P->SelectedPageIndex(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(P->SelectedPageIndex(), 2);
  Key(VK_DOWN); // one row only
  EXPECT_EQ(P->SelectedPageIndex(), 2);
  EXPECT_EQ(P->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(PreviewInputTest, AMarginHintShowsAfterTheMouseRestsAndGoesAfterTenSeconds) {
  MoveTo(109, 200);
  EXPECT_EQ(P->MarginHintWindow(), nullptr);
  Clock.Advance(dxHintShowDelay);
  Pump();
  ASSERT_NE(P->MarginHintWindow(), nullptr);
  EXPECT_TRUE(P->MarginHintWindow()->Shown());
  const std::string sep(1, FormatSettings.DecimalSeparator);
  EXPECT_EQ(P->MarginHintWindow()->Caption(), "Left Margin: 25" + sep + "4 mm");
  Clock.Advance(dxHintHideAfter);
  Pump();
  EXPECT_EQ(P->MarginHintWindow(), nullptr);

  // Moving away before the delay shows nothing; the owner may refuse the hint.
  MoveTo(109, 210);
  MoveTo(300, 210);
  Clock.Advance(dxHintShowDelay);
  Pump();
  EXPECT_EQ(P->MarginHintWindow(), nullptr);
  struct TRefuse : TObject {
    void Can(TObject*, bool& Show) { Show = false; }
  } refuse;
  P->OnCanShowMarginHint = MakeEvent<&TRefuse::Can>(&refuse);
  MoveTo(109, 220);
  Clock.Advance(dxHintShowDelay);
  Pump();
  EXPECT_EQ(P->MarginHintWindow(), nullptr);
}

TEST_F(PreviewInputTest, AHintNearTheScreenEdgeStaysOnTheScreen) {
  TdxPreviewHintWindow hint(nullptr);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  hint.ActivateHint(Point(sw - 3, 100), "Right Margin: 25 mm", P->Margins()->Right());
  TRect r;
  GetWindowRect(hint.Handle(), &r);
  EXPECT_EQ(r.Right, sw);
  EXPECT_EQ(r.Top, 105);
  // A shown hint keeps its anchor; a new one near the bottom is moved up.
  hint.ActivateHint(Point(10, 10), "Right Margin: 26 mm", P->Margins()->Right());
  GetWindowRect(hint.Handle(), &r);
  EXPECT_EQ(r.Top, 105);
  TdxPreviewHintWindow low(nullptr);
  low.ActivateHint(Point(sw - 3, sh - 2), "Footer: 12 mm", P->Margins()->Footer());
  GetWindowRect(low.Handle(), &r);
  EXPECT_EQ(r.Bottom, sh);
  EXPECT_EQ(r.Right, sw);
  // Top and header hints stand above the anchor; a page-number hint left of it.
  TdxPreviewHintWindow other(nullptr);
  other.ActivateHint(Point(300, 300), "Top Margin: 25 mm", P->Margins()->Top());
  GetWindowRect(other.Handle(), &r);
  EXPECT_EQ(r.Bottom, 295);
  EXPECT_EQ(r.Left, 305);
  TdxPreviewHintWindow pages(nullptr);
  pages.ActivateHint(Point(300, 300), "Page:  1", nullptr);
  GetWindowRect(pages.Handle(), &r);
  EXPECT_EQ(r.Right, 300 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(r.Top, 300);
}

TEST_F(PreviewInputTest, DraggingTheThumbShowsThePagesUnderIt) {
  delete Form;
  MakePreview(400, 300, 4, false);
  struct TText : TObject {
    std::vector<std::pair<int, int>> Asked;
    void Hint(TObject*, int First, int Last, AnsiString& Text) {
      Asked.push_back({First, Last});
      Text += "!";
    }
  } text;
  P->OnGetPageNumberHint = MakeEvent<&TText::Hint>(&text);
  P->SetZoomFactor(20); // two rows of two pages
  Pump();
  ASSERT_EQ(P->GetRowCount(), 2);
  SCROLLBARINFO sbi;
  ASSERT_TRUE(GetScrollBarInfo(P->Handle(), OBJID_VSCROLL, &sbi));
  const int x = (sbi.rcScrollBar.Left + sbi.rcScrollBar.Right) / 2;
  const int y = sbi.rcScrollBar.Top + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
  InjectMouse(x, y, TInjectMouse::Move);
  InjectMouse(x, y, TInjectMouse::Down);
  InjectMouse(x, y + 400, TInjectMouse::Move);
  Pump();
  ASSERT_NE(P->PageNumberHintWindow(), nullptr);
  EXPECT_TRUE(P->PageNumberHintWindow()->Shown());
  EXPECT_EQ(P->PageNumberHintWindow()->Caption(), "Page:  1 - 4!");
  ASSERT_FALSE(text.Asked.empty());
  EXPECT_EQ(text.Asked.back(), (std::pair<int, int>{0, 3}));
  EXPECT_EQ(P->TopPos(), P->GetContentHeight() - P->ClientHeight()); // tracking scrolls along
  InjectMouse(x, y + 400, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(P->PageNumberHintWindow(), nullptr);
}

TEST_F(PreviewInputTest, TheMiddleButtonEntersTheAutoScrollModeOnlyWhenThereIsSomethingToScroll) {
  // Everything fits: no mode, the press and release pass.
  P->SetZoomFactor(10);
  Pump();
  Press(200, 150, mbMiddleButton);
  Release(200, 150, mbMiddleButton);
  EXPECT_FALSE(P->InAutoScroll());
  EXPECT_EQ(GetCapture(), nullptr);

  // At 100 % the mode starts. Released in the dead zone it stays: the next left click ends it,
  // and is eaten (page 0 stays selected although the click lands on the desk).
  P->SetZoomFactor(100);
  Pump();
  const TPoint p = At(200, 150);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  InjectMouse(p.X, p.Y, TInjectMouse::Down, mbMiddleButton);
  InjectMouse(p.X, p.Y, TInjectMouse::Up, mbMiddleButton);
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbLeftButton);
  Pump();
  EXPECT_FALSE(P->InAutoScroll());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(P->ZoomFactor(), 100); // the left click reached no zoom switch
}

// The mode scrolls on its own timer: a hook on the retrieved messages ends it once the view
// has moved down.
HHOOK GHook = nullptr;
TCustomdxPreview* GWatched = nullptr;
int GSeen = 0;
LRESULT EndWhenScrolled(int Code, WPARAM WParam, LPARAM LParam) {
  if (GWatched && (GWatched->TopPos() > 0 || ++GSeen > 2000)) {
    GWatched = nullptr;
    TPoint c;
    GetCursorPos(&c);
    InjectMouse(c.X, c.Y, TInjectMouse::Click, mbRightButton);
  }
  return CallNextHookEx(GHook, Code, WParam, LParam);
}

TEST(PreviewAutoScrollTest, MovingBelowTheOriginScrollsDownUntilAClick) {
  detail::ResetApplication();
  auto* form = new TForm(nullptr, 0);
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 400, 300);
  auto* p = new TdxPreview(form);
  p->SetParent(form);
  p->SetBounds(0, 0, 400, 300);
  p->SetPageCount(4);
  form->Show();
  Application->ProcessMessages();
  const TPoint o = p->ClientToScreen(Point(200, 100));
  const int left = p->LeftPos();
  GHook = SetWindowsHookEx(WH_GETMESSAGE, &EndWhenScrolled, nullptr, 0);
  GWatched = p;
  GSeen = 0;
  InjectMouse(o.X, o.Y, TInjectMouse::Move);
  InjectMouse(o.X, o.Y, TInjectMouse::Down, mbMiddleButton);
  InjectMouse(o.X, o.Y + 120, TInjectMouse::Move);
  Application->ProcessMessages();
  UnhookWindowsHookEx(GHook);
  EXPECT_GT(p->TopPos(), 0);
  EXPECT_EQ(p->LeftPos(), left);
  EXPECT_FALSE(p->InAutoScroll());
  EXPECT_EQ(GetCapture(), nullptr);
  delete form;
  detail::ResetApplication();
}

} // namespace

namespace {

TEST_F(PreviewInputTest, TheCursorTellsWhatAPressWouldDo) {
  // Fifteen cursors of their own, from index 100 upward.
  std::vector<TCursor> seen;
  for (int id = 30030; id <= 30044; ++id) {
    const TCursor c = TCustomdxPreview::PreviewCursor(id);
    EXPECT_GE(c, 100) << id;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << id;
    seen.push_back(c);
  }
  EXPECT_EQ(TCustomdxPreview::PreviewCursor(1), crDefault);
  struct Case {
    const char* Name;
    int X, Y;
    int Cursor; // 0: the default handling
  } const cases[] = {
      {"a vertical margin line", 109, 200, 30030},
      {"a horizontal one", 300, 109, 30031},
      {"the selected page, zoomed in", 300, 200, 30033},
      {"the desk", 5, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MoveTo(c.X, c.Y);
    if (c.Cursor)
      EXPECT_EQ(GetCursor(), Screen->Cursors(TCustomdxPreview::PreviewCursor(c.Cursor)));
    else EXPECT_EQ(GetCursor(), Screen->Cursors(crDefault));
  }
  Click(300, 200); // to the kept zoom: the next click would zoom in
  MoveTo(300, 201);
  EXPECT_EQ(GetCursor(), Screen->Cursors(TCustomdxPreview::PreviewCursor(30032)));
}

} // namespace
