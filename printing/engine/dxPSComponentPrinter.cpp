// The component printer: links and the current link, building, the preview, auto text and the
// registry values. Printing is in dxPSPrinting.cpp.
//
// Call flow: a link's SetActive(true) -> BuildReport -> (the active composition's RebuildItem,
// or the link's RebuildReport) -> EndGenerate refreshes a shown preview; Preview -> rebuild
// when asked -> CreatePreviewWindow (the last registered class) -> ShowModal or Show.

#include "printing/engine/dxPSComponentPrinter.h"

#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSEvnt.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSPublishedEvents.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"

// Keeps an ordered list of report links, one of them current, and carries building, previewing and
// auto text for them. Links enter through AddLink and leave through RemoveLink, and both keep the
// current link inside the list. FState records the running activities as bits, and the preview is
// held as two pointers to one object, its window interface and its component, set and cleared
// together. Changing the current link closes the preview first, because an open preview belongs to
// the current link. Component events go to the handlers of the form, while build and print steps
// are also published to the engine's event system.
BEGIN_PUBLISHED(TCustomdxComponentPrinter, TComponent)
  PUBLISH_PROPERTY_DEFAULT(AutoUpdateDateTime, true)
  PUBLISH_PROPERTY_DEFAULT(BeepAfterLongOperations, true)
  PUBLISH_PROPERTY(CurrentLink)
  PUBLISH_PROPERTY_DEFAULT(CustomizeDlgOptions, TdxCustomizeDlgOptions{cdoShowDescription})
  PUBLISH_PROPERTY_DEFAULT(DateFormat, 0)
  PUBLISH_PROPERTY_DEFAULT(LongOperationTime, 5000)
  PUBLISH_PROPERTY_DEFAULT(Options,
                           (TdxCPOptions{cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint,
                                         cpoGenerateReportProgressEvent, cpoShowHourGlass}))
  PUBLISH_PROPERTY_DEFAULT(OverWriteExistingFiles, false)
  PUBLISH_PROPERTY_DEFAULT(PageNumberFormat, pnfNumeral)
  PUBLISH_PROPERTY(PreviewOptions)
  PUBLISH_PROPERTY_DEFAULT(PrintTitle, "")
  PUBLISH_PROPERTY_DEFAULT(TimeFormat, 0)
  PUBLISH_PROPERTY_DEFAULT(Version, 0)
  PUBLISH_EVENT_FIELD(OnAddReportLink)
  PUBLISH_EVENT_FIELD(OnAfterPreview)
  PUBLISH_EVENT_FIELD(OnBeforeDesignReport)
  PUBLISH_EVENT_FIELD(OnBeforePreview)
  PUBLISH_EVENT_FIELD(OnChangeComponent)
  PUBLISH_EVENT_FIELD(OnChangeCurrentLink)
  PUBLISH_EVENT_FIELD(OnCustomDrawPage)
  PUBLISH_EVENT_FIELD(OnCustomDrawPageFooter)
  PUBLISH_EVENT_FIELD(OnCustomDrawPageHeader)
  PUBLISH_EVENT_FIELD(OnCustomDrawReportTitle)
  PUBLISH_EVENT_FIELD(OnDeleteReportLink)
  PUBLISH_EVENT_FIELD(OnDesignReport)
  PUBLISH_EVENT_FIELD(OnEndGenerateReport)
  PUBLISH_EVENT_FIELD(OnEndPrint)
  PUBLISH_EVENT_FIELD(OnFilterComponent)
  PUBLISH_EVENT_FIELD(OnGenerateReportProgress)
  PUBLISH_EVENT_FIELD(OnGetPrintTitle)
  PUBLISH_EVENT_FIELD(OnGetSupportedComponents)
  PUBLISH_EVENT_FIELD(OnMeasureReportTitle)
  PUBLISH_EVENT_FIELD(OnNewPage)
  PUBLISH_EVENT_FIELD(OnPageSetup)
  PUBLISH_EVENT_FIELD(OnPrintDeviceBusy)
  PUBLISH_EVENT_FIELD(OnPrintDeviceError)
  PUBLISH_EVENT_FIELD(OnStartGenerateReport)
  PUBLISH_EVENT_FIELD(OnStartPrint)
END_PUBLISHED(TCustomdxComponentPrinter, TComponent)
IMPLEMENT_CLASS_FACTORY(TdxComponentPrinter, TCustomdxComponentPrinter)

namespace {

// Callers pass a newly allocated event and keep no pointer to it.
void Publish(TdxEvent* Event) { GetEventSystem()->PublishEvent(Event); }

// Clamps an index to the list: with five entries 9 becomes 4 and -3 becomes 0. A null or empty
// list gives 0, since the outer max also catches the upper bound of -1.
int WithinList(int Value, TStrings* List) {
  return std::max(0, std::min(Value, List ? List->Count() - 1 : 0));
}

// Hears the auto-text dialog's choices for the printer.
class TAutoTextSubscriber : public TdxEventSubscriber {
public:
  // Subscribes to the one event class it handles. The printer is not owned; it owns this
  // subscriber and frees it early in its own destructor.
  explicit TAutoTextSubscriber(TCustomdxComponentPrinter* Printer)
      : TdxEventSubscriber({TdxEventClass::Of<TdxHFTextEntryChooseEvent>()}), FPrinter(Printer) {}
  void HandleEvent() override {
    if (auto* event = dynamic_cast<TdxHFTextEntryChooseEvent*>(ActiveEvent()))
      FPrinter->AutoTextEntryChosen(event->Sender(), event->Entry());
  }

private:
  TCustomdxComponentPrinter* FPrinter;
};

} // namespace

TCustomdxComponentPrinter::TCustomdxComponentPrinter(TComponent* AOwner)
    : TComponent(AOwner), FOptions{cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint,
                                   cpoGenerateReportProgressEvent, cpoShowHourGlass},
      FPreviewOptions(std::make_unique<TdxPreviewOptions>(this)),
      FPrintFileHistory(std::make_unique<TStringList>()),
      FAutoTextSubscriber(std::make_unique<TAutoTextSubscriber>(this)) {
  // The printer is not a visual control, so it needs a window of its own to hear the system's
  // settings messages.
  FWindow = AllocateHWnd(MakeEvent<&TCustomdxComponentPrinter::WndProc>(this));
}

TCustomdxComponentPrinter::~TCustomdxComponentPrinter() {
  // Set before anything is freed: RemoveLink then picks no successor for the current link,
  // OnChangeCurrentLink stays silent and the long-operation calls do nothing.
  FDestroying = true;
  // Saved while the name and the file history, which both go into the registry, still exist.
  if (!IsDesigning()) SaveToRegistry();
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
  // Goes before the links, so that no auto-text choice reaches a printer that is being taken
  // apart.
  FAutoTextSubscriber.reset();
  // Must come before the links are freed: RemoveLink leaves the preview alone once FDestroying is
  // set, and OnAfterPreview still gets a living current link here.
  if (!IsDesigning()) DestroyPreviewWindow();
  // Each link leaves the list as it is freed.
  while (!FLinks.empty()) delete FLinks.back();
  FPreviewOptions.reset();
}

bool TCustomdxComponentPrinter::IsDesigning() const {
  return ComponentState().Contains(csDesigning);
}

void TCustomdxComponentPrinter::Loaded() {
  TComponent::Loaded();
  // A current link that is already set is kept; otherwise the first in the list is taken.
  if (!FCurrentLink && !FLinks.empty()) SetCurrentLink(FLinks.front());
  // Read last, so that stored values replace those loaded with the form.
  if (!IsDesigning()) LoadFromRegistry();
}

// At design time the links follow the printer's name. Renaming Printer1 to Main turns
// Printer1Link1 into MainLink1, while a link named Report, which does not contain the old name,
// becomes MainReport.
void TCustomdxComponentPrinter::SetName(const AnsiString& NewName) {
  const AnsiString oldName = Name();
  TComponent::SetName(NewName);
  if (!IsDesigning() || oldName == NewName) return;
  for (TBasedxReportLink* link : FLinks) {
    AnsiString name = link->Name();
    // An empty old name would be found at position 0 of every string, so it is treated as not
    // found and the new name is put in front.
    const size_t at = oldName.empty() ? AnsiString::npos : name.find(oldName);
    if (at != AnsiString::npos) name.replace(at, oldName.size(), NewName);
    else name = NewName + name;
    try {
      link->SetName(name);
    } catch (const EComponentError&) {
      // A name another component holds already: the link keeps its own.
    }
  }
}

// A null Link tells the observer that the change concerns the printer as a whole and not one link.
void TCustomdxComponentPrinter::NotifyObserver(TBasedxReportLink* Link) {
  if (FObserver) FObserver->PrinterChanged(this, Link);
}

void TCustomdxComponentPrinter::WndProc(TMessage& Message) {
  // Windows broadcasts this message when system settings change, the default printer among them.
  // The default page is reset before the links get the message, and the observer hears of it after
  // them.
  if (Message.Msg == WM_WININICHANGE) {
    ResetDefaultPrinterPage();
    for (TBasedxReportLink* link : FLinks) link->DefaultHandler(Message);
    NotifyObserver(nullptr);
  }
  // Handled messages go on to the default procedure too, and its answer is the result.
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------------
// Settings

void TCustomdxComponentPrinter::SetDateFormat(int Value) {
  // The format is an index into the engine's list, so a value from a form or the registry is
  // brought into range here.
  FDateFormat = WithinList(Value, GetDateFormats());
}

void TCustomdxComponentPrinter::SetTimeFormat(int Value) {
  FTimeFormat = WithinList(Value, GetTimeFormats());
}

void TCustomdxComponentPrinter::SetPageNumberFormat(TdxPageNumberFormat Value) {
  // The enumeration value doubles as an index into the list of formats; clamping before the cast
  // turns an out-of-range integer from the registry into the nearest entry.
  FPageNumberFormat = TdxPageNumberFormat(WithinList(int(Value), GetPageNumberFormats()));
}

void TCustomdxComponentPrinter::SetLongOperationTime(int Value) {
  // EndLongOperation compares this as unsigned, where -1 would become a limit of over four billion
  // milliseconds and the beep would never come.
  FLongOperationTime = std::max(0, Value);
}

void TCustomdxComponentPrinter::SetPreviewOptions(TdxPreviewOptions* Value) {
  // Copies the values into the printer's own object; the caller keeps Value. Null and the
  // printer's own options are ignored.
  if (Value && Value != FPreviewOptions.get()) FPreviewOptions->Assign(Value);
}

// ---------------------------------------------------------------------------------------------
// Links

void TCustomdxComponentPrinter::AddLink(TBasedxReportLink* Link) {
  // Null and a link already in the list are ignored, so a link appears once at most.
  if (!Link || IndexOfLink(Link) >= 0) return;
  // A link belongs to one printer at a time. The former printer drops it completely first, which
  // may change that printer's current link and raises its delete event.
  if (Link->FComponentPrinter) Link->FComponentPrinter->RemoveLink(Link);
  FLinks.push_back(Link);
  Link->FComponentPrinter = this;
  // The link must already be in the list, because SetCurrentLink refuses others. For a first link
  // OnChangeCurrentLink therefore comes before OnAddReportLink.
  if (!FCurrentLink) SetCurrentLink(Link);
  DoAddReportLink(Link);
}

// Takes the link out of the list without freeing it; a link that is not in the list is ignored.
void TCustomdxComponentPrinter::RemoveLink(TBasedxReportLink* Link) {
  const int index = IndexOfLink(Link);
  if (index < 0) return;
  const bool current = Link == FCurrentLink;
  // Closed while the link is still current, so that a modeless preview reports its end for the
  // right link.
  if (current && !FDestroying) DestroyPreviewWindow();
  FLinks.erase(FLinks.begin() + index);
  // A composition drops the link from its items before the link is gone.
  for (TBasedxReportLink* other : FLinks)
    if (auto* composition = dynamic_cast<TdxCompositionReportLink*>(other))
      composition->Notification(Link, opRemove);
  // Cleared before the delete event, so its handler sees a link that no longer has a printer.
  Link->FComponentPrinter = nullptr;
  // The link that moves into the freed place becomes current, or the new last one. With A, B, C,
  // removing a current A selects B; removing a current C gives min(2, 1) = 1, again B. With no
  // link left the current link stays null.
  if (current) {
    FCurrentLink = nullptr;
    if (!FLinks.empty() && !FDestroying)
      SetCurrentLink(FLinks[size_t(std::min(index, LinkCount() - 1))]);
  }
  DoDeleteReportLink(Link);
}

// NewIndex is the position in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A, D.
// Indexes out of range are ignored, and the current link stays the same because it is held by
// pointer.
void TCustomdxComponentPrinter::MoveLink(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= LinkCount() || NewIndex < 0 || NewIndex >= LinkCount() ||
      CurIndex == NewIndex)
    return;
  TBasedxReportLink* link = FLinks[size_t(CurIndex)];
  FLinks.erase(FLinks.begin() + CurIndex);
  FLinks.insert(FLinks.begin() + NewIndex, link);
}

// Compares pointers and gives -1 for a link that is not in the list, null included.
int TCustomdxComponentPrinter::IndexOfLink(const TBasedxReportLink* Link) const {
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  return it == FLinks.end() ? -1 : int(it - FLinks.begin());
}

TBasedxReportLink*
TCustomdxComponentPrinter::FindLinkByComponent(const TComponent* Component) const {
  // Without this check a null argument would match the first link that has no component.
  if (!Component) return nullptr;
  for (TBasedxReportLink* link : FLinks)
    if (link->Component() == Component) return link;
  return nullptr;
}

// Null, the link that is current already and links of other printers are ignored, so callers need
// not check first.
void TCustomdxComponentPrinter::SetCurrentLink(TBasedxReportLink* Link) {
  if (Link == FCurrentLink || !Link || IndexOfLink(Link) < 0) return;
  // Comes before the assignment, because OnAfterPreview of a modeless window is raised with
  // FCurrentLink and must still name the old link.
  DestroyPreviewWindow();
  FCurrentLink = Link;
  DoChangeCurrentLink();
  ApplyLinkFormats(Link);
  NotifyObserver(nullptr);
}

// Makes the given link current and returns the current link. For null, or for a link of another
// printer, that is the unchanged current link, so the result can differ from the argument and can
// be null.
TBasedxReportLink* TCustomdxComponentPrinter::ResolveLink(TBasedxReportLink* Link) {
  if (Link) SetCurrentLink(Link);
  return FCurrentLink;
}

void TCustomdxComponentPrinter::ApplyLinkFormats(TBasedxReportLink* Link) {
  if (Link) Link->ApplyFormats();
}

// ---------------------------------------------------------------------------------------------
// Compositions

TdxCompositionReportLink*
TCustomdxComponentPrinter::GetActiveComposition(const TBasedxReportLink* Link) const {
  // A composition counts as active only while it is the current link. The result is null for the
  // composition itself and for links it does not contain.
  auto* composition = dynamic_cast<TdxCompositionReportLink*>(FCurrentLink);
  if (!composition || composition == Link || !composition->Items()) return nullptr;
  return composition->Items()->HasLink(Link) ? composition : nullptr;
}

// Looks through all compositions of this printer, current or not, and appends to List without
// clearing it.
void TCustomdxComponentPrinter::GetCompositionsOf(
    const TBasedxReportLink* Link, std::vector<TdxCompositionReportLink*>& List) const {
  for (TBasedxReportLink* link : FLinks)
    if (auto* composition = dynamic_cast<TdxCompositionReportLink*>(link);
        composition && composition->Items()->HasLink(Link))
      List.push_back(composition);
}

void TCustomdxComponentPrinter::GetLinksForComposition(TdxCompositionReportLink* Composition,
                                                       TStrings* Strings, bool HideIncluded) const {
  // A composition of another printer adds nothing, since its candidates would come from the wrong
  // list.
  if (!Composition || Composition->ComponentPrinter() != this) return;
  for (TBasedxReportLink* link : FLinks) {
    // Compositions are never offered as items for a composition.
    if (dynamic_cast<TdxCompositionReportLink*>(link)) continue;
    if (HideIncluded && Composition->Items()->HasLink(link)) continue;
    // The string is the caption and its object is the link itself, so a choice can be traced back
    // to the link.
    Strings->AddObject(link->Caption(), link);
  }
}

// ---------------------------------------------------------------------------------------------
// Building

bool TCustomdxComponentPrinter::ProgressEventsEnabled() const {
  // Governs the component's own generate events only; the events published to the engine do not
  // ask it.
  return !IsDesigning() && !ComponentState().Contains(csLoading) &&
         FOptions.Contains(cpoGenerateReportProgressEvent);
}

// Builds one link, alone or as an item of the active composition. When a composition that is
// already building asks for an item, the item gets no start and end steps of its own, as those of
// the composition enclose it.
void TCustomdxComponentPrinter::BuildReport(TBasedxReportLink* Link) {
  if (!Link) return;
  TdxCompositionReportLink* composition = GetActiveComposition(Link);
  const bool bracket =
      dynamic_cast<TdxCompositionReportLink*>(Link) || !composition || !composition->IsBuilding();
  auto* style = Link->StyleManager()
                    ? dynamic_cast<TdxPSPrintStyle*>(Link->StyleManager()->CurrentStyle())
                    : nullptr;
  if (bracket) {
    BeginGenerate(Link);
    BeginLongOperation();
    if (style) style->DoBeforeGenerating();
  }
  // Undoes the opening steps in reverse order, also when the build throws, so the cursor and the
  // generating state do not stay behind. It runs after the date is set below, so the preview is
  // refreshed with the new date.
  TScopeExit close([&] {
    if (!bracket) return;
    if (style) style->DoAfterGenerating();
    EndLongOperation();
    EndGenerate(Link);
  });
  // An item built on its own goes through its composition; during a build of the composition the
  // link is rebuilt directly.
  if (composition && !composition->IsBuilding()) composition->RebuildItem(Link);
  else Link->RebuildReport();
  // Within a composition the date belongs to the composition, not to the item.
  if (FAutoUpdateDateTime) (composition ? composition : Link)->SetDateTime(Now());
}

void TCustomdxComponentPrinter::DestroyReport(TBasedxReportLink* Link) {
  if (Link) Link->DestroyReport();
}

void TCustomdxComponentPrinter::RebuildReport(TBasedxReportLink* Link) {
  if (Link) Link->Reactivate();
}

void TCustomdxComponentPrinter::BeginGenerate(TBasedxReportLink* Link) {
  FState |= cpsGenerating;
  // Kept because a rebuild may change the page count; EndGenerate returns the preview to this
  // page.
  FPreviewPageWhileGenerating = FPreviewWindow ? FPreviewWindow->GetActivePageIndex() : 0;
  DoStartGenerateReport(Link);
}

void TCustomdxComponentPrinter::EndGenerate(TBasedxReportLink* Link) {
  // Raised while cpsGenerating is still set, so handlers see the build as running.
  DoEndGenerateReport(Link);
  FState &= ~cpsGenerating;
  if (!FPreviewWindow) return;
  // With an equal count the pages only need redrawing. Otherwise the count is set before the page:
  // when a report grows from 3 to 5 pages with index 2 shown, the window first gets 5 and then
  // returns to index 2.
  if (FPreviewWindow->GetPageCount() == Link->GetPageCount()) {
    FPreviewWindow->InvalidateContent();
  } else {
    FPreviewWindow->SetPageCount(Link->GetPageCount());
    FPreviewWindow->SetActivePageIndex(FPreviewPageWhileGenerating);
  }
}

void TCustomdxComponentPrinter::BeginLongOperation() {
  // Calls nest, and only the outermost saves the cursor and the start time. During destruction the
  // count is not touched, here or in EndLongOperation.
  if (FDestroying || FLongOperationCount++ > 0) return;
  if (FBeepAfterLongOperations) FLongOperationStart = GetTickCount();
  if (FOptions.Contains(cpoShowHourGlass) && Screen) {
    FSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
}

void TCustomdxComponentPrinter::EndLongOperation() {
  // Two begins need two ends: the first end leaves the count at 1 and returns, the second reaches
  // 0 and restores the cursor. An end without a begin does nothing, so the count never falls below
  // zero.
  if (FDestroying || FLongOperationCount == 0 || --FLongOperationCount > 0) return;
  if (FOptions.Contains(cpoShowHourGlass) && Screen) Screen->SetCursor(TCursor(FSavedCursor));
  // The unsigned difference stays right when the tick counter wraps: a start at 4294967040 and an
  // end at 100 give 356 milliseconds.
  if (FBeepAfterLongOperations &&
      GetTickCount() - FLongOperationStart > unsigned(FLongOperationTime))
    MessageBeep(0);
}

// ---------------------------------------------------------------------------------------------
// Preview

void TCustomdxComponentPrinter::Preview(bool Modal, TBasedxReportLink* Link) {
  Link = ResolveLink(Link);
  if (!Link) return;
  // ResolveLink has closed any preview of another link, so this window shows the wanted one and is
  // only brought forward. Modal has no effect then.
  if (FPreviewWindow) {
    FPreviewWindow->BringToFront();
    return;
  }
  // A rebuild needs a data provider; without one the report is shown as it stands and at most gets
  // a new date.
  if (Link->DataProviderPresent() &&
      (IsDesigning() || FOptions.Contains(cpoAutoRebuildBeforePreview) || Link->RebuildNeeded()))
    RebuildReport(Link);
  else if (FAutoUpdateDateTime) Link->SetDateTime(Now());
  CreatePreviewWindow();
  // Decides who raises OnAfterPreview: this method for a modal preview, PreviewWindowDestroyed for
  // a modeless one.
  FPreviewModal = Modal;
  FState |= cpsPreviewing;
  DoBeforePreview(Link);
  if (!Modal) {
    FPreviewWindow->Show();
    return;
  }
  FPreviewWindow->ShowModal();
  // Frees the window after the OnAfterPreview handler, even when that throws. If the window is
  // gone by then, DestroyPreviewWindow does nothing.
  TScopeExit free([this] { DestroyPreviewWindow(); });
  DoAfterPreview(FCurrentLink);
}

void TCustomdxComponentPrinter::CreatePreviewWindow() {
  TdxPreviewWindowClass windowClass = GetPreviewWindowClass();
  if (!windowClass) throw EdxComponentPrinter(LoadResString(&sdxNoPreviewForm));
  // Created without an owner and held here until the setup succeeds, so an exception on the way
  // frees it.
  std::unique_ptr<TComponent> component = windowClass.Create(nullptr);
  // A registered class must be a component that also implements the preview interface; otherwise
  // the same error is raised as for no class at all.
  auto* window = dynamic_cast<IdxPSPreviewWindow*>(component.get());
  if (!window) throw EdxComponentPrinter(LoadResString(&sdxNoPreviewForm));
  window->BeginUpdate();
  {
    TScopeExit cancel([window] { window->CancelUpdate(); });
    window->SetComponentPrinter(this);
    // Set before the options are applied, because ApplyPreviewOptions works on FPreviewWindow.
    FPreviewWindow = window;
    FPreviewComponent = component.get();
    // On an exception this runs before the cancel above, as scope exits run in reverse order. The
    // fields are null by the time the component is freed, so its report of the end is ignored and
    // no event is raised.
    TScopeExit forget([this] {
      FPreviewWindow = nullptr;
      FPreviewComponent = nullptr;
    });
    ApplyPreviewOptions();
    forget.Dismiss();
    cancel.Dismiss();
  }
  window->EndUpdate();
  // From here on FPreviewComponent is the owning pointer, and DestroyPreviewWindow deletes it.
  component.release();
}

void TCustomdxComponentPrinter::ApplyPreviewOptions() {
  if (!FPreviewWindow) return;
  // At design time the window keeps its own enabled and visible options, help settings and state;
  // only caption, icon and zoom saving below apply.
  if (!IsDesigning()) {
    FPreviewWindow->SetEnableOptions(PreviewOptionBits(FPreviewOptions->EnableOptions()));
    FPreviewWindow->SetVisibleOptions(PreviewOptionBits(FPreviewOptions->VisibleOptions()));
    FPreviewWindow->SetHelpContext(FPreviewOptions->HelpContext());
    FPreviewWindow->SetHelpFile(FPreviewOptions->HelpFile());
    // A normal state asks for nothing: the state the window stored when it was closed last
    // (loaded while it was made) stays.
    if (FPreviewOptions->WindowState() != 0)
      FPreviewWindow->SetWindowState(FPreviewOptions->WindowState());
  }
  FPreviewWindow->SetCaption(FPreviewOptions->Caption());
  FPreviewWindow->SetIcon(FPreviewOptions->Icon());
  FPreviewWindow->SetSaveZoomPosition(FPreviewOptions->SaveZoomPosition());
}

void TCustomdxComponentPrinter::DestroyPreviewWindow() {
  if (!FPreviewWindow) return;
  // Printing in progress is told to stop, because its preview is going away. EndPrintJob clears
  // the flag again.
  if (FState & cpsPrinting) FAbortPrinting = true;
  // The window reports its end (PreviewWindowDestroyed) while it is freed.
  TComponent* component = FPreviewComponent;
  // Deleted through a local copy, since PreviewWindowDestroyed clears the fields during the
  // delete. Clearing them again below covers a window that does not report its end.
  delete component;
  FPreviewWindow = nullptr;
  FPreviewComponent = nullptr;
  FState &= ~cpsPreviewing;
}

void TCustomdxComponentPrinter::PreviewWindowDestroyed(IdxPSPreviewWindow* Window) {
  // Only the window the printer currently holds counts; a window given up during its setup is
  // ignored.
  if (!Window || Window != FPreviewWindow) return;
  const bool modal = FPreviewModal;
  // Cleared before the event, so an OnAfterPreview handler no longer finds a window that is half
  // destroyed.
  FPreviewWindow = nullptr;
  FPreviewComponent = nullptr;
  FState &= ~cpsPreviewing;
  if (!modal) DoAfterPreview(FCurrentLink);
}

int TCustomdxComponentPrinter::PreviewZoomFactor() const {
  return FPreviewWindow ? FPreviewWindow->GetZoomFactor() : 100;
}

// ---------------------------------------------------------------------------------------------
// Auto text

void TCustomdxComponentPrinter::AutoTextEntryChosen(TObject* Manager, const AnsiString& Entry) {
  // Only a choice from the style manager of the current link is taken.
  if (!FCurrentLink || !Manager || Manager != FCurrentLink->StyleManager()) return;
  TCustomdxPageObject* target = FCurrentLink->GetRealPrinterPage()->PageHeader();
  int part = 0; // without a preview, a text of one part goes to the left
  if (FPreviewWindow) {
    const int mode = FPreviewWindow->GetHFEditMode();
    // With a preview open, mode 0 drops the choice, mode 2 selects the footer and other modes keep
    // the header.
    if (mode == 0) return;
    if (mode == 2) target = FCurrentLink->GetRealPrinterPage()->PageFooter();
    part = std::max(0, std::min(FPreviewWindow->GetHFEditPart(), 2));
  }
  AnsiString left, center, right;
  SplitAutoTextEntry(Entry, left, center, right);
  // An entry with a center or right text fills several parts: left "A" and right "B" add to titles
  // 0 and 2 and leave 1 alone. A single text goes whole to the part being edited.
  if (!center.empty() || !right.empty()) {
    const AnsiString texts[3] = {left, center, right};
    for (int i = 0; i < 3; ++i)
      if (!texts[i].empty()) target->GetTitle(i)->Add(texts[i]);
  } else {
    target->GetTitle(part)->Add(Entry);
  }
  if (!FPreviewWindow) return;
  if (target == FCurrentLink->GetRealPrinterPage()->PageFooter())
    FPreviewWindow->InvalidatePagesFooter();
  else FPreviewWindow->InvalidatePagesHeader();
}

// ---------------------------------------------------------------------------------------------
// Registry

namespace {
constexpr const char* PrintFilesKey = "\\PrintDialogFiles";
} // namespace

void TCustomdxComponentPrinter::LoadFromRegistry() {
  const AnsiString path = GetPSEngine()->GetRegistryPath();
  // An empty path switches storing off, here and in SaveToRegistry.
  if (path.empty()) return;
  try {
    TRegistry registry;
    // Opens without creating: where nothing was saved, the current values stay. Each value is
    // tested separately, so a partly filled key is fine.
    if (registry.OpenKey(path, false)) {
      if (registry.ValueExists("AutoUpdateDateTime"))
        SetAutoUpdateDateTime(registry.ReadBool("AutoUpdateDateTime"));
      // Goes through the setter, which brings a stored index into the range of the present list.
      if (registry.ValueExists("DateFormat")) SetDateFormat(registry.ReadInteger("DateFormat"));
      if (registry.ValueExists("TimeFormat")) SetTimeFormat(registry.ReadInteger("TimeFormat"));
      if (registry.ValueExists("PageNumberFormat"))
        SetPageNumberFormat(TdxPageNumberFormat(registry.ReadInteger("PageNumberFormat")));
    }
  } catch (const ERegistryException&) {
    // Settings that cannot be read leave the defaults; printing goes on without them.
  }
  // The file history is kept under the printer's name, while the settings above lie directly in
  // the path and are shared by printers that use it.
  LoadStringsFromRegistry(path + PrintFilesKey + "\\" + Name(), FPrintFileHistory.get());
}

void TCustomdxComponentPrinter::SaveToRegistry() {
  const AnsiString path = GetPSEngine()->GetRegistryPath();
  if (path.empty()) return;
  try {
    TRegistry registry;
    // Unlike loading, this creates the key when it is missing.
    if (registry.OpenKey(path, true)) {
      registry.WriteBool("AutoUpdateDateTime", FAutoUpdateDateTime);
      registry.WriteInteger("DateFormat", FDateFormat);
      registry.WriteInteger("TimeFormat", FTimeFormat);
      registry.WriteInteger("PageNumberFormat", int(FPageNumberFormat));
    }
  } catch (const ERegistryException&) {
    // A store that cannot be written loses these settings only.
  }
  SaveStringsToRegistry(path + PrintFilesKey + "\\" + Name(), FPrintFileHistory.get());
}

// ---------------------------------------------------------------------------------------------
// Events

void TCustomdxComponentPrinter::DoCustomDrawPage(TBasedxReportLink* Link, TCanvas* Canvas,
                                                 int PageIndex, const TRect& R, int Numerator,
                                                 int Denominator) {
  if (OnCustomDrawPage) OnCustomDrawPage(this, Canvas, PageIndex, R, Link, Numerator, Denominator);
}

void TCustomdxComponentPrinter::DoCustomDrawPageHeaderOrFooter(TBasedxReportLink* Link,
                                                               TCustomdxPageObject* Object,
                                                               TCanvas* Canvas, int PageIndex,
                                                               TRect& R, bool& DrawText,
                                                               bool& DrawBackground) {
  // Anything that is not a page header is treated as a footer. The reference avoids copying the
  // handler.
  const TdxCPCustomDrawHFEvent& handler =
      dynamic_cast<TdxPageHeader*>(Object) ? OnCustomDrawPageHeader : OnCustomDrawPageFooter;
  if (handler)
    handler(this, Link, Canvas, PageIndex, R, GetReportUnitsPerInch(), GetScreenPixelsPerInch(),
            DrawText, DrawBackground);
}

void TCustomdxComponentPrinter::DoCustomDrawReportTitle(TBasedxReportLink* Link, TCanvas* Canvas,
                                                        const TRect& R, TdxTextAlignX& AlignX,
                                                        TdxTextAlignY& AlignY, TColor& Color,
                                                        TFont* Font, bool& Done) {
  if (OnCustomDrawReportTitle)
    OnCustomDrawReportTitle(this, Link, Canvas, R, AlignX, AlignY, Color, Font, Done,
                            GetReportUnitsPerInch(), GetScreenPixelsPerInch());
}

void TCustomdxComponentPrinter::DoMeasureReportTitle(TBasedxReportLink* Link, int& Height) {
  if (OnMeasureReportTitle) OnMeasureReportTitle(this, Link, Height);
}

void TCustomdxComponentPrinter::DoPrintDeviceBusy() {
  MessageDlg(LoadResString(&sdxPrinterBusy), mtWarning, {mbOK});
}

void TCustomdxComponentPrinter::DoPrintDeviceError() {
  // The device's own error text is preferred; the general message is used when it is empty.
  const AnsiString& why = GetPrintDevice()->ErrorText();
  MessageDlg(why.empty() ? LoadResString(&sdxPrintDeviceError) : why, mtWarning, {mbOK});
}

// A handler that sets done replaces the standard message; without a handler, or with done left
// false, the message box appears.
void TCustomdxComponentPrinter::PrintDeviceBusy() {
  bool done = false;
  if (OnPrintDeviceBusy) OnPrintDeviceBusy(this, done);
  if (!done) DoPrintDeviceBusy();
}

void TCustomdxComponentPrinter::PrintDeviceError() {
  bool done = false;
  if (OnPrintDeviceError) OnPrintDeviceError(this, done);
  if (!done) DoPrintDeviceError();
}

void TCustomdxComponentPrinter::DoChangeComponent(TBasedxReportLink* Link) {
  if (!ComponentState().Contains(csLoading) && OnChangeComponent) OnChangeComponent(this, Link);
}

void TCustomdxComponentPrinter::DoAddReportLink(TBasedxReportLink* Link) {
  if (!ComponentState().Contains(csLoading) && OnAddReportLink) OnAddReportLink(this, Link);
}

void TCustomdxComponentPrinter::DoDeleteReportLink(TBasedxReportLink* Link) {
  if (!ComponentState().Contains(csLoading) && OnDeleteReportLink) OnDeleteReportLink(this, Link);
}

void TCustomdxComponentPrinter::DoChangeCurrentLink() {
  if (!ComponentState().Contains(csLoading) && !FDestroying && OnChangeCurrentLink)
    OnChangeCurrentLink(this);
}

void TCustomdxComponentPrinter::DoBeforePreview(TBasedxReportLink* Link) {
  // Asks for the window because the event is meant for the time when the preview exists but is not
  // shown yet, so a handler can still adjust it.
  if (FPreviewWindow && OnBeforePreview) OnBeforePreview(this, Link);
}

void TCustomdxComponentPrinter::DoAfterPreview(TBasedxReportLink* Link) {
  if (OnAfterPreview) OnAfterPreview(this, Link);
}

// The build events of a link inside the active composition stay with the composition's.
void TCustomdxComponentPrinter::DoStartGenerateReport(TBasedxReportLink* Link) {
  // The component event is raised for an item of the active composition too; only the published
  // event is held back.
  if (ProgressEventsEnabled() && OnStartGenerateReport) OnStartGenerateReport(this, Link);
  if (!GetActiveComposition(Link)) Publish(new TdxPSBuildEvent(this, Link, bsStart));
}

void TCustomdxComponentPrinter::DoGenerateReportProgress(TBasedxReportLink* Link, double Percent) {
  if (ProgressEventsEnabled() && OnGenerateReportProgress)
    OnGenerateReportProgress(this, Link, Percent);
  if (!GetActiveComposition(Link)) Publish(new TdxPSBuildEvent(this, Link, bsProgress, Percent));
}

void TCustomdxComponentPrinter::DoEndGenerateReport(TBasedxReportLink* Link) {
  if (ProgressEventsEnabled() && OnEndGenerateReport) OnEndGenerateReport(this, Link);
  if (!GetActiveComposition(Link)) Publish(new TdxPSBuildEvent(this, Link, bsEnd));
}

void TCustomdxComponentPrinter::DoStartPrint(TBasedxReportLink* Link, int PageCount) {
  if (OnStartPrint) OnStartPrint(this, Link, PageCount);
  Publish(new TdxPSPrintEvent(this, Link, psStart, PageCount));
}

void TCustomdxComponentPrinter::DoNewPage(TBasedxReportLink* Link, int PageIndex) {
  if (OnNewPage) OnNewPage(this, Link, PageIndex);
  // The page count is passed as 0 here, and the page index follows it.
  Publish(new TdxPSPrintEvent(this, Link, psProgress, 0, PageIndex));
}

void TCustomdxComponentPrinter::DoEndPrint(TBasedxReportLink* Link) {
  if (OnEndPrint) OnEndPrint(this, Link);
  // Comes after the handler, which can therefore still see whether the job was aborted.
  EndPrintJob(Link);
}

void TCustomdxComponentPrinter::EndPrintJob(TBasedxReportLink* Link) {
  Publish(new TdxPSPrintEvent(this, Link, psEnd));
  // Without this reset an aborted job would leave the flag set for the next one.
  FAbortPrinting = false;
}

void TCustomdxComponentPrinter::DoGetPrintTitle(TBasedxReportLink* Link, AnsiString& Title) {
  // The handler starts from the printer's own title and may replace it.
  Title = FPrintTitle;
  if (OnGetPrintTitle) OnGetPrintTitle(this, Link, Title);
}

void TCustomdxComponentPrinter::DoPageSetup(TBasedxReportLink* Link, bool Done) {
  if (OnPageSetup) OnPageSetup(this, Link, Done);
}

void TCustomdxComponentPrinter::DoBeforeDesignReport(TBasedxReportLink* Link,
                                                     TComponent* Designer) {
  if (OnBeforeDesignReport) OnBeforeDesignReport(this, Link, Designer);
}

void TCustomdxComponentPrinter::DoDesignReport(TBasedxReportLink* Link, bool Done) {
  if (OnDesignReport) OnDesignReport(this, Link, Done);
  // The rebuild follows the handler, so changes made there reach the new report. It is skipped
  // when the design was not accepted or there is no data provider.
  if (Done && Link && Link->DataProviderPresent()) RebuildReport(Link);
}

bool TCustomdxComponentPrinter::PageSetup(TBasedxReportLink* Link, bool* PreviewClicked,
                                          bool* PrintClicked, int ActivePageIndex) {
  // Unlike Preview, page setup and design take the given link without making it current.
  if (!Link) Link = FCurrentLink;
  return Link && Link->PageSetup(PreviewClicked, PrintClicked, ActivePageIndex);
}

bool TCustomdxComponentPrinter::DesignReport(TBasedxReportLink* Link) {
  if (!Link) Link = FCurrentLink;
  if (!Link) return false;
  FState |= cpsDesigning;
  // Clears the state on every way out, an exception in the designer included.
  TScopeExit clear([this] { FState &= ~cpsDesigning; });
  return Link->DesignReport();
}

void TCustomdxComponentPrinter::SetChildOrder(TComponent* Child, int Order) {
  inherited::SetChildOrder(Child, Order);
  // The order of the children in the form becomes the order of the links.
  if (auto* link = dynamic_cast<TBasedxReportLink*>(Child)) link->SetIndex(Order);
}

void TCustomdxComponentPrinter::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // Only links owned by Root are reported as its children, so links owned by another component are
  // left to that one.
  for (TBasedxReportLink* link : FLinks)
    if (link->Owner() == Root) Proc(link);
}

bool TCustomdxComponentPrinter::DoFilterComponent(TComponent* Component, AnsiString& Caption,
                                                  AnsiString& Description) {
  // Components are accepted unless a handler refuses them.
  bool accept = true;
  if (OnFilterComponent) OnFilterComponent(this, Component, Caption, Description, accept);
  return accept;
}

bool TCustomdxComponentPrinter::DoGetSupportedComponents(TStrings* Components) {
  // False tells the caller that no handler is set and Components was left untouched, which differs
  // from a handler that added nothing.
  if (!OnGetSupportedComponents) return false;
  OnGetSupportedComponents(this, Components);
  return true;
}

// Forms hold printers and, inside them, their links: the printer's class, known to the form
// reader.
void RegisterComponentPrinter() { RegisterClass(TdxComponentPrinter::StaticClass()); }
