#pragma once
// A report link and a renderer for the report-cell suites: the renderer records every drawing
// call the items make (as text, in the order made) and answers a chosen line thickness, pixel
// size and unit ratio; the link hands out that renderer, a font pool and a custom-draw handler.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxPSReportCellData.h"

class TFakeRenderer : public TdxPSReportRenderer {
public:
  // By default a report unit equals a screen pixel (96 to the inch in both). Setting FUnitsPerInch
  // to 960 makes it 10 units to a pixel, which shows whether a cell converts its sizes.
  int FLineThickness = 1, FPixelSize = 1, FUnitsPerInch = 96, FScreenPpi = 96;
  std::vector<std::string> Calls;
  std::function<bool(HDC, TAbstractdxReportCellData*)> OnCustomDraw;
  // The DC's window origin at each text drawn.
  std::vector<TPoint> TextOrigins;
  // The work bitmap's colour at (0, 0) each time a picture is drawn from it.
  std::vector<TColor> WorkBitmapColors;

  int LineThickness() const override { return FLineThickness; }
  int PixelSize() const override { return FPixelSize; }
  int UnitsPerInch() const override { return FUnitsPerInch; }
  int ScreenPixelsPerInch() const override { return FScreenPpi; }
  bool IsPrinting() const override { return false; }
  TColor BorderColor() const override { return clBlack; }

  // Writes the four edges, not a width and height: TRect(10, 20, 30, 60) becomes "(10,20,30,60)".
  static std::string R(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
           std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
  }
  void FillRectByPattern(HDC, const TRect& r, TdxPSFillPatternClass Pattern, TColor Bk,
                         TColor Fg) override {
    // Two colours of at most eight hex digits, with the space, slash and end mark, take 19
    // characters. The digits run blue, green, red, so clRed is written 0000FF.
    char colours[32];
    std::snprintf(colours, sizeof colours, " %06X/%06X", unsigned(ColorToRGB(Bk)),
                  unsigned(ColorToRGB(Fg)));
    Calls.push_back("Fill" + R(r) + " " + Pattern.Name() + colours);
  }
  TdxPSCellBordersPainter* GetBordersPainter(TdxPSCellBordersPainterClass Class) override {
    // A painter is made at the first request for its class and kept until the renderer goes, so
    // later requests get the same object and callers must not free it. The log gets an entry at
    // each request, not just the first.
    auto& painter = FPainters[Class.Class()];
    if (!painter) painter = Class.Create(nullptr);
    Calls.push_back("Borders " + Class.Name());
    return painter.get();
  }
  void DrawSortMark(HDC, const TRect& r, TdxCellSortOrder Order) override {
    Calls.push_back("SortMark" + R(r) + " " + std::to_string(Order));
  }
  void DrawGraphicEx(HDC, const TRect& r, TdxPSFillPatternClass, TColor, TColor, bool Transparent,
                     bool ImageTransparent, TGraphic* Graphic, int ImageIndex,
                     TCustomImageList* ImageList, const TRect& Area) override {
    // Compared by address: a copy of the work bitmap is not sampled. The pixel is read now because
    // the same bitmap is handed out again and may be redrawn before the test looks.
    if (Graphic == &FWork)
      WorkBitmapColors.push_back(TColor(GetPixel(FWork.Canvas()->Handle(), 0, 0)));
    // A transparent draw of a picture without an image list and with index -1 reads
    // "Graphic(0,0,16,16) area(0,0,20,20) T- picture -1"; the second letter is for
    // ImageTransparent.
    Calls.push_back("Graphic" + R(r) + " area" + R(Area) + (Transparent ? " T" : " -") +
                    (ImageTransparent ? "T" : "-") + (Graphic ? " picture" : "") +
                    (ImageList ? " list" : "") + " " + std::to_string(ImageIndex));
  }
  void DrawCheckBox(HDC, const TRect& r, bool SystemDrawn, bool Flat, bool Enabled,
                    bool Checked) override {
    Calls.push_back("CheckBox" + R(r) + Flags({SystemDrawn, Flat, Enabled, Checked}));
  }
  void DrawRadio(HDC, const TRect& r, bool SystemDrawn, bool Flat, bool Enabled,
                 bool Checked) override {
    Calls.push_back("Radio" + R(r) + Flags({SystemDrawn, Flat, Enabled, Checked}));
  }
  void DrawExpandButton(HDC, const TRect& r, TColor, TColor, bool FillInterior, bool Shadow,
                        bool Soft3D, bool Edge3D, bool Border, bool Expanded) override {
    Calls.push_back("Button" + R(r) +
                    Flags({FillInterior, Shadow, Soft3D, Edge3D, Border, Expanded}));
  }
  bool CustomDrawReportItem(HDC DC, TAbstractdxReportCellData* Item) override {
    // Logged before the handler runs, so whatever the handler draws through this renderer follows
    // it in Calls. Without a handler the answer is false.
    Calls.push_back("CustomDraw");
    return OnCustomDraw ? OnCustomDraw(DC, Item) : false;
  }
  // Saving and restoring leave just their entries: the DC's state is not touched, so a change made
  // by a custom-draw handler is not undone here.
  void SaveCanvasForItem(HDC, TdxReportVisualItem*) override { Calls.push_back("SaveCanvas"); }
  void RestoreCanvas(HDC) override { Calls.push_back("RestoreCanvas"); }
  TBitmap* WorkBitmap() override { return &FWork; }
  void DrawTextEx(HDC DC, const TRect& r, int Indent, TFont*, const AnsiString& Text,
                  DWORD Flags) override {
    // The rectangle alone does not tell where text lands once the window origin has moved.
    // TextOrigins gains one point per "Text" entry, so the two can be matched by position.
    TPoint origin;
    GetWindowOrgEx(DC, &origin);
    TextOrigins.push_back(origin);
    // Flags is the parameter here and hides the helper of that name; it is written as a decimal
    // number.
    Calls.push_back("Text" + R(r) + " " + std::to_string(Indent) + " \"" + Text + "\" " +
                    std::to_string(Flags));
  }

private:
  // One digit per flag in the order given, after a space: a check box that is system drawn, not
  // flat, enabled and checked ends in " 1011".
  static std::string Flags(std::initializer_list<bool> Values) {
    std::string s = " ";
    for (bool v : Values) s += v ? '1' : '0';
    return s;
  }
  std::map<TClass, std::unique_ptr<TdxPSCellBordersPainter>> FPainters;
  TBitmap FWork;
};

// Owns neither the renderer nor the fonts: the test keeps both alive while cells use the link, and
// sets Renderer first, as it starts out null.
class TFakeLink : public IdxReportCellsLink {
public:
  TFakeRenderer* Renderer = nullptr;
  std::vector<TFont*> Fonts;
  bool CustomDrawSupported = false;
  std::vector<double> Progress;

  TdxPSReportRenderer* ReportRenderer() override { return Renderer; }
  TFont* ReportFont(int Index) override {
    // A negative index or one past the end gives null, so an empty pool answers null for any
    // index.
    return Index >= 0 && Index < int(Fonts.size()) ? Fonts[size_t(Index)] : nullptr;
  }
  bool IsSupportedCustomDraw(TAbstractdxReportCellData*) override { return CustomDrawSupported; }
  void ReportProgress(double Percent) override { Progress.push_back(Percent); }
};

// A bitmap of one colour.
inline std::unique_ptr<TBitmap> Picture(int W, int H, TColor Color = clGreen) {
  auto b = std::make_unique<TBitmap>();
  // The size is set before the fill, which covers just the area the bitmap has at that moment.
  b->SetWidth(W);
  b->SetHeight(H);
  b->Canvas()->Brush()->SetColor(Color);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

// A 100 x 100 white memory DC; with Scale above 1 the logical unit is 1/Scale of a pixel.
class TReportDC {
public:
  explicit TReportDC(int Scale = 1) {
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = CreateBitmap(100, 100, 1, 32, nullptr);
    // The DC's first bitmap is kept because the destructor has to select it back.
    FOld = SelectObject(FDC, FBitmap);
    if (Scale > 1) {
      // The mode comes first: GDI ignores the extents in the default text mode. With Scale 10, ten
      // logical units make one pixel, so the 100-pixel bitmap spans 1000 units.
      SetMapMode(FDC, MM_ANISOTROPIC);
      SetWindowExtEx(FDC, Scale, Scale, nullptr);
      SetViewportExtEx(FDC, 1, 1, nullptr);
    }
  }
  ~TReportDC() {
    // GDI does not delete a bitmap that is still selected into a DC, hence this order.
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  // A copy would free the same handles a second time.
  TReportDC(const TReportDC&) = delete;
  TReportDC& operator=(const TReportDC&) = delete;
  operator HDC() const { return FDC; }

private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};
