// Sections: the style's page; the print style (construction, properties, the manager link,
// papers and dialogs, stream form); the style manager (the list and the current style,
// notifications, defining styles, the auto-text entries, the storage file, the dialogs).
#include "printing/engine/dxPSStyles.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"

RESOURCESTRING(sdxCloneStyleCaptionPrefix, "Copy (%d) of ")
RESOURCESTRING(sdxDefinePrintStylesTitle, "Define Print Styles")
RESOURCESTRING(sdxStyleFileTooShort, "The print style file is too short (%d bytes)")
RESOURCESTRING(sdxStyleFileDamaged, "The print style file cannot be read: %s")

IMPLEMENT_CLASS(EdxPrintStyleStorage, Exception)
IMPLEMENT_CLASS(TdxSMPageParamsChangedEvent, TdxEvent)
IMPLEMENT_CLASS_FACTORY(TdxPrintStylePrinterPage, TdxPrinterPage)

BEGIN_PUBLISHED(TBasedxPrintStyle, TComponent)
  PUBLISH_PROPERTY_EX(AllowChangeHFText, AllowChangeHFText, SetAllowChangeHFText, true)
  PUBLISH_PROPERTY_EX(AllowChangeMargins, AllowChangeMargins, SetAllowChangeMargins, true)
  PUBLISH_PROPERTY_EX(AllowChangeOrientation, AllowChangeOrientation, SetAllowChangeOrientation,
                      true)
  PUBLISH_PROPERTY_EX(AllowChangePaper, AllowChangePaper, SetAllowChangePaper, true)
  PUBLISH_PROPERTY_EX(AllowChangeScale, AllowChangeScale, SetAllowChangeScale, true)
  PUBLISH_PROPERTY_EX(AllowCustomPaperSizes, AllowCustomPaperSizes, SetAllowCustomPaperSizes, true)
  PUBLISH_PROPERTY(Description)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  // The position follows from the order the styles are stored in.
  PUBLISH_PROPERTY_NOT_STORED(Index)
  PUBLISH_PROPERTY_DEFAULT(IsCurrentStyle, false)
  PUBLISH_PROPERTY(PrinterPage)
  PUBLISH_PROPERTY(ShowPageSetupDlg)
  PUBLISH_PROPERTY(StyleCaption)
  PUBLISH_PROPERTY_STORED(StyleGlyph, IsStyleGlyphStored)
  PUBLISH_PROPERTY(OnDestroy)
END_PUBLISHED(TBasedxPrintStyle, TComponent)

BEGIN_PUBLISHED(TdxPrintStyleManager, TComponent)
  PUBLISH_PROPERTY_STORED(AutoHFTextEntries, IsAutoHFTextEntriesStored)
  PUBLISH_PROPERTY_DEFAULT(AutoSave, false)
  PUBLISH_PROPERTY_STORED(CloneStyleCaptionPrefix, IsCloneStyleCaptionPrefixStored)
  PUBLISH_PROPERTY_DEFAULT(HelpContext, 0)
  PUBLISH_PROPERTY(Images)
  PUBLISH_PROPERTY(PageSetupDialog)
  PUBLISH_PROPERTY(StorageName)
  PUBLISH_PROPERTY_STORED(Title, IsTitleStored)
  PUBLISH_PROPERTY_DEFAULT(Version, 0)
  PUBLISH_PROPERTY(OnChangeCurrentStyle)
  PUBLISH_PROPERTY(OnStyleListChanged)
END_PUBLISHED(TdxPrintStyleManager, TComponent)

namespace {

// The manager's deferred notifications after the define-styles dialog.
constexpr UINT WMPS_STYLESDEFINED = WM_USER + 1;
// Captions of defined styles are cut to this many characters.
constexpr size_t MaxCloneCaption = 31;

// A function-local static is initialised at the first call, so the default class is ready however
// early another static object asks for it.
TdxPrintStyleClass& DefaultStyleClass() {
  static TdxPrintStyleClass cls = TdxPrintStyleClass::Of<TBasedxPrintStyle>();
  return cls;
}

void Publish(TdxEvent* Event) { GetEventSystem()->PublishEvent(Event); }

// The auto-text entries: an entry that is there already is not added again (a duplicate
// setting of an unsorted string list would not keep them out).
class TAutoTextEntries : public TStringList {
public:
  // For a duplicate the existing entry's index comes back and AObject is dropped; that entry keeps
  // the object it has.
  int AddObject(const AnsiString& S, TObject* AObject) override {
    int found = IndexOf(S);
    return found >= 0 ? found : TStringList::AddObject(S, AObject);
  }
  void Insert(int Index, const AnsiString& S) override {
    if (IndexOf(S) < 0) TStringList::Insert(Index, S);
  }
};

// A storage file that cannot be read is said through the application's exception handler, as
// the class library reports errors that end no operation; without a handler it is raised.
void ReportStorageError(TObject* Sender, const AnsiString& Message) {
  if (!ApplicationHandleException) throw EdxPrintStyleStorage(Message);
  // The handler receives only Sender, so the exception is thrown and caught on the spot to be the
  // current one while the handler runs.
  try {
    throw EdxPrintStyleStorage(Message);
  } catch (const EdxPrintStyleStorage&) {
    ApplicationHandleException(Sender);
  }
}

} // namespace

// The style base class and the manager, known to the form reader and to the reader of style
// storage files.
void RegisterPrintStyles() {
  RegisterClass(TBasedxPrintStyle::StaticClass());
  RegisterClass(TdxPrintStyleManager::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// The style's page

TPersistent* TdxPrintStylePrinterPage::GetOwner() { return FPrintStyle; }

// Only the current style passes its page changes on: from here to the style, then to the manager,
// which publishes the event. Changes to other styles' pages stay silent, as do changes made while
// the page's updates are locked.
void TdxPrintStylePrinterPage::PageParamsChanged(int UpdateCodes) {
  inherited::PageParamsChanged(UpdateCodes);
  if (!IsUpdateLocked() && FPrintStyle && FPrintStyle->IsCurrentStyle())
    FPrintStyle->DoPageParamsChanged(UpdateCodes);
}

// The page is streamed as part of its style, so it also counts as loading while the style does.
bool TdxPrintStylePrinterPage::IsOwnerLoading() const {
  return inherited::IsOwnerLoading() ||
         (FPrintStyle && FPrintStyle->ComponentState().Contains(csLoading));
}

// ---------------------------------------------------------------------------------------------
// The print style

TBasedxPrintStyle::TBasedxPrintStyle(TComponent* AOwner)
    : TComponent(AOwner), FPrinterPage(std::make_unique<TdxPrintStylePrinterPage>()),
      FStyleGlyph(std::make_unique<TBitmap>()) {
  // The page's back link, used to forward changes. The destructor clears it before the page itself
  // is freed.
  FPrinterPage->FPrintStyle = this;
  // A style created under an owner in design mode starts as built-in; a stored BuiltInStyle value
  // replaces this when the style is read.
  FBuiltInStyle = AOwner && AOwner->ComponentState().Contains(csDesigning);
}

// The OnDestroy handler runs first, while the style is still whole and in the manager's list.
void TBasedxPrintStyle::BeforeDestruction() {
  DoDestroy();
  // When the manager is going away too, its styles may be destroyed before it. The first one to go
  // triggers the save here, before it leaves the list, so the file still holds the full set.
  if (FManager && FManager->ShouldSaveOnDestroy()) FManager->SaveOnDestroy();
  inherited::BeforeDestruction();
}

TBasedxPrintStyle::~TBasedxPrintStyle() {
  // Takes the style out of the list, which may make a neighbour the current style.
  SetManager(nullptr);
  FPrinterPage->FPrintStyle = nullptr;
}

// Copies the settings through the setters. The manager, the place in the list, the BuiltInStyle
// flag and the event handlers stay those of the target.
void TBasedxPrintStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TBasedxPrintStyle*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetAllowChangeHFText(source->AllowChangeHFText());
  SetAllowChangeMargins(source->AllowChangeMargins());
  SetAllowChangeOrientation(source->AllowChangeOrientation());
  SetAllowChangePaper(source->AllowChangePaper());
  SetAllowChangeScale(source->AllowChangeScale());
  SetAllowCustomPaperSizes(source->AllowCustomPaperSizes());
  SetDescription(source->Description());
  SetImageIndex(source->ImageIndex());
  SetPrinterPage(source->PrinterPage());
  SetStyleGlyph(source->StyleGlyph());
  SetStyleCaption(source->StyleCaption());
}

void TBasedxPrintStyle::RestoreDefaults() { FPrinterPage->AssignFromDefaultPage(); }

// An empty glyph is not stored, nor is one whose bits equal the default glyph's. With no default
// to compare against, a non-empty glyph is stored.
bool TBasedxPrintStyle::IsStyleGlyphStored() const {
  if (FStyleGlyph->Empty()) return false;
  TBitmap* standard = DefaultStyleGlyph();
  return !standard || !AreBitmapBitsEqual(FStyleGlyph.get(), standard);
}

void TBasedxPrintStyle::SetImageIndex(int Value) { FImageIndex = Value; }

int TBasedxPrintStyle::Index() const { return FManager ? FManager->IndexOfStyle(this) : -1; }

void TBasedxPrintStyle::SetIndex(int Value) {
  if (!FManager) return;
  // Out-of-range positions move to the nearest end: with three styles, 7 becomes 2 and -4 becomes
  // 0.
  Value = std::clamp(Value, 0, FManager->Count() - 1);
  FManager->MoveStyle(Index(), Value);
}

bool TBasedxPrintStyle::IsCurrentStyle() const {
  return FManager && FManager->CurrentStyle() == this;
}

// Setting false does nothing, as a style stops being current when another takes over. A value met
// while the style is being read is ignored as well; the storage file keeps the current style's
// index in its header.
void TBasedxPrintStyle::SetIsCurrentStyle(bool Value) {
  if (!Value || !FManager || ComponentState().Contains(csReading)) return;
  FManager->SetCurrentStyle(this);
}

void TBasedxPrintStyle::SetStyleCaption(const AnsiString& Value) { FStyleCaption = Value; }

// The old manager drops the style while FManager still points to it, and the new one adds it after
// FManager is set. IsCurrentStyle therefore gives the right answer to handlers that AddStyle
// calls.
void TBasedxPrintStyle::SetManager(TdxPrintStyleManager* Value) {
  if (FManager == Value) return;
  if (FManager) FManager->RemoveStyle(this);
  FManager = Value;
  if (FManager) FManager->AddStyle(this);
}

TComponent* TBasedxPrintStyle::GetParentComponent() const { return FManager; }

// During loading the parent is taken in ReadState instead. A parent that is not a style manager,
// null included, leaves the present manager in place.
void TBasedxPrintStyle::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* manager = dynamic_cast<TdxPrintStyleManager*>(Value)) SetManager(manager);
}

// The style joins the manager before its properties are read, so streamed styles enter the list in
// the order they are stored.
void TBasedxPrintStyle::ReadState(TReader* Reader) {
  if (auto* manager = dynamic_cast<TdxPrintStyleManager*>(Reader->Parent())) SetManager(manager);
  inherited::ReadState(Reader);
}

void TBasedxPrintStyle::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument is true, so the flag is written whatever its value, and reading it back
  // overrides what the constructor derived from the owner.
  Filer->DefineProperty(
      "BuiltInStyle", [this](TReader* R) { FBuiltInStyle = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FBuiltInStyle); }, true);
}

void TBasedxPrintStyle::DoDestroy() {
  if (FOnDestroy) FOnDestroy(this);
}

// The handler may turn a paper down, but the paper the page uses now is accepted regardless: with
// DMPaper 9 set on the page, clearing the flag for paper 9 still yields true.
bool TBasedxPrintStyle::DoFilterPaper(const TdxPaperInfo* Paper) {
  bool supported = true;
  if (OnFilterPaper) OnFilterPaper(this, Paper, supported);
  return supported || (Paper && Paper->DMPaper() == FPrinterPage->DMPaper());
}

void TBasedxPrintStyle::DoPageParamsChanged(int UpdateCodes) {
  if (FManager) FManager->DoStyleParamsChanged(this, UpdateCodes);
}

// Appends to Strings without clearing it. The objects added are the print device's own paper
// records, not copies, so they must not be freed through this list. With no paper list from the
// device, Strings is left untouched.
void TBasedxPrintStyle::GetFilteredPapers(TStrings* Strings) {
  TStringList* papers = GetPrintDevice()->GetPapers();
  if (!papers) return;
  TUpdateGuard update(Strings);
  for (int i = 0; i < papers->Count(); ++i) {
    auto* paper = static_cast<TdxPaperInfo*>(papers->Objects(i));
    if (paper->IsCustom()) {
      // The custom paper has no size of its own here: it takes this style's page size. The record
      // is shared, so the next style to fill a list overwrites these dimensions.
      TPoint size = FPrinterPage->GetPageSizeLoMetric();
      paper->SetDimension(0, size.X);
      paper->SetDimension(1, size.Y);
    }
    if (DoFilterPaper(paper)) Strings->AddObject(paper->Name(), paper);
  }
}

void GetFilteredPapers(TBasedxPrintStyle* Style, TStrings* Strings) {
  Style->GetFilteredPapers(Strings);
}

// The two pointers do double duty: a non-null one makes its button appear and then receives
// whether it was clicked. Both are written whatever the result.
bool TBasedxPrintStyle::PageSetup(int ActivePageIndex, bool* PreviewClicked, bool* PrintClicked) {
  TdxPageSetupDlgData data;
  data.Dialog = FManager ? FManager->PageSetupDialog() : nullptr;
  data.PrintStyle = this;
  data.ActivePageIndex = ActivePageIndex;
  data.ShowPreviewButton = PreviewClicked != nullptr;
  data.ShowPrintButton = PrintClicked != nullptr;
  data.ShowStyleCaption = FManager != nullptr;
  bool result = RequireDialog(dxPSDialogs().ExecutePageSetupDialog, "ExecutePageSetupDialog")(data);
  if (PreviewClicked) *PreviewClicked = data.PreviewClicked;
  if (PrintClicked) *PrintClicked = data.PrintClicked;
  return result;
}

// The options dialog is optional; with none registered the result is false.
bool TBasedxPrintStyle::ExecuteOptionsDialog() {
  auto dialog = dxPSDialogs().ExecutePrintStyleOptionsDialog;
  return dialog && dialog(this);
}

// ---------------------------------------------------------------------------------------------
// The style manager

TdxPrintStyleManager::TdxPrintStyleManager(TComponent* AOwner)
    : TComponent(AOwner), FCloneStyleCaptionPrefix(LoadResString(&sdxCloneStyleCaptionPrefix)),
      FTitle(LoadResString(&sdxDefinePrintStylesTitle)) {
  // This window receives the posted WMPS_STYLESDEFINED and the system's settings-change message,
  // both handled in WndProc.
  FWindow = AllocateHWnd(MakeEvent<&TdxPrintStyleManager::WndProc>(this));
}

void TdxPrintStyleManager::BeforeDestruction() {
  // Sets csDestroying first, since ShouldSaveOnDestroy asks for it. The save then happens while
  // the styles still exist.
  Destroying();
  if (ShouldSaveOnDestroy()) SaveOnDestroy();
  inherited::BeforeDestruction();
}

// The window goes first, so no message can reach the manager while it is being taken apart. The
// loop ends because each style's destructor removes it from FStyles.
TdxPrintStyleManager::~TdxPrintStyleManager() {
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
  while (!FStyles.empty()) delete FStyles.back();
  // The entries go to the registry only at run time, when the engine supplies a path and the list
  // was created at all.
  AnsiString key = RegistryKey();
  if (!key.empty() && !ComponentState().Contains(csDesigning) && FAutoHFTextEntries)
    SaveStringsToRegistry(key, FAutoHFTextEntries.get());
}

// Both the manager and its styles ask this, in whichever order they are destroyed; FSaved makes
// the first yes the last one.
bool TdxPrintStyleManager::ShouldSaveOnDestroy() const {
  return FAutoSave && !ComponentState().Contains(csDesigning) &&
         ComponentState().Contains(csDestroying) && !FSaved;
}

void TdxPrintStyleManager::SaveOnDestroy() {
  // Set before writing, so a save that throws is not tried again by the next style to be
  // destroyed.
  FSaved = true;
  SaveToFile(FStorageName);
}

// An empty result means there is no registry storage, and callers skip reading or writing. With
// the root "Software\App" and a manager named Styles the key is
// "Software\App\AutoHFTextEntries\Styles".
AnsiString TdxPrintStyleManager::RegistryKey() const {
  AnsiString root = GetPSEngine()->GetRegistryPath();
  if (root.empty()) return "";
  return root + "\\AutoHFTextEntries\\" + Name();
}

void TdxPrintStyleManager::Loaded() {
  inherited::Loaded();
  if (ComponentState().Contains(csDesigning)) return;
  AnsiString key = RegistryKey();
  if (!key.empty()) LoadStringsFromRegistry(key, AutoHFTextEntries());
  // Reading a storage file ends in Loaded as well; without the FStreaming test it would start
  // loading the file again from inside the load.
  if (!FStreaming && FAutoSave) LoadFromFile(FStorageName);
}

void TdxPrintStyleManager::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  FImages.Notification(AComponent, Operation);
  FPageSetupDialog.Notification(AComponent, Operation);
}

// A form file gets just the styles owned by its root. A storage file or backup, written with
// FStreaming set, gets every style in the list whoever owns it.
void TdxPrintStyleManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TBasedxPrintStyle* style : FStyles)
    if (FStreaming || style->Owner() == Root) Proc(style);
}

TBasedxPrintStyle* TdxPrintStyleManager::Styles(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FStyles[size_t(Index)];
}

int TdxPrintStyleManager::IndexOfStyle(const TBasedxPrintStyle* Style) const {
  auto found = std::find(FStyles.begin(), FStyles.end(), Style);
  return found == FStyles.end() ? -1 : int(found - FStyles.begin());
}

void TdxPrintStyleManager::AddStyle(TBasedxPrintStyle* Style) {
  // The style must be in the list before SetCurrentStyle, which ignores styles it cannot find. The
  // first style added becomes current by itself.
  FStyles.push_back(Style);
  if (!FCurrentStyle) SetCurrentStyle(Style);
  DoStyleListChanged();
}

void TdxPrintStyleManager::RemoveStyle(TBasedxPrintStyle* Style) {
  int index = IndexOfStyle(Style);
  if (index < 0) return;
  FStyles.erase(FStyles.begin() + index);
  if (FCurrentStyle == Style) {
    // The style that moved into the freed place becomes current, or the new last one. In A, B, C,
    // removing current A selects B, and removing current C gives min(2, 1) = 1, again B.
    FCurrentStyle = FStyles.empty() ? nullptr : FStyles[size_t(std::min(index, Count() - 1))];
    DoChangeCurrentStyle();
  }
  DoStyleListChanged();
}

// Null, the style already current and a style of another manager are ignored.
void TdxPrintStyleManager::SetCurrentStyle(TBasedxPrintStyle* Value) {
  if (!Value || Value == FCurrentStyle || IndexOfStyle(Value) < 0) return;
  FCurrentStyle = Value;
  // A different style means that any page setting may differ, hence ucAll. This event is published
  // even inside an update, while OnChangeCurrentStyle waits for the end of it.
  DoStyleParamsChanged(Value, ucAll);
  DoChangeCurrentStyle();
}

void TdxPrintStyleManager::SetCurrentStyleIndex(int Value) {
  if (FStyles.empty()) return;
  // Clamped to the list: with three styles, 9 selects the last and -1 the first.
  SetCurrentStyle(FStyles[size_t(std::clamp(Value, 0, Count() - 1))]);
}

// NewIndex is the place after the style has been taken out: in A, B, C, D, moving 0 to 2 gives B,
// C, A, D. The current style is held by pointer, so it stays current when its index changes.
void TdxPrintStyleManager::MoveStyle(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() ||
      CurIndex == NewIndex)
    return;
  TBasedxPrintStyle* style = FStyles[size_t(CurIndex)];
  FStyles.erase(FStyles.begin() + CurIndex);
  FStyles.insert(FStyles.begin() + NewIndex, style);
  DoStyleListChanged();
}

void TdxPrintStyleManager::DeleteStyle(int Index) {
  // Deleting is enough, since the destructor takes the style out of the list.
  if (Index >= 0 && Index < Count()) delete FStyles[size_t(Index)];
}

void TdxPrintStyleManager::Clear() {
  // Holds the notifications back, so emptying the list announces once instead of once per style.
  TUpdateGuard update(this);
  for (int i = Count() - 1; i >= 0; --i) DeleteStyle(i);
}

bool TdxPrintStyleManager::HasNonBuiltInStyles() const {
  return std::any_of(FStyles.begin(), FStyles.end(),
                     [](const TBasedxPrintStyle* s) { return !s->BuiltInStyle(); });
}

void TdxPrintStyleManager::DeleteNonBuiltInStyles() {
  TUpdateGuard update(this);
  // Goes backwards because each deletion shifts the styles behind it.
  for (int i = Count() - 1; i >= 0; --i)
    if (!FStyles[size_t(i)]->BuiltInStyle()) DeleteStyle(i);
}

// A surplus call is ignored, so the counter cannot go below zero. Closing the outermost update
// fires both notifications, whether or not something changed in between.
void TdxPrintStyleManager::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    DoStyleListChanged();
    DoChangeCurrentStyle();
  }
}

bool TdxPrintStyleManager::CanAnnounce() const {
  return FUpdateCount == 0 && !ComponentState().Contains(csLoading) &&
         !ComponentState().Contains(csDestroying);
}

void TdxPrintStyleManager::DoChangeCurrentStyle() {
  if (CanAnnounce() && FOnChangeCurrentStyle) FOnChangeCurrentStyle(this);
}

void TdxPrintStyleManager::DoStyleListChanged() {
  if (!CanAnnounce()) return;
  if (FOnStyleListChanged) FOnStyleListChanged(this);
  Publish(new TdxSMStyleListChangedEvent(this));
}

// Unlike the two notifications above, this one does not ask CanAnnounce, so it is published during
// updates, loading and destruction too.
void TdxPrintStyleManager::DoStyleParamsChanged(TBasedxPrintStyle* Style, int UpdateCodes) {
  Publish(new TdxSMPageParamsChangedEvent(this, Style, UpdateCodes));
}

// ---------------------------------------------------------------------------------------------
// Defining styles

TdxPrintStyleClass TdxPrintStyleManager::GetDefaultStyleClass() { return DefaultStyleClass(); }

void TdxPrintStyleManager::SetDefaultStyleClass(TdxPrintStyleClass Value) {
  // Null restores the base style class.
  DefaultStyleClass() = Value ? Value : TdxPrintStyleClass::Of<TBasedxPrintStyle>();
}

// Index -1 makes a fresh style of the default class; otherwise the style at Index is copied, class
// included. An index outside the list gives null with no update opened. On success the update
// stays open, so the caller must finish with EndClone.
TBasedxPrintStyle* TdxPrintStyleManager::BeginClone(int Index) {
  if (Index < -1 || Index >= Count()) return nullptr;
  TBasedxPrintStyle* source = Index >= 0 ? FStyles[size_t(Index)] : nullptr;
  TdxPrintStyleClass cls =
      source ? TdxPrintStyleClass(source->ClassType()) : GetDefaultStyleClass();
  BeginUpdate();
  // On an exception the new style, declared after this guard, is destroyed first, so its removal
  // from the list still falls inside the update that this guard then closes.
  TScopeExit undo([this] { EndUpdate(); });
  std::unique_ptr<TBasedxPrintStyle> style = cls.Create(Owner());
  style->FCloning = true;
  if (source) {
    style->Assign(source);
    // Must follow Assign, which has just copied the source's caption.
    style->SetStyleCaption(UniqueCloneCaption(source, style.get()));
  }
  style->SetManager(this);
  // SetManager appended the style at the end; it belongs right after its source, or in front for
  // -1. Cloning index 1 of four styles puts the copy at 4 and moves it to 2.
  MoveStyle(Count() - 1, Index + 1);
  // The update is now left for EndClone to close.
  undo.Dismiss();
  return style.release();
}

void TdxPrintStyleManager::EndClone(TBasedxPrintStyle* Style) {
  if (Style) Style->FCloning = false;
  EndUpdate();
}

// Except is the clone itself, so that its own caption, just copied from the source, does not count
// as taken.
bool TdxPrintStyleManager::IsCaptionTaken(const AnsiString& Caption,
                                          const TBasedxPrintStyle* Except) const {
  return std::any_of(FStyles.begin(), FStyles.end(), [&](const TBasedxPrintStyle* s) {
    return s != Except && s->StyleCaption() == Caption;
  });
}

// The prefix's number placeholder is only ever replaced by a number as text: a caption is never
// a format (a "%" in it stays as it is), and a candidate is taken only when no other style has
// it, so the answer is always unique.
AnsiString TdxPrintStyleManager::UniqueCloneCaption(const TBasedxPrintStyle* Source,
                                                    const TBasedxPrintStyle* Clone) const {
  const AnsiString& prefix = FCloneStyleCaptionPrefix;
  const AnsiString& caption = Source->StyleCaption();
  auto cut = [](const AnsiString& S, size_t N) { return S.substr(0, std::min(S.size(), N)); };
  // The prefix without its number: "Copy (%d) of " gives "Copy of ".
  AnsiString plain = prefix;
  // The longest form is tried first, so the brackets and the space after them go with the number.
  // Looking for "%d" first would leave "Copy () of ".
  for (const char* placeholder : {"(%d) ", "(%d)", "%d ", "%d"}) {
    size_t at = plain.find(placeholder);
    if (at != AnsiString::npos) {
      plain.erase(at, std::char_traits<char>::length(placeholder));
      break;
    }
  }
  // The first copy carries no number: "Daily" gives "Copy of Daily". If that is taken, the loop
  // goes on with "Copy (2) of Daily", then "Copy (3) of Daily".
  AnsiString candidate = cut(plain + caption, MaxCloneCaption);
  if (!IsCaptionTaken(candidate, Clone)) return candidate;
  size_t number = prefix.find("%d");
  for (int n = 2;; ++n) {
    AnsiString digits = IntToStr(n);
    // The digits must lie within the 31 characters that survive the cut. In "Copy (%d) of " the
    // number starts at 6, so one digit ends at 7 and fits. A number cut off would make every
    // candidate alike and the loop endless.
    if (number != AnsiString::npos && number + digits.size() < MaxCloneCaption) {
      AnsiString numbered = prefix;
      numbered.replace(number, 2, digits);
      candidate = cut(numbered + caption, MaxCloneCaption);
    } else {
      // No number in the prefix (or none that fits): the number goes at the end.
      AnsiString suffix = " (" + digits + ")";
      // Room for the suffix is kept before cutting: " (2)" takes 4 characters, so 27 remain for
      // the text and the whole is at most 31.
      candidate = cut(plain + caption, MaxCloneCaption - suffix.size()) + suffix;
    }
    if (!IsCaptionTaken(candidate, Clone)) return candidate;
  }
}

// ---------------------------------------------------------------------------------------------
// Auto-text entries, images

TStrings* TdxPrintStyleManager::AutoHFTextEntries() {
  if (!FAutoHFTextEntries) {
    // The defaults are filled in before the change handler is attached, so creating the list
    // publishes no event.
    FAutoHFTextEntries = std::make_unique<TAutoTextEntries>();
    GetDefaultAutoHFTextEntries(FAutoHFTextEntries.get());
    FAutoHFTextEntries->SetOnChange(MakeEvent<&TdxPrintStyleManager::EntriesChanged>(this));
  }
  return FAutoHFTextEntries.get();
}

void TdxPrintStyleManager::SetAutoHFTextEntries(TStrings* Value) {
  // The contents are replaced but the list object stays, so pointers handed out earlier remain
  // valid and the change handler stays attached.
  AutoHFTextEntries()->Assign(Value);
}

void TdxPrintStyleManager::EntriesChanged(TObject*) {
  Publish(new TdxHFTextEntriesChangedEvent(this));
}

void TdxPrintStyleManager::SetImages(TCustomImageList* Value) { FImages.Set(Value); }

// A list that was never asked for still equals the defaults, so it is not created just to be
// compared.
bool TdxPrintStyleManager::IsAutoHFTextEntriesStored() const {
  if (!FAutoHFTextEntries) return false;
  TStringList defaults;
  GetDefaultAutoHFTextEntries(&defaults);
  return FAutoHFTextEntries->Text() != defaults.Text();
}

bool TdxPrintStyleManager::IsTitleStored() const {
  // A title equal to the resource text is left out of the stream, so it comes from the resources
  // again at the next load and follows their language.
  return FTitle != LoadResString(&sdxDefinePrintStylesTitle);
}

bool TdxPrintStyleManager::IsCloneStyleCaptionPrefixStored() const {
  return FCloneStyleCaptionPrefix != LoadResString(&sdxCloneStyleCaptionPrefix);
}

// ---------------------------------------------------------------------------------------------
// The storage file

namespace {
void WriteInt32(TStream* Stream, int32_t Value) {
  // The bytes are split by hand, lowest first, so the file does not depend on the machine's byte
  // order: 258 is written as 2, 1, 0, 0.
  uint8_t b[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), uint8_t(Value >> 24)};
  Stream->WriteBuffer(b, 4);
}
int32_t ReadInt32(const uint8_t* B) {
  // Combined as unsigned values, because shifting a high byte into the sign bit of a signed int is
  // not portable.
  return int32_t(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 |
                 uint32_t(B[3]) << 24);
}
} // namespace

// The layout is the version, the index of the current style, 4 bytes each, then the manager as a
// component. FStreaming makes GetChildren hand over every style.
void TdxPrintStyleManager::SaveToStream(TStream* Stream) {
  TRestoreOnExit<bool> restore(FStreaming);
  FStreaming = true;
  WriteInt32(Stream, FVersion);
  WriteInt32(Stream, CurrentStyleIndex());
  WriteComponent(Stream, this);
}

void TdxPrintStyleManager::SaveToFile(const AnsiString& FileName) {
  if (!IsValidFileName(FileName)) return;
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

TdxStyleStorageLoad TdxPrintStyleManager::LoadFromFile(const AnsiString& FileName) {
  // A bad name or a missing file is an ordinary outcome, reported through the result and not as an
  // error.
  if (!IsValidFileName(FileName) || !FileExists(FileName)) return slNoFile;
  TFileStream stream(FileName, fmOpenRead);
  return LoadFromStream(&stream);
}

TdxStyleStorageLoad TdxPrintStyleManager::LoadFromStream(TStream* Stream) {
  // Counted from the present position, so the data may follow something else in the same stream.
  Int64 available = Stream->Size() - Stream->Position();
  if (available < 8) {
    ReportStorageError(this, Format(LoadResString(&sdxStyleFileTooShort), {int(available)}));
    return slDamaged;
  }
  uint8_t header[8];
  Stream->ReadBuffer(header, 8);
  // Checked before anything is touched: with another version the manager keeps its styles and
  // settings.
  if (ReadInt32(header) != FVersion) return slOtherVersion;
  int32_t current = ReadInt32(header + 4);
  int previous = CurrentStyleIndex();

  // Declared before the FStreaming guard and so released after it: the notifications go out once,
  // when streaming is over and the new styles are in place.
  TUpdateGuard update(this);
  TRestoreOnExit<bool> restore(FStreaming);
  FStreaming = true;
  // The styles as they are, to be put back when the file cannot be read.
  TMemoryStream backup;
  // FStreaming is already set, so the backup covers styles of all owners.
  WriteComponent(&backup, this);
  // The reader names the manager as stored; the manager keeps its own name.
  AnsiString ownName = Name();
  auto read = [this, &ownName](TStream* From) {
    ReadComponent(From, this);
    if (Name() != ownName) SetName(ownName);
  };
  // The manager's own settings, which a damaged file may have changed before it failed (the
  // backup holds only those that differ from their defaults).
  struct {
    bool AutoSave;
    AnsiString Prefix, StorageName, Title;
    int HelpContext, Version;
    std::unique_ptr<TStringList> Entries;
  } own{FAutoSave, FCloneStyleCaptionPrefix, FStorageName, FTitle, FHelpContext, FVersion, {}};
  // A null Entries records that the list had not been created, and a failed load then drops the
  // list again to return to that state.
  if (FAutoHFTextEntries) {
    own.Entries = std::make_unique<TStringList>();
    own.Entries->Assign(FAutoHFTextEntries.get());
  }
  // Reading adds styles to the list, so the old ones must go first or both sets would end up in
  // it.
  Clear();
  AnsiString failure;
  try {
    read(Stream);
  } catch (const Exception& e) {
    // The reader has freed the styles it made; the styles come back from the backup and the
    // manager's settings from before.
    Clear();
    FAutoSave = own.AutoSave;
    FCloneStyleCaptionPrefix = own.Prefix;
    FStorageName = own.StorageName;
    FTitle = own.Title;
    FHelpContext = own.HelpContext;
    FVersion = own.Version;
    if (own.Entries) AutoHFTextEntries()->Assign(own.Entries.get());
    else FAutoHFTextEntries.reset();
    // Writing left the position at the end of the backup.
    backup.SetPosition(0);
    read(&backup);
    // The text doubles as the failure flag tested below. Reporting waits, since the error may be
    // raised.
    failure = Format(LoadResString(&sdxStyleFileDamaged), {e.Message()});
  }
  bool loaded = failure.empty();
  // After a failure the stored index means nothing for the restored styles; the one noted before
  // the load applies.
  if (!loaded) current = previous;
  // The first style read became current when it was added, so the wanted one is chosen here. The
  // stored index is clamped: -1 selects the first style, and 9 among three the last.
  if (!FStyles.empty())
    SetCurrentStyle(FStyles[size_t(std::clamp<int32_t>(current, 0, Count() - 1))]);
  // The styles were read into the manager: they belong to its owner (a name the owner already
  // uses is given up).
  for (TBasedxPrintStyle* style : FStyles) {
    if (style->Owner() != this || !Owner()) continue;
    // The style leaves the manager before the name is looked up in the new owner, and a clashing
    // name is cleared before InsertComponent, which refuses duplicates.
    RemoveComponent(style);
    if (!style->Name().empty() && Owner()->FindComponent(style->Name())) style->SetName("");
    Owner()->InsertComponent(style);
  }
  // Last, because without an application handler this throws; by now the old styles and settings
  // are back and their ownership is settled.
  if (!loaded) ReportStorageError(this, failure);
  return loaded ? slLoaded : slDamaged;
}

// ---------------------------------------------------------------------------------------------
// Dialogs and messages

bool TdxPrintStyleManager::DefinePrintStyles(bool* PreviewClicked, bool* PrintClicked) {
  TdxDefinePrintStylesDlgData data;
  data.StyleManager = this;
  data.HelpContext = FHelpContext;
  data.Title = FTitle;
  bool result =
      RequireDialog(dxPSDialogs().ShowDefinePrintStylesDialog, "ShowDefinePrintStylesDialog")(data);
  if (PreviewClicked) *PreviewClicked = data.PreviewBtnClicked;
  if (PrintClicked) *PrintClicked = data.PrintBtnClicked;
  // Posted rather than called, so the notifications arrive through the message loop after this
  // method has returned. They are sent whatever the dialog's result.
  PostMessage(FWindow, WMPS_STYLESDEFINED, 0, 0);
  return result;
}

bool TdxPrintStyleManager::EditAutoHFTextEntries() {
  TdxAutoTextDlgData data;
  // The dialog gets the live list, so each change it makes there is published through
  // EntriesChanged.
  data.AutoTextEntries = AutoHFTextEntries();
  return RequireDialog(dxPSDialogs().ShowAutoTextDialog, "ShowAutoTextDialog")(data);
}

void TdxPrintStyleManager::WndProc(TMessage& Message) {
  if (Message.Msg == WMPS_STYLESDEFINED) {
    DoStyleListChanged();
    DoChangeCurrentStyle();
  } else if (Message.Msg == WM_WININICHANGE) {
    // System settings have changed, so the default printer page is reset before the styles update
    // their units.
    ResetDefaultPrinterPage();
    for (TBasedxPrintStyle* style : FStyles) style->PrinterPage()->UpdateDefaultUnits();
  } else {
    Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
  }
}

// ---------------------------------------------------------------------------------------------
// Owner drawing

void DrawPrintStyleItem(TBasedxPrintStyle* Style, TCanvas* Canvas, const TRect& Rect, bool Selected,
                        bool BoldCurrent, bool FitText) {
  // The caption starts 36 pixels in, 4 past the 32-pixel image square.
  constexpr int ImageSide = 32, CaptionIndent = 36;
  TColor back = Selected ? clHighlight : clWindow;
  Canvas->Brush()->SetColor(back);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect);
  if (!Style) return;
  // The square is centred vertically: a row 40 high leaves 4 pixels above it.
  TRect area(Rect.Left, Rect.Top + (Rect.Height() - ImageSide) / 2, 0, 0);
  area.Right = area.Left + ImageSide;
  area.Bottom = area.Top + ImageSide;
  TdxPrintStyleManager* manager = Style->Manager();
  TCustomImageList* images = manager ? manager->Images() : nullptr;
  // The manager's image list takes precedence; an index outside it, such as the default -1, falls
  // back to the style's own glyph.
  if (images && Style->ImageIndex() >= 0 && Style->ImageIndex() < images->Count()) {
    images->Draw(Canvas, area.Left + (ImageSide - images->Width()) / 2,
                 area.Top + (ImageSide - images->Height()) / 2, Style->ImageIndex());
  } else if (!Style->StyleGlyph()->Empty()) {
    TBitmap* glyph = Style->StyleGlyph();
    glyph->SetTransparent(true);
    Canvas->Draw(area.Left + (ImageSide - glyph->Width()) / 2,
                 area.Top + (ImageSide - glyph->Height()) / 2, glyph);
  }
  // The canvas belongs to the caller, so its font is put back on every way out.
  TFont saved;
  saved.Assign(Canvas->Font());
  TScopeExit restore([&] { Canvas->Font()->Assign(&saved); });
  if (BoldCurrent && Style->IsCurrentStyle())
    Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsBold});
  Canvas->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  TRect text(Rect.Left + CaptionIndent, Rect.Top, Rect.Right, Rect.Bottom);
  const AnsiString& caption = Style->StyleCaption();
  // Taken after the font is set up, since the DrawText calls below work on this handle directly.
  HDC dc = Canvas->Handle();
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // A caption that is too wide is first measured with DT_CALCRECT, which draws nothing, because
  // DT_VCENTER works for single lines only. Text 26 high in a row of 40 then starts 7 down.
  // DT_NOPREFIX keeps an "&" in a caption visible.
  if (FitText && Canvas->TextWidth(caption) > text.Width()) {
    TRect measured = text;
    DrawText(dc, caption.c_str(), int(caption.size()), &measured,
             DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Text taller than the row starts at its top, so the first lines are the ones that show.
    int offset = std::max(0, (text.Height() - measured.Height()) / 2);
    TRect wrapped(text.Left, text.Top + offset, text.Right, text.Bottom);
    DrawText(dc, caption.c_str(), int(caption.size()), &wrapped, DT_WORDBREAK | DT_NOPREFIX);
  } else {
    DrawText(dc, caption.c_str(), int(caption.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SetBkMode(dc, oldMode);
}

void DrawStylePreviewGrid(TBasedxPrintStyle* Style, TCanvas* Canvas, const TRect& ContentRect) {
  constexpr int StepX = 15, StepY = 7;
  int w = ContentRect.Width(), h = ContentRect.Height();
  if (w <= 0 || h <= 0) return;
  // Lines stand at 0, 15, 30 and so on while they fit: a width of 100 gives 99 / 15 + 1 = 7
  // columns, the last at 90.
  int columns = (w - 1) / StepX + 1, rows = (h - 1) / StepY + 1;
  TdxPrinterPage* page = Style ? Style->PrinterPage() : nullptr;
  // Centring shares out what is left beyond the last line: for width 100, (99 - 90) / 2 moves the
  // columns 4 pixels right. Without it the grid starts at the left edge.
  int dx = page && page->CenterOnPageH() ? (w - 1 - (columns - 1) * StepX) / 2 : 0;
  int dy = page && page->CenterOnPageV() ? (h - 1 - (rows - 1) * StepY) / 2 : 0;
  HDC dc = Canvas->Handle();
  // A system brush, owned by Windows, so it is not deleted here.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  for (int i = 0; i < columns; ++i) {
    TRect line(ContentRect.Left + dx + i * StepX, ContentRect.Top, 0, ContentRect.Bottom);
    line.Right = line.Left + 1;
    // Lines wholly outside the clipping region are skipped.
    if (RectVisible(dc, &line)) FillRect(dc, &line, face);
  }
  for (int i = 0; i < rows; ++i) {
    TRect line(ContentRect.Left, ContentRect.Top + dy + i * StepY, ContentRect.Right, 0);
    line.Bottom = line.Top + 1;
    if (RectVisible(dc, &line)) FillRect(dc, &line, face);
  }
}
