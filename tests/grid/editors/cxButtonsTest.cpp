// The look-and-feel push button: when the system draws it, glyph strips and their shared lists,
// the glyph layout, colours by state, states from injected input, the drop-down kinds with
// their menu, Default and Cancel; and the buttons on a real display.

#include <gtest/gtest.h>

#include <cstdlib>

#include "grid/editors/cxButtons.h"
#include "grid/foundation/cxControls.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A strip of N square images of Size, image i filled with Colors[i] around a one-pixel border
// of the transparent colour (olive, the glyph's default).
void MakeStrip(TBitmap& B, int N, int Size, const std::vector<TColor>& Colors) {
  B.SetSize(N * Size, Size);
  B.Canvas()->Brush()->SetColor(TColor(0x008080));
  B.Canvas()->FillRect(TRect(0, 0, N * Size, Size));
  for (int i = 0; i < N; ++i) {
    B.Canvas()->Brush()->SetColor(Colors[size_t(i)]);
    B.Canvas()->FillRect(TRect(i * Size + 1, 1, (i + 1) * Size - 1, Size - 1));
  }
}

COLORREF PixelOf(TWinControl* C, int X, int Y) {
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(C->Handle(), &w, &h);
  uint32_t p = px[size_t(Y * w + X)] & 0xFFFFFF;
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

class ButtonTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxButton* B = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 300, 200);
    B = Add<TcxButton>(Form, "B", Bounds(20, 20, 90, 30));
    B->SetCaption("Tamam");
    B->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
  void Hover(TControl* C, int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y);
    Pump();
  }
  COLORREF Face() {
    B->Invalidate();
    Pump();
    return PixelOf(Form, B->Left() + 6, B->Top() + B->Height() - 6);
  }
};

TEST_F(ButtonTest, TheSystemDrawsItUntilSomethingItAddsIsInUse) {
  struct Case {
    const char* Name;
    std::function<void(TcxButton*)> Change;
    bool System;
  };
  TBitmap glyph;
  MakeStrip(glyph, 1, 16, {clRed});
  const Case cases[] = {
      {"standard look, defaults", [](TcxButton* b) { b->LookAndFeel()->SetKind(lfStandard); },
       true},
      {"ultra-flat look", [](TcxButton* b) { b->LookAndFeel()->SetKind(lfUltraFlat); }, false},
      {"flat look", [](TcxButton* b) { b->LookAndFeel()->SetKind(lfFlat); }, false},
      {"a glyph",
       [&](TcxButton* b) {
         b->LookAndFeel()->SetKind(lfStandard);
         b->SetGlyph(&glyph);
       },
       false},
      {"drop-down kind",
       [](TcxButton* b) {
         b->LookAndFeel()->SetKind(lfStandard);
         b->SetKind(cxbkDropDown);
       },
       false},
      {"no system paint",
       [](TcxButton* b) {
         b->LookAndFeel()->SetKind(lfStandard);
         b->SetUseSystemPaint(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* b = Add<TcxButton>(Form, "X", Bounds(150, 20, 90, 30));
    c.Change(b);
    EXPECT_EQ(b->PaintsWithSystem(), c.System);
    delete b;
  }
  // Assigning a glyph clears UseSystemPaint.
  B->SetGlyph(&glyph);
  EXPECT_FALSE(B->UseSystemPaint());
}

TEST_F(ButtonTest, GlyphStripsGiveTheImageOfEachStateFromSharedLists) {
  struct Count {
    int W, H, Expected;
  };
  // A width that is no multiple of the height keeps the count.
  for (const Count& c : {Count{64, 16, 4}, Count{80, 16, 1}, Count{32, 16, 2}, Count{20, 16, 2}}) {
    TBitmap g;
    g.SetSize(c.W, c.H);
    B->SetGlyph(&g);
    EXPECT_EQ(B->NumGlyphs(), c.Expected) << c.W << "x" << c.H;
  }
  B->SetNumGlyphs(7);
  EXPECT_EQ(B->NumGlyphs(), 4);

  // Two images: pressed shows the up image; three: the third.
  TcxButtonGlyph* g = B->GlyphObject();
  TBitmap two, three;
  MakeStrip(two, 2, 12, {clRed, clLime});
  MakeStrip(three, 3, 12, {clRed, clLime, clBlue});
  B->SetGlyph(&two);
  EXPECT_EQ(g->GlyphImageOfState(cxbsPressed), 0);
  EXPECT_EQ(g->GlyphImageOfState(cxbsDisabled), 1);
  B->SetGlyph(&three);
  EXPECT_EQ(g->GlyphImageOfState(cxbsPressed), 2);
  EXPECT_EQ(g->GlyphImageOfState(cxbsHot), 0);

  // The made images: the strip image on button face, the transparent border in the face colour.
  TBitmap shown;
  auto imageOf = [&](TcxButtonState s) {
    int i = g->MakeStateImage(s);
    shown.SetSize(12, 12);
    g->GlyphList()->Draw(shown.Canvas(), 0, 0, i, true);
    return ColorToRGB(shown.Canvas()->Pixels(5, 5));
  };
  EXPECT_EQ(imageOf(cxbsNormal), ColorToRGB(clRed));
  EXPECT_EQ(imageOf(cxbsPressed), ColorToRGB(clBlue));
  EXPECT_EQ(imageOf(cxbsDisabled), ColorToRGB(clLime));

  // A second button with a glyph of the same size shares the list; the list goes with the last
  // user, the cache with the last glyph object.
  auto* other = Add<TcxButton>(Form, "O", Bounds(150, 20, 90, 30));
  other->SetGlyph(&three);
  other->GlyphObject()->MakeStateImage(cxbsNormal);
  EXPECT_EQ(other->GlyphObject()->GlyphList(), g->GlyphList());
  EXPECT_EQ(GlyphCache()->Count(), 1);
  EXPECT_EQ(g->GlyphList()->UsedCount(), 4);
  delete other;
  EXPECT_EQ(g->GlyphList()->UsedCount(), 3);
  g->ReleaseStateImages();
  EXPECT_EQ(GlyphCache()->Count(), 0);
}

TEST_F(ButtonTest, GlyphAndCaptionAreLaidOutByLayoutMarginAndSpacing) {
  TBitmap glyph;
  MakeStrip(glyph, 1, 16, {clRed});
  TcxButtonGlyph g;
  g.SetSourceBitmap(&glyph);
  TBitmap surface;
  surface.SetSize(10, 10);
  TcxCanvas canvas(surface.Canvas());
  canvas.Font()->Assign(B->Font());
  const TSize text = canvas.TextExtent("Tamam");
  const TRect client(10, 5, 130, 45); // 120 x 40
  struct Case {
    const char* Name;
    TButtonLayout Layout;
    int Margin, Spacing;
    bool RightToLeft;
    int GlyphX, GlyphY, TextX, TextY; // relative to the client's top-left
  };
  const int w = 120, h = 40;
  const int gy = (h - 16 + 1) / 2, ty = (h - text.cy + 1) / 2;
  const int gx = (w - 16 + 1) / 2, tx = (w - text.cx + 1) / 2;
  const int third = (w - 16 - text.cx) / 3;
  const int centred = (w - (16 + 4 + text.cx) + 1) / 2;
  const Case cases[] = {
      {"left, defaults", blGlyphLeft, -1, 4, false, centred, gy, centred + 20, ty},
      {"left, equal gaps", blGlyphLeft, -1, -1, false, third, gy, third + 16 + third, ty},
      {"left, margin 3, spacing fills", blGlyphLeft, 3, -1, false, 3, gy,
       3 + 16 + (w - 3 - 16 - text.cx) / 2, ty},
      {"right, margin 2", blGlyphRight, 2, 4, false, w - 2 - 16, gy, w - 2 - 16 - 4 - text.cx, ty},
      {"left read right to left", blGlyphLeft, 2, 4, true, w - 2 - 16, gy, w - 2 - 16 - 4 - text.cx,
       ty},
      {"top, margin 1", blGlyphTop, 1, 2, false, gx, 1, tx, 1 + 16 + 2},
      {"bottom, margin 1", blGlyphBottom, 1, 2, false, gx, h - 1 - 16, tx,
       h - 1 - 16 - 2 - text.cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxGlyphLayout l = g.CalcGlyphLayout(&canvas, client, TPoint(1, 1), "Tamam", c.Layout, c.Margin,
                                         c.Spacing, c.RightToLeft);
    EXPECT_EQ(l.GlyphPos, TPoint(10 + 1 + c.GlyphX, 5 + 1 + c.GlyphY));
    EXPECT_EQ(l.TextBounds,
              TRect(11 + c.TextX, 6 + c.TextY, 11 + c.TextX + text.cx, 6 + c.TextY + text.cy));
  }
  // No caption: the spacing goes, the glyph is centred.
  TcxGlyphLayout l =
      g.CalcGlyphLayout(&canvas, client, TPoint(0, 0), "", blGlyphLeft, -1, 4, false);
  EXPECT_EQ(l.GlyphPos, TPoint(10 + (w - 16 + 1) / 2, 5 + gy));
}

TEST_F(ButtonTest, ColoursByStateFollowHoverAndPressFromInjectedInput) {
  B->LookAndFeel()->SetKind(lfUltraFlat);
  B->Colors()->SetNormal(clRed);
  B->Colors()->SetHot(clLime);
  B->Colors()->SetPressed(clBlue);
  EXPECT_TRUE(B->Colors()->AssignedColors().Contains(cxbsPressed));
  EXPECT_EQ(Face(), ColorToRGB(clRed));
  Hover(B, 10, 10);
  EXPECT_TRUE(B->IsHot());
  EXPECT_EQ(Face(), ColorToRGB(clLime));
  const TPoint p = At(B, 10, 10);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(B->CurrentState(), cxbsPressed);
  EXPECT_EQ(Face(), ColorToRGB(clBlue));
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Rec.Log, Lines{"B:Click"});
  // The pressed colour dropped: the painter's own pressed face shows.
  B->Colors()->SetPressed(clNone);
  EXPECT_FALSE(B->Colors()->AssignedColors().Contains(cxbsPressed));
  EXPECT_EQ(B->Colors()->Pressed(), clDefault);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(Face(), ColorToRGB(GetPressedHighlightColor()));
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  // Leaving clears hot once the tracking timer sees the pointer outside.
  Hover(Form, 250, 150);
  Clock.Advance(50);
  Pump();
  EXPECT_FALSE(B->IsHot());
  EXPECT_EQ(B->CurrentState(), cxbsDefault); // the click left it focused
  B->Colors()->SetDefault(clYellow);
  EXPECT_EQ(Face(), ColorToRGB(clYellow));
  // The draw-parameters event has the last word on the colour.
  struct TParams : TObject {
    TcxButtonState Seen = cxbsNormal;
    void Get(TcxCustomButton*, TcxButtonState AState, TColor& AColor, TFont*) {
      Seen = AState;
      AColor = clFuchsia;
    }
  } params;
  B->SetOnGetDrawParams(MakeEvent<&TParams::Get>(&params));
  EXPECT_EQ(Face(), ColorToRGB(clFuchsia));
  EXPECT_EQ(params.Seen, cxbsDefault);
  B->SetOnGetDrawParams(nullptr);
  B->SetEnabled(false);
  EXPECT_EQ(B->CurrentState(), cxbsDisabled);
}

TEST_F(ButtonTest, DropDownKindsOpenTheMenuAndClickOnlyFromTheMainPart) {
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Bir");
  menu->Items()->Add(item);
  B->SetDropDownMenu(menu);
  B->LookAndFeel()->SetKind(lfUltraFlat);
  TMenuIdleSteps steps;
  bool shownDuringMenu = false;
  auto closeMenu = [&] {
    shownDuringMenu = B->DropDownShown();
    EndMenu();
  };

  B->SetKind(cxbkDropDown);
  steps.Run({closeMenu});
  Click(B, 10, 10);
  Pump();
  EXPECT_TRUE(shownDuringMenu);
  EXPECT_FALSE(B->DropDownShown());
  EXPECT_EQ(steps.Next, 1u);
  EXPECT_TRUE(Rec.Log.empty()); // never OnClick

  B->SetKind(cxbkDropDownButton);
  steps.Run({});
  Click(B, 10, 10); // the main part
  Pump();
  EXPECT_EQ(Rec.Log, Lines{"B:Click"});
  steps.Run({closeMenu});
  shownDuringMenu = false;
  Click(B, B->Width() - 5, 10); // the arrow part
  Pump();
  EXPECT_TRUE(shownDuringMenu);
  EXPECT_EQ(Rec.Log, Lines{"B:Click"});
  // Shift+Down opens it from the keyboard.
  B->SetFocus();
  steps.Run({closeMenu});
  shownDuringMenu = false;
  InjectKey(VK_SHIFT, true);
  InjectKeyPress(VK_DOWN);
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_TRUE(shownDuringMenu);

  // Freeing the menu unlinks it.
  delete menu;
  EXPECT_EQ(B->DropDownMenu(), nullptr);
}

TEST_F(ButtonTest, AMenuThatWouldRunOffTheScreenOpensAboveTheButton) {
  auto* menu = new TPopupMenu(Form);
  for (const char* c : {"Bir",
                        "\xDD"
                        "ki",
                        "\xDC\xE7"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(c);
    menu->Items()->Add(item);
  }
  B->SetDropDownMenu(menu);
  B->SetKind(cxbkDropDown);
  const int expected =
      2 * std::max(GetSystemMetrics(SM_CXBORDER), 1) + 3 * GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(B->DropDownMenuHeight(), expected);
  TPoint at;
  TMenuIdleSteps steps;
  auto where = [&] {
    TRect r;
    std::vector<HWND> open = MenuWindows();
    if (!open.empty() && GetWindowRect(open.front(), &r)) at = TPoint(r.Left, r.Top);
    EndMenu();
  };
  steps.Run({where});
  Click(B, 10, 10);
  Pump();
  EXPECT_EQ(at, At(B, 0, B->Height()));
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  Form->SetTop(screenH - B->Top() - B->Height() - 5);
  Pump();
  steps.Run({where});
  Click(B, 10, 10);
  Pump();
  EXPECT_EQ(at.Y, At(B, 0, 0).Y - expected - 2);
}

TEST_F(ButtonTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  auto* cancel = Add<TcxButton>(Form, "C", Bounds(120, 20, 90, 30));
  cancel->SetCaption("Vazge\xE7");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
  auto* edit = Add<TEdit>(Form, "E", Bounds(20, 70, 100, 21));
  B->SetDefault(true);
  B->SetModalResult(mrOk);
  edit->SetFocus();
  Pump();
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Rec.Log, Lines{"B:Click"});
  EXPECT_EQ(Form->ModalResult(), mrOk);
  InjectKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"B:Click", "C:Click"}));
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  // The default button paints in the default state while another control has the focus.
  B->SetUseSystemPaint(false);
  EXPECT_EQ(B->CurrentState(), cxbsDefault);
}

// The buttons in their states on the private X server: the screen shows what the headless
// capture shows, the capture matches the golden picture, and a click made through the X server
// fires the button.
TEST_F(ButtonTest, ButtonsInTheirStatesShowOnARealDisplay) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  // The window's own X framebuffer, not one through the GL library: the GL drivers keep
  // dynamic thread-local storage that the leak checker misreads at exit.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  TDisplayScope display(x.Display());
  Form->Hide(); // the fixture's form would overlap
  TForm* f = MakeForm(40, 40, 330, 120);
  f->SetColor(clBtnFace);
  TBitmap glyph;
  MakeStrip(glyph, 1, 16, {clRed});
  struct Spec {
    const char* Name;
    TcxLookAndFeelKind Kind;
    TcxButtonKind ButtonKind;
    bool Glyph, Enabled, Default;
  };
  const Spec specs[] = {
      {"Standart", lfStandard, cxbkStandard, false, true, false},
      {"Yass\xFD", lfFlat, cxbkStandard, true, true, true},
      {"Ultra", lfUltraFlat, cxbkDropDownButton, false, true, false},
      {"Kapal\xFD", lfUltraFlat, cxbkStandard, true, false, false},
      {"Men\xFC", lfStandard, cxbkDropDown, true, true, false},
      {"Sa\xF0", lfFlat, cxbkStandard, true, true, false},
  };
  std::vector<TcxButton*> buttons;
  for (size_t i = 0; i < std::size(specs); ++i) {
    const Spec& s = specs[i];
    auto* b = Add<TcxButton>(f, "S", Bounds(10 + int(i % 3) * 105, 10 + int(i / 3) * 50, 95, 30));
    b->SetName(AnsiString("S") + char('0' + i));
    b->SetCaption(s.Name);
    b->LookAndFeel()->SetKind(s.Kind);
    b->SetKind(s.ButtonKind);
    if (s.Glyph) b->SetGlyph(&glyph);
    b->SetEnabled(s.Enabled);
    b->SetDefault(s.Default);
    b->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
    buttons.push_back(b);
  }
  buttons[5]->SetLayout(blGlyphRight);
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "buttons.png", 30);

  // A click through the X server on the ultra-flat button's main part fires it.
  auto xdotool = [&](TControl* C, const std::string& Then) {
    const TPoint p = At(C, 20, 15);
    XdotoolMouse(x, p.X, p.Y, Then);
  };
  xdotool(buttons[1], "");
  PumpUntil([] { return false; }, nullptr, 300); // the pointer's arrival settles first
  xdotool(buttons[0], "click 1");
  ASSERT_TRUE(PumpUntil([&] { return !Rec.Log.empty(); }, nullptr, 10000)) << "no click arrived";
  EXPECT_EQ(Rec.Log, Lines{"S0:Click"});
  // Hovering the ultra-flat one makes it hot on the screen.
  xdotool(buttons[2], "");
  ASSERT_TRUE(PumpUntil([&] { return buttons[2]->IsHot(); }, nullptr, 10000)) << "never hot";
  for (TcxButton* b : buttons) delete b;
  Pump();
  SetUserBackend(nullptr);
}

// An image list of one 16 x 16 image: blue inside a one-pixel olive border that the mask makes
// transparent.
void MakeActionImages(TImageList& L) {
  L.SetWidth(16);
  L.SetHeight(16);
  TBitmap b;
  MakeStrip(b, 1, 16, {clBlue});
  L.AddMasked(&b, TColor(0x008080));
}

// A button linked to an action takes the action's image as its glyph while its own is empty:
// drawn on fuchsia, where the image's mask lets it through.
TEST_F(ButtonTest, AnEmptyGlyphTakesTheLinkedActionsImage) {
  struct Case {
    const char* Name;
    bool Images;
    int ImageIndex;
    bool OwnGlyph;
    bool ImagesAfterLink; // the list gets its images once the button is linked
    TColor Centre, Corner;
  };
  const Case cases[] = {
      {"an image of the list", true, 0, false, false, clBlue, clFuchsia},
      {"the list's images given later", true, 0, false, true, clBlue, clFuchsia},
      {"no image index", true, -1, false, false, clNone, clNone},
      {"an index past the list", true, 1, false, false, clNone, clNone},
      {"a list without images", false, 0, false, false, clNone, clNone},
      {"a glyph of its own", true, 0, true, false, clRed, TColor(0x008080)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageList images(nullptr);
    MakeActionImages(images);
    TActionList list(nullptr);
    if (c.Images && !c.ImagesAfterLink) list.SetImages(&images);
    TAction action(nullptr);
    action.SetActionList(&list);
    action.SetCaption("Kaydet");
    action.SetImageIndex(c.ImageIndex);
    auto* b = Add<TcxButton>(Form, "X", Bounds(150, 20, 90, 30));
    TBitmap own;
    MakeStrip(own, 1, 12, {clRed});
    if (c.OwnGlyph) b->SetGlyph(&own);
    b->SetAction(&action);
    if (c.ImagesAfterLink) list.SetImages(&images);
    EXPECT_EQ(b->Caption(), "Kaydet");
    if (c.Centre == clNone) {
      EXPECT_TRUE(b->Glyph()->Empty());
    } else {
      ASSERT_FALSE(b->Glyph()->Empty());
      EXPECT_EQ(b->Glyph()->Canvas()->Pixels(6, 6), c.Centre);
      EXPECT_EQ(b->Glyph()->Canvas()->Pixels(0, 0), c.Corner);
      EXPECT_FALSE(b->PaintsWithSystem());
    }
    delete b;
  }
}

// On the private X server the button shows the action's image beside its caption, as its
// headless capture does.
TEST_F(ButtonTest, TheActionsImageShowsOnARealDisplay) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  Form->Hide();
  TForm* f = MakeForm(40, 40, 200, 70);
  f->SetColor(clBtnFace);
  TImageList images(nullptr);
  MakeActionImages(images);
  TActionList list(nullptr);
  list.SetImages(&images);
  TAction action(nullptr);
  action.SetActionList(&list);
  action.SetCaption("Kaydet");
  action.SetImageIndex(0);
  auto* b = Add<TcxButton>(f, "Save", Bounds(10, 10, 120, 40));
  b->SetAction(&action);
  f->Show();
  Pump();
  screen.ExpectShowsCapture(f->Handle(), "shown", [&] { Pump(); });
  // The glyph sits left of the caption, centred vertically: blue there, no fuchsia anywhere.
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  int blue = 0, fuchsia = 0;
  for (int y = b->Top(); y < b->Top() + b->Height(); ++y)
    for (int x = b->Left(); x < b->Left() + b->Width() / 2; ++x) {
      const uint32_t p = px[size_t(y * w + x)] & 0xFFFFFF;
      blue += p == 0x0000FF;
      fuchsia += p == 0xFF00FF;
    }
  EXPECT_EQ(blue, 14 * 14);
  EXPECT_EQ(fuchsia, 0);
  delete b;
  Pump();
}

} // namespace

namespace {

// Stored with its form: only what differs from the defaults, and colours of assigned states.
TEST_F(ButtonTest, AButtonIsStoredWithItsFormAndReadBack) {
  RegisterClass(TcxButton::StaticClass());
  TForm* f = MakeForm(10, 10, 200, 100);
  f->SetName("F");
  auto* b = Add<TcxButton>(f, "Bas", Bounds(10, 10, 90, 30));
  b->SetKind(cxbkDropDownButton);
  b->SetMargin(3);
  b->Colors()->SetPressed(clRed);
  b->LookAndFeel()->SetKind(lfFlat);
  TStringStream out("");
  WriteComponentText(&out, f);
  const std::string text = out.DataString();
  EXPECT_NE(text.find("Kind = cxbkDropDownButton"), std::string::npos) << text;
  EXPECT_NE(text.find("Colors.Pressed = clRed"), std::string::npos) << text;
  EXPECT_EQ(text.find("Colors.Normal"), std::string::npos) << text;
  EXPECT_EQ(text.find("Spacing"), std::string::npos) << text;
  EXPECT_NE(text.find("LookAndFeel.Kind = lfFlat"), std::string::npos) << text;
  TForm* back = ReadForm(text);
  auto* r = dynamic_cast<TcxButton*>(back->FindComponent("Bas"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Kind(), cxbkDropDownButton);
  EXPECT_EQ(r->Margin(), 3);
  EXPECT_EQ(r->Colors()->Pressed(), clRed);
  EXPECT_TRUE(r->Colors()->AssignedColors() == TcxButtonAssignedColors{cxbsPressed});
  EXPECT_EQ(r->LookAndFeel()->Kind(), lfFlat);
}

} // namespace
