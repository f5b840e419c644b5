/*
 * Supplies the pictures and values of the five built-in looks. One table, indexed by key, gives
 * the entry name used in theme files, the kind, and either a resource name part or one value per
 * look. The typed getters go through BuiltInValue and answer with a neutral value when the key is
 * of another kind. BuiltInBitmap goes through BuiltInResourceName and delivers the picture whole
 * or cut to one piece. Both paths reduce the look modulo 128 and then accept 1 to 5.
 */
#include "controls/skin/SUIThemes.h"

#include "controls/skin/SUIPublic.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"

namespace {

// A row's position is its key minus one, so rows must keep their order: key 26 reads Keys[25],
// ControlBackgroundColor. Values is indexed by look minus one, which gives 0xE8E8E8 for DeepBlue
// in that row.
struct TKeyRow {
  const char* Name;
  TsuiBuiltInKind Kind;
  // Null for the other kinds, so Kind has to be checked before this is appended to a name.
  const char* Part;  // resource part word of an image key
  // In this byte order 0xC82C00 means blue C8, green 2C and red 00.
  int32_t Values[5]; // MacOS, WinXP, DeepBlue, Protein, BlueGlass (colours as 0x00BBGGRR)
};

constexpr int32_t T = 1, F = 0, I = 0; // booleans; I marks an image (its value is unused)

// clang-format off
const TKeyRow Keys[SUI_THEME::KEY_COUNT] = {
  {"ButtonImage",                      bkImage,   "BUTTON",             {I, I, I, I, I}},
  {"ButtonTransparentBool",            bkBoolean, nullptr,              {T, F, F, F, T}},
  {"CheckBoxImage",                    bkImage,   "CHECKBOX",           {I, I, I, I, I}},
  {"RadioButtonImage",                 bkImage,   "RADIOBUTTON",        {I, I, I, I, I}},
  {"TitleBarButtonImage",              bkImage,   "TITLEBTN",           {I, I, I, I, I}},
  {"TitleBarButtonTransparentBool",    bkBoolean, nullptr,              {F, F, F, T, T}},
  {"TitleBarButtonLeftOffsetInt",      bkInteger, nullptr,              {3, 2, 0, 0, 4}},
  {"TitleBarButtonRightOffsetInt",     bkInteger, nullptr,              {-2, -2, 0, 0, -3}},
  {"TitleBarButtonTopInt",             bkInteger, nullptr,              {4, 5, 2, 2, 6}},
  {"TitleBarLeftImage",                bkImage,   "TITLE_LEFT",         {I, I, I, I, I}},
  {"TitleBarClientImage",              bkImage,   "TITLE_CLIENT",       {I, I, I, I, I}},
  {"TitleBarRightImage",               bkImage,   "TITLE_RIGHT",        {I, I, I, I, I}},
  {"FormMinWidthInt",                  bkInteger, nullptr,              {130, 150, 130, 130, 270}},
  {"FormRoundCornerInt",               bkInteger, nullptr,              {0, 13, 0, 0, 11}},
  {"FormBackgroundColor",              bkColor,   nullptr,              {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
  {"FormBorderColor",                  bkColor,   nullptr,              {0x7F7F7F, 0xC82C00, 0x000000, 0x000000, 0x000000}},
  {"FormBorderWidthInt",               bkInteger, nullptr,              {1, 3, 1, 1, 1}},
  {"MenuSelectedBorderColor",          bkColor,   nullptr,              {0xC47339, 0xC66931, 0xA04A44, 0xC4302D, 0xEC5E5E}},
  {"MenuSelectedBackgroundColor",      bkColor,   nullptr,              {0xC47339, 0xEFD3C6, 0xA04A44, 0xC4302D, 0xEC5E5E}},
  {"MenuSelectedFontColor",            bkColor,   nullptr,              {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
  {"MenuBackgroundColor",              bkColor,   nullptr,              {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xE7E7E7}},
  {"MenuFontColor",                    bkColor,   nullptr,              {0x000000, 0x000000, 0x000000, 0x000000, 0x000000}},
  {"MenuBarColor",                     bkColor,   nullptr,              {0x000000, 0xCED3D6, 0xCED3D6, 0xCED3D6, 0xCED3D6}},
  {"ProgressBarImage",                 bkImage,   "PROGRESSBAR",        {I, I, I, I, I}},
  {"ControlBorderColor",               bkColor,   nullptr,              {0x7F7F7F, 0x686868, 0x000000, 0x000000, 0x000000}},
  {"ControlBackgroundColor",           bkColor,   nullptr,              {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
  {"ControlFontColor",                 bkColor,   nullptr,              {0x000000, 0xCF4602, 0x000000, 0x000000, 0x000000}},
  {"TrackBarBarImage",                 bkImage,   "TRACKBAR_BAR",       {I, I, I, I, I}},
  {"TrackBarSliderImage",              bkImage,   "TRACKBAR_SLIDER",    {I, I, I, I, I}},
  {"TrackBarSliderVImage",             bkImage,   "TRACKBAR_SLIDER_V",  {I, I, I, I, I}},
  {"ScrollBarBackgroundColor",         bkColor,   nullptr,              {0xC9C9C9, 0xF9F9F9, 0xF5F5F5, 0xF5F5F5, 0xF4F4F4}},
  {"ScrollBarButtonImage",             bkImage,   "SCROLLBAR_BUTTON",   {I, I, I, I, I}},
  {"ScrollBarSliderImage",             bkImage,   "SCROLLBAR_TRACK",    {I, I, I, I, I}},
  {"CheckListBoxImage",                bkImage,   "CHECKLIST",          {I, I, I, I, I}},
  {"ToolBarButtonBorderColor",         bkColor,   nullptr,              {0x474747, 0xC66931, 0x474747, 0x474747, 0x474747}},
  {"ToolBarButtonBackgroundColor",     bkColor,   nullptr,              {0xEFEFEF, 0xEFD3C6, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF}},
  {"ToolBarButtonDownBackgroundColor", bkColor,   nullptr,              {0xD8D8D8, 0xE1AC93, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8}},
  {"ScrollButtonImage",                bkImage,   "SCROLLBUTTON",       {I, I, I, I, I}},
  {"TabControlTabImage",               bkImage,   "TAB",                {I, I, I, I, I}},
  {"TabControlBarImage",               bkImage,   "TAB_LINE",           {I, I, I, I, I}},
  {"SideChannelHandleImage",           bkImage,   "SIDECHENNEL_HANDLE", {I, I, I, I, I}},
  {"SideChannelBarImage",              bkImage,   "SIDECHENNEL_BAR",    {I, I, I, I, I}},
};
// clang-format on

const char* const LookWords[5] = {"MACOS", "WINXP", "DEEPBLUE", "PROTEIN", "BLUEGLASS"};

bool ValidKey(int Key) { return Key >= 1 && Key <= SUI_THEME::KEY_COUNT; }

} // namespace

const char* ThemeKeyName(int Key) { return ValidKey(Key) ? Keys[Key - 1].Name : ""; }

// Empty for an unknown look, a bad key or a key that is not an image. Look 2 with key 39 gives
// WINXP_TAB, and so does look 130, as 130 % 128 is 2. Look 128 becomes 0 and is refused; a
// negative look never becomes positive and is refused too.
AnsiString BuiltInResourceName(int Look, int Key) {
  Look %= 128;
  if (Look < 1 || Look > 5 || !ValidKey(Key) || Keys[Key - 1].Kind != bkImage) return "";
  // The three later looks share one picture of the tab strip's scroll buttons.
  if (Key == SUI_THEME::SCROLLBUTTON_IMAGE && Look >= DeepBlue) return "MORE_SCROLLBUTTON";
  return AnsiString(LookWords[Look - 1]) + "_" + Keys[Key - 1].Part;
}

// Kind is set on every path, so callers can test it without checking the look or key first. A bad
// look or key reports bkInteger with -1, which BuiltInInt passes on as -1, while BuiltInColor and
// BuiltInBool fall back to 0 and false.
int32_t BuiltInValue(int Look, int Key, TsuiBuiltInKind& Kind) {
  Look %= 128;
  Kind = bkInteger;
  if (Look < 1 || Look > 5 || !ValidKey(Key)) return -1;
  Kind = Keys[Key - 1].Kind;
  return Keys[Key - 1].Values[Look - 1];
}

TColor BuiltInColor(int Look, int Key) {
  TsuiBuiltInKind kind;
  const int32_t v = BuiltInValue(Look, Key, kind);
  // A key of another kind gives 0, which is also a real table colour, black.
  return kind == bkColor ? TColor(v) : TColor(0);
}

bool BuiltInBool(int Look, int Key) {
  TsuiBuiltInKind kind;
  const int32_t v = BuiltInValue(Look, Key, kind);
  return kind == bkBoolean && v != 0;
}

int32_t BuiltInInt(int Look, int Key) {
  TsuiBuiltInKind kind;
  const int32_t v = BuiltInValue(Look, Key, kind);
  // -1 stands for a bad look, a bad key or another kind. Real values can be negative as well, such
  // as -2 for key 8 in WinXP.
  return kind == bkInteger ? v : -1;
}

// Graphic keeps its old contents when the key has no picture name or the resource is not found.
// Count 0 delivers the whole picture and ignores Index; otherwise the picture is split into Count
// pieces and piece Index, counted from 1, is delivered.
void BuiltInBitmap(int Look, int Key, TGraphic* Graphic, int Index, int Count) {
  if (!Graphic) return;
  const AnsiString name = BuiltInResourceName(Look, Key);
  if (name.empty()) return;
  RegisterSkinBitmaps();
  if (!FindResourceData(HInstance, rtBitmap, name)) return; // a picture no control here draws
  if (Count == 0) {
    TBitmap whole;
    whole.LoadFromResourceName(0, name);
    Graphic->Assign(&whole);
    return;
  }
  TBitmap whole, piece;
  whole.LoadFromResourceName(0, name);
  // CutSubImage takes the count before the index, the reverse of this function's own parameters:
  // Index 2 with Count 4 is passed as 4, 2.
  CutSubImage(&whole, &piece, Count, Index);
  Graphic->Assign(&piece);
}
