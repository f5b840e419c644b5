/*
 * Answers look queries by key from a loaded theme file or, when no file theme applies, from a
 * built-in look. A control passes its theme, style and key to a Theme... function, and
 * UseFileTheme picks the source and the look to fall back on. The theme's own getters are asked
 * only after that check has found it loaded. Loading a file also walks the owner form and assigns
 * the theme again to the components that use it, so that their setters fetch the new values.
 */
#include "controls/skin/SUIMgr.h"

#include "controls/skin/SUIPublic.h"
#include "controls/skin/SUIThemeFile.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TsuiFileTheme, TComponent)
  PUBLISH_PROPERTY(ThemeFile)
END_PUBLISHED(TsuiFileTheme, TComponent)

TsuiFileTheme::TsuiFileTheme(TComponent* AOwner)
    : TComponent(AOwner), FMgr(std::make_unique<TsuiFileThemeMgr>()) {}

TsuiFileTheme::~TsuiFileTheme() = default;

void TsuiFileTheme::SetThemeFile(const AnsiString& Value) {
  if (Value == FThemeFile) return;
  AnsiString path = Value;
  if (!FileExists(path)) {
    // Only the file name survives here: "skins\a.dat" is looked for as "a.dat" in the program's
    // folder.
    path = IncludeTrailingPathDelimiter(ExtractFilePath(ParamStr(0))) + ExtractFileName(Value);
    if (!FileExists(path)) return;
  }
  bool read;
  {
    // The stream's error goes on to the caller, with the new path kept and nothing loaded (the
    // manager dropped its reader).
    TScopeExit failed([this, &path] {
      FThemeFile = path;
      FLoaded = false;
    });
    read = FMgr->LoadFromFile(path);
    failed.Dismiss();
  }
  if (!read) return; // a malformed file changes nothing
  FThemeFile = path;
  FLoaded = true;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (c->ClassName().substr(0, 4) != "Tsui") continue;
    if (!HasPublishedProperty(c, SUI_FILETHEME_PROPERTY)) continue;
    if (GetObjectProp(c, SUI_FILETHEME_PROPERTY) != this) continue;
    // The value is the one already set; the assignment is made for the setter's side effect, as in
    // TsuiStatusBar::SetFileTheme, which applies the style again. A setter that skips equal values
    // would keep the old look.
    SetObjectProp(c, SUI_FILETHEME_PROPERTY, this);
  }
}

void TsuiFileTheme::GetBitmap(int Key, TGraphic* Graphic) const { FMgr->GetBitmap(Key, Graphic); }
bool TsuiFileTheme::GetBool(int Key) const { return FMgr->GetBool(Key); }
TColor TsuiFileTheme::GetColor(int Key) const { return FMgr->GetColor(Key); }
int TsuiFileTheme::GetInt(int Key) const { return FMgr->GetInt(Key); }

void TsuiFileTheme::GetBitmapPart(int Key, TBitmap* Target, int Index, int Count) const {
  TBitmap whole;
  FMgr->GetBitmap(Key, &whole);
  // CutSubImage takes Count before Index, the reverse of this method. With a picture 100 wide and
  // Count 3, pieces are 33 wide, so Index 2 gives columns 33 to 65.
  CutSubImage(&whole, Target, Count, Index);
}

// Look is written on every path, so callers may pass an uninitialised variable. A true result also
// proves Theme non-null.
bool UseFileTheme(const TsuiFileTheme* Theme, TsuiUIStyle Style, TsuiUIStyle& Look) {
  Look = Style;
  if (Style != FromThemeFile) return false;
  if (Theme && Theme->IsLoaded()) return true;
  Look = DeepBlue;
  return false;
}

TsuiUIStyle FormUIStyle(TComponent* Component) {
  auto* form = dynamic_cast<TCustomForm*>(Component);
  if (!form) return DeepBlue;
  for (int i = 0; i < form->ControlCount(); ++i) {
    TControl* c = form->Controls(i);
    // The exact class name is compared, so a class derived from TsuiForm does not match.
    if (c->ClassName() == "TsuiForm" && HasPublishedProperty(c, SUI_UISTYLE_PROPERTY))
      return TsuiUIStyle(GetOrdProp(c, SUI_UISTYLE_PROPERTY));
  }
  return DeepBlue;
}

void ThemeBitmap(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key, TBitmap* Target, int Index,
                 int Count) {
  TsuiUIStyle look;
  if (UseFileTheme(Theme, Style, look)) {
    // Count 0, the default, asks for the whole picture, and Index is then ignored.
    if (Count == 0) Theme->GetBitmap(Key, Target);
    else Theme->GetBitmapPart(Key, Target, Index, Count);
  } else {
    BuiltInBitmap(look, Key, Target, Index, Count);
  }
}

TColor ThemeColor(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key) {
  TsuiUIStyle look;
  return UseFileTheme(Theme, Style, look) ? Theme->GetColor(Key) : BuiltInColor(look, Key);
}

bool ThemeBool(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key) {
  TsuiUIStyle look;
  return UseFileTheme(Theme, Style, look) ? Theme->GetBool(Key) : BuiltInBool(look, Key);
}

int ThemeInt(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key) {
  TsuiUIStyle look;
  return UseFileTheme(Theme, Style, look) ? Theme->GetInt(Key) : BuiltInInt(look, Key);
}
