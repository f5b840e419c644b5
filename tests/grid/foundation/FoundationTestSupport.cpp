/*
 * Builds the pictures, colours and themes that the foundation tests compare against. A test draws
 * through the canvas of a TCxTestImage; Art, BoundsOf and SamePixels then read the result back
 * through Pixel. Colour names are turned into RGB when Art or BoundsOf runs, so a
 * TDistinctSysColors must be alive both while drawing and while reading. The two scope classes
 * change state outside themselves in their constructors and reset it in their destructors.
 */
#include "tests/grid/foundation/FoundationTestSupport.h"

#include <algorithm>
#include <climits>
#include <iterator>

IMPLEMENT_CLASS_FACTORY(TTestRoot, TComponent)

namespace {
// The comma expression turns the call into an initialiser, so the class is registered during
// static initialisation, before a test can stream a root.
const bool RootRegistered = (RegisterClass(TTestRoot::StaticClass()), true);
}

void TTestRoot::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // A component that has a parent is skipped here and left to that parent.
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->Owner() == Root && !Components(i)->HasParent()) Proc(Components(i));
}

TCxTestImage::TCxTestImage(int W, int H, TColor Background) : FBitmap(new TBitmap) {
  FBitmap->SetSize(W, H);
  FBitmap->Canvas()->Brush()->SetColor(Background);
  FBitmap->Canvas()->FillRect(TRect(0, 0, W, H));
  // The canvas wraps the bitmap's own canvas. FBitmap is declared before FCanvas, so the wrapper
  // is destroyed first.
  FCanvas.reset(new TcxCanvas(FBitmap->Canvas()));
}

COLORREF TCxTestImage::Pixel(int X, int Y) {
  // Assumes four bytes a pixel, stored blue, green, red, hence the reversed indexes. X and Y must
  // lie inside the bitmap.
  const auto* p = static_cast<const uint8_t*>(FBitmap->ScanLine(Y)) + size_t(X) * 4;
  return RGB(p[2], p[1], p[0]);
}

std::string TCxTestImage::Art(const std::map<TColor, char>& Legend) {
  std::map<COLORREF, char> byRgb;
  // When two keys resolve to the same RGB, the later one in key order overwrites the letter of the
  // earlier.
  for (const auto& [c, ch] : Legend) byRgb[ColorToRGB(c)] = ch;
  std::string out;
  for (int y = 0; y < FBitmap->Height(); ++y) {
    for (int x = 0; x < FBitmap->Width(); ++x) {
      auto it = byRgb.find(Pixel(x, y));
      out += it == byRgb.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

TRect TCxTestImage::BoundsOf(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  // Starts inside out, so the first match sets all four sides. Right and Bottom are exclusive: a
  // single pixel at (3, 2) gives (3, 2, 4, 3).
  TRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int y = 0; y < FBitmap->Height(); ++y)
    for (int x = 0; x < FBitmap->Width(); ++x)
      if (Pixel(x, y) == c) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect() : r;
}

TDistinctSysColors::TDistinctSysColors() {
  // Paired by index with values below; a new element needs its colour at the same position.
  const int elements[] = {COLOR_BTNFACE,  COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW,
                          COLOR_3DLIGHT,  COLOR_HIGHLIGHT, COLOR_WINDOW,       COLOR_BTNTEXT,
                          COLOR_GRAYTEXT, COLOR_WINDOWTEXT};
  const COLORREF values[] = {RGB(200, 190, 180), RGB(120, 110, 100), RGB(250, 240, 230),
                             RGB(60, 50, 40),    RGB(220, 215, 210), RGB(20, 60, 160),
                             RGB(245, 245, 225), RGB(10, 20, 30),    RGB(140, 140, 150),
                             RGB(30, 10, 20)};
  SetSysColors(int(std::size(elements)), elements, values);
}

TDistinctSysColors::~TDistinctSysColors() { ResetSysColors(); }

TFakeThemeScope::TFakeThemeScope() {
  auto fake = std::make_unique<TFakeThemeProvider>();
  // Taken before the move, which leaves fake empty.
  FFake = fake.get();
  SetThemeProvider(std::move(fake));
}

TFakeThemeScope::~TFakeThemeScope() { SetThemeProvider(nullptr); }

std::map<TColor, char> PainterLegend(TColor Extra) {
  std::map<TColor, char> m = {{clWhite, '.'},        {clBtnFace, 'F'},    {clBtnShadow, 'S'},
                              {clBtnHighlight, 'H'}, {cl3DDkShadow, 'D'}, {cl3DLight, 'L'},
                              {clHighlight, 'I'},    {clWindow, 'W'},     {clBtnText, 'T'},
                              {clGrayText, 'G'},     {clBlack, 'k'}};
  // Extra replaces a letter already present: PainterLegend(clBtnFace) shows that colour as 'p',
  // not 'F'.
  if (Extra != clNone) m[Extra] = 'p';
  return m;
}

bool SamePixels(TCxTestImage& A, TCxTestImage& B) {
  // Sizes are compared first because the loop reads B within the bounds of A.
  if (A.Bitmap()->Width() != B.Bitmap()->Width() || A.Bitmap()->Height() != B.Bitmap()->Height())
    return false;
  for (int y = 0; y < A.Bitmap()->Height(); ++y)
    for (int x = 0; x < A.Bitmap()->Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
  return true;
}

void AddPainterTheme(TFakeThemeProvider* Fake) {
  for (const char* c : {"Button", "ComboBox", "Edit", "Header", "ListView", "ScrollBar", "Tab",
                        "TrackBar", "TreeView", "Window"})
    Fake->AddClass(c);
  Fake->SetMargins("Button", 1, 5, TMT_CONTENTMARGINS, {3, 3, 3, 3});
  Fake->SetMargins("Button", 1, 1, TMT_CONTENTMARGINS, {4, 4, 4, 4});
  Fake->SetColor("Button", 1, 2, 204, PainterThemeButtonHotFace);
  Fake->SetColor("Button", 1, 3, TMT_TEXTCOLOR, PainterThemeButtonPressedText);
  Fake->SetPartSize("TreeView", 2, 2, TS_TRUE, {13, 13});
  Fake->SetMargins("Header", 1, 1, TMT_CONTENTMARGINS, {3, 1, 5, 1});
  Fake->SetMargins("TrackBar", 1, 1, TMT_CONTENTMARGINS, {2, 2, 2, 2});
  Fake->SetPartSize("Button", 3, 5, TS_TRUE, {15, 16});
  Fake->SetPartSize("Window", 19, 1, TS_TRUE, {10, 9});
  for (int state = 1; state <= 8; ++state) Fake->SetPartSize("Button", 2, state, TS_TRUE, {13, 13});
  Fake->SetMargins("Tab", 9, 0, TMT_CONTENTMARGINS, {1, 2, 1, 1});
  // The minimum and true sizes differ on purpose, so a metric shows which of the two was asked
  // for.
  Fake->SetPartSize("ScrollBar", 9, 1, TS_MIN, {6, 10});
  Fake->SetPartSize("ScrollBar", 9, 1, TS_TRUE, {8, 14});
  Fake->SetPartSize("ScrollBar", 8, 1, TS_MIN, {10, 6});
  Fake->SetPartSize("ScrollBar", 8, 1, TS_TRUE, {9, 16});
}

std::string Rows(std::initializer_list<const char*> R) {
  std::string out;
  // The last row gets its '\n' too, as in Art: Rows({"..", "k."}) is "..\nk.\n".
  for (const char* r : R) (out += r) += '\n';
  return out;
}
