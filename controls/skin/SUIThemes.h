#pragma once
// The looks of the skinned controls: the look enumeration, the 42 theme keys with their entry
// names, and the five built-in looks as constant tables.
//
// Every control reads a key in this order: UseFileTheme (SUIMgr.h) with its FileTheme and
// UIStyle; when that answers True, through the file theme; otherwise through the BuiltIn*
// routines below with the effective look.

#include <cstdint>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/GdiTypes.h"

class TGraphic;

enum TsuiUIStyle { FromThemeFile, MacOS, WinXP, DeepBlue, Protein, BlueGlass };
DECLARE_ENUM_TYPEINFO(TsuiUIStyle, FromThemeFile, MacOS, WinXP, DeepBlue, Protein, BlueGlass)

// Key numbers of the controls built here (the table holds all 42).
namespace SUI_THEME {
constexpr int BUTTON_IMAGE = 1;
constexpr int BUTTON_TRANSPARENT_BOOL = 2;
constexpr int CHECKBOX_IMAGE = 3;
constexpr int RADIOBUTTON_IMAGE = 4;
constexpr int CONTROL_BORDER_COLOR = 25;
constexpr int CONTROL_BACKGROUND_COLOR = 26;
constexpr int SCROLLBUTTON_IMAGE = 38;
constexpr int TABCONTROL_TAB_IMAGE = 39;
constexpr int TABCONTROL_BAR_IMAGE = 40;
constexpr int KEY_COUNT = 42;
} // namespace SUI_THEME

// Kinds of the built-in table (not the theme file's kind codes).
enum TsuiBuiltInKind : uint8_t { bkInteger = 0, bkColor = 1, bkImage = 2, bkBoolean = 3 };

// The entry name of key 1..42 ("ButtonImage" ...); empty for any other number.
const char* ThemeKeyName(int Key);
// The bitmap resource of a look's image key ("MACOS_BUTTON", "MORE_SCROLLBUTTON"); empty when
// the key is not an image or the look is not 1..5.
AnsiString BuiltInResourceName(int Look, int Key);

// The look is taken modulo 128; looks other than 1..5 answer kind bkInteger and -1. Keys
// outside 1..42 answer kind bkInteger and -1 as well.
int32_t BuiltInValue(int Look, int Key, TsuiBuiltInKind& Kind);
TColor BuiltInColor(int Look, int Key); // the value for a colour key, else 0
bool BuiltInBool(int Look, int Key);    // the value for a boolean key, else false
int32_t BuiltInInt(int Look, int Key);  // the value for an integer key, else -1
// Loads the look's picture of an image key into Graphic: the whole resource with Count 0,
// else piece Index (1-based) of Count equal vertical pieces. Nothing for a null graphic, a key
// that is not an image, or a picture the program does not carry.
void BuiltInBitmap(int Look, int Key, TGraphic* Graphic, int Index = 0, int Count = 0);
