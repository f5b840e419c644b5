// The skinned title bar: where its buttons and sections go, the caption and its ellipsis, the
// system menu, the drag that moves the form, and its picture in every look.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"

namespace {

class TBarEvents : public TObject {
public:
  std::vector<std::string> Log;
  void Custom(TObject*, int Index) { Log.push_back("custom " + std::to_string(Index)); }
  void Help(TObject*, int Index) { Log.push_back("help " + std::to_string(Index)); }
};

class SUITitleBarTest : public SkinTest {
protected:
  TsuiTitleBar* MakeBar(TForm* F, TsuiUIStyle Look, int Width) {
    auto* bar = Add<TsuiTitleBar>(F, "Bar", Bounds(0, 0, Width, 30));
    bar->SetUIStyle(Look);
    return bar;
  }
  void Paint(TForm* F) {
    F->Show();
    Pump();
  }
  // A one-colour picture of W x H.
  static void SolidPicture(TPicture* P, int W, int H, TColor C) {
    TBitmap b;
    b.SetSize(W, H);
    b.Canvas()->Brush()->SetColor(C);
    b.Canvas()->FillRect(TRect(0, 0, W, H));
    P->SetGraphic(&b);
  }
};

TEST_F(SUITitleBarTest, CloseIsRightmostAndEachButtonSitsOnePixelPlusTheIntervalLeftOfTheLast) {
  struct Case {
    TsuiUIStyle Look;
    int Interval;
  } cases[] = {{DeepBlue, 0}, {WinXP, 0}, {BlueGlass, 3}, {MacOS, 2}, {Protein, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Look) + " interval " + std::to_string(c.Interval));
    TForm* f = MakePlainForm(300, 60);
    TsuiTitleBar* bar = MakeBar(f, c.Look, 300);
    bar->SetButtonInterval(c.Interval);
    Paint(f);
    // Buttons: 0 control box, 1 close, 2 maximise, 3 minimise.
    const TRect close = bar->ButtonRect(1), max = bar->ButtonRect(2), min = bar->ButtonRect(3);
    EXPECT_EQ(close.Right, 300 + bar->RightBtnXOffset() - c.Interval);
    EXPECT_EQ(max.Right, close.Left - 1 - c.Interval);
    EXPECT_EQ(min.Right, max.Left - 1 - c.Interval);
    EXPECT_EQ(close.Top, ThemeInt(nullptr, c.Look, 9));
    EXPECT_EQ(bar->ButtonRect(0).Left, bar->LeftBtnXOffset());
    f->Hide();
  }
}

TEST_F(SUITitleBarTest, RightSectionsThatDoNotFitAreSkippedAndTheClientSectionFillsBetween) {
  struct Case {
    const char* Name;
    int BarWidth;
    bool RightDrawn;
  } cases[] = {{"room for both", 200, true}, {"just fits", 119, true}, {"no room", 118, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(c.BarWidth, 40, clWhite);
    TsuiTitleBar* bar = Add<TsuiTitleBar>(f, "Bar", Bounds(0, 0, c.BarWidth, 20));
    bar->SetCustom(true);
    bar->Buttons()->Clear();
    bar->Sections()->Clear();
    TsuiTitleBarSection* left = bar->Sections()->Add();
    SolidPicture(left->Picture(), 100, 20, clRed);
    left->SetWidth(100);
    TsuiTitleBarSection* right = bar->Sections()->Add();
    SolidPicture(right->Picture(), 20, 20, clBlue);
    right->SetWidth(20);
    right->SetAlign(suiRight);
    TsuiTitleBarSection* client = bar->Sections()->Add();
    SolidPicture(client->Picture(), 4, 20, clLime);
    client->SetAlign(suiClient);
    bar->SetAutoSize(true);
    EXPECT_EQ(bar->Height(), 20);
    EXPECT_EQ(PixelOf(bar, 0, 10), COLORREF(clRed));
    EXPECT_EQ(PixelOf(bar, 98, 10), COLORREF(clRed)); // a right cap that just fits covers 99
    EXPECT_EQ(PixelOf(bar, c.BarWidth - 1, 10), COLORREF(c.RightDrawn ? clBlue : clLime));
    if (c.BarWidth > 119) {
      EXPECT_EQ(PixelOf(bar, 100, 10), COLORREF(clLime));
    }
    f->Hide();
  }
}

TEST_F(SUITitleBarTest, OnlyOneClientSectionAndOneControlBoxAreAccepted) {
  std::vector<std::string> shown;
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(R.Text);
    return mrOk;
  });
  TForm* f = MakePlainForm(200, 40);
  TsuiTitleBar* bar = MakeBar(f, DeepBlue, 200);
  TsuiTitleBarSection* extra = bar->Sections()->Add();
  extra->SetAlign(suiClient);
  EXPECT_EQ(extra->Align(), suiLeft);
  bar->Buttons()->Items(1)->SetButtonType(suiControlBox);
  EXPECT_EQ(bar->Buttons()->Items(1)->ButtonType(), suiClose);
  SetDialogScript(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Sorry, only one section's Align property can be \"suiClient\"",
                       "Sorry, only one button's ButtonType property can be \"suiControlBox\""}));
  // AutoSize False with sections present still takes the first section's height.
  bar->SetAutoSize(false);
  EXPECT_EQ(bar->Height(), bar->Sections()->Items(0)->Picture()->Height());
}

TEST_F(SUITitleBarTest, TheCaptionIsShortenedWithAnEllipsisAndStopsAtTheEmptyText) {
  auto sevenEach = [](const AnsiString& s) { return int(s.size()) * 7; };
  struct Case {
    const char* Text;
    int MaxWidth;
    const char* Shown;
  } cases[] = {{"TAVRO", 35, "TAVRO"}, {"TAVRO", 34, "T..."}, {"INTERAKTIF", 42, "INT..."},
               {"ABC", 21, "ABC"},     {"ABC", 20, "..."},    {"ABC", 0, "..."},
               {"ABC", -50, "..."},    {"", -5, "..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in " + std::to_string(c.MaxWidth));
    EXPECT_EQ(EllipsisCaption(c.Text, c.MaxWidth, sevenEach), c.Shown);
  }
  // On the bar: a caption wider than the room between the control box and the buttons.
  TForm* f = MakePlainForm(150, 40);
  TsuiTitleBar* bar = MakeBar(f, BlueGlass, 150);
  bar->SetCaption(
      "   TAVRO \xDDNTERAKT\xDD"
      "F SAYA\xC7 OKUMA");
  Paint(f);
  const AnsiString shown = bar->ShownCaption();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LT(shown.size(), bar->Caption().size() + 3);
  // Narrower than the buttons leave room for: only the ellipsis, and the paint returns.
  bar->SetAlign(alNone);
  bar->SetBounds(0, 0, 60, bar->Height());
  Paint(f);
  EXPECT_EQ(bar->ShownCaption(), "...");
}

TEST_F(SUITitleBarTest, SystemMenuItemsFollowTheButtonsTheBarHas) {
  struct Case {
    const char* Name;
    std::vector<TsuiTitleBarBtnType> Types;
    bool Min, Max, Close;
  } cases[] = {{"default four", {suiControlBox, suiClose, suiMax, suiMin}, true, true, true},
               {"login form: box and close", {suiControlBox, suiClose}, false, false, true},
               {"none", {}, false, false, false},
               {"help and custom", {suiHelp, suiCustom}, false, false, false},
               {"minimise only", {suiMin}, true, false, false}};
  TForm* f = MakePlainForm(200, 40);
  TsuiTitleBar* bar = MakeBar(f, DeepBlue, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->Buttons()->Clear();
    for (TsuiTitleBarBtnType t : c.Types) bar->Buttons()->Add()->SetButtonType(t);
    bar->SystemMenu()->UpdateItems();
    EXPECT_EQ(bar->SystemMenu()->MinimizeItem()->Enabled(), c.Min);
    EXPECT_EQ(bar->SystemMenu()->MaximizeItem()->Enabled(), c.Max);
    EXPECT_EQ(bar->SystemMenu()->CloseItem()->Enabled(), c.Close);
  }
  EXPECT_EQ(bar->SystemMenu()->MinimizeItem()->Caption(), "Mi&nimize");
  EXPECT_EQ(bar->SystemMenu()->MaximizeItem()->Caption(), "Ma&ximize/Restore");
  EXPECT_EQ(bar->SystemMenu()->Items()->Items(2)->Caption(), "-");
  EXPECT_EQ(bar->SystemMenu()->CloseItem()->Caption(), "&Close");
}

TEST_F(SUITitleBarTest, TheSystemMenuItemsRunTheButtonsActions) {
  TForm* f = MakeForm(100, 100, 300, 120);
  TsuiTitleBar* bar = MakeBar(f, WinXP, 300);
  Paint(f);
  TMenuIdleSteps idle;
  const auto type = [](std::vector<int> Keys) {
    return [Keys] {
      for (int key : Keys) InjectKeyPress(key);
    };
  };
  // Second item: maximise/restore.
  idle.Run({type({VK_DOWN, VK_DOWN, VK_RETURN})});
  bar->SystemMenu()->Popup(100, 130);
  Pump();
  EXPECT_EQ(f->WindowState(), wsMaximized);
  idle.Run({type({VK_DOWN, VK_DOWN, VK_RETURN})});
  bar->SystemMenu()->Popup(100, 130);
  Pump();
  EXPECT_EQ(f->WindowState(), wsNormal);
  // The last item: close.
  idle.Run({type({VK_UP, VK_RETURN})});
  bar->SystemMenu()->Popup(100, 130);
  Pump();
  EXPECT_FALSE(f->Visible());
}

TEST_F(SUITitleBarTest, ADragOnTheCaptionMovesTheFormAndAPressOnAButtonDoesNot) {
  TForm* f = MakeForm(100, 100, 300, 120);
  TsuiTitleBar* bar = MakeBar(f, BlueGlass, 300);
  bar->Buttons()->Clear();
  bar->Buttons()->Add()->SetButtonType(suiControlBox);
  bar->Buttons()->Add()->SetButtonType(suiHelp);
  Paint(f);
  TPoint p = At(bar, 150, 10);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  for (int step = 1; step <= 4; ++step) {
    InjectMouse(p.X + 10 * step, p.Y + 5 * step, TInjectMouse::Move);
    Pump();
  }
  InjectMouse(p.X + 40, p.Y + 20, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(f->Left(), 140);
  EXPECT_EQ(f->Top(), 120);
  EXPECT_EQ(GetCapture(), nullptr);

  // On the help button the form stays and the help event fires with the button's index.
  TBarEvents events;
  bar->SetOnHelpBtnClick(TsuiTitleBarButtonClickEvent::Bind<&TBarEvents::Help>(&events));
  const TRect help = bar->ButtonRect(1);
  p = At(bar, help.Left + 2, help.Top + 2);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  InjectMouse(p.X + 1, p.Y + 1, TInjectMouse::Move);
  InjectMouse(p.X + 1, p.Y + 1, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(f->Left(), 140);
  EXPECT_EQ(f->Top(), 120);
  EXPECT_EQ(events.Log, (std::vector<std::string>{"help 1"}));
}

TEST_F(SUITitleBarTest, TheButtonsClickMaximiseRestoreAndClose) {
  TForm* f = MakeForm(100, 100, 300, 120);
  TsuiTitleBar* bar = MakeBar(f, DeepBlue, 300);
  Paint(f);
  bar->ButtonClick(2); // maximise
  EXPECT_EQ(f->WindowState(), wsMaximized);
  TRect work;
  GetWorkAreaRect(work);
  EXPECT_EQ(f->BoundsRect(), work);
  // The maximise button now shows the restore pictures (10 to 12 of the strip).
  TBitmap restore;
  ThemeBitmap(nullptr, DeepBlue, 5, &restore, 10, 18);
  EXPECT_EQ(ColorToRGB(bar->Buttons()->Items(2)->PicNormal()->Bitmap()->Canvas()->Pixels(9, 9)),
            ColorToRGB(restore.Canvas()->Pixels(9, 9)));
  bar->ButtonClick(2);
  EXPECT_EQ(f->WindowState(), wsNormal);
  bar->ButtonClick(1); // close
  EXPECT_FALSE(f->Visible());
}

TEST_F(SUITitleBarTest, EachLookPaintsItsSectionsAndButtonPictures) {
  for (TsuiUIStyle look : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(look);
    TForm* f = MakePlainForm(400, 60);
    TsuiTitleBar* bar = MakeBar(f, look, 400);
    bar->SetCaption("");
    TBitmap left, strip;
    ThemeBitmap(nullptr, look, 10, &left);
    EXPECT_EQ(bar->Height(), left.Height());
    // The middle of the left cap, 1:1 from x = 0.
    const int lx = left.Width() / 2, ly = left.Height() - 2;
    EXPECT_EQ(PixelOf(bar, lx, ly), ColorToRGB(left.Canvas()->Pixels(lx, ly)));
    // The centre of the close button is the centre of picture 16 of the button strip.
    const TRect close = bar->ButtonRect(1);
    const int cx = close.Width() / 2, cy = close.Height() / 2;
    EXPECT_EQ(PixelOf(bar, close.Left + cx, close.Top + cy), LookPixel(look, 5, 16, 18, cx, cy));
    f->Hide();
  }
}

TEST_F(SUITitleBarTest, AThemeChangeKeepsTheDevelopersFontColourALookChangeResetsIt) {
  TForm* f = MakePlainForm(300, 60);
  TsuiTitleBar* bar = MakeBar(f, WinXP, 300);
  EXPECT_EQ(bar->Font()->Color(), clWhite);
  bar->Font()->SetColor(clYellow);
  TsuiFileTheme theme(nullptr);
  bar->SetFileTheme(&theme);
  EXPECT_EQ(bar->Font()->Color(), clYellow);
  bar->SetUIStyle(MacOS);
  EXPECT_EQ(bar->Font()->Color(), clBlack);
  bar->SetUIStyle(Protein);
  EXPECT_EQ(bar->Font()->Color(), clWhite);
  bar->SetFileTheme(nullptr);
  // The look sets the offsets, the rounding and the form's minimum width.
  bar->SetUIStyle(BlueGlass);
  EXPECT_EQ(bar->LeftBtnXOffset(), 4);
  EXPECT_EQ(bar->RightBtnXOffset(), -3);
  EXPECT_EQ(bar->RoundCorner(), 11);
  EXPECT_EQ(f->Constraints()->MinWidth(), 270);
  EXPECT_EQ(bar->OutlineColor(), BuiltInColor(BlueGlass, 16));
  // A Custom bar keeps its sections whatever look it is given.
  bar->SetCustom(true);
  bar->Sections()->Clear();
  bar->SetUIStyle(DeepBlue);
  EXPECT_EQ(bar->Sections()->Count(), 0);
  EXPECT_EQ(bar->UIStyle(), DeepBlue);
}

TEST_F(SUITitleBarTest, ADoubleClickOnTheCaptionMaximisesAndTheControlBoxPopsTheSystemMenu) {
  TForm* f = MakeForm(100, 100, 300, 120);
  TsuiTitleBar* bar = MakeBar(f, DeepBlue, 300);
  Paint(f);
  // A double click as the desktop delivers it: the first press starts a move that the release
  // ends, the second press within the double-click time is the double click.
  auto doubleClick = [&](TPoint P) {
    InjectMouse(P.X, P.Y, TInjectMouse::Move);
    InjectMouse(P.X, P.Y, TInjectMouse::Click);
    InjectMouse(P.X, P.Y, TInjectMouse::Click);
    Pump();
  };
  doubleClick(At(bar, 150, 10));
  EXPECT_EQ(f->WindowState(), wsMaximized);
  doubleClick(At(bar, 150, 10));
  EXPECT_EQ(f->WindowState(), wsNormal);
  EXPECT_EQ(f->Left(), 100);
  EXPECT_EQ(GetCapture(), nullptr);
  // Released on the control box without a menu of its own: the system menu shows under the
  // bar's left corner.
  const TRect box = bar->ButtonRect(0);
  const TPoint p = At(bar, box.Left + 2, box.Top + 2);
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
  bar->Repaint();
  ASSERT_EQ(bar->MouseOverButton(), 0);
  std::vector<TRect> shown;
  TMenuIdleSteps idle;
  idle.Run({[&] {
    for (HWND h : MenuWindows()) {
      TRect r;
      GetWindowRect(h, &r);
      shown.push_back(r);
    }
    EndMenu();
  }});
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(box.Left + 2, box.Top + 2));
  bar->Perform(WM_LBUTTONUP, 0, MakeLParam(box.Left + 2, box.Top + 2));
  ASSERT_EQ(shown.size(), 1u);
  const TRect menu = shown[0];
  const TPoint corner = bar->ClientToScreen(Point(0, bar->Height()));
  EXPECT_EQ(menu.Left, corner.X);
  EXPECT_EQ(menu.Top, corner.Y);
  EXPECT_EQ(f->WindowState(), wsNormal);
  EXPECT_TRUE(f->Visible());
}

TEST_F(SUITitleBarTest, InAFormSkinTheBarDrawsTheRoundedOutlineExceptInWinXP) {
  for (TsuiUIStyle look : {BlueGlass, WinXP}) {
    SCOPED_TRACE(look);
    TForm* f = MakeForm(100, 100, 300, 120);
    auto* skin = new TsuiForm(f);
    skin->SetParent(f);
    skin->SetUIStyle(look);
    TsuiTitleBar* bar = skin->TitleBar();
    bar->SetRoundCorner(11);
    Paint(f);
    // The outline runs along the top edge, in key 16 of the look.
    const COLORREF top = PixelOf(bar, bar->Width() / 2, 0);
    if (look == WinXP) {
      EXPECT_NE(top, ColorToRGB(bar->OutlineColor()));
    } else {
      EXPECT_EQ(top, ColorToRGB(bar->OutlineColor()));
    }
    // Activation reaches the bar through the form skin.
    f->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(bar->FormActive());
    f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(bar->FormActive());
    f->Hide();
  }
  // Straight on a form the bar draws no outline, whatever its rounding.
  TForm* plain = MakeForm(100, 100, 300, 120);
  TsuiTitleBar* bar = MakeBar(plain, BlueGlass, 300);
  bar->SetRoundCorner(11);
  Paint(plain);
  EXPECT_NE(PixelOf(bar, bar->Width() / 2, 0), ColorToRGB(bar->OutlineColor()));
}

} // namespace

TEST_F(SUITitleBarTest, NoSeamWhereTheLeftCapMeetsTheClientSection) {
  // Under an empty caption each row of the bar is one colour from the left cap's border, across
  // the join with the stretched client section, up to the buttons: a band in the cap would show
  // as a box behind the caption.
  for (TsuiUIStyle look : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(look);
    TForm* f = MakePlainForm(800, 60);
    TsuiTitleBar* bar = MakeBar(f, look, 800);
    bar->SetCaption("");
    Paint(f);
    TBitmap left;
    ThemeBitmap(nullptr, look, 10, &left);
    const int join = left.Width();
    const int start = bar->ButtonRect(0).Right + 2; // right of the control box
    const int end = bar->ButtonRect(3).Left - 4;    // left of the minimise button
    ASSERT_GT(end, join + 10);
    for (int y = bar->Height() / 2; y < bar->Height() - 1; ++y) {
      const TColor there = PixelOf(bar, join + 8, y);
      for (int x : {start, (start + join) / 2, join - 2, join, end})
        EXPECT_EQ(PixelOf(bar, x, y), there) << "x " << x << " y " << y;
    }
    f->Hide();
  }
}
