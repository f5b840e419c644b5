#pragma once
// Fixtures of the foundation suites: a root component that stores the components it owns, a
// small bitmap with a TcxCanvas over it whose pixels read back as ASCII art, and system colours
// that differ from one another for the length of a test.

#include <map>
#include <memory>
#include <string>

#include "grid/foundation/cxGraphics.h"
#include "platform/classes/Classes.h"
#include "platform/gdi/Graphics.h"
#include "tests/support/ThemeFake.h"

// A root for streaming tests: writes every component it owns as its child. Registered with the
// streaming system at start-up.
class TTestRoot : public TComponent {
  DECLARE_CLASS(TTestRoot, TComponent)
public:
  explicit TTestRoot(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

class TCxTestImage {
public:
  TCxTestImage(int W, int H, TColor Background = clWhite);
  TcxCanvas* Canvas() { return FCanvas.get(); }
  TBitmap* Bitmap() { return FBitmap.get(); }
  // Read from the pixels themselves: clipping and origins of the canvas play no part.
  COLORREF Pixel(int X, int Y);
  // Rows joined by '\n'; a colour missing from the legend shows as '?'. TColor keys are resolved.
  std::string Art(const std::map<TColor, char>& Legend);
  // The smallest rectangle holding every pixel of Color; empty when there is none.
  TRect BoundsOf(TColor Color);

private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
};

// The classic scheme gives clBtnFace and cl3DLight the same colour, and clBtnHighlight and
// clWindow are both white; while this object lives every system colour the foundation draws
// with is distinct (and none is white or black), so pictures can tell them apart.
class TDistinctSysColors {
public:
  TDistinctSysColors();
  ~TDistinctSysColors();
  TDistinctSysColors(const TDistinctSysColors&) = delete;
  TDistinctSysColors& operator=(const TDistinctSysColors&) = delete;
};

// Installs a fake theme provider (no classes yet) for the life of the object: the theme library
// becomes loadable and the theme manager binds it; removing it at the end makes the library go
// again.
class TFakeThemeScope {
public:
  TFakeThemeScope();
  ~TFakeThemeScope();
  TFakeThemeScope(const TFakeThemeScope&) = delete;
  TFakeThemeScope& operator=(const TFakeThemeScope&) = delete;
  TFakeThemeProvider* operator->() const { return FFake; }
  TFakeThemeProvider* Fake() const { return FFake; }

private:
  TFakeThemeProvider* FFake; // owned by the platform while installed
};

// The colours of painter pictures under TDistinctSysColors: '.' white (the background), 'F'
// clBtnFace, 'S' clBtnShadow, 'H' clBtnHighlight, 'D' cl3DDkShadow, 'L' cl3DLight, 'I'
// clHighlight, 'W' clWindow, 'T' clBtnText, 'G' clGrayText, 'k' black, and 'p' for Extra.
std::map<TColor, char> PainterLegend(TColor Extra = clNone);
// Both images have the same size and pixels.
bool SamePixels(TCxTestImage& A, TCxTestImage& B);

// The theme the themed painter is tested with: every class it uses, and the sizes, margins and
// colours that make its metrics differ from the standard painter's.
constexpr COLORREF PainterThemeButtonHotFace = 0x00030201;
constexpr COLORREF PainterThemeButtonPressedText = 0x00060504;
void AddPainterTheme(TFakeThemeProvider* Fake);

// Expected art, one string per row.
std::string Rows(std::initializer_list<const char*> R);
