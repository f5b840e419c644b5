#pragma once
// What the skinned popup and main menus share: their settings with the look's colours, the
// measuring and painting of an owner-drawn item, and the stateless drawing routines.
//
// Every item of a skinned menu is measured and painted by the menu (its OnMeasureItem and
// OnDrawItem point at the menu once HookMenuItems ran): in the colours of the look with a left
// bar, a selection box, images, check marks, short-cut texts and separators, or, in the MacOS
// look, with stretched bitmaps.

#include "controls/skin/SUIThemes.h"
#include "platform/classes/Classes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"
#include "platform/user/Messages.h"

class TBitmap;
class TCanvas;
class TCustomImageList;
class TFont;
class TMenuItem;
class TsuiFileTheme;

using TsuiMenuMeasureEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TsuiMenuDrawEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;

// The settings both skinned menus publish, with their values at creation. Held by the menu
// (AMenu), which hands its notifications to FileTheme.
struct TsuiMenuSettings {
  explicit TsuiMenuSettings(TComponent* AMenu) : FileTheme(AMenu) {}
  TComponentRef<TsuiFileTheme> FileTheme;
  TsuiUIStyle UIStyle = DeepBlue;
  int MenuItemHeight = 21;
  int SeparatorHeight = 21;
  int BarWidth = 0;
  TColor BarColor = clBtnFace;
  TColor Color = clWhite;
  TColor SeparatorColor = TColor(0x808080);
  TColor SelectedBorderColor = clHighlight;
  TColor SelectedColor = clHighlight;
  TColor SelectedFontColor = clWhite;
  TColor FontColor = clWhite;
  TColor BorderColor = clBlack;
  bool FlatMenu = false;
  AnsiString FontName = "MS Sans Serif";
  int FontSize = 8;
  Byte FontCharset = 1;
  bool UseSystemFont = true;

  // The UIStyle writer: BarWidth 26, item and separator heights and the separator colour of the
  // look, then the six colours of keys 18 to 23 (file theme or built-in look).
  void ApplyUIStyle(TsuiUIStyle Value);
  // Item and separator heights are ignored while the look is MacOS.
  void SetMenuItemHeight(int Value);
  void SetSeparatorHeight(int Value);
  // Height: SeparatorHeight for "-", else MenuItemHeight; width: caption + short-cut text +
  // BarWidth + 40, measured with the canvas's current font.
  void Measure(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height) const;
  // Paints Item into R. Images: the list image tests use (null: none); CheckMark: the picture
  // of a checked item without an image.
  void Draw(TMenuItem* Item, TCanvas* ACanvas, const TRect& R, bool Selected,
            TCustomImageList* Images, TBitmap* CheckMark) const;
  // The font the items are written in.
  void ApplyFont(TFont* Font) const;
};

// Sets both handlers on Item and, recursively, on all its sub-items.
void HookMenuItems(TMenuItem* Item, TsuiMenuMeasureEvent Measure, TsuiMenuDrawEvent Draw);
void FillRectColor(TCanvas* ACanvas, const TRect& R, TColor Color);
void FrameRectColor(TCanvas* ACanvas, const TRect& R, TColor Color);
// A line from (Left + BarWidth + 4, Top + 2) to (Right - 2, Top + 2).
void DrawSeparatorLine(TCanvas* ACanvas, const TRect& R, TColor Color, int BarWidth);
// "MACOS_MENU_BAR" cut to height 20, "MACOS_MENU_SELECT" cut to height 20, "MACOS_MENU_BAR" cut
// to height 12, each stretched over R.
void DrawMacItem(TCanvas* ACanvas, const TRect& R);
void DrawMacSelected(TCanvas* ACanvas, const TRect& R);
void DrawMacSeparator(TCanvas* ACanvas, const TRect& R);
// Frames the menu window Wnd (its whole rectangle, drawn on its window DC): a frame in
// FrameColor, a white frame inside it, and the lines of LineColor along the bottom, right and
// top edges.
void DrawFlatMenuFrame(HWND Wnd, TColor FrameColor, TColor LineColor);
// The system menu font in clMenuText; Font is unchanged when the metrics cannot be read.
void SystemMenuFont(TFont* Font);
// The process-wide check mark "MENU_CHECKED" (16 x 16, white transparent) as a one-picture list.
TCustomImageList* MenuCheckMarkList();

// The published accessors of the settings, for a class holding them as FSkin; Changed() runs
// after each write (a main menu lets its form skin know).
#define SUI_MENU_SETTINGS_ACCESSORS                                                                \
  bool OwnerDraw() const { return true; }                                                          \
  void SetOwnerDraw(bool) override {}                                                              \
  TsuiFileTheme* FileTheme() const { return FSkin.FileTheme; }                                     \
  void SetFileTheme(TsuiFileTheme* Value);                                                         \
  TsuiUIStyle UIStyle() const { return FSkin.UIStyle; }                                            \
  void SetUIStyle(TsuiUIStyle Value);                                                              \
  int MenuItemHeight() const { return FSkin.MenuItemHeight; }                                      \
  void SetMenuItemHeight(int Value) { FSkin.SetMenuItemHeight(Value); }                            \
  int SeparatorHeight() const { return FSkin.SeparatorHeight; }                                    \
  void SetSeparatorHeight(int Value) { FSkin.SetSeparatorHeight(Value); }                          \
  int BarWidth() const { return FSkin.BarWidth; }                                                  \
  void SetBarWidth(int Value) { FSkin.BarWidth = Value; }                                          \
  TColor BarColor() const { return FSkin.BarColor; }                                               \
  void SetBarColor(TColor Value) { FSkin.BarColor = Value; }                                       \
  TColor Color() const { return FSkin.Color; }                                                     \
  void SetColor(TColor Value) { FSkin.Color = Value; }                                             \
  TColor SeparatorColor() const { return FSkin.SeparatorColor; }                                   \
  void SetSeparatorColor(TColor Value) { FSkin.SeparatorColor = Value; }                           \
  TColor SelectedBorderColor() const { return FSkin.SelectedBorderColor; }                         \
  void SetSelectedBorderColor(TColor Value) { FSkin.SelectedBorderColor = Value; }                 \
  TColor SelectedColor() const { return FSkin.SelectedColor; }                                     \
  void SetSelectedColor(TColor Value) { FSkin.SelectedColor = Value; }                             \
  TColor SelectedFontColor() const { return FSkin.SelectedFontColor; }                             \
  void SetSelectedFontColor(TColor Value) { FSkin.SelectedFontColor = Value; }                     \
  TColor FontColor() const { return FSkin.FontColor; }                                             \
  void SetFontColor(TColor Value) { FSkin.FontColor = Value; }                                     \
  TColor BorderColor() const { return FSkin.BorderColor; }                                         \
  void SetBorderColor(TColor Value) { FSkin.BorderColor = Value; }                                 \
  bool FlatMenu() const { return FSkin.FlatMenu; }                                                 \
  void SetFlatMenu(bool Value) { FSkin.FlatMenu = Value; }                                         \
  const AnsiString& FontName() const { return FSkin.FontName; }                                    \
  void SetFontName(const AnsiString& Value) { FSkin.FontName = Value; }                            \
  int FontSize() const { return FSkin.FontSize; }                                                  \
  void SetFontSize(int Value) { FSkin.FontSize = Value; }                                          \
  Byte FontCharset() const { return FSkin.FontCharset; }                                           \
  void SetFontCharset(Byte Value) { FSkin.FontCharset = Value; }                                   \
  bool UseSystemFont() const { return FSkin.UseSystemFont; }                                       \
  const TsuiMenuSettings& Skin() const { return FSkin; }

// The published list of the settings, in their declared order.
#define SUI_MENU_PUBLISHED_SETTINGS                                                                \
  PUBLISH_PROPERTY_DEFAULT(OwnerDraw, true)                                                        \
  PUBLISH_PROPERTY(FileTheme)                                                                      \
  PUBLISH_PROPERTY(UIStyle)                                                                        \
  PUBLISH_PROPERTY(MenuItemHeight)                                                                 \
  PUBLISH_PROPERTY(SeparatorHeight)                                                                \
  PUBLISH_PROPERTY(BarWidth)                                                                       \
  PUBLISH_PROPERTY_AS(BarColor, ColorTypeInfo)                                                     \
  PUBLISH_PROPERTY_AS(Color, ColorTypeInfo)                                                        \
  PUBLISH_PROPERTY_AS(SeparatorColor, ColorTypeInfo)                                               \
  PUBLISH_PROPERTY_AS(SelectedBorderColor, ColorTypeInfo)                                          \
  PUBLISH_PROPERTY_AS(SelectedColor, ColorTypeInfo)                                                \
  PUBLISH_PROPERTY_AS(SelectedFontColor, ColorTypeInfo)                                            \
  PUBLISH_PROPERTY_AS(FontColor, ColorTypeInfo)                                                    \
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)                                                  \
  PUBLISH_PROPERTY_DEFAULT(FlatMenu, false)                                                        \
  PUBLISH_PROPERTY(FontName)                                                                       \
  PUBLISH_PROPERTY_DEFAULT(FontSize, 8)                                                            \
  PUBLISH_PROPERTY_DEFAULT(FontCharset, Byte(1))                                                   \
  PUBLISH_PROPERTY_DEFAULT(UseSystemFont, true)
