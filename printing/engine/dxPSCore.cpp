// The report link base, the report title and the pools. Pagination is in dxPSRenderInfo.cpp,
// page drawing in dxPSRenderer.cpp.
//
// Call flow: RebuildReport -> CreateReport (PrepareFonts, ConvertCoords, break candidates) ->
// CalculateRenderInfo -> render info Refresh; PaintPage -> renderer RenderPage.

#include "printing/engine/dxPSCore.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"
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
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSPublishedEvents.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"

IMPLEMENT_CLASS(EdxPrintEngine, Exception)
IMPLEMENT_CLASS(EdxReportLink, EdxPrintEngine)
RESOURCESTRING(sdxReportDesignerCaption, "Format Report")

BEGIN_PUBLISHED(TdxReportTitle, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(AdjustOnReportScale, false)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clWhite, ColorTypeInfo)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY_DEFAULT(Mode, tmOnEveryTopPage)
  PUBLISH_PROPERTY_DEFAULT(Text, "")
  PUBLISH_PROPERTY_DEFAULT(TextAlignX, taCenterX)
  PUBLISH_PROPERTY_DEFAULT(TextAlignY, taCenterY)
  PUBLISH_PROPERTY_DEFAULT(Transparent, true)
END_PUBLISHED(TdxReportTitle, TPersistent)
IMPLEMENT_CLASS(TdxReportLinkPrinterPage, TdxPrinterPage)

BEGIN_PUBLISHED(TBasedxReportLink, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY_DEFAULT(Caption, "")
  PUBLISH_PROPERTY(Component)
  PUBLISH_PROPERTY_STORED(DateFormat, IsDateFormatStored)
  PUBLISH_PROPERTY_DEFAULT(DateTime, 0.0)
  PUBLISH_PROPERTY_DEFAULT(Description, "")
  PUBLISH_PROPERTY_STORED(DesignerCaption, IsDesignerCaptionStored)
  PUBLISH_PROPERTY_DEFAULT(DesignerHelpContext, 0)
  // The position follows from the order the links are stored in.
  PUBLISH_PROPERTY_NOT_STORED(Index)
  PUBLISH_PROPERTY_EX(IsCurrentLink, GetIsCurrentLink, SetIsCurrentLink, false)
  PUBLISH_PROPERTY_STORED(PageNumberFormat, IsPageNumberFormatStored)
  PUBLISH_PROPERTY(PrinterPage)
  PUBLISH_PROPERTY(ReportTitle)
  // Both stand inside ReportTitle too.
  PUBLISH_PROPERTY_NOT_STORED(ReportTitleMode)
  PUBLISH_PROPERTY_NOT_STORED(ReportTitleText)
  PUBLISH_PROPERTY_DEFAULT(ShowDesigner, false)
  PUBLISH_PROPERTY_EX(ShowPageFooter, GetShowPageFooter, SetShowPageFooter, true)
  PUBLISH_PROPERTY_EX(ShowPageHeader, GetShowPageHeader, SetShowPageHeader, true)
  PUBLISH_PROPERTY_EX(ShrinkToPageWidth, GetShrinkToPageWidth, SetShrinkToPageWidth, false)
  PUBLISH_PROPERTY_DEFAULT(StartPageIndex, 1)
  PUBLISH_PROPERTY(StyleManager)
  PUBLISH_PROPERTY_STORED(TimeFormat, IsTimeFormatStored)
  PUBLISH_PROPERTY_DEFAULT(AssignedFormatValues, 0)
  PUBLISH_PROPERTY_EX(OnChangeComponent, GetOnChangeComponent, SetOnChangeComponent)
  PUBLISH_EVENT_FIELD(OnCustomDrawPageFooter)
  PUBLISH_EVENT_FIELD(OnCustomDrawPageHeader)
  PUBLISH_EVENT_FIELD(OnCustomDrawReportLinkTitle)
  PUBLISH_PROPERTY_EX(OnDestroy, GetOnDestroy, SetOnDestroy)
  PUBLISH_EVENT_FIELD(OnFilterStyle)
  PUBLISH_EVENT_FIELD(OnMeasureReportLinkTitle)
END_PUBLISHED(TBasedxReportLink, TComponent)

namespace {
// One value for the whole process, not one per link: a change by one link alters the scale that
// other links convert with.
int GUnitsPerInch = 4800;
} // namespace

int GetReportUnitsPerInch() { return GUnitsPerInch; }
// Zero or a negative value goes back to 4800, so code dividing by this value never meets zero.
void SetReportUnitsPerInch(int Value) { GUnitsPerInch = Value > 0 ? Value : 4800; }

// Reads the vertical resolution of the screen once and keeps it for the run. With no device
// context, or a reported value of zero, 96 is used, so the result is positive and can be divided
// by.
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
  // Colours are compared after conversion to RGB, so a system colour and a plain colour of the
  // same value share one brush. The pool owns the handle; a caller must not delete it.
  const TColor rgb = ColorToRGB(Color);
  for (const auto& [brush, colour] : FItems)
    if (colour == rgb) return brush;
  HBRUSH brush = CreateSolidBrush(COLORREF(rgb));
  FItems.emplace_back(brush, rgb);
  return brush;
}

// Deletes the GDI brushes as well as the list, so a handle obtained before this call must not be
// used after it.
void TdxPSReportBrushPool::Clear() {
  for (const auto& item : FItems) DeleteObject(item.first);
  FItems.clear();
}

TdxPSReportFontPool::~TdxPSReportFontPool() = default;

// The size is compared with the one noted when the font was added, not with the pooled font's own,
// because PrepareFonts rewrites that font's height. An 8-point font prepared for 4800 units per
// inch has the height -533 and would no longer be found as 8 points.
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

// Gives the index of an equal font when there is one, else stores a copy and gives its index; null
// gives -1. Fonts are appended at the end, so an index stays good until Clear. The caller keeps
// its own font.
int TdxPSReportFontPool::Add(TFont* Font) {
  int index = IndexOf(Font);
  if (index >= 0 || !Font) return index;
  auto copy = std::make_unique<TFont>();
  copy->Assign(Font);
  FItems.push_back({std::move(copy), Font->Size()});
  return int(FItems.size()) - 1;
}

// An index outside the pool, such as the -1 that Add returns for null, gives null.
TFont* TdxPSReportFontPool::GetFont(int Index) const {
  return Index >= 0 && Index < int(FItems.size()) ? FItems[size_t(Index)].Font.get() : nullptr;
}

void TdxPSReportFontPool::Clear() { FItems.clear(); }

void TdxPSReportFontPool::PrepareFonts(int UnitsPerInch) {
  // Works from the noted point size, so repeated calls with other units do not add up rounding
  // errors. A 14-point font at 4800 units per inch gets MulDiv(14, 4800, 72) = 933, set as -933: a
  // negative height asks Windows for the character height without the internal leading.
  for (TItem& item : FItems) item.Font->SetHeight(-MulDiv(item.Size, UnitsPerInch, 72));
}

// ---------------------------------------------------------------------------------------------
// Report title

TdxReportTitle::TdxReportTitle(TBasedxReportLink* ALink)
    : FReportLink(ALink), FFont(std::make_unique<TFont>()) {
  // The defaults are set before the font hook, because the link that owns this title is itself
  // still under construction and must not be asked to paginate yet.
  RestoreDefaults();
  FFont->SetOnChange(TNotifyEvent::Bind<&TdxReportTitle::FontChanged>(this));
}

TdxReportTitle::~TdxReportTitle() { FFont->SetOnChange(nullptr); }

void TdxReportTitle::RestoreDefaults() {
  FAdjustOnReportScale = false;
  FColor = clWhite;
  // The hook is taken off while the font is set, so that four font changes do not paginate four
  // times. The other fields are written directly for the same reason; a caller that wants the
  // pages recalculated uses ResetToDefaults.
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
  // RestoreDefaults reports no change itself, so the closing EndUpdate is what paginates, once,
  // when no outer update is open.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  RestoreDefaults();
}

// A call without a matching BeginUpdate is ignored. With two updates open, the first call takes
// the count from 2 to 1 and Changed does nothing; the second takes it to 0 and paginates, whether
// or not a property really changed.
void TdxReportTitle::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  Changed();
}

void TdxReportTitle::Changed() {
  // A title without a link, like the working copy of the title dialog, changes without any
  // pagination.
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
  // Only these three values are taken; another one leaves the title as it was.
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
  // The setters below would each paginate on their own; held together they cause one pagination,
  // in EndUpdate.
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

TPersistent* TdxReportLinkPrinterPage::GetOwner() { return FReportLink; }

bool TdxReportLinkPrinterPage::IsOwnerLoading() const {
  // The page counts as loading while its link is, since it is read as part of the link.
  return TdxPrinterPage::IsOwnerLoading() ||
         (FReportLink && FReportLink->ComponentState().Contains(csLoading));
}

void TdxReportLinkPrinterPage::PageParamsChanged(int UpdateCodes) {
  TdxPrinterPage::PageParamsChanged(UpdateCodes);
  // Passes the page along as well, since the link acts only when the changed page is the one in
  // effect for it; with a style or a composition in charge it is not.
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
    // Events from other style managers are dropped here. A change to a style of the right manager
    // that is not its current one goes on, and PageParamsChanged drops it, because that style's
    // page is not the page in effect.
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
      FReportTitle(std::make_unique<TdxReportTitle>(this)),
      FDesignerCaption(LoadResString(&sdxReportDesignerCaption)) {
  // The font is set up before its hook, so a new link does not start out marked for a rebuild by
  // its own defaults.
  FFont->SetName("Times New Roman");
  FFont->SetSize(8);
  FFont->SetCharset(1);
  FFont->SetColor(clBlack);
  FFont->SetOnChange(TNotifyEvent::Bind<&TBasedxReportLink::FontChanged>(this));
  FPageParamsSubscriber = std::make_unique<TReportLinkPageParamsSubscriber>(this);
}

void TBasedxReportLink::SetStyleManager(TdxPrintStyleManager* Value) {
  if (!FStyleManager.Set(Value)) return;
  // While the form is read nothing is recalculated. Afterwards another manager may bring another
  // page into effect, so the link is refreshed as if every page setting had changed.
  if (ComponentState().Contains(csLoading)) return;
  PageParamsChanged(GetRealPrinterPage(), ucAll);
}

TdxPrinterPage* TBasedxReportLink::GetRealPrinterPage() const {
  // The order of precedence is the active composition, then the current style of the link's
  // manager, then the link's own page. A composition answers through this same method, so its
  // style's page reaches its items too. Code that changes or compares the page in effect must ask
  // here and not use FPrinterPage.
  if (TdxCompositionReportLink* composition = ActiveComposition())
    return composition->GetRealPrinterPage();
  if (FStyleManager && FStyleManager->CurrentStyle())
    return FStyleManager->CurrentStyle()->PrinterPage();
  return FPrinterPage.get();
}

void TBasedxReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the manager itself goes, the page in effect falls back to another one, so the pages are
  // recalculated.
  if (FStyleManager.Notification(AComponent, Operation))
    PageParamsChanged(GetRealPrinterPage(), ucAll);
  // Goes through SetComponent instead of clearing the field, so that the report is taken down and
  // the change is reported.
  if (Operation == opRemove && AComponent && AComponent == FComponent) SetComponent(nullptr);
}

TBasedxReportLink::~TBasedxReportLink() {
  // The order matters. The handler runs first, while the link is still whole and in its printer;
  // then the printer lets go of it, and the subscriber goes so that no style event reaches a link
  // half taken apart. The font hook is removed before the remaining members are freed.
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

// Marks the report as out of date and builds nothing; the old report stays until a rebuild is
// asked for.
void TBasedxReportLink::FontChanged(TObject*) { FRebuildNeeded = true; }

void TBasedxReportLink::SetActive(bool Value) {
  // While read, the link has neither its component nor its printer's settings yet: Loaded
  // applies what was read.
  if (ComponentState().Contains(csReading)) {
    FPendingActive = Value;
    return;
  }
  if (FActive == Value) return;
  // With a printer, building and destroying go through it, so that it can take part; a link on its
  // own does the work directly. Either way a failed build reaches the caller as an exception.
  auto apply = [this, Value] {
    if (FComponentPrinter) {
      if (Value) FComponentPrinter->BuildReport(this);
      else FComponentPrinter->DestroyReport(this);
    } else if (Value) {
      RebuildReport();
    } else {
      DestroyReport();
    }
  };
  if (!Value || FStoredActivationFault.empty()) {
    apply();
    return;
  }
  // The link's description asked for a report that could not be built when it was read: a
  // failure now says which link it is.
  try {
    apply();
  } catch (const Exception& E) {
    // With the link named Link1 the message becomes "Link1: " followed by the new failure's text,
    // not the stored one.
    throw EdxReportLink(Name() + ": " + E.Message());
  }
  // Reached only after a successful build, so a link that fails again is named again.
  FStoredActivationFault.clear();
}

int TBasedxReportLink::GetIndex() const {
  // A link without a printer has the index -1.
  return FComponentPrinter ? FComponentPrinter->IndexOfLink(this) : -1;
}

void TBasedxReportLink::SetIndex(int Value) {
  if (!FComponentPrinter) return;
  const int last = FComponentPrinter->LinkCount() - 1;
  // The target is held within the list: with three links, 7 becomes 2 and -1 becomes 0.
  FComponentPrinter->MoveLink(GetIndex(), std::max(0, std::min(Value, last)));
}

bool TBasedxReportLink::GetIsCurrentLink() const {
  return FComponentPrinter && FComponentPrinter->CurrentLink() == this;
}

void TBasedxReportLink::SetIsCurrentLink(bool Value) {
  // While read, the printer's list is still filling: Loaded makes the link current.
  if (ComponentState().Contains(csReading)) {
    FPendingCurrent = Value;
    return;
  }
  // False does nothing: a link stops being current when another one is made current.
  if (Value && FComponentPrinter) FComponentPrinter->SetCurrentLink(this);
}

TdxCompositionReportLink* TBasedxReportLink::ActiveComposition() const {
  // Null without a printer. Many getters here ask this first, because an item of the composition
  // being shown takes its page and switches from that composition.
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
  // Margins inside the printable area pass without a question. Otherwise the user decides, and
  // anything but Yes, closing the box included, counts as a refusal.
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
  // The bits are cleared first, so the three getters below answer with the printer's formats and
  // the link takes those over. Without a printer they return the link's own fields, which then
  // stay as they are.
  FAssignedFormatValues = 0;
  FDateFormat = DateFormat();
  FTimeFormat = TimeFormat();
  FPageNumberFormat = PageNumberFormat();
}

void TBasedxReportLink::SetRebuildNeeded(bool Value) {
  FRebuildNeeded = Value;
  if (!FComponentPrinter) return;
  std::vector<TdxCompositionReportLink*> compositions;
  // The mark, set or cleared, is passed to the compositions that hold this link, since their pages
  // are made from its pages.
  FComponentPrinter->GetCompositionsOf(this, compositions);
  for (TdxCompositionReportLink* composition : compositions) composition->SetRebuildNeeded(Value);
}

void TBasedxReportLink::SetDateTime(TDateTime Value) {
  if (FDateTime == Value) return;
  FDateTime = Value;
  // The format object is shared by the links, so only the current one may write its date there;
  // another link's date waits in its field until ApplyFormats.
  if (GetIsCurrentLink()) GetHFFunctionFormatObject()->SetCurrentDate(Value);
}

void TBasedxReportLink::SetComponent(TComponent* Value) {
  if (FComponent == Value) return;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    // Checked and built once the whole description is read (Loaded).
    FComponent = Value;
    // own link: a component that goes must pass through SetComponent (deactivation, events).
    if (Value) Value->FreeNotification(this);
    return;
  }
  // A shown preview of the printer would show a report of the old component.
  if (FComponentPrinter && FComponentPrinter->IsPreviewShown())
    FComponentPrinter->DestroyPreviewWindow();
  if (!Value) {
    // The report is taken down while the component is still set, and the field is cleared after
    // that.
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
    // own link: a component that goes must pass through SetComponent (deactivation, events).
    Value->FreeNotification(this);
    // The link is stamped with the present time when it gets a component, unless its printer keeps
    // the date up to date itself.
    if (!FComponentPrinter || !FComponentPrinter->AutoUpdateDateTime()) FDateTime = Now();
    if (FActive) {
      // A component whose report cannot be built is not kept.
      TScopeExit drop([this] { FComponent = nullptr; });
      // If the new report cannot be built, the guard clears the component, the exception leaves
      // this method and no change event is fired.
      Reactivate();
      drop.Dismiss();
    }
    FRebuildNeeded = false;
  }
  // A link being freed (its component goes with it, or before it) reports no change.
  if (ComponentState().Contains(csDestroying)) return;
  // The link's own handler hears of the change first, then the printer's, then the printer's
  // observer.
  DoChangeComponent();
  if (FComponentPrinter) {
    FComponentPrinter->DoChangeComponent(this);
    FComponentPrinter->NotifyObserver(this);
  }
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
  // Recalculates the pages at once, unlike the colour and transparency setters, which only mark
  // the report for a rebuild.
  CalculateRenderInfo();
}

bool TBasedxReportLink::GetShowPageHeader() const {
  // While a composition is active its switch counts and the link's own is left untouched, so the
  // link has its own setting back when it is shown alone.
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
  // Compares and stores the link's own switch, not the one in effect. A value set while a
  // composition is active is therefore kept, even though the getter still answers with the
  // composition's.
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
  // This is the page in effect, so with a style manager or an active composition the change lands
  // on their page and touches whatever else uses it. The update pair joins the changes into one
  // notification.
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

// Page numbering starts at 1 at the earliest; zero and negative values become 1.
void TBasedxReportLink::SetStartPageIndex(int Value) { FStartPageIndex = std::max(1, Value); }

namespace {
int WithinList(int Value, TStrings* List) {
  // Holds an index within a list: with five entries, 9 becomes 4 and -2 becomes 0. A missing or
  // empty list gives 0, so a caller still has to check the count before it reads an entry.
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
  // The bit decides, not the stored number: while it is clear the link follows its printer,
  // including later changes of the printer's format. The time and page number formats work the
  // same way.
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
  // Read before the bits change, because the answer depends on them. Take a link that follows a
  // printer whose date format is 2: setting 2 leaves the bit clear and the link goes on following,
  // while setting 4 sets the bit and the link keeps 4 whatever the printer does.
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
  // Unknown bits are dropped before the comparison, so they are neither stored nor enough to
  // notify the observer.
  Value &= fvDate | fvTime | fvPageNumber;
  if (Value == FAssignedFormatValues) return;
  FAssignedFormatValues = Value;
  if (FComponentPrinter) FComponentPrinter->NotifyObserver(this);
}

void TBasedxReportLink::ApplyFormats() {
  // Writes this link's formats into the shared object that header and footer functions read, so it
  // has to run for the link whose pages come next. An index past the end of a list leaves the
  // former text format in place.
  TdxHFFunctionFormatObject* format = GetHFFunctionFormatObject();
  const int date = DateFormat(), time = TimeFormat();
  if (TStrings* dates = GetDateFormats(); dates && date < dates->Count())
    format->SetDateFormat(dates->Strings(date));
  if (TStrings* times = GetTimeFormats(); times && time < times->Count())
    format->SetTimeFormat(times->Strings(time));
  format->SetPageNumberFormat(PageNumberFormat());
  format->SetStartPageIndex(FStartPageIndex);
  // Zero stands for no date set, and the date already in the object is then kept.
  if (FDateTime != 0) format->SetCurrentDate(FDateTime);
}

bool TBasedxReportLink::ShowTitlePropertiesDialog() {
  if (!CanChangeTitle()) return false;
  auto execute = RequireDialog(dxPSDialogs().ExecuteReportTitleDialog, "ReportTitle");
  // The dialog edits a copy that belongs to no link, so nothing is paginated while the user tries
  // things out. Confirming copies it back with a single pagination; cancelling just drops it.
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
    // The printer is changed before the link on purpose. If the user makes format 3 the default,
    // the printer holds 3 by the time SetDateFormat compares, so a link that followed the printer
    // goes on following it instead of getting a format of its own.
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
  // The printer comes first here too, so that a link that follows it is not given the same format
  // as its own.
  if (FComponentPrinter && data.SetPageNumberFormatAsDefault)
    FComponentPrinter->SetPageNumberFormat(TdxPageNumberFormat(data.PageNumberFormat));
  SetPageNumberFormat(TdxPageNumberFormat(data.PageNumberFormat));
  SetStartPageIndex(data.StartPageIndex);
  // The choice is taken back only from links that support it, the same condition under which the
  // dialog offered it.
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
  // Pages count from 1 here. A report without pages gives 1 as well, since the lower limit is
  // applied last.
  FCurrentPage = std::max(1, std::min(Value, GetPageCount()));
}

TdxPSReportRenderInfo* TBasedxReportLink::GetRenderInfo() {
  // Made on first use and kept until the link is destroyed; DestroyReport empties it but does not
  // free it, so the pointer outlives a rebuild.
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
  // Each build starts with empty pools, so fonts and brushes of the previous report do not pile
  // up. Font indices from an earlier build mean nothing afterwards. The brushes belong to the
  // renderer, which may not exist before the first painting.
  FFontPool.Clear();
  if (FRenderer) FRenderer->BrushPool()->Clear();
  AddFontToPool(FFont.get());
}

void TBasedxReportLink::CreateReport() {
  // The steps depend on their order: the cells are made and given their fonts, a possible lowering
  // of the units per inch comes before ConvertCoords because the conversion uses that number, and
  // page breaks are collected from converted cells, ready for the pagination that ends the build.
  FReportCells = std::make_unique<TdxReportCells>(this);
  PrepareFonts(FReportCells.get());
  if (IsWin9X) AdjustRenderScale(FReportCells.get());
  ConvertCoords();
  GetRenderInfo()->CollectBreakCandidates();
  CalculateRenderInfo();
}

void TBasedxReportLink::ConvertCoords() {
  // Turns the cells' screen pixels into report units: at 96 pixels and 4800 units per inch, one
  // pixel becomes 50 units. It belongs once in each build, on freshly made cells.
  if (FReportCells) FReportCells->ConvertCoords(GetReportUnitsPerInch(), GetScreenPixelsPerInch());
}

void TBasedxReportLink::AdjustRenderScale(TdxReportCells* Cells) {
  const int ppi = GetScreenPixelsPerInch();
  const int w = GetReportCellsWidth(Cells);
  // Drawing coordinates on Windows 9x have 16 bits, so a report whose width in units stays below
  // 32768 needs no change.
  if (w <= 0 || MulDiv(w, GetReportUnitsPerInch(), ppi) < 0x8000) return;
  // At 96 pixels per inch a report 1000 pixels wide would take 50000 units. MulDiv(96, 32767,
  // 1000) gives 3146, cut to 3072, the next lower multiple of 96; the width is then 32000 units
  // and one pixel is exactly 32. The result is not allowed below two units per pixel.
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
    // Cells, fonts and pages are made here; if anything throws, the guard above takes the partial
    // report down again and leaves the link inactive.
    CreateReport();
    destroy.Dismiss();
  }
  // Set only after a full build, so after a failure the report still counts as needing a rebuild
  // if it did before.
  FRebuildNeeded = false;
  FActive = true;
}

void TBasedxReportLink::DestroyReport() {
  // Frees the cells and empties the page data. The component, the settings and the renderer stay,
  // so the link can be built again at once.
  FActive = false;
  FReportCells.reset();
  if (FRenderInfo) FRenderInfo->Clear();
}

void TBasedxReportLink::Reactivate() {
  // Both steps go through SetActive, so the printer takes part in them. If the second one fails,
  // the link stays inactive and the exception goes on.
  SetActive(false);
  SetActive(true);
}

void TBasedxReportLink::CalculateRenderInfo() {
  // Without a component there is nothing to paginate, so setters may call this at any time, even
  // on a link that has just been made.
  if (DataProviderPresent()) GetRenderInfo()->Refresh();
}

bool TBasedxReportLink::IsEmpty() { return !FRenderInfo || FRenderInfo->PageCount() == 0; }

bool TBasedxReportLink::IsEmptyPage(int Index) {
  // An index outside the report, or a link with no page data yet, counts as an empty page, so
  // callers need no range check of their own.
  if (!FRenderInfo || Index < 0 || Index >= FRenderInfo->PageCount()) return true;
  return FRenderInfo->Page(Index)->IsEmptyPage;
}

int TBasedxReportLink::GetPageCount() {
  // Counts the pages that have content, even while empty pages are shown. GetNumberedPageCount
  // adds the empty ones then: with six pages, one of them blank, this gives 5 and that gives 6.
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
  // In fit mode the stored scale factor is passed over and the scale is worked out from the
  // report's width.
  return page->ScaleMode() == smFit ? CalculateFitToWidthScale() : page->ScaleFactor();
}

// An empty report has nothing to fit and prints at 100 %; a report so wide that the fit comes
// to nothing still prints at 1 %.
int TBasedxReportLink::CalculateFitToWidthScale() {
  const int width = GetReportWidth();
  if (width <= 0) return 100;
  const TRect content = GetRealPrinterPage()->GetContentRectLoMetric();
  // The content width is in tenths of a millimetre, 254 to the inch. A width of 1900 gives 35906
  // units; for a report of 48000 units that is 75 % after rounding, less one 74. The one is taken
  // off because rounding may go up: 75 % would need 36000 units, more than there are, while 74 %
  // needs 35520.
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
  // Set for the length of one page. The drawing helpers below test it and do nothing outside page
  // painting, when the renderer has no page in hand. The guard clears it even when painting
  // throws.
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
  // A column that is not sorted has no mark to draw.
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

// This base class answers that new pagination is enough for a page change; a link whose cells
// depend on the page must answer true to be built again.
bool TBasedxReportLink::GetRebuildOnPageParamsChange(int) const { return false; }

void TBasedxReportLink::PageParamsChanged(TdxPrinterPage* Page, int UpdateCodes) {
  // Changes to a page that is not in effect for this link, or of a kind outside this mask, have no
  // influence on its pages and stop here.
  if (Page != GetRealPrinterPage() || !(UpdateCodes & 0x4F)) return;
  // Of a printer's links only the current one follows its page at once; the others are
  // paginated when they become current and are built.
  if (FComponentPrinter && !GetIsCurrentLink()) return;
  // A link that is not active is not built by a page change, whatever GetRebuildOnPageParamsChange
  // would answer; its pages are only recalculated.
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
  // Runs after the printer's handler, so it draws on top, and it is given the renderer's zoom
  // where the printer's gets the preview's.
  if (OnCustomDrawPage) OnCustomDrawPage(this, Canvas, PageIndex, R, GetRenderer()->Zoom(), 100);
}

void TBasedxReportLink::DoCustomDrawPageHeaderOrFooter(TCustomdxPageObject* Object, TCanvas* Canvas,
                                                       int PageIndex, TRect& R, bool& DrawText,
                                                       bool& DrawBackground) {
  if (FComponentPrinter) {
    FComponentPrinter->DoCustomDrawPageHeaderOrFooter(this, Object, Canvas, PageIndex, R, DrawText,
                                                      DrawBackground);
    // A printer handler that turns both parts off has dealt with the header or footer completely,
    // and the link's handler is not asked.
    if (!DrawText && !DrawBackground) return;
  }
  // The page object's type picks the handler: a footer takes the footer event, anything else the
  // header event.
  const TdxCustomDrawReportLinkHFEvent& handler =
      dynamic_cast<TdxPageFooter*>(Object) ? OnCustomDrawPageFooter : OnCustomDrawPageHeader;
  if (handler)
    handler(this, Canvas, PageIndex, R, GetReportUnitsPerInch(), GetScreenPixelsPerInch(), DrawText,
            DrawBackground);
}

void TBasedxReportLink::DoCustomDrawReportLinkTitle(TCanvas* Canvas, const TRect& R,
                                                    TdxTextAlignX& AlignX, TdxTextAlignY& AlignY,
                                                    TColor& Color, TFont* Font, bool& Done) {
  if (FComponentPrinter)
    FComponentPrinter->DoCustomDrawReportTitle(this, Canvas, R, AlignX, AlignY, Color, Font, Done);
  // Skipped once the printer's handler has reported the title as done; otherwise it goes on with
  // the alignment and colour that handler left.
  if (!Done && OnCustomDrawReportLinkTitle)
    OnCustomDrawReportLinkTitle(this, Canvas, R, AlignX, AlignY, Color, Font, Done,
                                GetReportUnitsPerInch(), GetScreenPixelsPerInch());
}

void TBasedxReportLink::DoMeasureReportLinkTitle(int& Height) {
  // Both handlers get the same height in turn, so the link's handler sees the printer's result and
  // has the last word.
  if (FComponentPrinter) FComponentPrinter->DoMeasureReportTitle(this, Height);
  if (OnMeasureReportLinkTitle) OnMeasureReportLinkTitle(this, Height);
}

// ---------------------------------------------------------------------------------------------
// Copying and streaming

namespace {
// Called inside a catch block: the application's handler takes the exception, or, when the
// forms layer set none, it travels on.
void HandleInApplication(TObject* Sender) {
  // The bare throw passes on the exception being handled; called outside a catch block it would
  // end the program.
  if (!ApplicationHandleException) throw;
  ApplicationHandleException(Sender);
}
} // namespace

void TBasedxReportLink::Assign(TPersistent* Source) {
  // Another link gives its settings together with its page in effect; a print style gives only its
  // page, which goes to the link's own page. Any other source is left to the base class.
  if (auto* link = dynamic_cast<TBasedxReportLink*>(Source)) {
    CopySettings(link, true);
    return;
  }
  if (auto* style = dynamic_cast<TBasedxPrintStyle*>(Source)) {
    FPrinterPage->Assign(style->PrinterPage());
    return;
  }
  inherited::Assign(Source);
}

void TBasedxReportLink::CopySettings(TBasedxReportLink* From, bool PageInEffect) {
  SetCaption(From->Caption());
  SetColor(From->Color());
  SetDateFormat(From->DateFormat());
  SetDescription(From->Description());
  SetFont(From->Font());
  FHasPageFooterCells = From->FHasPageFooterCells;
  FHasPageHeaderCells = From->FHasPageHeaderCells;
  SetPageNumberFormat(From->PageNumberFormat());
  if (PageInEffect) {
    // With a style manager or an active composition on the receiving side this overwrites their
    // page, not the link's own. RestoreState passes false to avoid exactly that.
    TdxPrinterPage* page = GetRealPrinterPage();
    page->BeginUpdate();
    TScopeExit end([page] { page->EndUpdate(); });
    page->Assign(From->GetRealPrinterPage());
  }
  SetReportTitle(From->ReportTitle());
  SetScaleFonts(From->ScaleFonts());
  // The three switches are read from the fields, because the getters would answer with the
  // composition's values if the source were an item of an active one.
  SetShowEmptyPages(From->FShowEmptyPages);
  SetShowPageFooter(From->FShowPageFooter);
  SetShowPageHeader(From->FShowPageHeader);
  if (PageInEffect) SetShrinkToPageWidth(From->GetShrinkToPageWidth());
  SetTimeFormat(From->TimeFormat());
  SetTransparent(From->Transparent());
}

void TBasedxReportLink::AssignTo(TPersistent* Dest) {
  if (auto* style = dynamic_cast<TBasedxPrintStyle*>(Dest)) {
    style->SetPrinterPage(FPrinterPage.get());
    return;
  }
  inherited::AssignTo(Dest);
}

void TBasedxReportLink::RestoreState(TBasedxReportLink* From) {
  // The link's own page, not the one in effect: a style's page is not the link's to change.
  CopySettings(From, false);
  FPrinterPage->Assign(From->PrinterPage());
  FStartPageIndex = From->FStartPageIndex;
  FDateTime = From->FDateTime;
  // Written over what the setters in CopySettings worked out. Those decide the bits by comparing
  // with the printer, while a restored link must have the same numbers and bits as before.
  FDateFormat = From->FDateFormat;
  FTimeFormat = From->FTimeFormat;
  FPageNumberFormat = From->FPageNumberFormat;
  FAssignedFormatValues = From->FAssignedFormatValues;
  FDesignerCaption = From->FDesignerCaption;
  FDesignerHelpContext = From->FDesignerHelpContext;
  FShowDesigner = From->FShowDesigner;
  FBuiltInReportLink = From->FBuiltInReportLink;
  FUseHorzDelimiters = From->FUseHorzDelimiters;
  FUseVertDelimiters = From->FUseVertDelimiters;
  FPendingActive = From->FPendingActive;
  OnDestroy = From->OnDestroy;
  OnChangeComponent = From->OnChangeComponent;
}

std::unique_ptr<TBasedxReportLink> TBasedxReportLink::NewOfSameClass() const {
  // Null when the link's class cannot be created by name, so callers must be ready to go on
  // without a copy. The new link has neither owner nor printer and belongs to the caller.
  const TComponentClass own(ClassType());
  if (!own.CanCreate()) return nullptr;
  return std::unique_ptr<TBasedxReportLink>(
      static_cast<TBasedxReportLink*>(own.Create().release()));
}

void TBasedxReportLink::AttachTo(TCustomdxComponentPrinter* Printer) {
  if (Printer == FComponentPrinter) return;
  // The link leaves its old printer before it joins the new one, so it is not in two lists at
  // once. Null just takes it out.
  if (FComponentPrinter) FComponentPrinter->RemoveLink(this);
  if (Printer) Printer->AddLink(this);
}

TComponent* TBasedxReportLink::GetParentComponent() const { return FComponentPrinter; }

void TBasedxReportLink::SetParentComponent(TComponent* Value) {
  // Ignored while loading, because ReadState has already attached the link to the reader's parent.
  if (ComponentState().Contains(csLoading)) return;
  AttachTo(dynamic_cast<TCustomdxComponentPrinter*>(Value));
}

void TBasedxReportLink::ReadState(TReader* Reader) {
  // The link joins its printer before its properties are read, so setters that ask the printer
  // find it.
  if (auto* printer = dynamic_cast<TCustomdxComponentPrinter*>(Reader->Parent())) AttachTo(printer);
  // A description that cannot be read leaves the link as it was: the properties read before
  // the fault are put back from a copy taken first.
  std::unique_ptr<TBasedxReportLink> backup = NewOfSameClass();
  if (backup) backup->RestoreState(this);
  // RestoreState copies neither the component nor the style manager, so both are kept here and put
  // back separately.
  TComponent* component = FComponent;
  TdxPrintStyleManager* manager = FStyleManager;
  TScopeExit restore([&] {
    if (!backup) return;
    RestoreState(backup.get());
    // Written directly: a failed read must not fire change events or build a report.
    FComponent = component;
    FStyleManager.Set(manager);
  });
  inherited::ReadState(Reader);
  restore.Dismiss();
}

void TBasedxReportLink::Loaded() {
  inherited::Loaded();
  // The component read is checked as a program's choice would be; an unsupported one is
  // dropped rather than failing the whole form.
  if (FComponent && !dxPSIsSupportedByLinkClass(ClassType(), FComponent->ClassType()))
    FComponent = nullptr;
  // The link is made current before it is activated. The flags are cleared before their setters
  // run, so a second Loaded does not repeat them.
  if (FPendingCurrent) {
    FPendingCurrent = false;
    SetIsCurrentLink(true);
  }
  if (!FPendingActive) return;
  FPendingActive = false;
  // The form goes on loading whatever becomes of the stored activation, and nothing reaches the
  // application meanwhile: a link without its component, or whose report cannot be built, stays
  // inactive and keeps the reason for its next activation.
  FStoredActivationFault.clear();
  try {
    SetActive(true);
  } catch (const Exception& E) {
    // SetActive uses this text as a sign that the next failure should name the link; nobody is
    // told of it now.
    FStoredActivationFault = E.Message();
  }
}

void TBasedxReportLink::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      "BuiltInReportLink", [this](TReader* R) { FBuiltInReportLink = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FBuiltInReportLink); }, true);
}

void TBasedxReportLink::SetName(const AnsiString& NewName) {
  inherited::SetName(NewName);
  // The first name also becomes the caption; later renames leave a caption that is not empty
  // alone.
  if (FCaption.empty()) FCaption = NewName;
  if (FComponentPrinter) FComponentPrinter->NotifyObserver(this);
}

void TBasedxReportLink::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) FPrinterPage->UpdateDefaultUnits();
}

bool TBasedxReportLink::IsDesignerCaptionStored() const {
  return FDesignerCaption != LoadResString(&sdxReportDesignerCaption);
}

bool TBasedxReportLink::HasTitleCustomDraw() const {
  return bool(OnCustomDrawReportLinkTitle) ||
         (FComponentPrinter && FComponentPrinter->OnCustomDrawReportTitle);
}

// ---------------------------------------------------------------------------------------------
// Page set-up, designer, print styles

bool TBasedxReportLink::PageSetup(bool* PreviewClicked, bool* PrintClicked, int ActivePageIndex) {
  // The answers are gathered in local flags, so the caller's flags become false when a button was
  // not offered or not clicked. Without a component there is nothing to preview or print, and null
  // is passed to keep those buttons out.
  bool preview = false, print = false;
  const bool offer = DataProviderPresent();
  bool* previewFlag = offer && PreviewClicked ? &preview : nullptr;
  bool* printFlag = offer && PrintClicked ? &print : nullptr;
  bool result;
  TBasedxPrintStyle* current = FStyleManager ? FStyleManager->CurrentStyle() : nullptr;
  if (current) {
    // With a current style the dialog edits the style itself, so a confirmed change reaches
    // whatever else uses that style.
    result = current->PageSetup(ActivePageIndex, previewFlag, printFlag);
  } else {
    // The link's own page is edited on a style of its own, taken back only when confirmed.
    TdxPSPrintStyle style(nullptr);
    style.Assign(this);
    result = style.PageSetup(ActivePageIndex, previewFlag, printFlag);
    if (result) Assign(&style);
  }
  if (PreviewClicked) *PreviewClicked = preview;
  if (PrintClicked) *PrintClicked = print;
  // The printer hears of the dialog whether it was confirmed or cancelled.
  if (FComponentPrinter) FComponentPrinter->DoPageSetup(this, result);
  return result;
}

bool TBasedxReportLink::HasDesignWindow() const {
  return bool(dxPSGetDesignerClassForLink(ClassType()));
}

bool TBasedxReportLink::DesignReport() {
  TdxReportLinkDesignerClass designerClass = dxPSGetDesignerClassForLink(ClassType());
  // A link class without a usable designer gives false, the same answer as a cancelled dialog.
  if (!designerClass || !designerClass.CanCreate()) return false;
  std::unique_ptr<TComponent> designer = designerClass.Create(Owner());
  auto* window = dynamic_cast<IdxReportLinkDesigner*>(designer.get());
  if (!window) return false;
  // The link is set before the event fires, so a handler already finds the designer filled.
  window->SetReportLink(this);
  DoBeforeDesignReport(designer.get());
  // What the link was, for a designer that is cancelled having applied nothing.
  std::unique_ptr<TBasedxReportLink> backup = NewOfSameClass();
  if (backup) backup->Assign(this);
  const bool result = window->Execute();
  if (FComponentPrinter) FComponentPrinter->DoDesignReport(this, result);
  // What the user applied before cancelling is kept; the copy goes back only when nothing was
  // applied. A class that cannot be copied has no way back here.
  if (!result && !window->Applied() && backup) Assign(backup.get());
  return result;
}

void TBasedxReportLink::DoBeforeDesignReport(TComponent* Designer) {
  if (FComponentPrinter) FComponentPrinter->DoBeforeDesignReport(this, Designer);
}

bool TBasedxReportLink::DoFilterStyle(TBasedxPrintStyle* Style) {
  bool accept = true;
  if (OnFilterStyle) OnFilterStyle(this, Style, accept);
  // The current style is accepted even if the handler refuses it, so the menu does not lose the
  // entry in use.
  return accept || (FStyleManager && Style == FStyleManager->CurrentStyle());
}

void TBasedxReportLink::BuildPrintStylesMenu(TComponent* Root) {
  if (!FStyleManager) return;
  try {
    auto build = RequireDialog(dxPSDialogs().BuildPrintStylesMenu, "BuildPrintStylesMenu");
    TStringList styles;
    for (int i = 0; i < FStyleManager->Count(); ++i) {
      TBasedxPrintStyle* style = FStyleManager->Styles(i);
      if (DoFilterStyle(style)) styles.AddObject(style->StyleCaption(), style);
    }
    build(Root, TNotifyEvent::Bind<&TBasedxReportLink::StylesMenuDefineClick>(this),
          TNotifyEvent::Bind<&TBasedxReportLink::SelectPrintStyle>(this),
          FStyleManager->CurrentStyle(), &styles, true);
  } catch (const Exception&) {
    // A menu that cannot be built is reported, never thrown into the menu's owner.
    HandleInApplication(this);
  }
}

void TBasedxReportLink::SelectPrintStyle(TObject* Sender) {
  if (!FStyleManager) return;
  TBasedxPrintStyle* style = nullptr;
  try {
    style = RequireDialog(dxPSDialogs().StyleOfMenuItem, "StyleOfMenuItem")(Sender);
  } catch (const Exception&) {
    // The item names no style: reported, and nothing changes.
    HandleInApplication(this);
    return;
  }
  // A style that no longer belongs to the manager is ignored.
  if (!style || FStyleManager->IndexOfStyle(style) < 0) return;
  TBasedxPrintStyle* previous = FStyleManager->CurrentStyle();
  FStyleManager->SetCurrentStyle(style);
  if (!FComponentPrinter) return;
  if (IdxPSPreviewWindow* preview = FComponentPrinter->PreviewWindow()) {
    auto* form = dynamic_cast<TWinControl*>(preview);
    // With the preview in front, choosing the style is all that is needed. From elsewhere the page
    // set-up is shown next, and cancelling it brings the former style back.
    if (form && form->HandleAllocated() && GetForegroundWindow() == form->Handle()) return;
  }
  bool previewClicked = false, printClicked = false;
  if (!PageSetup(&previewClicked, &printClicked)) {
    FStyleManager->SetCurrentStyle(previous);
    return;
  }
  // Printing goes before previewing if both flags are set.
  if (printClicked) Print(true);
  else if (previewClicked) Preview(true);
}

void TBasedxReportLink::DefinePrintStyles(TObject*) {
  if (!FStyleManager) return;
  bool previewClicked = false, printClicked = false;
  // Tells the printer that styles are being defined. The guard clears the bit even after an
  // exception and before printing or previewing starts; it asks for the printer again, as the link
  // may have left it while the dialog was open.
  if (FComponentPrinter) FComponentPrinter->FState |= cpsDefiningStyles;
  {
    TScopeExit clear([this] {
      if (FComponentPrinter) FComponentPrinter->FState &= ~cpsDefiningStyles;
    });
    FStyleManager->DefinePrintStyles(&previewClicked, &printClicked);
  }
  if (printClicked) Print(true);
  else if (previewClicked) Preview(true);
}

void TBasedxReportLink::Preview(bool Modal) {
  if (FComponentPrinter) FComponentPrinter->Preview(Modal, this);
}

bool TBasedxReportLink::Print(bool ShowDialog, TdxPrintDialogData* Data) {
  // A link without a printer cannot print and answers false, the same as a print that did not take
  // place.
  return FComponentPrinter && FComponentPrinter->Print(ShowDialog, Data, this);
}

// The base link, read from forms like any registered link class.
void RegisterBaseReportLink() { RegisterClass(TBasedxReportLink::StaticClass()); }
