// Sections: the settings and the look; measuring and painting an item; the drawing routines.

#include "controls/skin/SUIMenu.h"

#include <algorithm>

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Threads.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"

namespace {

// Look keys of the menus.
constexpr int KeyFormBackground = 15;
constexpr int KeySelectedBorder = 18;
constexpr int KeySelected = 19;
constexpr int KeySelectedFont = 20;
constexpr int KeyBackground = 21;
constexpr int KeyFont = 22;
constexpr int KeyBar = 23;

// Owned by the process from the first use to the unit's end; a raw pointer so that nothing
// frees it after the window layer has gone at exit.
TImageList* GCheckMarks = nullptr;

void FreeCheckMarks() {
  delete GCheckMarks;
  GCheckMarks = nullptr;
}
const TUnitRegistration MenuUnit(52, "SUIMenu", nullptr, &FreeCheckMarks);

// Piece of Name cut to Height rows from the top, stretched over R.
void StretchCut(TCanvas* ACanvas, const TRect& R, const char* Name, int Height) {
  RegisterSkinBitmaps();
  TBitmap whole;
  whole.LoadFromResourceName(0, Name);
  TBitmap cut;
  // A picture with fewer rows than Height is used whole; one of 30 rows with Height 20 loses its
  // lower 10.
  cut.SetSize(whole.Width(), std::min(Height, whole.Height()));
  cut.Canvas()->Draw(0, 0, &whole);
  ACanvas->StretchDraw(R, &cut);
}

} // namespace

// ---------------------------------------------------------------------------------------------
void TsuiMenuSettings::ApplyUIStyle(TsuiUIStyle Value) {
  // Overwrites sizes and colours set earlier, so individual settings have to be written after the
  // style. BorderColor, FlatMenu and the font settings are left alone.
  UIStyle = Value;
  BarWidth = 26;
  if (Value == MacOS) {
    // Assigned directly because the setters ignore writes once UIStyle is MacOS. The heights 20
    // and 12 equal the rows cut from the item and separator bitmaps, so at these heights a full
    // cut is not scaled vertically.
    MenuItemHeight = 20;
    SeparatorHeight = 12;
    SeparatorColor = clBlack;
  } else {
    MenuItemHeight = 21;
    SeparatorHeight = 5;
    SeparatorColor = TColor(0x848284);
  }
  BarColor = ThemeColor(FileTheme, Value, KeyBar);
  Color = ThemeColor(FileTheme, Value, KeyBackground);
  FontColor = ThemeColor(FileTheme, Value, KeyFont);
  SelectedBorderColor = ThemeColor(FileTheme, Value, KeySelectedBorder);
  SelectedColor = ThemeColor(FileTheme, Value, KeySelected);
  SelectedFontColor = ThemeColor(FileTheme, Value, KeySelectedFont);
}

void TsuiMenuSettings::SetMenuItemHeight(int Value) {
  if (UIStyle != MacOS) MenuItemHeight = Value;
}

void TsuiMenuSettings::SetSeparatorHeight(int Value) {
  if (UIStyle != MacOS) SeparatorHeight = Value;
}

void TsuiMenuSettings::ApplyFont(TFont* Font) const {
  if (UseSystemFont) {
    SystemMenuFont(Font);
    return;
  }
  Font->SetName(FontName);
  Font->SetSize(FontSize);
  Font->SetCharset(FontCharset);
}

void TsuiMenuSettings::Measure(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height) const {
  Height = Item->Caption() == "-" ? SeparatorHeight : MenuItemHeight;
  // With a caption 60 wide, a short cut 30 wide and a bar of 26, the width is 60 + 30 + 26 + 40 =
  // 156. Draw then puts the caption at 30 to 90 and the short cut at 110 to 140, which leaves a
  // gap of 20 between them and 16 at the right.
  Width = ACanvas->TextWidth(Item->Caption()) +
          ACanvas->TextWidth(ShortCutToText(Item->ShortCut())) + BarWidth + 40;
}

// Paints from back to front: background or selection box, then the texts, then the check mark and
// image. Separators return early, so they never show a selection.
void TsuiMenuSettings::Draw(TMenuItem* Item, TCanvas* ACanvas, const TRect& R, bool Selected,
                            TCustomImageList* Images, TBitmap* CheckMark) const {
  (void)CheckMark;
  const bool mac = UIStyle == MacOS;
  // A flat menu frames the menu window it is being drawn in (the innermost one open).
  if (FlatMenu) {
    const std::vector<HWND> windows = MenuWindows();
    if (!windows.empty())
      DrawFlatMenuFrame(windows.back(), clBlack, ThemeColor(FileTheme, UIStyle, KeyFormBackground));
  }
  // With a BarWidth of 0 no bar is filled and the background starts at R.Left.
  auto barAndBackground = [&] {
    if (BarWidth > 0)
      FillRectColor(ACanvas, TRect(R.Left, R.Top, R.Left + BarWidth, R.Bottom), BarColor);
    FillRectColor(ACanvas, TRect(R.Left + BarWidth, R.Top, R.Right, R.Bottom), Color);
  };
  if (Item->Caption() == "-") {
    if (mac) {
      DrawMacSeparator(ACanvas, R);
    } else {
      barAndBackground();
      DrawSeparatorLine(ACanvas, R, SeparatorColor, BarWidth);
    }
    return;
  }
  // A disabled item under the cursor keeps the normal background and, further down, gets grey
  // text.
  if (Selected && Item->Enabled()) {
    if (mac) {
      DrawMacSelected(ACanvas, R);
    } else {
      FillRectColor(ACanvas, R, SelectedColor);
      FrameRectColor(ACanvas, R, SelectedBorderColor);
    }
  } else if (mac) {
    DrawMacItem(ACanvas, R);
  } else {
    barAndBackground();
  }
  ApplyFont(ACanvas->Font());
  // The fills above leave a solid brush; clearing it keeps the texts from painting boxes over the
  // background or the stretched bitmap.
  ACanvas->Brush()->SetStyle(bsClear);
  TColor ink = !Item->Enabled() ? TColor(0x808080) : Selected ? SelectedFontColor : FontColor;
  // Set after ApplyFont, because the system font path sets its own colour, clMenuText.
  ACanvas->Font()->SetColor(ink);
  // Bold is added to the style only once the font has been chosen, so that choosing it cannot undo
  // the bold.
  if (Item->Default()) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
  TRect text(R.Left + BarWidth + 4, R.Top + 4, R.Right, R.Bottom);
  const AnsiString& caption = Item->Caption();
  // DrawText turns an ampersand in the caption into an underlined access key, which plain text
  // output would not do.
  DrawText(ACanvas->Handle(), caption.c_str(), int(caption.size()), &text, DT_SINGLELINE);
  const AnsiString shortCut = ShortCutToText(Item->ShortCut());
  if (!shortCut.empty())
    ACanvas->TextOut(R.Right - ACanvas->TextWidth(shortCut) - 16, R.Top + 4, shortCut);
  // An index past the end of the list counts as no image, so a checked item then falls back to the
  // check mark.
  const bool hasImage = Item->ImageIndex() != -1 && Images && Item->ImageIndex() < Images->Count();
  if (Item->Checked()) {
    if (hasImage) {
      ACanvas->Brush()->SetStyle(bsSolid);
      // A checked item with an image shows a framed box instead of a check mark: the frame spans 2
      // to 21 and the fill 3 to 20 from the left. The image is drawn last, from 4, so a 16 pixel
      // wide one ends at 20, inside the frame.
      FrameRectColor(ACanvas, TRect(R.Left + 2, R.Top + 1, R.Left + 21, R.Top + 20), clBlack);
      FillRectColor(ACanvas, TRect(R.Left + 3, R.Top + 2, R.Left + 20, R.Top + 19), SelectedColor);
    } else {
      MenuCheckMarkList()->Draw(ACanvas, R.Left + 4, R.Top + 3, 0, Item->Enabled());
    }
  }
  if (hasImage) Images->Draw(ACanvas, R.Left + 4, R.Top + 3, Item->ImageIndex(), Item->Enabled());
}

// ---------------------------------------------------------------------------------------------
void HookMenuItems(TMenuItem* Item, TsuiMenuMeasureEvent Measure, TsuiMenuDrawEvent Draw) {
  // Covers the items present at the time of the call; one inserted later has no handlers from this
  // pass.
  Item->SetOnMeasureItem(Measure);
  Item->SetOnDrawItem(Draw);
  for (int i = 0; i < Item->Count(); ++i) HookMenuItems(Item->Items(i), Measure, Draw);
}

void FillRectColor(TCanvas* ACanvas, const TRect& R, TColor Color) {
  // The canvas keeps this solid brush and colour afterwards, so callers that go on to write text
  // must reset the style.
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color);
  ACanvas->FillRect(R);
}

void FrameRectColor(TCanvas* ACanvas, const TRect& R, TColor Color) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color);
  ACanvas->FrameRect(R);
}

void DrawSeparatorLine(TCanvas* ACanvas, const TRect& R, TColor Color, int BarWidth) {
  ACanvas->Pen()->SetColor(Color);
  ACanvas->MoveTo(R.Left + BarWidth + 4, R.Top + 2);
  // LineTo leaves out its end point: for R from 0 to 156 and a bar of 26, the line covers x 30 to
  // 153.
  ACanvas->LineTo(R.Right - 2, R.Top + 2);
}

void DrawMacItem(TCanvas* ACanvas, const TRect& R) { StretchCut(ACanvas, R, "MACOS_MENU_BAR", 20); }
void DrawMacSelected(TCanvas* ACanvas, const TRect& R) {
  StretchCut(ACanvas, R, "MACOS_MENU_SELECT", 20);
}
void DrawMacSeparator(TCanvas* ACanvas, const TRect& R) {
  StretchCut(ACanvas, R, "MACOS_MENU_BAR", 12);
}

void DrawFlatMenuFrame(HWND Wnd, TColor FrameColor, TColor LineColor) {
  if (!Wnd) return;
  TRect w;
  if (!GetWindowRect(Wnd, &w)) return;
  // A window DC has its origin at the window's own top left corner, so the screen rectangle is
  // reduced to its size: a window from (100, 200) to (260, 300) gives r = 160 and b = 100.
  const int l = 0, t = 0, r = w.Width(), b = w.Height();
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  TCanvas c;
  c.SetHandle(dc);
  FrameRectColor(&c, TRect(l, t + 1, r - 1, b - 1), FrameColor);
  FrameRectColor(&c, TRect(l + 1, t + 2, r - 2, b - 2), clWhite);
  c.Pen()->SetColor(LineColor);
  // Runs along the bottom row, up the last column and back along the top row. The left edge gets
  // no line of its own and keeps FrameColor.
  c.MoveTo(l, b - 1);
  c.LineTo(r - 1, b - 1);
  c.LineTo(r - 1, t);
  c.LineTo(r, t);
  c.LineTo(l, t);
  // The canvas has to let go of the DC before it is released, or its destructor would still hold a
  // handle that is no longer valid.
  c.SetHandle(nullptr);
  ReleaseDC(Wnd, dc);
}

void SystemMenuFont(TFont* Font) {
  NONCLIENTMETRICS m;
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  HFONT font = CreateFontIndirect(&m.lfMenuFont);
  Font->SetHandle(font);
  DeleteObject(font);
  Font->SetColor(clMenuText);
}

TCustomImageList* MenuCheckMarkList() {
  // Built on first use and shared from then on; callers must not free the list, since
  // FreeCheckMarks deletes it at the unit's end.
  if (!GCheckMarks) {
    RegisterSkinBitmaps();
    TBitmap check;
    check.LoadFromResourceName(0, "MENU_CHECKED");
    GCheckMarks = new TImageList(16, 16);
    GCheckMarks->AddMasked(&check, clWhite);
  }
  return GCheckMarks;
}
