// The skinned combo box (frame, button, arrow; csSimple untouched) and the skinned status bar
// (its colour, and the size grip that only a form skin gets).

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIComboBox.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIStatusBar.h"
#include "platform/gdi/Graphics.h"

namespace {

class SUIComboStatusTest : public SkinTest {
protected:
  // A status bar (0, 0, 100, 19) in a form skin of F, F shown.
  TsuiStatusBar* ShowSkinnedBar(TForm* F) {
    auto* skin = new TsuiForm(F);
    skin->SetParent(F);
    auto* bar = Add<TsuiStatusBar>(skin, "SB", Bounds(0, 0, 100, 19));
    F->Show();
    Pump();
    return bar;
  }
  // Moves the pointer onto Bar's size grip; answers that screen point.
  TPoint HoverGrip(TsuiStatusBar* Bar) {
    const TPoint p = At(Bar, Bar->Width() - 3, Bar->Height() - 3);
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    Pump();
    return p;
  }
  // Presses at P and drags (30, 20) further with the button held; answers where it stopped.
  TPoint PressAndDrag(TPoint P) {
    InjectMouse(P.X, P.Y, TInjectMouse::Down);
    InjectMouse(P.X + 30, P.Y + 20, TInjectMouse::Move);
    Pump();
    return Point(P.X + 30, P.Y + 20);
  }
  void Release(TPoint P) {
    InjectMouse(P.X, P.Y, TInjectMouse::Up);
    Pump();
  }
};

// The drop-down button as the platform's combo-box query reports it (client coordinates).
TRect ButtonOf(TCustomComboBox* C) {
  COMBOBOXINFO info;
  GetComboBoxInfo(C->Handle(), &info);
  return info.rcButton;
}

TEST_F(SUIComboStatusTest, TheComboBoxGetsAFrameAButtonAndAnArrowOfItsLook) {
  struct Case {
    const char* Name;
    TsuiUIStyle Look;
    bool Enabled;
    COLORREF Arrow, Shadow; // at the arrow's tip row and one pixel right and down of its corner
  } cases[] = {{"DeepBlue", DeepBlue, true, 0x000000, 0},
               {"DeepBlue disabled", DeepBlue, false, 0x808080, 0xFFFFFF},
               {"BlueGlass", BlueGlass, true, 0x000000, 0},
               {"Protein disabled", Protein, false, 0x808080, 0xFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(200, 60, clWhite);
    auto* cb = Add<TsuiComboBox>(f, "C", Bounds(10, 10, 150, 21));
    cb->SetUIStyle(c.Look);
    cb->SetEnabled(c.Enabled);
    EXPECT_EQ(cb->BorderColor(), BuiltInColor(c.Look, 25));
    EXPECT_EQ(cb->ButtonColor(), BuiltInColor(c.Look, 15));
    EXPECT_EQ(PixelOf(cb, 0, 0), ColorToRGB(cb->BorderColor()));
    EXPECT_EQ(PixelOf(cb, 1, 5), ColorToRGB(cb->Color()));
    const TRect b = ButtonOf(cb);
    EXPECT_EQ(PixelOf(cb, b.Left + 2, b.Top + 2), ColorToRGB(cb->ButtonColor()));
    EXPECT_EQ(PixelOf(cb, b.Left, b.Top + 3), ColorToRGB(cb->BorderColor()));
    const int x = b.Left + b.Width() / 2 - 3, y = b.Height() / 2;
    EXPECT_EQ(PixelOf(cb, x + 3, y + 1), c.Arrow);
    if (!c.Enabled) {
      EXPECT_EQ(PixelOf(cb, x + 7, y + 1), c.Shadow);
    }
    f->Hide();
  }
}

TEST_F(SUIComboStatusTest, WinXPShowsTheButtonPictureAndCsSimpleKeepsThePlatformLook) {
  TForm* f = MakePlainForm(200, 120, clWhite);
  auto* xp = Add<TsuiComboBox>(f, "X", Bounds(10, 10, 150, 21));
  xp->SetUIStyle(WinXP);
  xp->SetEnabled(false);
  const TRect b = ButtonOf(xp);
  TBitmap picture;
  picture.LoadFromResourceName(0, "WINXP_COMBOBOX_BUTTON");
  TBitmap stretched;
  stretched.SetSize(b.Width(), b.Height());
  stretched.Canvas()->StretchDraw(TRect(0, 0, b.Width(), b.Height()), &picture);
  for (TPoint p : {Point(b.Width() / 2, b.Height() / 2), Point(1, 1)})
    EXPECT_EQ(PixelOf(xp, b.Left + p.X, b.Top + p.Y),
              ColorToRGB(stretched.Canvas()->Pixels(p.X, p.Y)));
  auto* simple = Add<TsuiComboBox>(f, "S", Bounds(10, 40, 150, 70));
  simple->SetStyle(csSimple);
  simple->SetBorderColor(clRed);
  EXPECT_NE(PixelOf(simple, 0, 0), COLORREF(clRed));
  auto* plain = Add<TComboBox>(f, "P", Bounds(10, 40, 150, 70));
  plain->SetStyle(csSimple);
  EXPECT_EQ(PixelOf(simple, 0, 0), PixelOf(plain, 0, 0));
}

TEST_F(SUIComboStatusTest, TheGripShowsOnlyInAFormSkinOfASizeableFormThatIsNotMaximised) {
  struct Case {
    const char* Name;
    TFormBorderStyle Border;
    bool InSkin, Maximised, Grip;
  } cases[] = {{"skin, sizeable", bsSizeable, true, false, true},
               {"skin, size tool window", bsSizeToolWin, true, false, true},
               {"skin, single", bsSingle, true, false, false},
               {"skin, sizeable, maximised", bsSizeable, true, true, false},
               {"straight on a sizeable form", bsSizeable, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(50, 50, 300, 200, c.Border);
    TWinControl* parent = f;
    if (c.InSkin) {
      auto* skin = new TsuiForm(f);
      skin->SetParent(f);
      parent = skin;
    }
    auto* bar = Add<TsuiStatusBar>(parent, "SB", Bounds(0, 0, 100, 19));
    bar->SetUIStyle(BlueGlass);
    EXPECT_EQ(bar->PanelColor(), BuiltInColor(BlueGlass, 15));
    if (c.Maximised) f->SetWindowState(wsMaximized);
    f->Show();
    Pump();
    EXPECT_EQ(bar->SkinGripShown(), c.Grip);
    const int w = bar->Width(), h = bar->Height();
    TBitmap grip;
    grip.LoadFromResourceName(0, "STATUSBAR_HANDLE");
    // A dot of the grip picture where the grip is drawn; in a skin without it, the bar's
    // colour (straight on a form the platform's own grip may show there).
    const COLORREF dot = PixelOf(bar, w - 12 + 9, h - 12 + 9);
    if (c.Grip) {
      EXPECT_EQ(dot, ColorToRGB(grip.Canvas()->Pixels(9, 9)));
      EXPECT_EQ(bar->SkinGripRect(), TRect(w - 7, h - 7, w, h));
    } else {
      if (c.InSkin) {
        EXPECT_EQ(dot, ColorToRGB(bar->Color()));
      }
      EXPECT_TRUE(bar->SkinGripRect().IsEmpty());
    }
    f->Hide();
  }
}

TEST_F(SUIComboStatusTest, DraggingTheGripResizesTheFormUnderThePointer) {
  TForm* f = MakeForm(50, 50, 300, 200, bsSizeable);
  TsuiStatusBar* bar = ShowSkinnedBar(f);
  const TPoint p = HoverGrip(bar);
  EXPECT_EQ(bar->Cursor(), crSizeNWSE);
  const TPoint to = PressAndDrag(p);
  EXPECT_EQ(f->Width(), to.X - f->Left() + 5);
  EXPECT_EQ(f->Height(), to.Y - f->Top() + 5);
  Release(to);
  // Away from the grip the cursor is the default one again.
  const TPoint q = At(bar, 5, 5);
  InjectMouse(q.X, q.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(bar->Cursor(), crDefault);
}

TEST_F(SUIComboStatusTest, AnMDIChildsGripCountsInTheMainFormsClientArea) {
  TForm* main = MakeForm(20, 20, 600, 400, bsNone);
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main);
  TForm* f = MakeForm(100, 100, 300, 200, bsSizeable);
  f->SetFormStyle(fsMDIChild);
  TsuiStatusBar* bar = ShowSkinnedBar(f);
  const TPoint p = HoverGrip(bar);
  const TPoint to = PressAndDrag(p);
  const TPoint q = main->ScreenToClient(to);
  EXPECT_EQ(f->Width(), q.X + 2 - f->Left() + 5);
  EXPECT_EQ(f->Height(), q.Y - 40 - f->Top() + 5);
  Release(to);
  Application->SetMainForm(nullptr);
}

} // namespace
