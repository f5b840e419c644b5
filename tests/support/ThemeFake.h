#pragma once
// A theme provider for tests: tables of part sizes, margins, colours and integers per (class,
// part, state), a distinct fill colour for every (class, part, state) it paints, a log of what it
// was asked, a switch that turns visual styles on and off (a theme change, broadcast as
// WM_THEMECHANGED), and entry points of the library removable one by one.
//
// Install it with SetThemeProvider; it answers only for the classes added with AddClass.

#include <map>
#include <tuple>
#include <vector>

#include "platform/theme/UxTheme.h"

class TFakeThemeProvider : public TThemeProvider {
public:
  TFakeThemeProvider() = default;

  void AddClass(const AnsiString& ClassName);
  void SetPartSize(const AnsiString& ClassName, int Part, int State, THEMESIZE Kind, TSize Size);
  void SetMargins(const AnsiString& ClassName, int Part, int State, int PropId, MARGINS M);
  void SetColor(const AnsiString& ClassName, int Part, int State, int PropId, COLORREF C);
  void SetInt(const AnsiString& ClassName, int Part, int State, int PropId, int Value);
  void SetTransparent(const AnsiString& ClassName, int Part, int State, bool Value);
  // Turns visual styles on or off; a change is announced as a theme change.
  void SetActive(bool Value);
  // Switches one entry point of the library off (until the next provider is installed).
  static void RemoveEntryPoint(const AnsiString& Name);

  // The fill DrawBackground paints for (class, part, state): distinct for every triple.
  static COLORREF FillColor(const AnsiString& ClassName, int Part, int State);

  // "DrawBackground EXPLORERBAR 12 1 (0,0,10,10)", "Color BUTTON 1 1 3802", ...
  const std::vector<AnsiString>& Log() const { return FLog; }
  void ClearLog() { FLog.clear(); }

  bool Active() override { return FActive; }
  AnsiString ThemeName() override { return "Fake.msstyles"; }
  bool HasClass(const AnsiString& ClassName) override;
  bool PartDefined(const AnsiString& ClassName, int Part, int State) override;
  bool PartSize(const AnsiString& ClassName, int Part, int State, THEMESIZE Kind,
                TSize& Out) override;
  bool Margins(const AnsiString& ClassName, int Part, int State, int PropId, MARGINS& Out) override;
  bool Color(const AnsiString& ClassName, int Part, int State, int PropId, COLORREF& Out) override;
  bool Int(const AnsiString& ClassName, int Part, int State, int PropId, int& Out) override;
  bool PartiallyTransparent(const AnsiString& ClassName, int Part, int State) override;
  void DrawBackground(HDC DC, const AnsiString& ClassName, int Part, int State, const TRect& R,
                      const TRect* Clip) override;

private:
  using TKey = std::tuple<AnsiString, int, int, int>; // class, part, state, property or kind
  static TKey Key(const AnsiString& ClassName, int Part, int State, int Prop);
  void Note(const AnsiString& Entry) { FLog.push_back(Entry); }

  bool FActive = true;
  std::vector<AnsiString> FClasses;
  std::map<TKey, TSize> FSizes;
  std::map<TKey, MARGINS> FMargins;
  std::map<TKey, COLORREF> FColors;
  std::map<TKey, int> FInts;
  std::map<TKey, bool> FTransparent;
  std::vector<AnsiString> FLog;
};
