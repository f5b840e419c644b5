// Status bar: owner-drawn panels, bevels and alignment, the last panel filling on resize, the
// size grip sizing its form, hints shown automatically.

#include <climits>

#include "ComCtrlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"

namespace {
// Puts a status bar on a form, changes the form's size or the pointer's place, and compares what
// the bar draws, reports and shows. TBarEvents is the shared event sink: its handlers append a
// line per call to Log, so a test checks which events came and in what order. Draw also paints,
// which lets pixel probes tell the handler's panels from the bar's own. The fixture starts without
// a form, so a test calls MakeBar first and sets properties on Bar before the form is shown.
struct TBarEvents : TObject {
  Lines Log;
  void Draw(TStatusBar* Bar, TStatusPanel* P, const TRect& R) {
    Log.push_back("draw " + std::to_string(P->Index()) + " " + std::to_string(R.Left) + "-" +
                  std::to_string(R.Right));
    Bar->Canvas()->Brush()->SetColor(clLime);
    // R is const and InflateRect changes its argument, so the inset by one pixel is made on a
    // copy.
    TRect inner = R;
    InflateRect(inner, -1, -1);
    Bar->Canvas()->FillRect(inner);
  }
  void Resized(TObject*) { Log.push_back("resize"); }
  void Hint(TObject*) { Log.push_back("bar hint"); }
  void AppHint(TObject*) { Log.push_back("app hint " + Application->Hint()); }
};

class StatusBarTest : public FormsTest {
protected:
  TBarEvents Events;
  TForm* Form = nullptr;
  TStatusBar* Bar = nullptr;
  // Panel widths grow by 20: three panels are 60, 80 and 100 wide and so start at 0, 60 and 140,
  // the numbers the tests expect. A second call overwrites Form and Bar without deleting the old
  // form.
  void MakeBar(TFormBorderStyle Border, int Panels) {
    Form = MakeForm(100, 100, 300, 120, Border);
    Bar = Add<TStatusBar>(Form, "SB", Bounds(0, 0, 10, 19));
    for (int i = 0; i < Panels; ++i) Bar->Panels()->Add()->SetWidth(60 + 20 * i);
  }
};
} // namespace

TEST_F(StatusBarTest, OwnerDrawnPanelsGoToOnDrawPanelAndTheLastFillsOnResize) {
  MakeBar(bsNone, 3);
  Bar->Panels()->Items(0)->SetStyle(psOwnerDraw);
  Bar->Panels()->Items(2)->SetStyle(psOwnerDraw);
  Bar->Panels()->Items(1)->SetText("metin");
  Bar->SetOnDrawPanel(MakeEvent<&TBarEvents::Draw>(&Events));
  Bar->SetOnResize(MakeEvent<&TBarEvents::Resized>(&Events));
  Form->Show();
  Pump();
  // The last panel is stored 100 wide but ends at the bar's edge: 140-300, not 140-240. The first
  // row logs no resize because the form is already 300 wide. At 100 the last panel would start at
  // 140, past the edge, so its handler is not called.
  struct Case {
    int FormWidth;
    Lines Log;
  } cases[] = {
      {300, {"draw 0 0-60", "draw 2 140-300"}},
      {400, {"resize", "draw 0 0-60", "draw 2 140-400"}},
      {150, {"resize", "draw 0 0-60", "draw 2 140-150"}},
      {100, {"resize", "draw 0 0-60"}}, // panels past the right edge are not drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FormWidth);
    // Drops the lines of the previous round and, in the first one, those logged while the form was
    // shown.
    Events.Log.clear();
    Form->SetWidth(c.FormWidth);
    Bar->Repaint();
    EXPECT_EQ(Events.Log, c.Log);
  }
  Form->SetWidth(300);
  Bar->Repaint();
  // Panels of any stored width: the rectangles stop at the end of the integers.
  Bar->Panels()->Items(0)->SetWidth(INT_MAX);
  // Panel 1 now starts at INT_MAX, and adding its own width would overflow; both its edges stay at
  // INT_MAX, which leaves it empty.
  Bar->Panels()->Items(1)->SetWidth(INT_MAX);
  EXPECT_EQ(Bar->PanelRect(1), TRect(INT_MAX, 0, INT_MAX, Bar->ClientHeight()));
  EXPECT_EQ(Bar->PanelRect(2).Left, INT_MAX);
  Bar->Repaint();
  // The probes below need the old layout: x 30 lies in panel 0 (0-60), 135 in panel 1 (60-140) and
  // 200 in panel 2 (140-300).
  Bar->Panels()->Items(0)->SetWidth(60);
  Bar->Panels()->Items(1)->SetWidth(80);
  Bar->Repaint();
  // The handler's drawing stays; the text panel between is the bar's own.
  EXPECT_EQ(PixelAt(Bar->Handle(), 30, 9), RgbOf(clLime));
  EXPECT_EQ(PixelAt(Bar->Handle(), 200, 9), RgbOf(clLime));
  EXPECT_EQ(PixelAt(Bar->Handle(), 135, 9), RgbOf(clBtnFace));
}

TEST_F(StatusBarTest, TheGripSizesASizeableFormOnly) {
  struct Case {
    const char* Name;
    TFormBorderStyle Border;
    bool SizeGrip, Maximised;
    bool Grip;
  } cases[] = {
      {"sizeable", bsSizeable, true, false, true},
      {"size grip off", bsSizeable, false, false, false},
      {"fixed border", bsSingle, true, false, false},
      {"maximised", bsSizeable, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeBar(c.Border, 2);
    Bar->SetSizeGrip(c.SizeGrip);
    Form->Show();
    if (c.Maximised) Form->SetWindowState(wsMaximized);
    Pump();
    TRect grip = Bar->GripRect();
    EXPECT_EQ(!grip.IsEmpty(), c.Grip);
    // Three pixels inside the bottom right corner, which is within the grip when there is one.
    // WM_NCHITTEST takes screen coordinates, hence At.
    TPoint corner = At(Bar, Bar->ClientWidth() - 3, Bar->ClientHeight() - 3);
    LRESULT hit = SendMessage(Bar->Handle(), WM_NCHITTEST, 0, MakeLParam(corner.X, corner.Y));
    EXPECT_EQ(hit, c.Grip ? HTBOTTOMRIGHT : HTCLIENT);
    // The rest of the bar must stay client area even when the grip is on.
    TPoint middle = At(Bar, 20, 5);
    EXPECT_EQ(SendMessage(Bar->Handle(), WM_NCHITTEST, 0, MakeLParam(middle.X, middle.Y)),
              HTCLIENT);
    if (c.Grip) {
      EXPECT_EQ(grip, TRect(Bar->ClientWidth() - TStatusBar::GripSize,
                            Bar->ClientHeight() - TStatusBar::GripSize, Bar->ClientWidth(),
                            Bar->ClientHeight()));
      // Dragging the grip moves the form's bottom-right corner with the pointer.
      int w = Form->Width(), h = Form->Height();
      InjectMouse(corner.X, corner.Y, TInjectMouse::Down);
      Pump();
      InjectMouse(corner.X + 30, corner.Y + 20);
      Pump();
      InjectMouse(corner.X + 30, corner.Y + 20, TInjectMouse::Up);
      Pump();
      EXPECT_EQ(Form->Width(), w + 30);
      EXPECT_EQ(Form->Height(), h + 20);
      EXPECT_EQ(Bar->Top() + Bar->Height(), Form->ClientHeight()); // still at the bottom
    }
    // Each round makes a form of its own. The deleted form's entry must leave Owned as well, or a
    // dangling pointer would stay there.
    delete Form;
    Owned.pop_back();
    Pump();
  }
}

TEST_F(StatusBarTest, AutoHintShowsTheLongHintOfTheControlUnderThePointer) {
  MakeBar(bsNone, 2);
  auto* p = Add<TPanel>(Form, "P", Bounds(10, 10, 80, 40));
  // The part before the bar is the short hint, the part after it the long one that the status bar
  // shows.
  p->SetHint("Kısa|Uzun açıklama"_a);
  Form->Show();
  Pump();
  // Pump delivers the mouse move, then Idle gives the application its turn to update the hint, so
  // the texts can be checked right after the call.
  auto hover = [&](TControl* C) {
    TPoint at = At(C, 5, 5);
    InjectMouse(at.X, at.Y);
    Pump();
    Application->Idle();
  };
  // Not AutoHint: nothing shown.
  hover(p);
  EXPECT_EQ(Bar->Panels()->Items(0)->Text(), "");
  // Leaves the panel, so that the next hover over it is a change of control again.
  hover(Form);
  Bar->SetAutoHint(true);
  struct Case {
    const char* Name;
    bool Simple;
    AnsiString Panel0, Simple_;
  } cases[] = {
      {"panels: the first one", false, "Uzun açıklama"_a, ""},
      {"simple panel: its text", true, "", "Uzun açıklama"_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both texts start empty and both are checked, which shows that the hint goes to one place and
    // not the other.
    Bar->Panels()->Items(0)->SetText("");
    Bar->SetSimpleText("");
    Bar->SetSimplePanel(c.Simple);
    hover(p);
    EXPECT_EQ(Bar->Panels()->Items(0)->Text(), c.Panel0);
    EXPECT_EQ(Bar->SimpleText(), c.Simple_);
    hover(Form); // a control without a hint clears it
    EXPECT_EQ(c.Simple ? Bar->SimpleText() : Bar->Panels()->Items(0)->Text(), "");
  }
  // The bar's OnHint takes the hint instead; the application's OnHint takes it before any bar.
  Bar->SetOnHint(MakeEvent<&TBarEvents::Hint>(&Events));
  hover(p);
  hover(Form);
  Application->SetOnHint(MakeEvent<&TBarEvents::AppHint>(&Events));
  hover(p);
  // Entering the panel and leaving it each give a "bar hint". The third hover reaches the
  // application's handler alone, so no further bar line follows.
  EXPECT_EQ(Events.Log,
            (Lines{"bar hint", "bar hint", "app hint " + std::string("Uzun açıklama"_a)}));
  // The last case left SimplePanel on, so a hint not taken by a handler would have appeared here.
  EXPECT_EQ(Bar->SimpleText(), "");
}

TEST_F(StatusBarTest, LooksAsItsGoldenPicture) {
  MakeBar(bsSizeable, 3);
  const struct {
    AnsiString Text;
    TAlignment Alignment;
    TStatusPanelBevel Bevel;
  } panels[] = {{"Sol", taLeftJustify, pbLowered},
                {"Orta", taCenter, pbRaised},
                {"Sağ"_a, taRightJustify, pbNone}};
  // Each panel pairs another alignment with another bevel, so one picture covers three of each.
  for (int i = 0; i < 3; ++i) {
    TStatusPanel* p = Bar->Panels()->Items(i);
    p->SetText(panels[i].Text);
    p->SetAlignment(panels[i].Alignment);
    p->SetBevel(panels[i].Bevel);
  }
  Form->Show();
  Pump();
  ExpectWindowMatchesGolden(Bar->Handle(), "statusbar.png");
}
