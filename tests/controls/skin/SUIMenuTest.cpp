// The skinned menus: their settings in every look, how an item is measured and painted, check
// marks and images, the fonts, the hooking of items, and a popup shown as a real menu window.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIMainMenu.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPopupMenu.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"

namespace {

// Checks skinned menus by measuring and painting single items into a bitmap, and once by opening a
// real popup. The direct tests set a look, add items and call DrawItem or MeasureItem themselves,
// so they need no handlers on the items. Painting goes to one shared canvas, whose pixels and font
// are read before the next Draw replaces them. A separate test reads menus from a text description
// to see which items get handlers, and the last one hooks its items by hand and samples the menu
// window while it is open.
class SUIMenuTest : public SkinTest {
protected:
  void SetUp() override {
    SkinTest::SetUp();
    Canvas.SetSize(200, 30);
  }
  // The menu is the item's owner as well as its container. No paint or measure handlers are
  // attached here; a real menu window needs HookItems() afterwards.
  TMenuItem* AddItem(TMenu* M, const char* Caption) {
    auto* i = new TMenuItem(M);
    i->SetCaption(Caption);
    M->Items()->Add(i);
    return i;
  }
  // Item drawn by M into the 200 x 30 bitmap at (0, 5, 200, 26).
  void Draw(TsuiPopupMenu& M, TMenuItem* Item, bool Selected) {
    // Fuchsia wipes the previous drawing and marks what the menu leaves alone. The item fills rows
    // 5 to 25, so paint that spills over shows in rows 0 to 4 or 26 to 29.
    Canvas.Canvas()->Brush()->SetColor(clFuchsia);
    Canvas.Canvas()->FillRect(TRect(0, 0, 200, 30));
    M.DrawItem(Item, Canvas.Canvas(), TRect(0, 5, 200, 26), Selected);
  }
  // Both sides of a comparison go through ColorToRGB, so a system colour index and the plain
  // colour it stands for compare as equal.
  COLORREF At(int X, int Y) { return ColorToRGB(Canvas.Canvas()->Pixels(X, Y)); }
  TBitmap Canvas;
};

TEST_F(SUIMenuTest, EachLookSetsTheHeightsAndTheColoursOfTheItems) {
  for (TsuiUIStyle look : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(look);
    TsuiPopupMenu m(nullptr);
    m.SetUIStyle(look);
    const bool mac = look == MacOS;
    EXPECT_EQ(m.BarWidth(), 26);
    EXPECT_EQ(m.MenuItemHeight(), mac ? 20 : 21);
    EXPECT_EQ(m.SeparatorHeight(), mac ? 12 : 5);
    EXPECT_EQ(m.SeparatorColor(), mac ? clBlack : TColor(0x848284));
    EXPECT_EQ(m.BarColor(), BuiltInColor(look, 23));
    EXPECT_EQ(m.Color(), BuiltInColor(look, 21));
    EXPECT_EQ(m.FontColor(), BuiltInColor(look, 22));
    EXPECT_EQ(m.SelectedBorderColor(), BuiltInColor(look, 18));
    EXPECT_EQ(m.SelectedColor(), BuiltInColor(look, 19));
    EXPECT_EQ(m.SelectedFontColor(), BuiltInColor(look, 20));
    EXPECT_TRUE(m.OwnerDraw());

    TMenuItem* item = AddItem(&m, "Rapor");
    TMenuItem* line = AddItem(&m, "-");
    TBitmap bar, select;
    bar.LoadFromResourceName(0, "MACOS_MENU_BAR");
    select.LoadFromResourceName(0, "MACOS_MENU_SELECT");
    Draw(m, item, false);
    // MacOS: the top row of the stretched bitmap is the picture's top row.
    EXPECT_EQ(At(3, mac ? 5 : 10),
              mac ? ColorToRGB(bar.Canvas()->Pixels(0, 0)) : ColorToRGB(m.BarColor()));
    if (!mac) {
      // Column 190 is well past the 26 pixel bar, so this is the item's own background.
      EXPECT_EQ(At(190, 10), ColorToRGB(m.Color()));
    }
    Draw(m, item, true);
    if (mac) {
      EXPECT_EQ(At(3, 5), ColorToRGB(select.Canvas()->Pixels(0, 0)));
    } else {
      EXPECT_EQ(At(0, 5), ColorToRGB(m.SelectedBorderColor()));
      // The rectangle's right and bottom edges are exclusive, so (199, 25) is the last pixel of
      // (0, 5, 200, 26). Together with (0, 5) it shows that the border follows the outermost
      // pixels.
      EXPECT_EQ(At(199, 25), ColorToRGB(m.SelectedBorderColor()));
      // The same column shows the bar colour when the item isn't selected, so the selection has to
      // cover the bar too.
      EXPECT_EQ(At(3, 10), ColorToRGB(m.SelectedColor()));
    }
    EXPECT_EQ(At(3, 2), COLORREF(clFuchsia)); // nothing outside the item
    Draw(m, line, false);
    if (!mac) {
      // Column 40 lies beyond the bar. Row 7 is two below the item's top, the middle of a 5 pixel
      // separator, and row 9 is plain background again.
      EXPECT_EQ(At(26 + 4 + 10, 7), ColorToRGB(m.SeparatorColor()));
      EXPECT_EQ(At(26 + 4 + 10, 9), ColorToRGB(m.Color()));
    }
  }
}

TEST_F(SUIMenuTest, HeightsWrittenUnderMacOSAreIgnoredAndTheNextLookResetsThem) {
  TsuiPopupMenu m(nullptr);
  m.SetUIStyle(WinXP);
  m.SetMenuItemHeight(30);
  m.SetSeparatorHeight(9);
  EXPECT_EQ(m.MenuItemHeight(), 30);
  EXPECT_EQ(m.SeparatorHeight(), 9);
  m.SetUIStyle(MacOS);
  m.SetMenuItemHeight(30);
  m.SetSeparatorHeight(9);
  EXPECT_EQ(m.MenuItemHeight(), 20);
  EXPECT_EQ(m.SeparatorHeight(), 12);
  // The look before this one refused the writes, so the values to beat are the 30 and 9 written
  // under WinXP. The item height is checked next, and the separator's return to 5 shows when the
  // line is measured at the end.
  m.SetUIStyle(DeepBlue);
  EXPECT_EQ(m.MenuItemHeight(), 21);

  // Measuring: the separator height for "-", else the item height; the width from the texts.
  TMenuItem* item = AddItem(&m, "Yazd\xFDr");
  item->SetShortCut(ShortCut('P', false, true, false));
  TMenuItem* line = AddItem(&m, "-");
  TCanvas* c = Canvas.Canvas();
  int w = 0, h = 0;
  m.MeasureItem(item, c, w, h);
  EXPECT_EQ(h, 21);
  // The width is caption plus shortcut text plus the 26 pixel bar plus 40 more. The texts are
  // measured after MeasureItem on the same canvas, so the expected value uses the font the canvas
  // was left with.
  EXPECT_EQ(w, c->TextWidth("Yazd\xFDr") + c->TextWidth("Ctrl+P") + 26 + 40);
  m.MeasureItem(line, c, w, h);
  EXPECT_EQ(h, 5);
}

TEST_F(SUIMenuTest, ACheckedItemShowsTheCheckMarkOrABoxBehindItsImage) {
  TsuiPopupMenu m(nullptr);
  m.SetUIStyle(DeepBlue);
  TImageList images(16, 16);
  TBitmap green;
  green.SetSize(16, 16);
  green.Canvas()->Brush()->SetColor(clLime);
  green.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images.Add(&green, nullptr);
  m.SetImages(&images);
  TMenuItem* plain = AddItem(&m, "A");
  plain->SetChecked(true);
  TMenuItem* pictured = AddItem(&m, "B");
  pictured->SetChecked(true);
  pictured->SetImageIndex(0);
  TMenuItem* beyond = AddItem(&m, "C");
  beyond->SetChecked(true);
  beyond->SetImageIndex(5); // past the list: counts as no image

  TBitmap check;
  check.LoadFromResourceName(0, "MENU_CHECKED");
  // The mark's bitmap starts 4 pixels right of and 3 below the item's corner, so its pixel (5, 9)
  // lands at (9, 17) on the canvas.
  Draw(m, plain, false);
  // The check mark's black ink at its place; its white is see-through (the bar shows).
  EXPECT_EQ(At(4 + 5, 5 + 3 + 9), ColorToRGB(check.Canvas()->Pixels(5, 9)));
  EXPECT_EQ(At(4 + 0, 5 + 3 + 0), ColorToRGB(m.BarColor()));
  Draw(m, pictured, false);
  EXPECT_EQ(At(2, 5 + 1), COLORREF(0x000000));             // the black frame
  EXPECT_EQ(At(3, 5 + 18), ColorToRGB(m.SelectedColor())); // the box inside it
  EXPECT_EQ(At(10, 5 + 10), COLORREF(clLime));             // the image on the box
  // The list holds one image, so index 5 must give the same check mark as the item without an
  // image.
  Draw(m, beyond, false);
  EXPECT_EQ(At(4 + 5, 5 + 3 + 9), ColorToRGB(check.Canvas()->Pixels(5, 9)));
  // The list is declared after the menu and so is destroyed before it. Detaching it here keeps the
  // menu from pointing to a list that is gone.
  m.SetImages(nullptr);
}

TEST_F(SUIMenuTest, TheFontIsTheSystemMenuFontOrTheNamedOne) {
  TsuiPopupMenu m(nullptr);
  m.SetUIStyle(WinXP);
  TMenuItem* item = AddItem(&m, "Rapor");
  // A default item is written in bold, which the style check below relies on.
  item->SetDefault(true);
  m.SetFontName("DejaVu Serif");
  m.SetFontSize(11);
  Draw(m, item, false);
  NONCLIENTMETRICS metrics;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  EXPECT_EQ(Canvas.Canvas()->Font()->Name(), AnsiString(metrics.lfMenuFont.lfFaceName));
  // The name set above is stored but has no effect while the system font is in use; it shows once
  // SetUseSystemFont(false) is called.
  EXPECT_NE(Canvas.Canvas()->Font()->Name(), "DejaVu Serif");
  EXPECT_TRUE(Canvas.Canvas()->Font()->Style().Contains(fsBold));
  m.SetUseSystemFont(false);
  Draw(m, item, true);
  EXPECT_EQ(Canvas.Canvas()->Font()->Name(), "DejaVu Serif");
  EXPECT_EQ(Canvas.Canvas()->Font()->Size(), 11);
  EXPECT_EQ(Canvas.Canvas()->Font()->Color(), m.SelectedFontColor());
  // Selected stays true in the next Draw, so both the grey text and the bar colour at (3, 10)
  // prove that the disabled state wins.
  item->SetEnabled(false);
  Draw(m, item, true);
  EXPECT_EQ(Canvas.Canvas()->Font()->Color(), TColor(0x808080));
  // A disabled item is never drawn selected.
  EXPECT_EQ(At(3, 10), ColorToRGB(m.BarColor()));
}

TEST_F(SUIMenuTest, ItemsReadFromADescriptionAreHookedAndOnesAddedLaterAreNot) {
  const char* text =
      "object F: TForm\n"
      "  object Pop: TsuiPopupMenu\n"
      "    UIStyle = BlueGlass\n"
      "    object One: TMenuItem\n"
      "      Caption = 'Bir'\n"
      "      object Sub: TMenuItem\n"
      "        Caption = 'Alt'\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "  object Main: TsuiMainMenu\n"
      "    object Top1: TMenuItem\n"
      "      Caption = 'Dosya'\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  auto* pop = dynamic_cast<TsuiPopupMenu*>(f->FindComponent("Pop"));
  auto* main = dynamic_cast<TsuiMainMenu*>(f->FindComponent("Main"));
  ASSERT_TRUE(pop && main);
  EXPECT_EQ(pop->UIStyle(), BlueGlass);
  // Sub is nested inside One, so hooking has to go down into submenus and not stop at the top
  // items.
  for (const char* name : {"One", "Sub", "Top1"}) {
    auto* item = dynamic_cast<TMenuItem*>(f->FindComponent(name));
    ASSERT_TRUE(item) << name;
    EXPECT_TRUE(bool(item->OnDrawItem())) << name;
    EXPECT_TRUE(bool(item->OnMeasureItem())) << name;
  }
  // Reading a main menu into a form doesn't make it the form's menu.
  EXPECT_EQ(f->Menu(), nullptr);
  auto* later = AddItem(pop, "Sonra");
  EXPECT_FALSE(bool(later->OnDrawItem()));
  // The main menu's own check-mark list reads as none; writing none brings it back.
  EXPECT_EQ(main->Images(), nullptr);
  // The call through the base class bypasses the skin's getter and reveals the menu's own list,
  // which Images() reports as nullptr.
  EXPECT_NE(main->TMainMenu::Images(), nullptr);
  TImageList other(16, 16);
  main->SetImages(&other);
  EXPECT_EQ(main->Images(), &other);
  main->SetImages(nullptr);
  EXPECT_EQ(main->Images(), nullptr);
  EXPECT_NE(main->TMainMenu::Images(), nullptr);
}

TEST_F(SUIMenuTest, APoppedUpMenuIsPaintedByTheSkin) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  Pump();
  TMenuIdleSteps idle;
  TsuiPopupMenu m(nullptr);
  m.SetUIStyle(WinXP);
  AddItem(&m, "Bir");
  AddItem(&m, "-");
  AddItem(&m,
          "\xDD"
          "ki");
  // Items added from code have no handlers, so without this call the window would not be measured
  // and painted by the skin.
  m.HookItems();
  m.SetFlatMenu(true);
  COLORREF bar = 0, background = 0, flatOuter = 0, flatInner = 0, flatLine = 0;
  std::vector<int> heights;
  // Popup doesn't return while the menu is open, so the sampling step is queued before it. The
  // step stores its findings in the outer variables, and they are compared after the menu has
  // closed.
  idle.Run({[&] {
    std::vector<HWND> windows = MenuWindows();
    ASSERT_EQ(windows.size(), 1u);
    int w = 0, h = 0;
    std::vector<uint32_t> px = WindowPixels(windows[0], &w, &h);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // Window pixels hold red in the high byte and a COLORREF holds it in the low one, so the two
    // are swapped: 0x112233 becomes 0x332211.
    auto rgb = [&](int x, int y) {
      const uint32_t v = px[size_t(y) * size_t(w) + size_t(x)];
      return COLORREF(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
    };
    // Both samples are on the first item, 10 rows inside the frame: one 3 pixels into the bar, the
    // other near the right end, where there is no text.
    bar = rgb(frame + 3, frame + 10);
    background = rgb(w - frame - 5, frame + 10);
    // The flat frame over the window's edge: black, white inside it, the form colour's lines.
    flatOuter = rgb(0, h / 2);
    flatInner = rgb(1, h / 2);
    flatLine = rgb(w / 2, h - 1);
    for (UINT i = 0; i < 3; ++i) {
      TRect r;
      EXPECT_TRUE(GetMenuItemRect(nullptr, m.Items()->Handle(), i, &r));
      heights.push_back(r.Height());
    }
    // Closes the menu so that Popup returns and the test can go on.
    EndMenu();
  }});
  m.Popup(150, 150);
  EXPECT_EQ(bar, ColorToRGB(m.BarColor()));
  EXPECT_EQ(background, ColorToRGB(m.Color()));
  EXPECT_EQ(heights, (std::vector<int>{21, 5, 21}));
  EXPECT_EQ(flatOuter, COLORREF(0x000000));
  EXPECT_EQ(flatInner, COLORREF(0xFFFFFF));
  EXPECT_EQ(flatLine, ColorToRGB(BuiltInColor(WinXP, 15)));
}

} // namespace
