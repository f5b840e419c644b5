#pragma once
// The designer of composition links and its add-items dialog.
//
// TdxfmCompositionDesignWindow lists the composition's items that have a link (name and, with
// coShowDescription, description) and adds links (through the add-items dialog), deletes
// (after a question), renames in place, reorders (commands or drag and drop inside the list)
// and designs items. Items made while the composition was open in a form designer are neither
// renamed nor deleted here. It has no Apply: Close ends it with OK, so the run protocol answers
// whether anything was changed; Escape and Enter end it with Cancel.
//
// TdxfmCompositionAddItems offers the links of the composition's printer that are not
// compositions, and, while "Hide Already Included Items" is checked, not in the composition yet.
//
// Both windows are sizeable and keep their list's column widths with their layout; the add
// dialog also keeps its check box ("HideIncludedItems"). GUI thread only.

#include <vector>

#include "printing/ui/dxPSDsgnWnd.h"

class TBasedxReportLink;
class TButton;
class TCheckBox;
class TImageList;
class TListItem;
class TListView;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TdxCompositionReportLink;
class TdxCompositionLinkItem;
struct TMessage;

// Runs the add-items dialog for Composition; true when it closed with OK with a selection, and
// then the chosen links were appended to Links in list order. False at once without a
// composition or a list.
bool ShowAddItemsDialog(TdxCompositionReportLink* Composition,
                        std::vector<TBasedxReportLink*>* Links, bool ShowDescription);
// Registers this window as the designer of composition links (dxPSLinkRegistry.h);
// RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterCompositionDesigner();

class TdxfmCompositionDesignWindow : public TAbstractdxReportLinkDesignWindow {
  DECLARE_CLASS(TdxfmCompositionDesignWindow, TAbstractdxReportLinkDesignWindow)
public:
  explicit TdxfmCompositionDesignWindow(TComponent* AOwner);
  ~TdxfmCompositionDesignWindow() override;

  // The base, Help by the help context, the menu's images, the columns and the first refresh.
  void Initialize() override;
  void LoadStrings() override;
  // Design, Add and Delete buttons and the menu items by their predicates.
  void UpdateControlsState() override;

  TdxCompositionReportLink* Composition() const;
  // Rebuilds the list from the composition, keeping the selection (the first row when none).
  void RefreshList();

  // Predicates of the commands.
  bool CanEdit() const;
  bool CanAdd() const { return CanEdit(); }
  bool CanDelete() const;
  bool CanRename() const;
  bool CanDesign() const;
  bool CanSelectAll() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;

  // The commands (each does nothing when its predicate is false).
  void AddItems();
  void DeleteItems();
  void RenameItem();
  void SelectAll();
  void DesignItem();
  // Every selected item moved by Delta places, kept within the list; then the list is refreshed.
  void MoveSelected(int Delta);

  // The items of the selected rows, in list order.
  std::vector<TdxCompositionLinkItem*> SelectedItems() const;
  bool IsEmpty() const { return FEmpty; }

  TPageControl* pgctrlItems = nullptr;
  TTabSheet* tbsItems = nullptr;
  TListView* lvItems = nullptr;
  TPanel* pnlButtons = nullptr;
  TButton* btnAdd = nullptr;
  TButton* btnDelete = nullptr;
  TButton* btnDesign = nullptr;
  TButton* btnClose = nullptr;
  TButton* btnHelp = nullptr;
  TPanel* pnlNoItemsHost = nullptr;
  TPanel* pnlNoItems = nullptr;
  TPopupMenu* pmItems = nullptr;
  TMenuItem *miAdd = nullptr, *miDelete = nullptr, *miRename = nullptr, *miSelectAll = nullptr,
            *miDesign = nullptr, *miMoveUp = nullptr, *miMoveDown = nullptr;
  TImageList* ilItems = nullptr;

  bool CloseQuery() override;
  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;
  // The accelerator of the tab's caption focuses the list.
  void Dispatch(TMessage& Message) override;

protected:
  void ShowHourglass() override;
  void Resize() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  // Name, with Description as the composition's options say (or as asked).
  void CreateColumns();
  void CreateColumns(bool Description);
  void PlaceNoItemsPanel();
  int SelectedAtTopCount() const;
  int SelectedAtBottomCount() const;
  void CommandClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void ListSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void ListDblClick(TObject* Sender);
  void ListEditing(TObject* Sender, TListItem* Item, bool& AllowEdit);
  void ListEdited(TObject* Sender, TListItem* Item, AnsiString& S);
  void ListStartDrag(TObject* Sender, TDragObject*& DragObject);
  void ListDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void ListDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // The list's window procedure: the end of label editing gives the popup menu back.
  void ListWndProc(TMessage& Message);

  bool FRefreshing = false;
  bool FEmpty = true;
  int FDropTarget = -1;
  TWndMethod FSavedWndProc;
};

class TdxfmCompositionAddItems : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmCompositionAddItems, TCustomdxPSForm)
public:
  explicit TdxfmCompositionAddItems(TComponent* AOwner);
  ~TdxfmCompositionAddItems() override;

  // Everything set up for Composition before the dialog shows.
  void Prepare(TdxCompositionReportLink* Composition, bool ShowDescription);
  // The list filled from the printer's offer, keeping the selected links (the first row when
  // none stays selected).
  void RefreshList();
  // The links of the selected rows, in list order.
  void GetSelectedLinks(std::vector<TBasedxReportLink*>& Links) const;
  bool IsEmpty() const { return FEmpty; }

  TPageControl* pgctrlItems = nullptr;
  TTabSheet* tbsItems = nullptr;
  TListView* lvItems = nullptr;
  TPanel* pnlBottom = nullptr;
  TCheckBox* chbxHideIncludedItems = nullptr;
  TPanel* pnlNoItems = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;

  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;

protected:
  void ShowHourglass() override;
  void Resize() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;

private:
  void CreateColumns(bool Description);
  void HideIncludedClick(TObject* Sender);
  void ListDblClick(TObject* Sender);

  TdxCompositionReportLink* FComposition = nullptr;
  bool FShowDescription = true;
  bool FEmpty = true;
  bool FHideIncluded = true; // the saved state of the check box
};
