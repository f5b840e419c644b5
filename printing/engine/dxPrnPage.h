#pragma once
// The printer page: the page set-up model every report link and print style owns.
//
// Lengths are 32-bit integers in thousandths of the page's effective unit: of an inch for
// muInches, of a millimetre for muMillimeters (muDefault follows the user locale). Values whose
// names end in LoMetric are in tenths of a millimetre. PageSize is the paper in portrait
// position whatever the orientation.
//
// The geometry stays consistent on every change: margins never undercut the minimum margins or
// the header and footer distances, and the printable area keeps at least 50 mm either way (when
// the page is too small for that, a proposed value is kept as it stands). Values read from a
// stream go through the same clamps once the reading is done; a stream that cannot be read
// raises and leaves the page as it was.
//
// Stream form: the published geometry and scaling, the background (its picture as a stored
// bitmap), the page header and footer (titles, vertical alignments, font, background) and the
// defined units "_dxMeasurementUnits_" and "_dxLastMU_".
//
// Change protocol: geometry changes announce PageParamsChanged with update codes (1 left, 2 top,
// 4 right, 8 bottom margin, 64 scaling, 127 everything) and fire OnPageParamsChanged; changes of
// the page header, footer or background fire OnChange. Inside BeginUpdate/EndUpdate nothing is
// announced; the last EndUpdate announces 127 and OnChange once.

#include <memory>

#include "platform/gdi/Graphics.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSGlbl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxWrap.h"

class TStrings;
class TStringList;

enum TdxMeasurementUnits { muDefault, muInches, muMillimeters };
DECLARE_ENUM_TYPEINFO(TdxMeasurementUnits, muDefault, muInches, muMillimeters)
// The page order's names, for the stream form (the enumeration is the printing globals').
DECLARE_ENUM_TYPEINFO(TdxPageOrder, poOverThenDown, poDownThenOver)
// The vertical alignments' names, for the stream form of the page header and footer.
DECLARE_ENUM_TYPEINFO(TdxTextAlignY, taTop, taCenterY, taBottom, taDistributeY)
enum TdxScaleMode { smAdjust, smFit };
DECLARE_ENUM_TYPEINFO(TdxScaleMode, smAdjust, smFit)

enum : int {
  ucMarginLeft = 1,
  ucMarginTop = 2,
  ucMarginRight = 4,
  ucMarginBottom = 8,
  ucScale = 64,
  ucAll = 127
};

class TdxPrinterPage;
class TdxPrinterPageObject;

// The background of a page object: its changes go to the owner after the usual notification.
class TdxPageBackground : public TdxBackground {
  DECLARE_CLASS(TdxPageBackground, TdxBackground)
public:
  TdxPageBackground() = default;
  TdxPrinterPageObject* Owner() const { return FOwner; }

protected:
  void DoChange(int Flags) override;

private:
  TdxPrinterPageObject* FOwner = nullptr;
  friend class TdxPrinterPageObject;
};

class TdxPrinterPageObject : public TdxBaseObject {
  DECLARE_CLASS(TdxPrinterPageObject, TdxBaseObject)
public:
  TdxPrinterPageObject();
  ~TdxPrinterPageObject() override;
  TdxBackground* Background() const { return FBackground.get(); }
  void SetBackground(TdxBackground* Value) { FBackground->Assign(Value); }
  // The owning page; a printer page is its own.
  TdxPrinterPage* Page() const { return FPage; }
  void SetPage(TdxPrinterPage* Value) { FPage = Value; }

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void LockUpdate(bool Locked) override;
  // Asks the owning page to announce a change unless this object is update-locked.
  virtual void DoChange();

private:
  std::unique_ptr<TdxPageBackground> FBackground;
  TdxPrinterPage* FPage = nullptr;
  friend class TdxPageBackground;
};

// The page header and footer: three title parts (0 left, 1 centre, 2 right) with their vertical
// alignments, and a font ("Tahoma").
class TCustomdxPageObject : public TdxPrinterPageObject {
  DECLARE_CLASS(TCustomdxPageObject, TdxPrinterPageObject)
public:
  TCustomdxPageObject();
  ~TCustomdxPageObject() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TStrings* GetTitle(int Index) const;
  void SetTitle(int Index, TStrings* Value);
  TStrings* LeftTitle() const { return GetTitle(0); }
  void SetLeftTitle(TStrings* Value) { SetTitle(0, Value); }
  TStrings* CenterTitle() const { return GetTitle(1); }
  void SetCenterTitle(TStrings* Value) { SetTitle(1, Value); }
  TStrings* RightTitle() const { return GetTitle(2); }
  void SetRightTitle(TStrings* Value) { SetTitle(2, Value); }
  TdxTextAlignY GetTextAlignY(int Index) const { return FTextAlignY[Index]; }
  void SetTextAlignY(int Index, TdxTextAlignY Value);
  TdxTextAlignY LeftTextAlignY() const { return GetTextAlignY(0); }
  void SetLeftTextAlignY(TdxTextAlignY Value) { SetTextAlignY(0, Value); }
  TdxTextAlignY CenterTextAlignY() const { return GetTextAlignY(1); }
  void SetCenterTextAlignY(TdxTextAlignY Value) { SetTextAlignY(1, Value); }
  TdxTextAlignY RightTextAlignY() const { return GetTextAlignY(2); }
  void SetRightTextAlignY(TdxTextAlignY Value) { SetTextAlignY(2, Value); }

protected:
  void DoAssign(TdxBaseObject* Source) override;

private:
  void PartChanged(TObject* Sender);
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TStringList> FTitles[3];
  TdxTextAlignY FTextAlignY[3] = {taCenterY, taCenterY, taCenterY};
};

class TdxPageHeader : public TCustomdxPageObject {
  DECLARE_CLASS(TdxPageHeader, TCustomdxPageObject)
public:
  TdxPageHeader() = default;
};

class TdxPageFooter : public TCustomdxPageObject {
  DECLARE_CLASS(TdxPageFooter, TCustomdxPageObject)
public:
  TdxPageFooter() = default;
};

class TdxPrinterPage : public TdxPrinterPageObject {
  DECLARE_CLASS(TdxPrinterPage, TdxPrinterPageObject)
public:
  TdxPrinterPage();
  ~TdxPrinterPage() override;

  bool CenterOnPageH() const { return FCenterOnPageH; }
  void SetCenterOnPageH(bool Value) { FCenterOnPageH = Value; }
  bool CenterOnPageV() const { return FCenterOnPageV; }
  void SetCenterOnPageV(bool Value) { FCenterOnPageV = Value; }
  int DMPaper() const { return FDMPaper; }
  void SetDMPaper(int Value);
  int FitToPagesByTall() const { return FFitToPagesByTall; }
  void SetFitToPagesByTall(int Value);
  int FitToPagesByWide() const { return FFitToPagesByWide; }
  void SetFitToPagesByWide(int Value);
  // Index 1 header, 3 footer (the sides of the distances' rectangle).
  int GetHeaderFooterDistance(int Index) const;
  void SetHeaderFooterDistance(int Index, int Value);
  int Header() const { return GetHeaderFooterDistance(1); }
  void SetHeader(int Value) { SetHeaderFooterDistance(1, Value); }
  int Footer() const { return GetHeaderFooterDistance(3); }
  void SetFooter(int Value) { SetHeaderFooterDistance(3, Value); }
  bool GrayShading() const { return FGrayShading; }
  void SetGrayShading(bool Value) { FGrayShading = Value; }
  TdxRectWrapper* Margins() const { return FMargins.get(); }
  void SetMargins(TdxRectWrapper* Value) { FMargins->Assign(Value); }
  TdxMeasurementUnits MeasurementUnits() const { return FMeasurementUnits; }
  void SetMeasurementUnits(TdxMeasurementUnits Value);
  TdxRectWrapper* MinMargins() const { return FMinMargins.get(); }
  void SetMinMargins(TdxRectWrapper* Value) { FMinMargins->Assign(Value); }
  TdxPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TdxPrinterOrientation Value);
  TdxPageHeader* PageHeader() const { return FPageHeader.get(); }
  void SetPageHeader(TdxPageHeader* Value) { FPageHeader->Assign(Value); }
  TdxPageFooter* PageFooter() const { return FPageFooter.get(); }
  void SetPageFooter(TdxPageFooter* Value) { FPageFooter->Assign(Value); }
  TdxPageOrder PageOrder() const { return FPageOrder; }
  void SetPageOrder(TdxPageOrder Value) { FPageOrder = Value; }
  TdxPointWrapper* PageSize() const { return FPageSize.get(); }
  void SetPageSize(TdxPointWrapper* Value) { FPageSize->Assign(Value); }
  int PaperSource() const { return FPaperSource; }
  void SetPaperSource(int Value);
  bool ReverseTitlesOnEvenPages() const { return FReverseTitlesOnEvenPages; }
  void SetReverseTitlesOnEvenPages(bool Value) { FReverseTitlesOnEvenPages = Value; }
  int ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(int Value);
  TdxScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TdxScaleMode Value) { FScaleMode = Value; }
  TdxMeasurementUnits LastMeasurementUnits() const { return FLastMeasurementUnits; }

  static TdxMeasurementUnits GetDefaultMeasurementUnits();
  TdxMeasurementUnits GetEffectiveUnits() const;
  int GetMinPageSize() const;
  static int GetMinPageSizeLoMetric() { return 500; }
  TPoint GetOrientedPageSize() const;
  void SetOrientedPageSize(TPoint Size);
  int GetMaxHorzMargins() const { return GetOrientedPageSize().X - GetMinPageSize(); }
  int GetMaxVertMargins() const { return GetOrientedPageSize().Y - GetMinPageSize(); }
  int ToLoMetric(int Value) const;
  TPoint GetPageSizeLoMetric() const;
  TPoint GetOrientedPageSizeLoMetric() const;
  TRect GetMarginsLoMetric() const;
  TRect GetMinMarginsLoMetric() const;
  int GetHeaderLoMetric() const { return ToLoMetric(Header()); }
  int GetFooterLoMetric() const { return ToLoMetric(Footer()); }
  TRect GetHeaderRect() const;
  TRect GetFooterRect() const;
  TRect GetHeaderRectLoMetric() const;
  TRect GetFooterRectLoMetric() const;
  TRect GetContentRectLoMetric() const;
  TRect GetContentRectPixels() const;
  bool MarginsInPrintableArea() const;
  // The page's orientation and paper on the print device; black and white for grey shading,
  // and the page's tray unless it is automatic selection (else the printer's setting stands).
  void ApplyToPrintDevice() const;

  // Copies the default page into this page.
  void AssignFromDefaultPage();
  // With default units, converts every length when the locale's measurement system is no
  // longer the one the lengths were last expressed in (a page read on the other system, or the
  // user's setting changed).
  void UpdateDefaultUnits();
  // The factory settings: Letter, portrait, no minimum margins, half-inch (12.7 mm) margins.
  void RestoreDefaultSettings();
  bool IsEqual(const TdxBaseObject* Other) const override;
  virtual void PageParamsChanged(int UpdateCodes);
  AnsiString GetNamePath() override { return ClassName(); }
  void DefineProperties(TFiler* Filer) override;
  void LoadFromStream(TStream* Stream) override;

  TNotifyEvent OnChange, OnPageParamsChanged;

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void LockUpdate(bool Locked) override;
  void DoChange() override;
  virtual void DoPageParamsChanged();
  // The page, or the component owning it, is loading from a stream: the wrappers neither clamp
  // nor announce, and the orientation does not turn the margins.
  virtual bool IsOwnerLoading() const { return FLoading; }

private:
  void MinMarginsChanging(TObject* Sender, int Flags, TRect& Proposed);
  void MarginsChanging(TObject* Sender, int Flags, TRect& Proposed);
  void HeaderFooterChanging(TObject* Sender, int Flags, TRect& Proposed);
  void PageSizeChanging(TObject* Sender, int Flags, TPoint& Proposed);
  void MinMarginsChanged(TObject* Sender, int Flags);
  void MarginsChanged(TObject* Sender, int Flags);
  void HeaderFooterChanged(TObject* Sender, int Flags);
  void PageSizeChanged(TObject* Sender, int Flags);
  void FixMinMargins();
  void FixMargins();
  void FindDMPaperBySize();
  void ConvertUnits(TdxMeasurementUnits To);
  // Every length limited as the writers limit them (a page read from outside).
  void Validate();
  void SetRectSilently(TdxRectWrapper* W, const TRect& R);

  bool FCenterOnPageH = false, FCenterOnPageV = false;
  int FDMPaper = 0; // 1 (Letter) once constructed
  int FFitToPagesByTall = 1, FFitToPagesByWide = 1;
  bool FGrayShading = false;
  std::unique_ptr<TdxRectWrapper> FMargins, FMinMargins, FHeaderFooter;
  TdxMeasurementUnits FMeasurementUnits = muDefault;
  TdxPrinterOrientation FOrientation = poPortrait;
  std::unique_ptr<TdxPageHeader> FPageHeader;
  std::unique_ptr<TdxPageFooter> FPageFooter;
  TdxPageOrder FPageOrder = poOverThenDown;
  std::unique_ptr<TdxPointWrapper> FPageSize;
  int FPaperSource = 7;
  bool FReverseTitlesOnEvenPages = false;
  int FScaleFactor = 100;
  TdxScaleMode FScaleMode = smAdjust;
  TdxMeasurementUnits FLastMeasurementUnits = muDefault;
  bool FAssigning = false, FSettingPaperSize = false, FLoading = false;
  friend class TdxPrinterPageObject; // page objects announce their changes through the page
};

// The process-wide page of the factory settings, created on first use.
TdxPrinterPage* GetDefaultPrinterPage();
void ResetDefaultPrinterPage();
// The current printer's unprintable offsets as margins in the page's units, each at least the
// page's own minimum margin; 0 without an available printer (before that raise).
void GetPrinterMinMargins(const TdxPrinterPage* Page, int& Left, int& Right, int& Top, int& Bottom);
