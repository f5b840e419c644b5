// The form skin: where it lies on its form, the sizes it writes, its hit test, one skin per
// form, the rounded window region, the menu bar of a skinned main menu and its short-cuts.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMainMenu.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

namespace {

// Each call of MakeSkinned makes a new form and points F at it, and HitTest asks whatever F points
// at. A test that makes several skins must therefore finish with one form before it makes the
// next, or keep its own pointer.
class SUIFormTest : public SkinTest {
protected:
  // A form with the given border style at (100, 100), client 300 x 200, and its skin.
  TsuiForm* MakeSkinned(TFormBorderStyle Border, TsuiUIStyle Look = DeepBlue) {
    F = MakeForm(100, 100, 300, 200, Border);
    auto* skin = new TsuiForm(F);
    skin->SetName("Skin");
    skin->SetParent(F);
    skin->SetUIStyle(Look);
    return skin;
  }
  // WM_NCHITTEST carries screen coordinates, hence the conversion. The message is sent straight to
  // the window, so the answer depends neither on the real pointer nor on the form being in front.
  LRESULT HitTest(int X, int Y) {
    const TPoint p = F->ClientToScreen(Point(X, Y));
    return SendMessage(F->Handle(), WM_NCHITTEST, 0, MakeLParam(p.X, p.Y));
  }
  // Null until MakeSkinned, or a test itself, sets it; HitTest must not be called before that.
  TForm* F = nullptr;
};

TEST_F(SUIFormTest, TheFormLosesItsFrameAndKeepsItsOuterSize) {
  TsuiForm* skin = MakeSkinned(bsSizeable, DeepBlue);
  EXPECT_EQ(F->BorderStyle(), bsNone);
  EXPECT_EQ(skin->CreatedBorderStyle(), bsSizeable);
  // The form was made with a client width of 300 plus a frame. With the frame gone and the outer
  // size kept, the client area grows to the outer width, which is why the next line expects the
  // two to be equal.
  EXPECT_GT(F->ClientWidth(), 300);
  EXPECT_EQ(F->ClientWidth(), F->Width());
  EXPECT_EQ(skin->BoundsRect(), TRect(1, 0, F->ClientWidth() - 1, F->ClientHeight() - 1));
}

TEST_F(SUIFormTest, TheSkinCoversTheClientAreaInsideItsBorder) {
  struct Case {
    const char* Name;
    TsuiUIStyle Look;
    bool TitleBar;
    // On a client area of 300 x 200, border 3 gives left 3, right 300 - 3 = 297 and bottom 200 - 3
    // = 197. The top is 0 under a title bar and 3 without one.
    TRect Bounds;
  } cases[] = {{"WinXP border 3 with title bar", WinXP, true, TRect(3, 0, 297, 197)},
               {"WinXP border 3 without title bar", WinXP, false, TRect(3, 3, 297, 197)},
               {"DeepBlue border 1", DeepBlue, true, TRect(1, 0, 299, 199)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // bsNone leaves no frame to be turned into client area, so the client stays exactly 300 x 200
    // and the table can hold fixed numbers.
    TsuiForm* skin = MakeSkinned(bsNone, c.Look);
    EXPECT_EQ(F->BorderStyle(), bsNone);
    EXPECT_FALSE(F->AutoScroll());
    EXPECT_FALSE(F->Scaled());
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 300, 200));
    skin->SetTitleBarVisible(c.TitleBar);
    EXPECT_EQ(skin->BoundsRect(), c.Bounds);
    EXPECT_EQ(skin->TitleBar()->Visible(), c.TitleBar);
    EXPECT_EQ(skin->TitleBar()->Top(), 0);
    EXPECT_EQ(skin->BorderColor(), BuiltInColor(c.Look, 16));
    EXPECT_EQ(skin->Color(), BuiltInColor(c.Look, 15));
    EXPECT_EQ(F->Constraints()->MinHeight(), 50);
  }
}

TEST_F(SUIFormTest, WritingTheBorderWidthKeepsTheSkinsSizeAndResizesTheForm) {
  TsuiForm* skin = MakeSkinned(bsNone, DeepBlue);
  skin->SetWidth(280);
  skin->SetHeight(180);
  EXPECT_EQ(F->Width(), 282);  // 280 + 2 x 1
  EXPECT_EQ(F->Height(), 181); // 180 + 1 + 1 / 2
  skin->SetBorderWidth(4);
  // The sum comes to 288, that is the skin's 280 plus 4 on either side. The form gives way to the
  // wider border, not the skin.
  EXPECT_EQ(F->Width(), 288 + 2 * 4 - 8);
  // The height grows by the border and half of it again: 180 + 4 + 2 = 186. With border 1 above,
  // the half was an integer division and came to 0.
  EXPECT_EQ(F->Height(), 180 + 4 + 2);
  EXPECT_EQ(skin->Left(), 4);
  EXPECT_EQ(skin->Width(), 280);
}

// The bands are not symmetrical: on the left and top pixels 0 to 4 belong to the edge, while on
// the right and bottom the fifth pixel from the edge (-5) is already client area.
TEST_F(SUIFormTest, TheHitTestGivesSizingEdgesOnlyToAFormCreatedSizeable) {
  // Negative coordinates count from the right or bottom edge (-1: the last pixel).
  struct Point2 {
    int X, Y;
    // The answer for a form created sizeable; for the other border styles each point must be
    // HTCLIENT.
    LRESULT Sizeable;
  } points[] = {{0, 0, HTTOPLEFT},   {4, 4, HTTOPLEFT},       {-1, 0, HTTOPRIGHT},
                {-4, 4, HTTOPRIGHT}, {-1, -1, HTBOTTOMRIGHT}, {0, -1, HTBOTTOMLEFT},
                {0, 100, HTLEFT},    {4, 100, HTLEFT},        {5, 100, HTCLIENT},
                {150, 0, HTTOP},     {150, 4, HTTOP},         {150, 5, HTCLIENT},
                {-1, 100, HTRIGHT},  {-5, 100, HTCLIENT},     {150, -1, HTBOTTOM},
                {150, -5, HTCLIENT}, {150, 100, HTCLIENT}};
  for (TFormBorderStyle border : {bsSizeable, bsSizeToolWin, bsSingle, bsNone}) {
    MakeSkinned(border);
    const bool sizeable = border == bsSizeable || border == bsSizeToolWin;
    for (const Point2& p : points) {
      SCOPED_TRACE(std::to_string(border) + " at " + std::to_string(p.X) + "," +
                   std::to_string(p.Y));
      // The client size differs between the border styles, since a lost frame enlarges it, so
      // points at the far edges are worked out here. On a 300 pixel wide client -1 becomes 299.
      const int x = p.X < 0 ? F->ClientWidth() + p.X : p.X;
      const int y = p.Y < 0 ? F->ClientHeight() + p.Y : p.Y;
      EXPECT_EQ(HitTest(x, y), sizeable ? p.Sizeable : HTCLIENT);
    }
  }
  // The title bar answers the top edge of a skin whose form was created sizeable (negative x:
  // from the bar's right edge; the corner is what lies past the form's width less 5).
  struct BarPoint {
    int X, Y;
    // The border of 1 makes the bar 2 pixels narrower than the form. With a form width of W, -2 is
    // W - 4 on the bar, past W - 5 and so a corner; -3 is W - 5 itself and still the top edge.
    LRESULT Sizeable;
  } barPoints[] = {{0, 0, HTTOPLEFT},   {4, 4, HTTOPLEFT},   {150, 0, HTTOP}, {150, 4, HTTOP},
                   {-1, 0, HTTOPRIGHT}, {-2, 3, HTTOPRIGHT}, {-3, 0, HTTOP},  {150, 5, HTCLIENT}};
  for (TFormBorderStyle border : {bsSizeable, bsSingle}) {
    TsuiForm* skin = MakeSkinned(border);
    TsuiTitleBar* bar = skin->TitleBar();
    F->Show();
    Pump();
    for (const BarPoint& p : barPoints) {
      SCOPED_TRACE(std::to_string(border) + " bar at " + std::to_string(p.X) + "," +
                   std::to_string(p.Y));
      const int x = p.X < 0 ? bar->Width() + p.X : p.X;
      const TPoint s = bar->ClientToScreen(Point(x, p.Y));
      EXPECT_EQ(SendMessage(bar->Handle(), WM_NCHITTEST, 0, MakeLParam(s.X, s.Y)),
                border == bsSizeable ? p.Sizeable : HTCLIENT);
    }
    F->Hide();
  }
  // A maximised form has no sizing edges.
  MakeSkinned(bsSizeable);
  // The same point (0, 0) answers HTTOPLEFT on this kind of form when it is not maximised, so the
  // window state alone makes the difference.
  F->SetWindowState(wsMaximized);
  EXPECT_EQ(HitTest(0, 0), HTCLIENT);
}

TEST_F(SUIFormTest, AFormHoldsOneSkinAndTheSkinCannotBeItsOwnFormPanel) {
  TsuiForm* skin = MakeSkinned(bsSingle);
  try {
    // The refusal is an exception out of the constructor, so the failure on the next line is
    // reached only if a second skin was really made.
    new TsuiForm(F);
    ADD_FAILURE() << "a second skin was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Sorry, You can create only one TsuiForm component in one form!");
  }
  std::vector<std::string> shown;
  // The script answers the message box in place of a user and notes its text. It refers to a local
  // variable, so it has to be taken off again before the test ends.
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(R.Text);
    return mrOk;
  });
  // Unlike a second skin, this mistake is reported by a message and not by an exception; the
  // property simply stays empty.
  skin->SetFormPanel(skin);
  SetDialogScript(nullptr);
  EXPECT_EQ(skin->FormPanel(), nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Sorry, you can't select the Form assign to FormPanel property"}));
  auto* panel = Add<TsuiImagePanel>(skin, "Back", Bounds(0, 40, 50, 50));
  panel->SetCaption("x");
  skin->SetFormPanel(panel);
  // Becoming the form panel changes the panel itself: it fills the skin and loses its caption.
  EXPECT_EQ(panel->Align(), alClient);
  EXPECT_EQ(panel->Caption(), "");
  // The skin must drop its pointer when the panel is freed, or it would go on using a dead object.
  delete panel;
  EXPECT_EQ(skin->FormPanel(), nullptr);
}

TEST_F(SUIFormTest, OnlyTheTopCornersAreRoundedAndOnlyInsideAFormSkin) {
  TsuiForm* skin = MakeSkinned(bsNone, BlueGlass);
  F->Show();
  Pump();
  skin->SetRoundCorner(11);
  // GetWindowRgn copies into an existing region, so an empty one is made first. It returns ERROR
  // for a window that has no region, which is what the second half of this test expects.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(F->Handle(), r), ERROR);
  EXPECT_FALSE(PtInRegion(r, 0, 0));
  // The last column is 299 on a form 300 wide. Both top corners are cut off, while the middle of
  // the top row and both bottom corners stay inside.
  EXPECT_FALSE(PtInRegion(r, 299, 0));
  EXPECT_TRUE(PtInRegion(r, 150, 0));
  EXPECT_TRUE(PtInRegion(r, 0, 199));
  EXPECT_TRUE(PtInRegion(r, 299, 199));
  DeleteObject(r);

  // A title bar straight on a form leaves the window without a region.
  TForm* plain = MakeForm(100, 100, 300, 200);
  auto* bar = Add<TsuiTitleBar>(plain, "Bar", Bounds(0, 0, 300, 30));
  bar->SetUIStyle(BlueGlass);
  bar->SetRoundCorner(11);
  plain->Show();
  Pump();
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(plain->Handle(), none), ERROR);
  DeleteObject(none);
}

TEST_F(SUIFormTest, ASkinnedMainMenuBecomesTheMenuBarAndItsShortCutsRun) {
  TsuiForm* skin = MakeSkinned(bsSingle, WinXP);
  // Making the menu is enough: it finds the skin on its owner form and attaches itself. The skin
  // must exist by then, as it does here.
  auto* menu = new TsuiMainMenu(F);
  EXPECT_EQ(skin->Menu(), menu);
  EXPECT_EQ(F->Menu(), nullptr);
  for (const char* caption : {"&Dosya", "&Rapor"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  auto* print = new TMenuItem(menu);
  print->SetCaption("Yazd\xFDr");
  // The second flag is Ctrl, as the look-up with ssCtrl further down confirms.
  print->SetShortCut(ShortCut('P', false, true, false));
  print->SetOnClick(TNotifyEvent::Bind<&TRecorder::Click>(&Rec));
  print->SetName("Print");
  // The item with the short-cut lies one level down, so it gets no button on the bar, and the
  // search for short-cuts has to go into the submenus.
  menu->Items()->Items(1)->Add(print);
  // The items were added after the menu had joined the skin, so the bar is built anew from the
  // finished list.
  skin->RebuildMenuBar();
  ASSERT_NE(skin->MenuBar(), nullptr);
  ASSERT_EQ(skin->MenuBar()->ButtonCount(), 2);
  EXPECT_EQ(skin->MenuBar()->Buttons(0)->Caption(), "&Dosya");
  EXPECT_EQ(skin->MenuBar()->Height(), 22);
  EXPECT_EQ(skin->MenuBar()->Color(), BuiltInColor(WinXP, 15));
  // No rebuild follows: a change of a top-level item must reach its existing button by itself.
  menu->Items()->Items(0)->SetEnabled(false);
  EXPECT_FALSE(skin->MenuBar()->Buttons(0)->Enabled());
  F->Show();
  Pump();
  // The result is 1 when an item was run and 0 when no item has the key. The form is shown first
  // because an inactive form runs no short-cuts.
  EXPECT_EQ(skin->HandleMenuShortCut('P', TShiftState{ssCtrl}), 1);
  EXPECT_EQ(Rec.Log, (Lines{"Print:Click"}));
  EXPECT_EQ(skin->HandleMenuShortCut('Q', TShiftState{ssCtrl}), 0);
  // Typed: the application hook the skin installed runs the item once.
  Rec.Log.clear();
  // Ctrl goes down before P and up after it, so the hook sees the key with Ctrl held. With the log
  // emptied first, exactly one line proves that the item did not run twice.
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('P');
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Print:Click"}));
  delete menu;
  EXPECT_EQ(skin->Menu(), nullptr);
  EXPECT_EQ(skin->MenuBar(), nullptr);
}

TEST_F(SUIFormTest, ShortCutsRunOnlyWhileTheSkinnedFormIsActiveAndTheBarTakesItsHeight) {
  TsuiForm* skin = MakeSkinned(bsSingle, WinXP);
  auto* menu = new TsuiMainMenu(F);
  auto* top = new TMenuItem(menu);
  top->SetCaption("&Rapor");
  menu->Items()->Add(top);
  auto* print = new TMenuItem(menu);
  print->SetCaption("Print");
  print->SetShortCut(ShortCut('P', false, true, false));
  print->SetOnClick(TNotifyEvent::Bind<&TRecorder::Click>(&Rec));
  print->SetName("Print");
  top->Add(print);
  auto* help = new TMenuItem(menu);
  help->SetCaption("Yard\xFDm ve bilgi");
  menu->Items()->Add(help);
  skin->RebuildMenuBar();
  skin->SetMenuBarHeight(30);
  ASSERT_NE(skin->MenuBar(), nullptr);
  // Each button of the bar is as wide as its own caption in the bar's font.
  TBitmap measure;
  // The bar's font must be copied before measuring, as widths depend on it. The expected width is
  // the caption as stored, ampersand included, plus 8; two captions of different length would
  // expose buttons of one common width.
  measure.Canvas()->Font()->Assign(skin->MenuBar()->Font());
  ASSERT_EQ(skin->MenuBar()->ButtonCount(), 2);
  EXPECT_EQ(skin->MenuBar()->Buttons(0)->Width(), measure.Canvas()->TextWidth("&Rapor") + 8);
  EXPECT_EQ(skin->MenuBar()->Buttons(1)->Width(),
            measure.Canvas()->TextWidth("Yard\xFDm ve bilgi") + 8);
  EXPECT_EQ(skin->MenuBar()->Height(), 30);
  EXPECT_EQ(skin->MenuBar()->Buttons(0)->Height(), 30);
  F->Show();
  Pump();
  // Another form in front: the key typed there does not run this form's menu.
  TForm* other = MakeForm(500, 100, 200, 100);
  other->Show();
  Pump();
  // Without this the zero below would prove nothing, for the form might still be the active one.
  ASSERT_FALSE(F->Active());
  EXPECT_EQ(skin->HandleMenuShortCut('P', TShiftState{ssCtrl}), 0);
  // The typed key takes the other route, through the application hook, which also sees messages
  // meant for other forms. The check for the active form has to hold there too.
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('P');
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_TRUE(Rec.Log.empty());
  other->Hide();
  F->SetFocus();
  Pump();
  ASSERT_TRUE(F->Active());
  // The same call now succeeds, so the earlier zero was due to the inactive form. The single log
  // line also shows that the key typed in the other form ran nothing.
  EXPECT_EQ(skin->HandleMenuShortCut('P', TShiftState{ssCtrl}), 1);
  EXPECT_EQ(Rec.Log, (Lines{"Print:Click"}));
}

TEST_F(SUIFormTest, TheMenuBarTakesTheMenusFontAndItsButtonsRefitTheirCaptions) {
  TsuiForm* skin = MakeSkinned(bsSingle, WinXP);
  auto* menu = new TsuiMainMenu(F);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Rapor");
  menu->Items()->Add(item);
  skin->RebuildMenuBar();
  // This pointer is used up to the end, so the font and caption changes below must update this
  // very bar and not replace it with a new one.
  TToolBar* bar = skin->MenuBar();
  ASSERT_NE(bar, nullptr);
  // The font is read at each call, so the expected width follows the font the bar has at that
  // moment.
  auto fitted = [&](const char* Caption) {
    TBitmap measure;
    measure.Canvas()->Font()->Assign(bar->Font());
    return measure.Canvas()->TextWidth(Caption) + 8;
  };
  menu->SetFontName("DejaVu Serif");
  menu->SetFontSize(14);
  menu->SetUseSystemFont(false);
  EXPECT_EQ(bar->Font()->Name(), "DejaVu Serif");
  EXPECT_EQ(bar->Font()->Size(), 14);
  EXPECT_EQ(bar->Buttons(0)->Width(), fitted("Rapor"));
  // A renamed item: its button follows the caption and fits it again.
  item->SetCaption("Raporlar ve grafikler");
  EXPECT_EQ(bar->Buttons(0)->Caption(), "Raporlar ve grafikler");
  EXPECT_EQ(bar->Buttons(0)->Width(), fitted("Raporlar ve grafikler"));
}

TEST_F(SUIFormTest, AFormCountsAsActiveByTheMainFormAndTheApplicationsActivation) {
  TForm* main = MakeForm(0, 0, 200, 100);
  TForm* other = MakeForm(300, 0, 200, 100);
  main->Show();
  other->Show();
  Pump();
  ASSERT_TRUE(other->Active());
  // Without a main form each form answers its own flag.
  EXPECT_FALSE(IsFormActive(main));
  EXPECT_TRUE(IsFormActive(other));
  EXPECT_FALSE(IsFormActive(nullptr));
  // The other form still has the activation, yet the main form and null now count as active as
  // well: with a main form set, what matters is whether the application is active.
  Application->SetMainForm(main);
  EXPECT_TRUE(IsFormActive(main));
  EXPECT_TRUE(IsFormActive(nullptr));
  EXPECT_TRUE(IsFormActive(other));
  // The application loses activation: no form counts, the main form neither.
  SetActiveWindow(nullptr);
  Pump();
  ASSERT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(IsFormActive(main));
  EXPECT_FALSE(IsFormActive(nullptr));
  EXPECT_FALSE(IsFormActive(other));
  // An MDI main form counts as active whatever the activation.
  main->SetFormStyle(fsMDIForm);
  // No window is active at this point, so the MDI style alone turns the answer for the main form
  // from false to true.
  EXPECT_TRUE(IsFormActive(main));
  Application->SetMainForm(nullptr);
}

TEST_F(SUIFormTest, MDIFormsKeepTheirFrameAChildsSkinIsSmallerAndAParentLetsClicksThrough) {
  // An MDI child: frame kept, the skin 3 pixels narrower and lower, no rounding, no menu bar,
  // and the title bar hidden while maximised.
  F = MakeForm(100, 100, 300, 200, bsSizeable);
  // The style is set before the skin is made, so the skin meets an MDI child from the start and
  // leaves its frame alone.
  F->SetFormStyle(fsMDIChild);
  auto* child = new TsuiForm(F);
  child->SetParent(F);
  child->SetUIStyle(BlueGlass);
  EXPECT_EQ(F->BorderStyle(), bsSizeable);
  // The client stays 300 x 200. Border 1 gives 299 and 199 for the right and bottom edges, and the
  // 3 pixels taken off for a child make them 296 and 196.
  EXPECT_EQ(child->BoundsRect(), TRect(1, 0, 299 - 3, 199 - 3));
  EXPECT_EQ(child->RoundCorner(), 0);
  // Writing the corner has no effect on a child; it stays 0 instead of raising an error.
  child->SetRoundCorner(11);
  EXPECT_EQ(child->RoundCorner(), 0);
  child->CreateMenuBar();
  EXPECT_EQ(child->MenuBar(), nullptr);
  F->Show();
  Pump();
  F->SetWindowState(wsMaximized);
  Pump();
  EXPECT_FALSE(child->TitleBarVisible());
  F->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(child->TitleBarVisible());

  // An MDI parent answers "transparent" where it would answer "client", on the form and on its
  // title bar.
  F = MakeForm(100, 100, 300, 200, bsNone);
  F->SetFormStyle(fsMDIForm);
  auto* parent = new TsuiForm(F);
  parent->SetParent(F);
  F->Show();
  Pump();
  // HTTRANSPARENT makes the system offer the point to the windows beneath. The title bar is a
  // window of its own and must give the same answer; its point at y = 10 lies below the 5 pixel
  // sizing band.
  EXPECT_EQ(HitTest(150, 100), HTTRANSPARENT);
  const TPoint p = parent->TitleBar()->ClientToScreen(Point(150, 10));
  EXPECT_EQ(SendMessage(parent->TitleBar()->Handle(), WM_NCHITTEST, 0, MakeLParam(p.X, p.Y)),
            HTTRANSPARENT);
}

TEST_F(SUIFormTest, AFreedSkinGivesTheFormItsWindowProcedureBack) {
  TsuiForm* skin = MakeSkinned(bsSizeable);
  // Shows that the skin's procedure is in place, so that the check after the deletion means
  // something.
  EXPECT_EQ(HitTest(0, 0), HTTOPLEFT);
  delete skin;
  // The form's own procedure answers again, and no message reaches the freed skin.
  EXPECT_EQ(HitTest(150, 100), HTCLIENT);
  // Moving, sizing and showing send the form a run of messages; if the freed skin were still
  // hooked in, they would end in a dead object.
  F->SetBounds(F->Left(), F->Top(), 320, 220);
  F->Show();
  Pump();

  // The application hook: the first skin installs it; a freed skin removes only its own.
  struct TOther : TObject {
    // It does nothing: the handler serves only to be told apart from the skin's own.
    void OnMessage(TMsg&, bool&) {}
  } other;
  // The hook starts out empty, so the skin made next is the one that installs it.
  Application->SetOnMessage(TMessageEvent());
  TsuiForm* first = MakeSkinned(bsNone);
  EXPECT_TRUE(bool(Application->OnMessage()));
  delete first;
  EXPECT_FALSE(bool(Application->OnMessage()));
  TsuiForm* second = MakeSkinned(bsNone);
  const TMessageEvent theirs = TMessageEvent::Bind<&TOther::OnMessage>(&other);
  Application->SetOnMessage(theirs);
  // The hook no longer belongs to this skin, so freeing it must leave the other handler in place.
  delete second;
  EXPECT_TRUE(Application->OnMessage() == theirs);
  // The handler is bound to a local object, so it is taken off before that object goes out of
  // scope.
  Application->SetOnMessage(TMessageEvent());
}

TEST_F(SUIFormTest, TheLookReachesDirectChildrenOnlyWhenAskedAndAFreedThemeFallsBack) {
  TsuiForm* skin = MakeSkinned(bsNone, DeepBlue);
  auto* b = Add<TsuiButton>(skin, "B", Bounds(10, 40, 80, 27));
  skin->SetUIStyle(Protein);
  // Updating the children is off at first, so the button keeps the look it had.
  EXPECT_EQ(b->UIStyle(), DeepBlue);
  skin->SetUIStyleAutoUpdateSub(true);
  skin->SetUIStyle(MacOS);
  EXPECT_EQ(b->UIStyle(), MacOS);
  EXPECT_EQ(skin->TitleBar()->UIStyle(), MacOS);
  auto theme = std::make_unique<TsuiFileTheme>(nullptr);
  skin->SetFileTheme(theme.get());
  EXPECT_EQ(b->FileTheme(), theme.get());
  // The theme is freed while the skin and its button still point at it. Both must let go of it and
  // fall back to DeepBlue, not to MacOS, the look they had before the theme.
  theme.reset();
  EXPECT_EQ(skin->FileTheme(), nullptr);
  EXPECT_EQ(skin->UIStyle(), DeepBlue);
  EXPECT_EQ(b->UIStyle(), DeepBlue);
  EXPECT_EQ(b->FileTheme(), nullptr);
}

TEST_F(SUIFormTest, TheBackgroundIsTheLooksColourOrItsPattern) {
  struct Case {
    TsuiUIStyle Look;
    const char* Pattern; // null: the look's form colour
  } cases[] = {{MacOS, "MACOS_FORM_BACKGROUND"},
               {Protein, "PROTEIN_FORM_BACKGROUND"},
               {WinXP, nullptr},
               {DeepBlue, nullptr},
               {BlueGlass, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Look);
    TsuiForm* skin = MakeSkinned(bsNone, c.Look);
    // Without the title bar the sample points near the top show the background.
    skin->SetTitleBarVisible(false);
    TBitmap pattern;
    if (c.Pattern) pattern.LoadFromResourceName(0, c.Pattern);
    for (TPoint p : {Point(16, 16), Point(17, 19)}) {
      // The pattern is 8 x 8 and starts at the skin's corner: (16, 16) shows its pixel (0, 0), and
      // (17, 19) its pixel (1, 3), which would reveal a shifted or stretched pattern.
      const COLORREF want = c.Pattern ? ColorToRGB(pattern.Canvas()->Pixels(p.X % 8, p.Y % 8))
                                      : ColorToRGB(BuiltInColor(c.Look, 15));
      EXPECT_EQ(PixelOf(skin, p.X, p.Y), want);
    }
    // The border strips on the form around the skin.
    const int bw = skin->BorderWidth();
    EXPECT_EQ(PixelOf(F, 0, 100), ColorToRGB(skin->BorderColor()));
    // This is the first column of the right strip, for WinXP 300 - 3 = 297, so it also fails if
    // the skin is a pixel too wide.
    EXPECT_EQ(PixelOf(F, F->ClientWidth() - bw, 100), ColorToRGB(skin->BorderColor()));
    EXPECT_EQ(PixelOf(F, 100, F->ClientHeight() - 1), ColorToRGB(skin->BorderColor()));
    F->Hide();
  }
}

TEST_F(SUIFormTest, AMaximisedFormCreatedWithAFrameTakesTheWorkArea) {
  TsuiForm* skin = MakeSkinned(bsSizeable, DeepBlue);
  F->Show();
  Pump();
  F->SetWindowState(wsMaximized);
  Pump();
  TRect work;
  GetWorkAreaRect(work);
  // By now the form has no frame, and such a window could cover the whole screen when maximised; a
  // form created with one must still leave the space outside the work area free.
  EXPECT_EQ(F->BoundsRect(), work);
  EXPECT_EQ(skin->BoundsRect(), TRect(1, 0, work.Width() - 1, work.Height() - 1));
  // A borderless form keeps what the platform gives a maximised window.
  TsuiForm* plain = MakeSkinned(bsNone, DeepBlue);
  F->Show();
  Pump();
  F->SetWindowState(wsMaximized);
  Pump();
  // Compared with whatever client size the platform gave, since no particular size is promised for
  // a form created borderless.
  EXPECT_EQ(plain->BoundsRect(), TRect(1, 0, F->ClientWidth() - 1, F->ClientHeight() - 1));
}

TEST_F(SUIFormTest, AHotMenuBarButtonIsDrawnInTheMenuColoursOfTheLook) {
  for (TsuiUIStyle look : {WinXP, DeepBlue, BlueGlass, MacOS}) {
    SCOPED_TRACE(look);
    TsuiForm* skin = MakeSkinned(bsNone, look);
    auto* menu = new TsuiMainMenu(F);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Dosya");
    menu->Items()->Add(item);
    skin->RebuildMenuBar();
    ASSERT_EQ(skin->MenuBar()->ButtonCount(), 1);
    TToolButton* b = skin->MenuBar()->Buttons(0);
    F->Show();
    Pump();
    // The message is sent straight to the button, so it turns hot without moving the pointer.
    b->Perform(CM_MOUSEENTER, 0, 0);
    Pump();
    if (look == MacOS) {
      TBitmap select;
      select.LoadFromResourceName(0, "MACOS_MENU_SELECT");
      // This look draws a picture instead of two colours, and the picture starts one pixel in from
      // the button's left edge.
      EXPECT_EQ(PixelOf(b, 1, 0), ColorToRGB(select.Canvas()->Pixels(0, 0)));
    } else {
      // The corner pixel shows the colour of the outline, and (2, 2), further inside, that of the
      // fill.
      EXPECT_EQ(PixelOf(b, 0, 0), ColorToRGB(BuiltInColor(look, 18)));
      EXPECT_EQ(PixelOf(b, 2, 2), ColorToRGB(BuiltInColor(look, 19)));
    }
    b->Perform(CM_MOUSELEAVE, 0, 0);
    F->Hide();
  }
}

} // namespace
