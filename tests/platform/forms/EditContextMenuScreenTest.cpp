// The edit's own context menu on a real display: a right click through the X server opens it at
// the pointer, looking as its golden picture; its items clicked with the pointer select and cut
// the text to the clipboard; the menu key opens it below the caret.

#include <gtest/gtest.h>

#include <string>

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"

namespace {

TPoint Centre(const TRect& R) { return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

std::string Xy(TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); }

TEST_F(FormsTest, TheEditsMenuOnTheDisplaySelectsAndCutsItsTextToTheClipboard) {
  TPrivateDisplay screen;
  if (!screen.Start("; no menu is opened on a display")) return;
  TMenuIdleSteps idle;
  TOpenedMenus opened;
  TForm* f = MakeForm(30, 30, 260, 60);
  f->SetColor(clBtnFace);
  auto* edit = Add<TEdit>(f, "Edit", Bounds(10, 10, 200, 21));
  edit->SetText("Hello world");
  f->Show();
  Pump();
  SetClipboardText("clip");
  // A click puts the caret in the text (no selection), so that Select All is offered.
  screen.ClickAt(edit, Point(30, 10));
  ASSERT_TRUE(WaitOnDisplay([&] { return edit->Focused(); })) << "no click arrived";
  ASSERT_EQ(edit->SelLength(), 0);

  auto item = [&](UINT Position) {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(nullptr, opened.Menus.back(), Position, &r));
    return Centre(r);
  };
  TempDir dir;
  const std::string shot = dir.File("menu.png");
  const TPoint at = edit->ClientToScreen(Point(60, 10));
  TRect shown;
  idle.Run({[&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    HWND menu = MenuWindows()[0];
    GetWindowRect(menu, &shown);
    ASSERT_TRUE(CaptureWindowToPng(menu, shot));
    screen.ExpectShowsCapture(menu, "menu open");
    screen.ClickAt(item(7)); // Select All
  }});
  screen.Xdo("mousemove " + Xy(at) + " click 3");
  ASSERT_TRUE(WaitOnDisplay([&] { return idle.Next == 1 && edit->SelLength() == 11; }))
      << "Select All did not arrive: " << edit->SelStart() << "+" << edit->SelLength();
  EXPECT_EQ(shown.TopLeft(), at);
  ExpectPictureMatchesGolden(shot, "edit_context_menu.png", 20);

  idle.Run({[&] { screen.ClickAt(item(2)); }}); // Cut
  screen.Xdo("mousemove " + Xy(at) + " click 3");
  ASSERT_TRUE(WaitOnDisplay([&] { return idle.Next == 1 && edit->Text().empty(); }))
      << "Cut did not arrive: " << edit->Text();
  EXPECT_EQ(GetClipboardText(), "Hello world");
  screen.ExpectShowsCapture(f->Handle(), "cut", [&] { Pump(); });

  // The keys reach the edit again once the menu is gone (the display's input focus is the form's
  // again); the menu key opens the menu below the caret, Escape closes it.
  screen.Type("abc");
  ASSERT_TRUE(WaitOnDisplay([&] { return edit->Text() == "abc"; })) << edit->Text();
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(&caret));
  const TPoint below = edit->ClientToScreen(caret);
  idle.Run({[&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    GetWindowRect(MenuWindows()[0], &shown);
    screen.Keys("Escape");
  }});
  screen.Keys("Menu");
  ASSERT_TRUE(WaitOnDisplay([&] { return idle.Next == 1 && MenuWindows().empty(); }))
      << "the menu key opened no menu";
  EXPECT_EQ(shown.Left, below.X);
  EXPECT_GT(shown.Top, below.Y + 8);
  EXPECT_LE(shown.Top, edit->ClientToScreen(Point(0, edit->ClientHeight())).Y);
  EXPECT_EQ(edit->Text(), "abc");

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}

} // namespace
