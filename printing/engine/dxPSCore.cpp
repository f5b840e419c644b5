// The report link base, the report title and the pools. Pagination is in dxPSRenderInfo.cpp,
// page drawing in dxPSRenderer.cpp.
//
// Call flow: RebuildReport -> CreateReport (PrepareFonts, ConvertCoords, break candidates) ->
// CalculateRenderInfo -> render info Refresh; PaintPage -> renderer RenderPage.

#include "printing/engine/dxPSCore.h"

#include <algorithm>

#include "platform/forms/Dialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"

IMPLEMENT_CLASS(EdxPrintEngine, Exception)
IMPLEMENT_CLASS(EdxReportLink, EdxPrintEngine)
IMPLEMENT_CLASS(TdxReportTitle, TPersistent)
IMPLEMENT_CLASS(TdxReportLinkPrinterPage, TdxPrinterPage)
IMPLEMENT_CLASS_FACTORY(TBasedxReportLink, TComponent)

namespace {
int GUnitsPerInch = 4800;
} // namespace

int GetReportUnitsPerInch() { return GUnitsPerInch; }
void SetReportUnitsPerInch(int Value) { GUnitsPerInch = Value > 0 ? Value : 4800; }

int GetScreenPixelsPerInch() {
  static const int ppi = [] {
    HDC dc = GetDC(nullptr);
    int value = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) ReleaseDC(nullptr, dc);
    return value > 0 ? value : 96;
  }();
  return ppi;
}

// ---------------------------------------------------------------------------------------------
// Pools

HBRUSH TdxPSReportBrushPool::GetBrush(TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  for (const auto& [brush, colour] : FItems)
    if (colour == rgb) return brush;
  HBRUSH brush = CreateSolidBrush(COLORREF(rgb));
  FItems.emplace_back(brush, rgb);
  return brush;
}

void TdxPSReportBrushPool::Clear() {
  for (const auto& item : FItems) DeleteObject(item.first);
  FItems.clear();
}

TdxPSReportFontPool::~TdxPSReportFontPool() = default;

int TdxPSReportFontPool::IndexOf(TFont* Font) const {
  if (!Font) return -1;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TFont& f = *FItems[i].Font;
    if (f.Color() == Font->Color() && f.Name() == Font->Name() && f.Pitch() == Font->Pitch() &&
        f.Style() == Font->Style() && FItems[i].Size == Font->Size())
      return int(i);
  }
  return -1;
}

int TdxPSReportFontPool::Add(TFont* Font) {
  int index = IndexOf(Font);
  if (index >= 0 || !Font) return index;
  auto copy = std::make_unique<TFont>();
  copy->Assign(Font);
  FItems.push_back({std::move(copy), Font->Size()});
  return int(FItems.size()) - 1;
}

TFont* TdxPSReportFontPool::GetFont(int Index) const {
  return Index >= 0 && Index < int(FItems.size()) ? FItems[size_t(Index)].Font.get() : nullptr;
}

void TdxPSReportFontPool::Clear() { FItems.clear(); }

void TdxPSReportFontPool::PrepareFonts(int UnitsPerInch) {
  for (TItem& item : FItems) item.Font->SetHeight(-MulDiv(item.Size, UnitsPerInch, 72));
}

// ---------------------------------------------------------------------------------------------
// Report title

TdxReportTitle::TdxReportTitle(TBasedxReportLink* ALink)
    : FReportLink(ALink), FFont(std::make_unique<TFont>()) {
  RestoreDefaults();
  FFont->SetOnChange(TNotifyEvent::Bind<&TdxReportTitle::FontChanged>(this));
}

TdxReportTitle::~TdxReportTitle() { FFont->SetOnChange(nullptr); }

void TdxReportTitle::RestoreDefaults() {
  FAdjustOnReportScale = false;
  FColor = clWhite;
  const TNotifyEvent hook = FFont->OnChange();
  FFont->SetOnChange(nullptr);
  FFont->SetName("Times New Roman");
  FFont->SetSize(14);
  FFont->SetStyle(TFontStyles{fsBold});
  FFont->SetColor(clBlack);
  FFont->SetOnChange(hook);
  FMode = tmOnEveryTopPage;
  FText.clear();
  FTextAlignX = taCenterX;
  FTextAlignY = taCenterY;
  FTransparent = true;
}

void TdxReportTitle::ResetToDefaults() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  RestoreDefaults();
}

void TdxReportTitle::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  Changed();
}

void TdxReportTitle::Changed() {
  if (FUpdateCount == 0 && FReportLink) FReportLink->CalculateRenderInfo();
}

void TdxReportTitle::FontChanged(TObject*) { Changed(); }

void TdxReportTitle::SetAdjustOnReportScale(bool Value) {
  if (FAdjustOnReportScale == Value) return;
  FAdjustOnReportScale = Value;
  Changed();
}

void TdxReportTitle::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}

void TdxReportTitle::SetMode(TdxReportTitleMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

// A change of letter case alone is a change too: the title prints as typed.
void TdxReportTitle::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TdxReportTitle::SetTextAlignX(TdxTextAlignX Value) {
  if (Value == taLeft || Value == taCenterX || Value == taRight) FTextAlignX = Value;
}

void TdxReportTitle::SetTextAlignY(TdxTextAlignY Value) {
  if (Value == taTop || Value == taCenterY || Value == taBottom) FTextAlignY = Value;
}

void TdxReportTitle::Assign(TPersistent* Source) {
  auto* title = dynamic_cast<TdxReportTitle*>(Source);
  if (!title) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetAdjustOnReportScale(title->AdjustOnReportScale());
  SetColor(title->Color());
  SetFont(title->Font());
  SetMode(title->Mode());
  SetText(title->Text());
  SetTextAlignX(title->TextAlignX());
  SetTextAlignY(title->TextAlignY());
  SetTransparent(title->Transparent());
}

// ---------------------------------------------------------------------------------------------
// The link's printer page

void TdxReportLinkPrinterPage::PageParamsChanged(int UpdateCodes) {
  TdxPrinterPage::PageParamsChanged(UpdateCodes);
  if (FReportLink) FReportLink->PageParamsChanged(this, UpdateCodes);
}

// ---------------------------------------------------------------------------------------------
// Report link

namespace {
// Passes a style manager's page change on to the link that uses that manager.
class TReportLinkPageParamsSubscriber : public TdxEventSubscriber {
public:
  explicit TReportLinkPageParamsSubscriber(TBasedxReportLink* Link)
      : TdxEventSubscriber({TdxEventClass::Of<TdxSMPageParamsChangedEvent>()}), FLink(Link) {}
  void HandleEvent() override {
    auto* event = dynamic_cast<TdxSMPageParamsChangedEvent*>(ActiveEvent());
    if (!event || !FLink->StyleManager() || event->Sender() != FLink->StyleManager() ||
        !event->Style())
      return;
    FLink->PageParamsChanged(event->Style()->PrinterPage(), event->UpdateCodes());
  }

private:
  TBasedxReportLink* FLink;
};
} // namespace

TBasedxReportLink::TBasedxReportLink(TComponent* AOwner)
    : TComponent(AOwner), FColor(clWhite), FFont(std::make_unique<TFont>()),
      FPrinterPage(std::make_unique<TdxReportLinkPrinterPage>(this)),
      FReportTitle(std::make_unique<TdxReportTitle>(this)) {
  FFont->SetName("Times New Roman");
  FFont->SetSize(8);
  FFont->SetCharset(1);
  FFont->SetColor(clBlack);
  FFont->SetOnChange(TNotifyEvent::Bind<&TBasedxReportLink::FontChanged>(this));
  FPageParamsSubscriber = std::make_unique<TReportLinkPageParamsSubscriber>(this);
}

void TBasedxReportLink::SetStyleManager(TdxPrintStyleManager* Value) {
  if (!FStyleManager.Set(Value)) return;
  PageParamsChanged(GetRealPrinterPage(), ucAll);
}

TdxPrinterPage* TBasedxReportLink::GetRealPrinterPage() const {
  if (TdxCompositionReportLink* composition = ActiveComposition())
    return composition->GetRealPrinterPage();
  if (FStyleManager && FStyleManager->CurrentStyle())
    return FStyleManager->CurrentStyle()->PrinterPage();
  return FPrinterPage.get();
}

void TBasedxReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FStyleManager.Notification(AComponent, Operation))
    PageParamsChanged(GetRealPrinterPage(), ucAll);
  if (Operation == opRemove && AComponent && AComponent == FComponent) SetComponent(nullptr);
}

TBasedxReportLink::~TBasedxReportLink() {
  DoDestroy();
  if (FComponentPrinter) FComponentPrinter->RemoveLink(this);
  FPageParamsSubscriber.reset();
  FFont->SetOnChange(nullptr);
  FComponent = nullptr;
  DestroyReport();
  FRenderer.reset();
  FRenderInfo.reset();
}

void TBasedxReportLink::DoDestroy() {
  // Fired once per destruction, however the destruction is reached.
  if (FDestroyFired) return;
  FDestroyFired = true;
  if (OnDestroy) OnDestroy(this);
}

void TBasedxReportLink::DoChangeComponent() {
  if (OnChangeComponent) OnChangeComponent(this);
}

void TBasedxReportLink::FontChanged(TObject*) { FRebuildNeeded = true; }

void TBasedxReportLink::SetActive(bool Value) {
  if (FActive == Value) return;
  if (FComponentPrinter) {
    if (Value) FComponentPrinter->BuildReport(this);
    else FComponentPrinter->DestroyReport(this);
  } else if (Value) {
    RebuildReport();
  } else {
    DestroyReport();
  }
}

int TBasedxReportLink::GetIndex() const {
  return FComponentPrinter ? FComponentPrinter->IndexOfLink(this) : -1;
}

void TBasedxReportLink::SetIndex(int Value) {
  if (!FComponentPrinter) return;
  const int last = FComponentPrinter->LinkCount() - 1;
  FComponentPrinter->MoveLink(GetIndex(), std::max(0, std::min(Value, last)));
}

bool TBasedxReportLink::GetIsCurrentLink() const {
  return FComponentPrinter && FComponentPrinter->CurrentLink() == this;
}

void TBasedxReportLink::SetIsCurrentLink(bool Value) {
  if (Value && FComponentPrinter && !ComponentState().Contains(csReading))
    FComponentPrinter->SetCurrentLink(this);
}

TdxCompositionReportLink* TBasedxReportLink::ActiveComposition() const {
  return FComponentPrinter ? FComponentPrinter->GetActiveComposition(this) : nullptr;
}

void TBasedxReportLink::NotifyStyleBeforePrinting() {
  if (FStyleManager && FStyleManager->CurrentStyle())
    FStyleManager->CurrentStyle()->BeforePrinting();
}

void TBasedxReportLink::NotifyStyleAfterPrinting() {
  if (FStyleManager && FStyleManager->CurrentStyle())
    FStyleManager->CurrentStyle()->AfterPrinting();
}

bool TBasedxReportLink::CheckMargins() {
  if (GetRealPrinterPage()->MarginsInPrintableArea()) return true;
  return MessageDlg(LoadResString(&sdxOutsideMarginsMessage), mtWarning, {mbYes, mbNo}) == mrYes;
}

void TBasedxReportLink::UpdatePreviewWindow() {
  if (!FComponentPrinter || !FComponentPrinter->PreviewWindow()) return;
  FComponentPrinter->PreviewWindow()->ApplyPageSetup();
  FComponentPrinter->PreviewWindow()->UpdateControls();
}

void TBasedxReportLink::RestoreDefaults() {
  SetTransparent(true);
  SetColor(clWhite);
  FFont->SetName("Times New Roman");
  FFont->SetSize(8);
  FFont->SetCharset(1);
  FFont->SetStyle(TFontStyles{});
  FFont->SetColor(clBlack);
  FHasPageHeaderCells = FHasPageFooterCells = false;
  FAssignedFormatValues = 0;
  FDateFormat = DateFormat();
  FTimeFormat = TimeFormat();
  FPageNumberFormat = PageNumberFormat();
}

void TBasedxReportLink::SetRebuildNeeded(bool Value) {
  FRebuildNeeded = Value;
  if (!FComponentPrinter) return;
  std::vector<TdxCompositionReportLink*> compositions;
  FComponentPrinter->GetCompositionsOf(this, compositions);
  for (TdxCompositionReportLink* composition : compositions) composition->SetRebuildNeeded(Value);
}

void TBasedxReportLink::SetDateTime(TDateTime Value) {
  if (FDateTime == Value) return;
  FDateTime = Value;
  if (GetIsCurrentLink()) GetHFFunctionFormatObject()->SetCurrentDate(Value);
}

void TBasedxReportLink::SetComponent(TComponent* Value) {
  if (FComponent == Value) return;
  // A shown preview of the printer would show a report of the old component.
  if (FComponentPrinter && FComponentPrinter->IsPreviewShown())
    FComponentPrinter->DestroyPreviewWindow();
  if (!Value) {
    SetActive(false);
    FComponent = nullptr;
  } else {
    // A link takes only the components its class is registered for; a designer's choice of
    // another component is ignored, a program's is refused.
    if (!dxPSIsSupportedByLinkClass(ClassType(), Value->ClassType())) {
      if (ComponentState().Contains(csDesigning)) return;
      throw EdxReportLink(Format(LoadResString(&sdxComponentNotSupported), {Value->ClassName()}));
    }
    FComponent = Value;
    FDateTime = Now();
    if (FActive) {
      // A component whose report cannot be built is not kept.
      TScopeExit drop([this] { FComponent = nullptr; });
      Reactivate();
      drop.Dismiss();
    }
    FRebuildNeeded = false;
  }
  DoChangeComponent();
  if (FComponentPrinter) FComponentPrinter->DoChangeComponent(this);
}

void TBasedxReportLink::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FRebuildNeeded = true;
}

void TBasedxReportLink::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}

void TBasedxReportLink::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  FRebuildNeeded = true;
}

void TBasedxReportLink::SetScaleFonts(bool Value) {
  if (FScaleFonts == Value) return;
  FScaleFonts = Value;
  CalculateRenderInfo();
}

bool TBasedxReportLink::GetShowPageHeader() const {
  const TdxCompositionReportLink* composition = ActiveComposition();
  return composition ? composition->GetShowPageHeader() : FShowPageHeader;
}

bool TBasedxReportLink::GetShowPageFooter() const {
  const TdxCompositionReportLink* composition = ActiveComposition();
  return composition ? composition->GetShowPageFooter() : FShowPageFooter;
}

bool TBasedxReportLink::GetShowEmptyPages() const {
  const TdxCompositionReportLink* composition = ActiveComposition();
  return composition ? composition->GetShowEmptyPages() : FShowEmptyPages;
}

void TBasedxReportLink::SetShowPageHeader(bool Value) {
  if (FShowPageHeader == Value) return;
  FShowPageHeader = Value;
  PageHeaderChanged();
}

void TBasedxReportLink::SetShowPageFooter(bool Value) {
  if (FShowPageFooter == Value) return;
  FShowPageFooter = Value;
  PageFooterChanged();
}

void TBasedxReportLink::SetShowEmptyPages(bool Value) {
  if (FShowEmptyPages == Value) return;
  FShowEmptyPages = Value;
  ShowEmptyPagesChanged();
}

// A link inside a composition follows the composition's switches: its own change shows later.
void TBasedxReportLink::ShowEmptyPagesChanged() {
  if (HasExpandedDetails() && !ActiveComposition()) CalculateRenderInfo();
}
void TBasedxReportLink::PageHeaderChanged() {
  if (!ActiveComposition()) CalculateRenderInfo();
}
void TBasedxReportLink::PageFooterChanged() {
  if (!ActiveComposition()) CalculateRenderInfo();
}

bool TBasedxReportLink::GetShrinkToPageWidth() const {
  return GetRealPrinterPage()->ScaleMode() == smFit;
}

void TBasedxReportLink::SetShrinkToPageWidth(bool Value) {
  if (GetShrinkToPageWidth() == Value) return;
  TdxPrinterPage* page = GetRealPrinterPage();
  page->BeginUpdate();
  TScopeExit end([page] { page->EndUpdate(); });
  if (Value) {
    page->SetFitToPagesByTall(1);
    page->SetFitToPagesByWide(1);
    page->SetScaleMode(smFit);
  } else {
    page->SetScaleMode(smAdjust);
  }
}

void TBasedxReportLink::SetStartPageIndex(int Value) { FStartPageIndex = std::max(1, Value); }

namespace {
int WithinList(int Value, TStrings* List) {
  return std::max(0, std::min(Value, List ? List->Count() - 1 : 0));
}
} // namespace

// The value a format is compared with: the printer's, or 0 when the bit is assigned already or
// there is no printer.
int TBasedxReportLink::FormatDefault(int Bit) const {
  if (!FComponentPrinter || (FAssignedFormatValues & Bit)) return 0;
  switch (Bit) {
  case fvDate: return FComponentPrinter->DateFormat();
  case fvTime: return FComponentPrinter->TimeFormat();
  default: return int(FComponentPrinter->PageNumberFormat());
  }
}

int TBasedxReportLink::DateFormat() const {
  if ((FAssignedFormatValues & fvDate) || !FComponentPrinter) return FDateFormat;
  return FComponentPrinter->DateFormat();
}

int TBasedxReportLink::TimeFormat() const {
  if ((FAssignedFormatValues & fvTime) || !FComponentPrinter) return FTimeFormat;
  return FComponentPrinter->TimeFormat();
}

TdxPageNumberFormat TBasedxReportLink::PageNumberFormat() const {
  if ((FAssignedFormatValues & fvPageNumber) || !FComponentPrinter) return FPageNumberFormat;
  return FComponentPrinter->PageNumberFormat();
}

void TBasedxReportLink::SetDateFormat(int Value) {
  const int def = FormatDefault(fvDate);
  FDateFormat = WithinList(Value, GetDateFormats());
  FAssignedFormatValues =
      FDateFormat != def ? FAssignedFormatValues | fvDate : FAssignedFormatValues & ~fvDate;
  if (GetIsCurrentLink()) ApplyFormats();
}

void TBasedxReportLink::SetTimeFormat(int Value) {
  const int def = FormatDefault(fvTime);
  FTimeFormat = WithinList(Value, GetTimeFormats());
  FAssignedFormatValues =
      FTimeFormat != def ? FAssignedFormatValues | fvTime : FAssignedFormatValues & ~fvTime;
  if (GetIsCurrentLink()) ApplyFormats();
}

void TBasedxReportLink::SetPageNumberFormat(TdxPageNumberFormat Value) {
  const int def = FormatDefault(fvPageNumber);
  FPageNumberFormat = TdxPageNumberFormat(WithinList(int(Value), GetPageNumberFormats()));
  FAssignedFormatValues = int(FPageNumberFormat) != def ? FAssignedFormatValues | fvPageNumber
                                                        : FAssignedFormatValues & ~fvPageNumber;
  if (GetIsCurrentLink()) ApplyFormats();
}

void TBasedxReportLink::SetAssignedFormatValues(int Value) {
  if (FDateFormat == FormatDefault(fvDate)) Value &= ~fvDate;
  if (FTimeFormat == FormatDefault(fvTime)) Value &= ~fvTime;
  if (int(FPageNumberFormat) == FormatDefault(fvPageNumber)) Value &= ~fvPageNumber;
  FAssignedFormatValues = Value & (fvDate | fvTime | fvPageNumber);
}

void TBasedxReportLink::ApplyFormats() {
  TdxHFFunctionFormatObject* format = GetHFFunctionFormatObject();
  const int date = DateFormat(), time = TimeFormat();
  if (TStrings* dates = GetDateFormats(); dates && date < dates->Count())
    format->SetDateFormat(dates->Strings(date));
  if (TStrings* times = GetTimeFormats(); times && time < times->Count())
    format->SetTimeFormat(times->Strings(time));
  format->SetPageNumberFormat(PageNumberFormat());
  format->SetStartPageIndex(FStartPageIndex);
  if (FDateTime != 0) format->SetCurrentDate(FDateTime);
}

bool TBasedxReportLink::ShowTitlePropertiesDialog() {
  if (!CanChangeTitle()) return false;
  auto execute = RequireDialog(dxPSDialogs().ExecuteReportTitleDialog, "ReportTitle");
  TdxReportTitle copy;
  copy.Assign(FReportTitle.get());
  TdxReportTitleDlgData data;
  data.ReportTitle = &copy;
  if (!execute(data)) return false;
  FReportTitle->Assign(&copy);
  return true;
}

bool TBasedxReportLink::ShowDateTimeFormatsDialog() {
  auto execute = RequireDialog(dxPSDialogs().ExecuteDateTimeFormatsDialog, "DateTimeFormats");
  TdxDateTimeFormatDlgData data;
  data.DateFormats = GetDateFormats();
  data.TimeFormats = GetTimeFormats();
  data.DateFormatIndex = DateFormat();
  data.TimeFormatIndex = TimeFormat();
  data.AutoUpdateDateTime = FComponentPrinter && FComponentPrinter->AutoUpdateDateTime();
  data.ShowAsDefaultButton = true;
  if (!execute(data)) return false;
  // The printer takes the auto-update choice, and the formats when they become the default.
  if (FComponentPrinter) {
    FComponentPrinter->SetAutoUpdateDateTime(data.AutoUpdateDateTime);
    if (data.SetDateTimeFormatAsDefault) {
      FComponentPrinter->SetDateFormat(data.DateFormatIndex);
      FComponentPrinter->SetTimeFormat(data.TimeFormatIndex);
    }
  }
  SetDateFormat(data.DateFormatIndex);
  SetTimeFormat(data.TimeFormatIndex);
  return true;
}

bool TBasedxReportLink::ShowPageNumberFormatDialog() {
  auto execute = RequireDialog(dxPSDialogs().ExecutePageNumberFormatDialog, "PageNumberFormat");
  TdxPageNumberFormatDlgData data;
  data.PageNumberFormats = GetPageNumberFormats();
  data.PageNumberFormat = int(PageNumberFormat());
  data.StartPageIndex = FStartPageIndex;
  data.ContinuousIndexesAvailable = SupportsContinuousPageIndexes();
  data.ContinuousPageIndexes = GetContinuousPageIndexes();
  data.ShowAsDefaultButton = true;
  if (!execute(data)) return false;
  if (FComponentPrinter && data.SetPageNumberFormatAsDefault)
    FComponentPrinter->SetPageNumberFormat(TdxPageNumberFormat(data.PageNumberFormat));
  SetPageNumberFormat(TdxPageNumberFormat(data.PageNumberFormat));
  SetStartPageIndex(data.StartPageIndex);
  if (SupportsContinuousPageIndexes()) SetContinuousPageIndexes(data.ContinuousPageIndexes);
  return true;
}

void TBasedxReportLink::SetUseHorzDelimiters(bool Value) {
  if (FUseHorzDelimiters == Value) return;
  FUseHorzDelimiters = Value;
  FRebuildNeeded = true;
}

void TBasedxReportLink::SetUseVertDelimiters(bool Value) {
  if (FUseVertDelimiters == Value) return;
  FUseVertDelimiters = Value;
  FRebuildNeeded = true;
}

void TBasedxReportLink::SetCurrentPage(int Value) {
  FCurrentPage = std::max(1, std::min(Value, GetPageCount()));
}

TdxPSReportRenderInfo* TBasedxReportLink::GetRenderInfo() {
  if (!FRenderInfo) FRenderInfo = CreateRenderInfo();
  return FRenderInfo.get();
}

TdxPSReportLinkRenderer* TBasedxReportLink::GetRenderer() {
  if (!FRenderer) FRenderer = CreateRenderer();
  return FRenderer.get();
}

std::unique_ptr<TdxPSReportRenderInfo> TBasedxReportLink::CreateRenderInfo() {
  return std::make_unique<TdxPSReportRenderInfo>(this);
}

std::unique_ptr<TdxPSReportLinkRenderer> TBasedxReportLink::CreateRenderer() {
  return std::make_unique<TdxPSReportLinkRenderer>(this);
}

TdxPSReportRenderer* TBasedxReportLink::ReportRenderer() { return GetRenderer(); }

void TBasedxReportLink::ReportProgress(double Percent) {
  if (OnProgress) OnProgress(this, Percent);
  if (FComponentPrinter) FComponentPrinter->DoGenerateReportProgress(this, Percent);
}

void TBasedxReportLink::PrepareFonts(TdxReportCells*) {
  FFontPool.Clear();
  if (FRenderer) FRenderer->BrushPool()->Clear();
  AddFontToPool(FFont.get());
}

void TBasedxReportLink::CreateReport() {
  FReportCells = std::make_unique<TdxReportCells>(this);
  PrepareFonts(FReportCells.get());
  if (IsWin9X) AdjustRenderScale(FReportCells.get());
  ConvertCoords();
  GetRenderInfo()->CollectBreakCandidates();
  CalculateRenderInfo();
}

void TBasedxReportLink::ConvertCoords() {
  if (FReportCells) FReportCells->ConvertCoords(GetReportUnitsPerInch(), GetScreenPixelsPerInch());
}

void TBasedxReportLink::AdjustRenderScale(TdxReportCells* Cells) {
  const int ppi = GetScreenPixelsPerInch();
  const int w = GetReportCellsWidth(Cells);
  if (w <= 0 || MulDiv(w, GetReportUnitsPerInch(), ppi) < 0x8000) return;
  int units = MulDiv(ppi, 0x7FFF, w);
  units -= units % ppi;
  SetReportUnitsPerInch(std::max(units, 2 * ppi));
}

int TBasedxReportLink::GetReportCellsWidth(TdxReportCells* Cells) const {
  return Cells && Cells->Cells() ? Cells->Cells()->Width() : 0;
}

void TBasedxReportLink::RaiseMissingComponentError() {
  throw EdxReportLink(LoadResString(&sdxMissingComponent));
}

void TBasedxReportLink::RebuildReport() {
  // An item of an active composition without a component has nothing to build, quietly.
  if (!DataProviderPresent() && !ActiveComposition()) RaiseMissingComponentError();
  {
    // A half-built report must not be painted; the failure goes on to the caller.
    TScopeExit destroy([this] { DestroyReport(); });
    CreateReport();
    destroy.Dismiss();
  }
  FRebuildNeeded = false;
  FActive = true;
}

void TBasedxReportLink::DestroyReport() {
  FActive = false;
  FReportCells.reset();
  if (FRenderInfo) FRenderInfo->Clear();
}

void TBasedxReportLink::Reactivate() {
  SetActive(false);
  SetActive(true);
}

void TBasedxReportLink::CalculateRenderInfo() {
  if (DataProviderPresent()) GetRenderInfo()->Refresh();
}

bool TBasedxReportLink::IsEmpty() { return !FRenderInfo || FRenderInfo->PageCount() == 0; }

bool TBasedxReportLink::IsEmptyPage(int Index) {
  if (!FRenderInfo || Index < 0 || Index >= FRenderInfo->PageCount()) return true;
  return FRenderInfo->Page(Index)->IsEmptyPage;
}

int TBasedxReportLink::GetPageCount() {
  return FRenderInfo ? FRenderInfo->GetNonEmptyPageCount() : 0;
}

int TBasedxReportLink::GetNumberedPageCount() {
  return GetShowEmptyPages() && FRenderInfo ? FRenderInfo->PageCount() : GetPageCount();
}

void TBasedxReportLink::GetPageDimensions(int& Columns, int& Rows) {
  Columns = FRenderInfo ? FRenderInfo->PageColumnCount() : 0;
  Rows = FRenderInfo ? FRenderInfo->PageRowCount() : 0;
}

int TBasedxReportLink::GetRealScaleFactor() {
  TdxPrinterPage* page = GetRealPrinterPage();
  return page->ScaleMode() == smFit ? CalculateFitToWidthScale() : page->ScaleFactor();
}

// An empty report has nothing to fit and prints at 100 %; a report so wide that the fit comes
// to nothing still prints at 1 %.
int TBasedxReportLink::CalculateFitToWidthScale() {
  const int width = GetReportWidth();
  if (width <= 0) return 100;
  const TRect content = GetRealPrinterPage()->GetContentRectLoMetric();
  const int scale = MulDiv(MulDiv(content.Width(), GetReportUnitsPerInch(), 254), 100, width) - 1;
  return std::max(1, scale);
}

int TBasedxReportLink::GetReportWidth() const {
  return FReportCells ? FReportCells->GetWidth() : 0;
}

int TBasedxReportLink::GetReportHeight() const {
  return FReportCells ? FReportCells->GetHeight() : 0;
}

int TBasedxReportLink::VirtualPageIndexToReal(int Index, bool IncludeHidden) {
  return GetRenderInfo()->VirtualPageIndexToReal(Index, IncludeHidden);
}

int TBasedxReportLink::RealPageIndexToVirtual(int Index) {
  return GetRenderInfo()->RealPageIndexToVirtual(Index);
}

void TBasedxReportLink::PaintPage(TCanvas* Canvas, const TRect& PageRect, int Zoom,
                                  int CompositionPageIndex, int PageIndex) {
  FPainting = true;
  TScopeExit done([this] { FPainting = false; });
  GetRenderer()->RenderPage(Canvas, PageRect, Zoom, CompositionPageIndex, PageIndex);
}

void TBasedxReportLink::DrawCheckBox(TCanvas* Canvas, const TRect& R, bool Checked, bool Enabled,
                                     bool Flat) {
  if (FPainting) GetRenderer()->DrawCheckBox(Canvas->Handle(), R, false, Flat, Enabled, Checked);
}

void TBasedxReportLink::DrawEdge(TCanvas* Canvas, const TRect& R, bool Soft, int Sides,
                                 TdxCellEdgeStyle Style, bool Edge3D) {
  if (FPainting) GetRenderer()->DrawEdge(Canvas->Handle(), R, clNone, Soft, Sides, Style, Edge3D);
}

void TBasedxReportLink::DrawSortMark(TCanvas* Canvas, const TRect& R, TdxCellSortOrder SortOrder) {
  if (FPainting && SortOrder != csoNone)
    GetRenderer()->DrawSortMark(Canvas->Handle(), R, SortOrder);
}

void TBasedxReportLink::FillRectByPattern(TCanvas* Canvas, const TRect& R,
                                          TdxPSFillPatternClass Pattern, TColor BkColor,
                                          TColor Color) {
  if (FPainting) GetRenderer()->FillRectByPattern(Canvas->Handle(), R, Pattern, BkColor, Color);
}

void TBasedxReportLink::CustomDrawItem(TAbstractdxReportCellData*, TCanvas*, bool&) {}

void TBasedxReportLink::AddHardPageBreaks(TdxReportCells*, std::vector<int>&, std::vector<int>&) {}

bool TBasedxReportLink::GetRebuildOnPageParamsChange(int) const { return false; }

void TBasedxReportLink::PageParamsChanged(TdxPrinterPage* Page, int UpdateCodes) {
  if (Page != GetRealPrinterPage() || !(UpdateCodes & 0x4F)) return;
  // Of a printer's links only the current one follows its page at once; the others are
  // paginated when they become current and are built.
  if (FComponentPrinter && !GetIsCurrentLink()) return;
  if (FActive && GetRebuildOnPageParamsChange(UpdateCodes)) Reactivate();
  else CalculateRenderInfo();
  UpdatePreviewWindow();
}

bool TBasedxReportLink::HasPageCustomDraw() const {
  return bool(OnCustomDrawPage) || (FComponentPrinter && FComponentPrinter->OnCustomDrawPage);
}

bool TBasedxReportLink::HasHeaderFooterCustomDraw() const {
  return bool(OnCustomDrawPageHeader) || bool(OnCustomDrawPageFooter) ||
         (FComponentPrinter &&
          (FComponentPrinter->OnCustomDrawPageHeader || FComponentPrinter->OnCustomDrawPageFooter));
}

void TBasedxReportLink::DoCustomDrawPage(TCanvas* Canvas, const TRect& R, int PageIndex) {
  // Pages pass the zoom over 100 to scale a handler's sizes.
  if (FComponentPrinter)
    FComponentPrinter->DoCustomDrawPage(this, Canvas, PageIndex, R,
                                        FComponentPrinter->PreviewZoomFactor(), 100);
  if (OnCustomDrawPage) OnCustomDrawPage(this, Canvas, PageIndex, R, GetRenderer()->Zoom(), 100);
}

void TBasedxReportLink::DoCustomDrawPageHeaderOrFooter(TCustomdxPageObject* Object, TCanvas* Canvas,
                                                       int PageIndex, TRect& R, bool& DrawText,
                                                       bool& DrawBackground) {
  if (FComponentPrinter) {
    FComponentPrinter->DoCustomDrawPageHeaderOrFooter(this, Object, Canvas, PageIndex, R, DrawText,
                                                      DrawBackground);
    if (!DrawText && !DrawBackground) return;
  }
  const TdxCustomDrawReportLinkHFEvent& handler =
      dynamic_cast<TdxPageFooter*>(Object) ? OnCustomDrawPageFooter : OnCustomDrawPageHeader;
  if (handler)
    handler(this, Canvas, PageIndex, R, GetReportUnitsPerInch(), GetScreenPixelsPerInch(), DrawText,
            DrawBackground);
}

void TBasedxReportLink::DoCustomDrawReportLinkTitle(TCanvas* Canvas, const TRect& R,
                                                    TdxTextAlignX& AlignX, TdxTextAlignY& AlignY,
                                                    TColor& Color, TFont* Font, bool& Done) {
  if (OnCustomDrawReportLinkTitle)
    OnCustomDrawReportLinkTitle(this, Canvas, R, AlignX, AlignY, Color, Font, Done,
                                GetReportUnitsPerInch(), GetScreenPixelsPerInch());
}

void TBasedxReportLink::DoMeasureReportLinkTitle(int& Height) {
  if (FComponentPrinter) FComponentPrinter->DoMeasureReportTitle(this, Height);
  if (OnMeasureReportLinkTitle) OnMeasureReportLinkTitle(this, Height);
}
