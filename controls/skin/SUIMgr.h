#pragma once
// The theme component that names a theme file, and the rule that picks between it and a
// built-in look.

#include <memory>

#include "controls/skin/SUIThemes.h"
#include "platform/classes/Classes.h"

class TBitmap;
class TGraphic;
class TsuiFileThemeMgr;

class TsuiFileTheme : public TComponent {
  DECLARE_CLASS(TsuiFileTheme, TComponent)
public:
  using FactoryArg = TComponent;
  explicit TsuiFileTheme(TComponent* AOwner);
  ~TsuiFileTheme() override;

  // The resolved path of the file read last. Assigning a name that exists neither where given
  // nor beside the program's executable changes nothing. A malformed file changes nothing
  // either. A file that cannot be read raises the stream's error; ThemeFile then holds the new
  // path and nothing is loaded. After a successful load every "Tsui..." component of the owner
  // form that uses this theme re-applies its look.
  const AnsiString& ThemeFile() const { return FThemeFile; }
  void SetThemeFile(const AnsiString& Value);
  // The result of the last load: set only when a reader holds the file.
  bool IsLoaded() const { return FLoaded; }

  void GetBitmap(int Key, TGraphic* Graphic) const;
  bool GetBool(int Key) const;
  TColor GetColor(int Key) const;
  int GetInt(int Key) const;
  // Piece Index (1-based) of Count equal vertical pieces of the key's picture.
  void GetBitmapPart(int Key, TBitmap* Target, int Index, int Count) const;

private:
  std::unique_ptr<TsuiFileThemeMgr> FMgr;
  AnsiString FThemeFile;
  bool FLoaded = false;
};

// Look := Style. True when Style is FromThemeFile and Theme is assigned and loaded; a
// FromThemeFile style without a loaded theme makes Look DeepBlue.
bool UseFileTheme(const TsuiFileTheme* Theme, TsuiUIStyle Style, TsuiUIStyle& Look);
// The UIStyle of the first TsuiForm among a form's direct child controls; DeepBlue otherwise.
TsuiUIStyle FormUIStyle(TComponent* Component);

// The reading order of every control in one call each: through the loaded file theme, else the
// effective built-in look.
void ThemeBitmap(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key, TBitmap* Target,
                 int Index = 0, int Count = 0);
TColor ThemeColor(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key);
bool ThemeBool(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key);
int ThemeInt(const TsuiFileTheme* Theme, TsuiUIStyle Style, int Key);

// Registers the library's classes for stored descriptions and its bitmaps (once; the program's
// unit start-up does it too).
void RegisterSkinClasses();
