#pragma once
// Print styles and the style manager.
//
// A print style is a named page set-up: its own printer page with a caption, a glyph and the
// switches that say which parts of the set-up the user may change. A style manager holds an
// ordered list of styles, one of them current, the auto-text entries offered for page headers
// and footers, and a storage file into which it saves, and from which it loads, all its styles.
//
// Ownership: a style belongs to the manager's owner as a component (so a form stores and frees
// it); the manager only lists it. Freeing a style takes it off its manager's list; freeing the
// manager frees its styles. The current style is always one of the list, or none.
//
// Index spaces: Index and CurrentStyleIndex count in the manager's list; -1 means no manager or
// no current style.
//
// Change protocol: list changes fire OnStyleListChanged and publish a TdxSMStyleListChangedEvent;
// a new current style fires OnChangeCurrentStyle; a change of the current style's page publishes
// a TdxSMPageParamsChangedEvent. Nothing is announced while the manager is updated (BeginUpdate,
// a style being defined), loaded or destroyed; the outermost EndUpdate announces the list and
// the current style once.
//
// Storage file (all integers little-endian): the version (32-bit), the current style's index
// (32-bit, -1 for none), then the manager written as a component description with every style
// inside it. The file is outside data: a file too short for its header, or whose description
// cannot be read, leaves the styles as they were and is reported with the reason; a file of
// another version is left unread. Counts and lengths inside are bounded by the bytes present.
//
// Everything runs on the GUI thread.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "printing/engine/dxPSEvnt.h"
#include "printing/engine/dxPrnPage.h"

class TStrings;
class TStringList;
class TCustomImageList;
class TdxPaperInfo;
struct TMessage;
class TBasedxPrintStyle;
class TdxPrintStyleManager;

DECLARE_EXCEPTION(EdxPrintStyleStorage, Exception)

using TdxPrintStyleClass = TClassRef<TBasedxPrintStyle, TComponent>;

// Published by a manager when its current style's page changes; UpdateCodes as the page's.
class TdxSMPageParamsChangedEvent : public TdxEvent {
  DECLARE_CLASS(TdxSMPageParamsChangedEvent, TdxEvent)
public:
  TdxSMPageParamsChangedEvent(TObject* Sender, TBasedxPrintStyle* Style, int UpdateCodes)
      : TdxEvent(Sender), FStyle(Style), FUpdateCodes(UpdateCodes) {}
  TBasedxPrintStyle* Style() const { return FStyle; }
  int UpdateCodes() const { return FUpdateCodes; }

private:
  TBasedxPrintStyle* FStyle;
  int FUpdateCodes;
};

// The page of a print style: a change of the current style's page reaches the manager.
class TdxPrintStylePrinterPage : public TdxPrinterPage {
  DECLARE_CLASS(TdxPrintStylePrinterPage, TdxPrinterPage)
public:
  TdxPrintStylePrinterPage() = default;
  TBasedxPrintStyle* PrintStyle() const { return FPrintStyle; }
  TPersistent* GetOwner() override;
  void PageParamsChanged(int UpdateCodes) override;

protected:
  bool IsOwnerLoading() const override;

private:
  TBasedxPrintStyle* FPrintStyle = nullptr;
  friend class TBasedxPrintStyle;
};

using TdxFilterPaperEvent =
    TEvent<void(TBasedxPrintStyle* Sender, const TdxPaperInfo* Paper, bool& IsSupported)>;

class TBasedxPrintStyle : public TComponent {
  DECLARE_CLASS(TBasedxPrintStyle, TComponent)
public:
  explicit TBasedxPrintStyle(TComponent* AOwner);
  ~TBasedxPrintStyle() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  virtual bool GetAllowChangeHFText() const { return FAllowChangeHFText; }
  virtual bool GetAllowChangeMargins() const { return FAllowChangeMargins; }
  virtual bool GetAllowChangeOrientation() const { return FAllowChangeOrientation; }
  virtual bool GetAllowChangePaper() const { return FAllowChangePaper; }
  virtual bool GetAllowChangeScale() const { return FAllowChangeScale; }
  virtual bool GetAllowCustomPaperSizes() const { return FAllowCustomPaperSizes; }
  virtual void SetAllowChangeHFText(bool Value) { FAllowChangeHFText = Value; }
  virtual void SetAllowChangeMargins(bool Value) { FAllowChangeMargins = Value; }
  virtual void SetAllowChangeOrientation(bool Value) { FAllowChangeOrientation = Value; }
  virtual void SetAllowChangePaper(bool Value) { FAllowChangePaper = Value; }
  virtual void SetAllowChangeScale(bool Value) { FAllowChangeScale = Value; }
  virtual void SetAllowCustomPaperSizes(bool Value) { FAllowCustomPaperSizes = Value; }
  // The page takes the default page's settings.
  virtual void RestoreDefaults();

  bool AllowChangeHFText() const { return GetAllowChangeHFText(); }
  bool AllowChangeMargins() const { return GetAllowChangeMargins(); }
  bool AllowChangeOrientation() const { return GetAllowChangeOrientation(); }
  bool AllowChangePaper() const { return GetAllowChangePaper(); }
  bool AllowChangeScale() const { return GetAllowChangeScale(); }
  bool AllowCustomPaperSizes() const { return GetAllowCustomPaperSizes(); }

  const AnsiString& Description() const { return FDescription; }
  void SetDescription(const AnsiString& Value) { FDescription = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Position in the manager's list; -1 without a manager. Setting limits it to the list.
  int Index() const;
  void SetIndex(int Value);
  bool IsCurrentStyle() const;
  // True makes the style its manager's current style (ignored while reading and without a
  // manager); false does nothing.
  void SetIsCurrentStyle(bool Value);
  TdxPrinterPage* PrinterPage() const { return FPrinterPage.get(); }
  void SetPrinterPage(TdxPrinterPage* Value) { FPrinterPage->Assign(Value); }
  bool ShowPageSetupDlg() const { return FShowPageSetupDlg; }
  void SetShowPageSetupDlg(bool Value) { FShowPageSetupDlg = Value; }
  const AnsiString& StyleCaption() const { return FStyleCaption; }
  void SetStyleCaption(const AnsiString& Value);
  TBitmap* StyleGlyph() const { return FStyleGlyph.get(); }
  void SetStyleGlyph(TBitmap* Value) { FStyleGlyph->Assign(Value); }
  // Stored unless empty or the glyph a style of the class starts with.
  bool IsStyleGlyphStored() const;
  // The glyph a new style of the class has; null (the base) for none.
  virtual TBitmap* DefaultStyleGlyph() const { return nullptr; }
  // Made at design time; written as the defined property "BuiltInStyle".
  bool BuiltInStyle() const { return FBuiltInStyle; }
  void SetBuiltInStyle(bool Value) { FBuiltInStyle = Value; }
  // Set while the manager defines (clones) the style.
  bool Cloning() const { return FCloning; }
  TdxPrintStyleManager* Manager() const { return FManager; }
  void SetManager(TdxPrintStyleManager* Value);

  // The print device's papers that DoFilterPaper accepts (text: name, object: TdxPaperInfo);
  // the device's custom entry takes this style's page size first. Nothing without a paper list.
  void GetFilteredPapers(TStrings* Strings);
  // Runs the page set-up dialog on this style, opening page ActivePageIndex; a null flag hides
  // its button. The dialog's answer.
  bool PageSetup(int ActivePageIndex, bool* PreviewClicked, bool* PrintClicked);
  // The style-options dialog on a copy of this style, taken back when confirmed with a change;
  // false when no dialog is available.
  bool ExecuteOptionsDialog();
  void AfterPrinting() { DoAfterPrinting(); }
  void BeforePrinting() { DoBeforePrinting(); }

  // The reader's parent: a style read inside a manager joins it.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
  TdxFilterPaperEvent OnFilterPaper;

  virtual void DoAfterPrinting() {}
  virtual void DoBeforePrinting() {}
  virtual void DoDestroy();
  // True without a handler; with one its answer, except that the paper of the style's own page
  // is always accepted.
  virtual bool DoFilterPaper(const TdxPaperInfo* Paper);
  virtual void DoPageParamsChanged(int UpdateCodes);

private:
  bool FAllowChangeHFText = true, FAllowChangeMargins = true, FAllowChangeOrientation = true,
       FAllowChangePaper = true, FAllowChangeScale = true, FAllowCustomPaperSizes = true;
  AnsiString FDescription;
  int FImageIndex = -1;
  std::unique_ptr<TdxPrintStylePrinterPage> FPrinterPage;
  bool FShowPageSetupDlg = true;
  AnsiString FStyleCaption;
  std::unique_ptr<TBitmap> FStyleGlyph;
  bool FBuiltInStyle = false, FCloning = false;
  TdxPrintStyleManager* FManager = nullptr;
  TNotifyEvent FOnDestroy;
  friend class TdxPrintStyleManager;
};

// What LoadFromFile and LoadFromStream did.
enum TdxStyleStorageLoad {
  slLoaded,       // the styles are those of the file
  slNoFile,       // no such file: nothing changed
  slOtherVersion, // written for another Version: left unread, nothing changed
  slDamaged       // too short or unreadable: nothing changed, the reason reported
};

class TdxPrintStyleManager : public TComponent {
  DECLARE_CLASS(TdxPrintStyleManager, TComponent)
public:
  explicit TdxPrintStyleManager(TComponent* AOwner);
  ~TdxPrintStyleManager() override;
  void BeforeDestruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  int Count() const { return int(FStyles.size()); }
  TBasedxPrintStyle* Styles(int Index) const; // EListError out of range
  int IndexOfStyle(const TBasedxPrintStyle* Style) const;
  TBasedxPrintStyle* CurrentStyle() const { return FCurrentStyle; }
  // Ignored unless the style is in the list and not already current.
  void SetCurrentStyle(TBasedxPrintStyle* Value);
  int CurrentStyleIndex() const { return IndexOfStyle(FCurrentStyle); }
  void SetCurrentStyleIndex(int Value); // limited to the list

  void MoveStyle(int CurIndex, int NewIndex);
  void DeleteStyle(int Index); // frees the style; out-of-range indexes are ignored
  void Clear();
  bool HasNonBuiltInStyles() const;
  void DeleteNonBuiltInStyles();
  bool HasUserStyles() const { return HasNonBuiltInStyles(); }
  void DeleteUserStyles() { DeleteNonBuiltInStyles(); }

  // A new style at Index + 1, flagged Cloning, with the manager's update held open until
  // EndClone: for -1 one of the default style class, for an index of the list a copy of that
  // style with a caption no other style has. Null for any other index.
  TBasedxPrintStyle* BeginClone(int Index);
  void EndClone(TBasedxPrintStyle* Style);
  TBasedxPrintStyle* BeginDefineStyle(int Index) { return BeginClone(Index); }
  void EndDefineStyle(TBasedxPrintStyle* Style) { EndClone(Style); }
  // The class of the styles BeginClone(-1) makes (TBasedxPrintStyle unless another was set).
  static TdxPrintStyleClass GetDefaultStyleClass();
  static void SetDefaultStyleClass(TdxPrintStyleClass Value);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdateLocked() const { return FUpdateCount > 0; }

  TStrings* AutoHFTextEntries(); // created on first use with the default entries
  void SetAutoHFTextEntries(TStrings* Value);
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value) { FAutoSave = Value; }
  const AnsiString& CloneStyleCaptionPrefix() const { return FCloneStyleCaptionPrefix; }
  void SetCloneStyleCaptionPrefix(const AnsiString& Value) { FCloneStyleCaptionPrefix = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The page set-up dialog component of the print dialogs (null: a temporary one).
  TComponent* PageSetupDialog() const { return FPageSetupDialog; }
  void SetPageSetupDialog(TComponent* Value) { FPageSetupDialog.Set(Value); }
  const AnsiString& StorageName() const { return FStorageName; }
  void SetStorageName(const AnsiString& Value) { FStorageName = Value; }
  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  int Version() const { return FVersion; }
  void SetVersion(int Value) { FVersion = Value; }
  bool Saved() const { return FSaved; }
  bool Streaming() const { return FStreaming; }
  // The hidden window: the deferred notifications after the define-styles dialog, and the
  // setting-change message (the default page is reset, each style's page re-checks its
  // default units).
  HWND WindowHandle() const { return FWindow; }

  // The storage file. SaveToFile writes only a name that passes IsValidFileName.
  TdxStyleStorageLoad LoadFromFile(const AnsiString& FileName);
  TdxStyleStorageLoad LoadFromStream(TStream* Stream);
  void SaveToFile(const AnsiString& FileName);
  void SaveToStream(TStream* Stream);

  // The dialogs (printing/ui): the define-styles dialog, then the deferred list and current
  // style notifications; the auto-text dialog on the entries.
  bool DefinePrintStyles(bool* PreviewClicked, bool* PrintClicked);
  bool EditAutoHFTextEntries();

  TNotifyEvent OnChangeCurrentStyle() const { return FOnChangeCurrentStyle; }
  void SetOnChangeCurrentStyle(TNotifyEvent Value) { FOnChangeCurrentStyle = Value; }
  TNotifyEvent OnStyleListChanged() const { return FOnStyleListChanged; }
  void SetOnStyleListChanged(TNotifyEvent Value) { FOnStyleListChanged = Value; }

  virtual void DoChangeCurrentStyle();
  virtual void DoStyleListChanged();
  virtual void DoStyleParamsChanged(TBasedxPrintStyle* Style, int UpdateCodes);

private:
  void AddStyle(TBasedxPrintStyle* Style);
  void RemoveStyle(TBasedxPrintStyle* Style);
  bool CanAnnounce() const;
  bool ShouldSaveOnDestroy() const;
  void SaveOnDestroy();
  AnsiString UniqueCloneCaption(const TBasedxPrintStyle* Source,
                                const TBasedxPrintStyle* Clone) const;
  bool IsCaptionTaken(const AnsiString& Caption, const TBasedxPrintStyle* Except) const;
  AnsiString RegistryKey() const;
  void WndProc(TMessage& Message);
  void EntriesChanged(TObject* Sender);
  bool IsTitleStored() const;
  bool IsAutoHFTextEntriesStored() const;
  bool IsCloneStyleCaptionPrefixStored() const;

  std::vector<TBasedxPrintStyle*> FStyles;
  TBasedxPrintStyle* FCurrentStyle = nullptr;
  std::unique_ptr<TStringList> FAutoHFTextEntries;
  bool FAutoSave = false;
  AnsiString FCloneStyleCaptionPrefix;
  int FHelpContext = 0;
  TComponentRef<TCustomImageList> FImages{this};
  TComponentRef<TComponent> FPageSetupDialog{this};
  AnsiString FStorageName;
  AnsiString FTitle;
  int FVersion = 0;
  int FUpdateCount = 0;
  bool FSaved = false, FStreaming = false;
  HWND FWindow = nullptr;
  TNotifyEvent FOnChangeCurrentStyle, FOnStyleListChanged;
  friend class TBasedxPrintStyle;
};

// Owner drawing for the style lists of the dialogs.
//
// A style as a list item in Rect: the background in the highlight colour when Selected (else the
// window colour); in a 32 x 32 area at the left, vertically centred, the manager's image
// ImageIndex when the manager has images and the index is valid, else the style's glyph with
// its transparent colour, each centred; the caption from 36 pixels right of the item's left
// edge on one vertically centred line, in bold for the current style when BoldCurrent is set,
// or word-wrapped (and centred as a block) when FitText is set and the caption is wider than
// the space.
void DrawPrintStyleItem(TBasedxPrintStyle* Style, TCanvas* Canvas, const TRect& Rect, bool Selected,
                        bool BoldCurrent, bool FitText);
// The sample of a style's page: 1-pixel lines in the button-face colour over ContentRect, one
// every 15 pixels across ((width - 1) div 15 + 1 of them) and every 7 pixels down; the grid
// shifted right by half the spare width when the page is centred horizontally, and down by half
// the spare height when centred vertically. Lines outside the clipping region are not drawn.
void DrawStylePreviewGrid(TBasedxPrintStyle* Style, TCanvas* Canvas, const TRect& ContentRect);

// The style base class and the manager, known to the form reader and to the reader of style
// storage files.
// Called once by the library's start-up.
void RegisterPrintStyles();
