/*
 * Builds the two windows in which a composition of report links is edited: the designer, which
 * lists the composition's items, and the dialog that offers links to add. Rows carry plain
 * pointers to items or links, so after items are added, deleted or moved RefreshList rebuilds the
 * list and finds the former selection again by pointer. Buttons and menu items reach one handler
 * through their tags, and the Can methods decide both what is enabled and what a command may do.
 * The dialog gets its composition through Prepare, which has to run before it is shown.
 */
#include "printing/ui/dxCompositionDsgn.h"

#include <algorithm>
#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSPopupMan.h"

IMPLEMENT_CLASS_FACTORY(TdxfmCompositionDesignWindow, TAbstractdxReportLinkDesignWindow)
IMPLEMENT_CLASS(TdxfmCompositionAddItems, TCustomdxPSForm)

RESOURCESTRING(sdxCompDsgnCaption, "Composition Designer")
RESOURCESTRING(sdxCompDsgnItemsTab, "&Items")
RESOURCESTRING(sdxCompDsgnAdd, "&Add...")
RESOURCESTRING(sdxCompDsgnDelete, "&Delete...")
RESOURCESTRING(sdxCompDsgnDesign, "D&esign...")
RESOURCESTRING(sdxCompDsgnRename, "Rena&me")
RESOURCESTRING(sdxCompDsgnSelectAll, "Select All")
RESOURCESTRING(sdxCompDsgnMoveUp, "Move &Up")
RESOURCESTRING(sdxCompDsgnMoveDown, "Move Dow&n")
RESOURCESTRING(sdxCompDsgnClose, "Close")
RESOURCESTRING(sdxCompDsgnHelp, "&Help")
RESOURCESTRING(sdxCompDsgnOK, "OK")
RESOURCESTRING(sdxCompDsgnCancel, "Cancel")
RESOURCESTRING(sdxCompDsgnNoItems, "There are no items in this view")
RESOURCESTRING(sdxCompDsgnName, "Name")
RESOURCESTRING(sdxCompDsgnDescription, "Description")
RESOURCESTRING(sdxCompDsgnDeleteQuestion, "Do you want to delete next items: %s ?")
RESOURCESTRING(sdxCompAddCaption, "Add Items to Composition")
RESOURCESTRING(sdxCompAddItemsTab, "Available &Items")
RESOURCESTRING(sdxCompAddHideIncluded, "Hide Already &Included Items")

using dxpsdlg::Make;

namespace {

// The gap around the page control and the button row; both windows take it from here, so their
// layouts change together.
constexpr int Margin = 6;
constexpr int ButtonWidth = 75, ButtonHeight = 23;
// The registry value that the add dialog's LoadLayout reads and its SaveLayout writes; under
// another name, choices already stored would no longer be found.
const char* const HideIncludedValue = "HideIncludedItems";

// The menu's pictures, 16 x 16 on a transparent ground: design (a pencil), add (a plus),
// delete (a cross), move up and move down (arrows).
void DrawItemImages(TImageList* Images) {
  // The order of the five pictures is fixed: Initialize gives the menu items the image indexes 0
  // to 4 by this same sequence.
  Images->SetWidth(16);
  Images->SetHeight(16);
  for (int kind = 0; kind < 5; ++kind) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas* c = b.Canvas();
    // The ground colour must be the one passed to AddMasked below, and no picture may use it,
    // since every pixel of that colour turns transparent.
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 16, 16));
    switch (kind) {
    case 0: // a pencil across the square
      for (int i = 0; i < 10; ++i) {
        // The first two steps, at the lower left, are black and form the pencil's tip; the squares
        // then climb from (3, 12) to (12, 3).
        c->Brush()->SetColor(i < 2 ? clBlack : clOlive);
        c->FillRect(TRect(3 + i, 12 - i, 5 + i, 14 - i));
      }
      break;
    case 1:
      c->Brush()->SetColor(clGreen);
      c->FillRect(TRect(7, 3, 9, 13));
      c->FillRect(TRect(3, 7, 13, 9));
      break;
    case 2:
      c->Brush()->SetColor(clRed);
      for (int i = 0; i < 9; ++i) {
        c->FillRect(TRect(3 + i, 3 + i, 5 + i, 5 + i));
        c->FillRect(TRect(11 - i, 3 + i, 13 - i, 5 + i));
      }
      break;
    default: { // arrows: a head of widening rows over a stem
      c->Brush()->SetColor(clNavy);
      const bool up = kind == 3;
      for (int i = 0; i < 5; ++i) {
        // The row is 2 * i pixels wide. For the up arrow, i = 4 gives y = 7 and x from 4 to 12,
        // right above the stem that starts at y = 8; the down arrow mirrors this, its widest row
        // at y = 8 under a stem that ends there.
        const int y = up ? 3 + i : 12 - i;
        c->FillRect(TRect(8 - i, y, 8 + i, y + 1));
      }
      c->FillRect(up ? TRect(6, 8, 10, 13) : TRect(6, 3, 10, 8));
      break;
    }
    }
    Images->AddMasked(&b, clFuchsia);
  }
}

// Appends one item to the menu, which also owns it. A null Caption makes a separator line; Tag is
// the command number that CommandClick switches on, with -1 for separators.
TMenuItem* AddMenuItem(TPopupMenu* Menu, const TResStringRec* Caption, TShortCut Key,
                       TNotifyEvent Click, int Tag) {
  auto* item = new TMenuItem(Menu);
  if (Caption) item->SetCaption(LoadResString(Caption));
  else item->SetCaption("-");
  item->SetShortCut(Key);
  item->SetOnClick(Click);
  item->SetTag(Tag);
  Menu->Items()->Add(item);
  return item;
}

// The text shown when a list has nothing to offer: centred, on the list's own colour.
TPanel* MakeNoItemsPanel(TComponent* Owner, TWinControl* Parent, const char* Name) {
  // The 10 by 10 size is only a start value: the designer's panel is aligned to its host, and the
  // dialog's is placed by Resize.
  auto* p = Make<TPanel>(Parent, Owner, Name, 0, 0, 10, 10);
  p->SetBevelOuter(bvNone);
  p->SetParentColor(true);
  p->SetCaption(LoadResString(&sdxCompDsgnNoItems));
  return p;
}

// Remembers the widths, rebuilds the columns with their default widths and puts the remembered
// widths back on as many columns as there were.
void RebuildColumns(TListView* List, bool ShowDescription, int NameWidth, int DescriptionWidth) {
  // Taken before Clear, which discards the columns together with their widths.
  std::vector<int> widths;
  for (int i = 0; i < List->Columns()->Count(); ++i) widths.push_back(List->Column(i)->Width());
  List->Columns()->Clear();
  TListColumn* name = List->Columns()->Add();
  name->SetCaption(LoadResString(&sdxCompDsgnName));
  name->SetWidth(NameWidth);
  if (ShowDescription) {
    TListColumn* description = List->Columns()->Add();
    description->SetCaption(LoadResString(&sdxCompDsgnDescription));
    description->SetWidth(DescriptionWidth);
  }
  // The shorter of the two counts limits the loop. With two widths remembered and the description
  // column now left out, only the name's width is put back; with none remembered, as on the first
  // call, the defaults stay.
  for (size_t i = 0; i < widths.size() && int(i) < List->Columns()->Count(); ++i)
    List->Column(int(i))->SetWidth(widths[i]);
}

// The list's look for its emptiness: a disabled-looking list style without a selection shown
// and the no-items panel, or report style.
void ShowEmptiness(TListView* List, TPanel* NoItems, bool Empty) {
  // The plain list style drops the column headers, so nothing but the panel's text is seen while
  // there are no rows.
  List->SetViewStyle(Empty ? vsList : vsReport);
  List->SetHideSelection(Empty);
  NoItems->SetVisible(Empty);
}

// Gives the commands a row to act on after a rebuild. An existing selection is left as it is, and
// an empty list is left alone because there is no row 0.
void SelectFirstWhenNone(TListView* List) {
  if (List->Items()->Count() == 0 || List->SelCount() > 0) return;
  TListItem* first = List->Items()->Item(0);
  first->SetSelected(true);
  first->SetFocused(true);
}

// The page control keeps its left and top and fills the client area with the same margin at
// the right, leaving the button row at the bottom; answers the top of that row.
int FillWithPageControl(TControl* Form, TPageControl* Pages) {
  // With the designer's client area of 454 by 279 and left and top at 6, the pages get 454 - 12 =
  // 442 by 279 - 6 - 23 - 12 = 238. The answer is 6 + 238 + 6 = 250, so the 23 pixel buttons end
  // at 273 with 6 pixels below them.
  const int left = Pages->Left();
  Pages->SetBounds(left, Pages->Top(), Form->ClientWidth() - 2 * left,
                   Form->ClientHeight() - Pages->Top() - ButtonHeight - 2 * Margin);
  return Pages->Top() + Pages->Height() + Margin;
}

// Built-in items may be moved and designed here but neither deleted nor renamed; CanDelete,
// DeleteItems, CanRename and ListEditing all ask this one function.
bool IsDesignTimeItem(const TdxCompositionLinkItem* Item) { return Item->BuiltInCompositionItem(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// The designer

TdxfmCompositionDesignWindow::TdxfmCompositionDesignWindow(TComponent* AOwner)
    : TAbstractdxReportLinkDesignWindow(AOwner) {
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(454);
  SetClientHeight(279);
  SetCaption(LoadResString(&sdxCompDsgnCaption));

  ilItems = new TImageList(this);
  DrawItemImages(ilItems);

  // The sizes given here and below are start values; the Resize call at the end of the constructor
  // sets the final layout.
  pgctrlItems = Make<TPageControl>(this, this, "pgctrlItems", Margin, Margin, 442, 238);
  tbsItems = new TTabSheet(this);
  tbsItems->SetName("tbsItems");
  tbsItems->SetPageControl(pgctrlItems);

  pnlButtons = Make<TPanel>(tbsItems, this, "pnlButtons", 0, 0, 87, 100);
  pnlButtons->SetBevelOuter(bvNone);
  pnlButtons->SetCaption("");
  btnAdd = Make<TButton>(pnlButtons, this, "btnAdd", 6, 4, ButtonWidth, ButtonHeight);
  btnDelete = Make<TButton>(pnlButtons, this, "btnDelete", 6, 31, ButtonWidth, ButtonHeight);
  btnDesign = Make<TButton>(pnlButtons, this, "btnDesign", 6, 66, ButtonWidth, ButtonHeight);
  btnDesign->Font()->SetStyle(TFontStyles{fsBold});

  lvItems = Make<TListView>(tbsItems, this, "lvItems", 4, 4, 100, 100);
  lvItems->SetViewStyle(vsReport);
  lvItems->SetMultiSelect(true);
  lvItems->SetRowSelect(true);
  lvItems->SetColumnClick(false);
  // Automatic drag mode lets the list start a drag by itself; the drag handlers attached below
  // turn it into a move of the selected rows.
  lvItems->SetDragMode(dmAutomatic);

  // The host covers the list's client area and is what gets shown or hidden; the text panel inside
  // just fills it through its alignment.
  pnlNoItemsHost = Make<TPanel>(lvItems, this, "pnlNoItemsHost", 0, 0, 10, 10);
  pnlNoItemsHost->SetBevelOuter(bvNone);
  pnlNoItemsHost->SetParentColor(true);
  pnlNoItemsHost->SetCaption("");
  pnlNoItemsHost->SetVisible(false);
  pnlNoItems = MakeNoItemsPanel(this, pnlNoItemsHost, "pnlNoItems");
  pnlNoItems->SetAlign(alClient);

  btnClose = Make<TButton>(this, this, "btnClose", 0, 0, ButtonWidth, ButtonHeight);
  btnClose->SetModalResult(mrOk);
  btnHelp = Make<TButton>(this, this, "btnHelp", 0, 0, ButtonWidth, ButtonHeight);

  pmItems = new TPopupMenu(this);
  pmItems->SetName("pmItems");
  // One handler serves the whole menu and the three buttons. The tags are 0 add, 1 delete, 2
  // rename, 3 select all, 4 design, 5 move up and 6 move down, and they must agree with the switch
  // in CommandClick.
  const TNotifyEvent click = MakeEvent<&TdxfmCompositionDesignWindow::CommandClick>(this);
  miAdd = AddMenuItem(pmItems, &sdxCompDsgnAdd, ShortCut(VK_INSERT, false, false, false), click, 0);
  miDelete =
      AddMenuItem(pmItems, &sdxCompDsgnDelete, ShortCut(VK_DELETE, false, false, false), click, 1);
  AddMenuItem(pmItems, nullptr, 0, nullptr, -1);
  miRename =
      AddMenuItem(pmItems, &sdxCompDsgnRename, ShortCut(VK_F2, false, false, false), click, 2);
  miSelectAll =
      AddMenuItem(pmItems, &sdxCompDsgnSelectAll, ShortCut('A', false, true, false), click, 3);
  AddMenuItem(pmItems, nullptr, 0, nullptr, -1);
  miDesign =
      AddMenuItem(pmItems, &sdxCompDsgnDesign, ShortCut(VK_RETURN, false, true, false), click, 4);
  miDesign->SetDefault(true);
  AddMenuItem(pmItems, nullptr, 0, nullptr, -1);
  miMoveUp =
      AddMenuItem(pmItems, &sdxCompDsgnMoveUp, ShortCut(VK_UP, false, true, false), click, 5);
  miMoveDown =
      AddMenuItem(pmItems, &sdxCompDsgnMoveDown, ShortCut(VK_DOWN, false, true, false), click, 6);
  pmItems->SetOnPopup(MakeEvent<&TdxfmCompositionDesignWindow::PopupMenuPopup>(this));
  lvItems->SetPopupMenu(pmItems);

  // The buttons repeat the tags of their menu counterparts, so both ways run the same command.
  btnAdd->SetOnClick(click);
  btnAdd->SetTag(0);
  btnDelete->SetOnClick(click);
  btnDelete->SetTag(1);
  btnDesign->SetOnClick(click);
  btnDesign->SetTag(4);

  lvItems->SetOnSelectItem(MakeEvent<&TdxfmCompositionDesignWindow::ListSelectItem>(this));
  lvItems->SetOnDblClick(MakeEvent<&TdxfmCompositionDesignWindow::ListDblClick>(this));
  lvItems->SetOnEditing(MakeEvent<&TdxfmCompositionDesignWindow::ListEditing>(this));
  lvItems->SetOnEdited(MakeEvent<&TdxfmCompositionDesignWindow::ListEdited>(this));
  lvItems->SetOnStartDrag(MakeEvent<&TdxfmCompositionDesignWindow::ListStartDrag>(this));
  lvItems->SetOnDragOver(MakeEvent<&TdxfmCompositionDesignWindow::ListDragOver>(this));
  lvItems->SetOnDragDrop(MakeEvent<&TdxfmCompositionDesignWindow::ListDragDrop>(this));
  // The list's own procedure has to be read before it is replaced: ListWndProc passes each message
  // on to it, and the destructor puts it back.
  FSavedWndProc = lvItems->WindowProc();
  lvItems->SetWindowProc(TWndMethod::Bind<&TdxfmCompositionDesignWindow::ListWndProc>(this));
  TdxPSPopupMenuController::Instance()->RegisterControl(lvItems);

  // Both calls need the controls made above: LoadStrings writes their captions, and Resize places
  // them.
  LoadStrings();
  Resize();
}

// The list belongs to the form as its owner and outlives this body. It gets its own window
// procedure back so that messages during the rest of the tear-down do not reach a handler of an
// object already partly destroyed.
TdxfmCompositionDesignWindow::~TdxfmCompositionDesignWindow() {
  lvItems->SetWindowProc(FSavedWndProc);
  TdxPSPopupMenuController::Instance()->UnregisterControl(lvItems);
}

void TdxfmCompositionDesignWindow::ShowHourglass() {
  TAbstractdxReportLinkDesignWindow::ShowHourglass();
  SetShowLayoutGrip(true);
}

// Answers null when the report link is missing or of another kind. CreateColumns, RefreshList and
// CanEdit allow for that: the list is then empty and editing is off.
TdxCompositionReportLink* TdxfmCompositionDesignWindow::Composition() const {
  return dynamic_cast<TdxCompositionReportLink*>(ReportLink());
}

void TdxfmCompositionDesignWindow::Initialize() {
  // The base class goes first; the columns are then made before the rows that fill them, and the
  // final Resize fits the no-items panel to the finished list.
  TAbstractdxReportLinkDesignWindow::Initialize();
  btnHelp->SetVisible(HelpContext() != 0);
  pmItems->SetImages(ilItems);
  // The indexes follow the drawing order in DrawItemImages: pencil, plus, cross, up, down.
  miDesign->SetImageIndex(0);
  miAdd->SetImageIndex(1);
  miDelete->SetImageIndex(2);
  miMoveUp->SetImageIndex(3);
  miMoveDown->SetImageIndex(4);
  CreateColumns();
  RefreshList();
  Resize();
}

// Gives the buttons, the tab and the no-items panel their texts, so it may only run once they
// exist. The menu items are not touched here; they got their captions when they were made.
void TdxfmCompositionDesignWindow::LoadStrings() {
  TAbstractdxReportLinkDesignWindow::LoadStrings();
  tbsItems->SetCaption(LoadResString(&sdxCompDsgnItemsTab));
  btnAdd->SetCaption(LoadResString(&sdxCompDsgnAdd));
  btnDelete->SetCaption(LoadResString(&sdxCompDsgnDelete));
  btnDesign->SetCaption(LoadResString(&sdxCompDsgnDesign));
  btnClose->SetCaption(LoadResString(&sdxCompDsgnClose));
  btnHelp->SetCaption(LoadResString(&sdxCompDsgnHelp));
  pnlNoItems->SetCaption(LoadResString(&sdxCompDsgnNoItems));
}

void TdxfmCompositionDesignWindow::CreateColumns() {
  TdxCompositionReportLink* composition = Composition();
  // Without a composition the description column is left out.
  CreateColumns(composition && composition->DesignerOptions().Contains(coShowDescription));
}

void TdxfmCompositionDesignWindow::CreateColumns(bool description) {
  // The width of a scroll bar is kept free, so that a vertical one does not force a horizontal one
  // as well. If 300 pixels remain, the defaults are 300 * 2 / 3 - 3 = 197 for the name and 300 / 3
  // - 3 = 97 for the description.
  const int w = lvItems->Width() - GetSystemMetrics(SM_CXHSCROLL);
  RebuildColumns(lvItems, description, w * 2 / 3 - 3, w / 3 - 3);
}

// Answers the items in row order, top to bottom, which MoveSelected relies on. The pointers come
// from the row data set in RefreshList and stay owned by the composition.
std::vector<TdxCompositionLinkItem*> TdxfmCompositionDesignWindow::SelectedItems() const {
  std::vector<TdxCompositionLinkItem*> items;
  for (int i = 0; i < lvItems->Items()->Count(); ++i)
    if (TListItem* row = lvItems->Items()->Item(i); row->Selected())
      items.push_back(static_cast<TdxCompositionLinkItem*>(row->Data()));
  return items;
}

void TdxfmCompositionDesignWindow::RefreshList() {
  // Read from the old rows before they are cleared. After a deletion some of these pointers name
  // freed items, so they may only be compared further down, never followed.
  const std::vector<TdxCompositionLinkItem*> selected = SelectedItems();
  {
    // While the flag is set, ListSelectItem ignores the selection events that clearing and
    // reselecting cause; otherwise the controls would be updated from a half-built list. The
    // former value comes back even when an exception leaves the block.
    TRestoreOnExit<bool> refreshing(FRefreshing);
    FRefreshing = true;
    lvItems->Items()->BeginUpdate();
    // Declared after the flag's guard and therefore run before it: events raised by EndUpdate
    // still find FRefreshing set.
    TScopeExit endUpdate([this] { lvItems->Items()->EndUpdate(); });
    lvItems->Items()->Clear();
    if (TdxCompositionReportLink* composition = Composition()) {
      TStringList list;
      composition->GetItemList(&list, true);
      for (int i = 0; i < list.Count(); ++i) {
        auto* item = static_cast<TdxCompositionLinkItem*>(list.Objects(i));
        TListItem* row = lvItems->Items()->Add();
        row->SetCaption(list.Strings(i));
        row->SetData(item);
        // The description is stored whether or not its column exists; without the column it is
        // simply not shown.
        row->SubItems()->Add(item->ReportLink()->Description());
      }
    }
    for (int i = 0; i < lvItems->Items()->Count(); ++i) {
      TListItem* row = lvItems->Items()->Item(i);
      if (std::find(selected.begin(), selected.end(), row->Data()) != selected.end())
        row->SetSelected(true);
    }
    // Kept for CanSelectAll, so it has to be set before the controls are updated at the end.
    FEmpty = lvItems->Items()->Count() == 0;
    ShowEmptiness(lvItems, pnlNoItemsHost, FEmpty);
    SelectFirstWhenNone(lvItems);
  }
  // One update replaces those suppressed during the rebuild. It stands outside the block, when the
  // rows are complete and the flag is restored.
  UpdateControlsState();
}

// Counts the unbroken run of selected rows from the top. With rows 0, 1 and 3 selected the answer
// is 2: the run ends at row 2.
int TdxfmCompositionDesignWindow::SelectedAtTopCount() const {
  int n = 0;
  while (n < lvItems->Items()->Count() && lvItems->Items()->Item(n)->Selected()) ++n;
  return n;
}

// The same run counted from the last row upwards. With rows 2 and 4 of five selected, row 4 counts
// and row 3 ends the run, so the answer is 1.
int TdxfmCompositionDesignWindow::SelectedAtBottomCount() const {
  const int count = lvItems->Items()->Count();
  int n = 0;
  while (n < count && lvItems->Items()->Item(count - 1 - n)->Selected()) ++n;
  return n;
}

bool TdxfmCompositionDesignWindow::CanEdit() const {
  TdxCompositionReportLink* composition = Composition();
  return composition && composition->DesignerOptions().Contains(coCanEdit);
}

// One deletable item in the selection is enough, since DeleteItems passes over the built-in ones.
// While a caption is edited the answer is no, which keeps the menu's Delete short cut away from
// the text being typed.
bool TdxfmCompositionDesignWindow::CanDelete() const {
  if (lvItems->IsEditing() || !CanEdit()) return false;
  const std::vector<TdxCompositionLinkItem*> items = SelectedItems();
  return std::any_of(items.begin(), items.end(),
                     [](TdxCompositionLinkItem* I) { return !IsDesignTimeItem(I); });
}

// A caption editor works on one row, so exactly one item must be selected, and not a built-in one.
bool TdxfmCompositionDesignWindow::CanRename() const {
  const std::vector<TdxCompositionLinkItem*> items = SelectedItems();
  return items.size() == 1 && !IsDesignTimeItem(items[0]);
}

// Needs exactly one selected item that has a link, and that link must have a design window of its
// own.
bool TdxfmCompositionDesignWindow::CanDesign() const {
  const std::vector<TdxCompositionLinkItem*> items = SelectedItems();
  return items.size() == 1 && items[0]->ReportLink() && items[0]->ReportLink()->HasDesignWindow();
}

// There must be rows, and at least one of them not yet selected.
bool TdxfmCompositionDesignWindow::CanSelectAll() const {
  return !FEmpty && lvItems->SelCount() < lvItems->Items()->Count();
}

// Something can move up unless the selection is just a block at the top. Rows 0 and 1 give 2 < 2,
// no; rows 0 and 3 give 1 < 2, yes; no selection gives 0 < 0, no.
bool TdxfmCompositionDesignWindow::CanMoveUp() const {
  return CanEdit() && SelectedAtTopCount() < lvItems->SelCount();
}

// The mirror of CanMoveUp: no move when every selected row already belongs to the block at the
// bottom.
bool TdxfmCompositionDesignWindow::CanMoveDown() const {
  return CanEdit() && SelectedAtBottomCount() < lvItems->SelCount();
}

// Has to follow each change of the selection or of the items, because the buttons and menu items
// keep the state they were last given.
void TdxfmCompositionDesignWindow::UpdateControlsState() {
  TAbstractdxReportLinkDesignWindow::UpdateControlsState();
  btnDesign->SetEnabled(CanDesign());
  btnAdd->SetEnabled(CanAdd());
  btnDelete->SetEnabled(CanDelete());
  // The menu's short cuts act on enabled items only: the items follow the state at once.
  PopupMenuPopup(nullptr);
}

// Runs when the menu opens and also from UpdateControlsState, which passes null; the sender is
// therefore not looked at.
void TdxfmCompositionDesignWindow::PopupMenuPopup(TObject*) {
  miAdd->SetEnabled(CanAdd());
  miDelete->SetEnabled(CanDelete());
  miRename->SetEnabled(CanRename());
  miSelectAll->SetEnabled(CanSelectAll());
  miDesign->SetEnabled(CanDesign());
  miMoveUp->SetEnabled(CanMoveUp());
  miMoveDown->SetEnabled(CanMoveDown());
}

void TdxfmCompositionDesignWindow::CommandClick(TObject* Sender) {
  // Menu items and controls are separate classes, each with its own Tag, hence the two casts. A
  // sender of neither kind leaves -1, which the switch ignores.
  int tag = -1;
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) tag = item->Tag();
  else if (auto* control = dynamic_cast<TControl*>(Sender)) tag = control->Tag();
  switch (tag) {
  case 0: AddItems(); break;
  case 1: DeleteItems(); break;
  case 2: RenameItem(); break;
  case 3: SelectAll(); break;
  case 4: DesignItem(); break;
  case 5: MoveSelected(-1); break;
  case 6: MoveSelected(1); break;
  default: break;
  }
}

void TdxfmCompositionDesignWindow::AddItems() {
  TdxCompositionReportLink* composition = Composition();
  if (!CanAdd()) return;
  std::vector<TBasedxReportLink*> links;
  // Cancelling, or confirming with nothing selected, answers false and leaves the composition and
  // the modified state untouched.
  if (!ShowAddItemsDialog(composition, &links,
                          composition->DesignerOptions().Contains(coShowDescription)))
    return;
  SetModified(true);
  TdxCompositionLinkItems* items = composition->Items();
  // Several additions are bracketed as one update of the collection; a single one needs no
  // bracket.
  const bool batch = links.size() > 1;
  if (batch) items->BeginUpdate();
  {
    // Ends the update even when AddLink throws, so the collection is not left locked. The block
    // closes before RefreshList, which then reads the finished collection.
    TScopeExit endUpdate([&] {
      if (batch) items->EndUpdate();
    });
    for (TBasedxReportLink* link : links) items->AddLink(link);
  }
  RefreshList();
}

// Asks once for all deletable items of the selection and deletes them after a yes. CanDelete has
// made sure that there is at least one, so the question always names something.
void TdxfmCompositionDesignWindow::DeleteItems() {
  if (!CanDelete()) return;
  std::vector<TdxCompositionLinkItem*> doomed;
  AnsiString names;
  for (TdxCompositionLinkItem* item : SelectedItems()) {
    if (IsDesignTimeItem(item)) continue;
    // The items are gathered first and deleted by pointer later, so positions that shift during
    // the deletion do not matter.
    doomed.push_back(item);
    if (!names.empty()) names += ", ";
    // Captions are quoted and joined with commas: two items called Sales and Stock appear as
    // "Sales", "Stock" in the question.
    names += "\"" + item->ReportLink()->Caption() + "\"";
  }
  if (!MessageQuestion(Format(LoadResString(&sdxCompDsgnDeleteQuestion), {names}))) return;
  TdxCompositionLinkItems* items = Composition()->Items();
  const bool batch = lvItems->SelCount() > 1;
  if (batch) items->BeginUpdate();
  {
    TScopeExit endUpdate([&] {
      if (batch) items->EndUpdate();
    });
    for (TdxCompositionLinkItem* item : doomed) delete item;
  }
  // The rows name the freed items until the list is rebuilt: rebuilt before anything reads it.
  RefreshList();
  SetModified(true);
}

void TdxfmCompositionDesignWindow::RenameItem() {
  // The second test keeps a repeated command from restarting an edit under way.
  if (!CanRename() || lvItems->IsEditing()) return;
  // Only opens the caption editor. ListEditing may still refuse it, and the new text reaches the
  // link in ListEdited.
  if (TListItem* row = lvItems->Selected()) row->EditCaption();
}

void TdxfmCompositionDesignWindow::SelectAll() {
  if (!CanSelectAll()) return;
  lvItems->SelectAll();
  UpdateControlsState();
}

// Opens the design window of the selected item's own link. CanDesign guarantees one selected item
// with a link, so the first element exists.
void TdxfmCompositionDesignWindow::DesignItem() {
  if (!CanDesign()) return;
  TBasedxReportLink* link = SelectedItems()[0]->ReportLink();
  // Only a design that reports a change marks the composition as modified; otherwise just the
  // controls are brought up to date.
  if (link->DesignReport()) SetModified(true);
  else UpdateControlsState();
}

// Shifts the selected items by Delta places, negative for up. The menu passes -1 or 1, a drop
// passes the distance in rows. It works on the collection's indexes, and the rebuilt list then
// shows the new order with the same items still selected.
void TdxfmCompositionDesignWindow::MoveSelected(int Delta) {
  if (Delta == 0 || !(Delta < 0 ? CanMoveUp() : CanMoveDown())) return;
  std::vector<TdxCompositionLinkItem*> items = SelectedItems();
  // Moving down starts from the bottom and moving up from the top, so that no moved item
  // passes another.
  if (Delta > 0) std::reverse(items.begin(), items.end());
  TdxCompositionLinkItems* collection = Composition()->Items();
  collection->BeginUpdate();
  {
    // The collection leaves its update state even if a move throws, and before the list is rebuilt
    // from it.
    TScopeExit endUpdate([collection] { collection->EndUpdate(); });
    // The Can test above passes only with a selected row, so the collection is not empty here and
    // the clamp range is valid.
    const int last = collection->Count() - 1;
    // Each index is read afresh, since earlier moves may have shifted the item. With B and C of A
    // B C D E moved by 2, C goes from 2 to 4, then B from 1 to 3, giving A D E B C.
    for (TdxCompositionLinkItem* item : items)
      item->SetIndex(std::clamp(item->Index() + Delta, 0, last));
  }
  RefreshList();
}

// Selecting many rows raises many events; those from a rebuild are skipped because RefreshList
// updates the controls itself.
void TdxfmCompositionDesignWindow::ListSelectItem(TObject*, TListItem*, bool) {
  if (!FRefreshing) UpdateControlsState();
}

void TdxfmCompositionDesignWindow::ListDblClick(TObject*) {
  if (CanDesign()) DesignItem();
}

// Decides whether a caption may be edited, whether the edit was begun by the command or in the
// list itself. The menu is taken off here, and ListWndProc puts it back.
void TdxfmCompositionDesignWindow::ListEditing(TObject*, TListItem* Item, bool& AllowEdit) {
  auto* item = static_cast<TdxCompositionLinkItem*>(Item->Data());
  AllowEdit = item && !IsDesignTimeItem(item);
  // The edit field's own menu applies while a caption is edited.
  if (AllowEdit) lvItems->SetPopupMenu(nullptr);
}

void TdxfmCompositionDesignWindow::ListEdited(TObject*, TListItem* Item, AnsiString& S) {
  auto* item = static_cast<TdxCompositionLinkItem*>(Item->Data());
  // An unchanged caption returns early, so that an edit without effect does not mark the
  // composition as modified.
  if (!item || !item->ReportLink() || item->ReportLink()->Caption() == S) return;
  item->ReportLink()->SetCaption(S);
  SetModified(true);
}

// Watches for the end of caption editing. The notification also comes when the edit is cancelled,
// which makes this the place to undo what ListEditing did to the menu.
void TdxfmCompositionDesignWindow::ListWndProc(TMessage& Message) {
  // The list handles the message first, so a new caption has been dealt with before the menu and
  // the controls are restored.
  FSavedWndProc(Message);
  if (Message.Msg != CN_NOTIFY) return;
  const auto* info = reinterpret_cast<const NMLVDISPINFO*>(Message.LParam);
  if (info && info->hdr.code == LVN_ENDLABELEDIT) {
    lvItems->SetPopupMenu(pmItems);
    // CanDelete refuses during an edit, so the enabled states have to be worked out again.
    UpdateControlsState();
  }
}

// No row has been dragged over yet; ListDragOver stores the index of the row under the pointer, or
// -1 between rows and beyond them.
void TdxfmCompositionDesignWindow::ListStartDrag(TObject*, TDragObject*&) { FDropTarget = -1; }

void TdxfmCompositionDesignWindow::ListDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                                bool& Accept) {
  TListItem* target = lvItems->GetItemAt(X, Y);
  TListItem* first = lvItems->Selected();
  // The rows under the pointer now decide: a drop on the first selected row moves nothing.
  Accept = Source == lvItems && target && CanEdit() && first && target != first;
  FDropTarget = target ? target->Index() : -1;
}

// Looks up the target again from the drop point. Foreign sources and drops outside the rows do
// nothing.
void TdxfmCompositionDesignWindow::ListDragDrop(TObject*, TObject* Source, int X, int Y) {
  TListItem* target = lvItems->GetItemAt(X, Y);
  TListItem* first = lvItems->Selected();
  if (Source != lvItems || !target || !first) return;
  // The distance is measured from the first selected row, which thus lands on the target's place.
  // Rows 1 and 2 dropped on row 3 of five give 3 - 1 = 2 and end at 3 and 4.
  MoveSelected(target->Index() - first->Index());
}

// The accelerator in the tab's caption leads to the list on that tab. Result 1 reports the key as
// handled, and the early return keeps the base class from treating it a second time.
void TdxfmCompositionDesignWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(Word(Message.WParam), tbsItems->Caption()) &&
      lvItems->CanFocus()) {
    lvItems->SetFocus();
    Message.Result = 1;
    return;
  }
  TAbstractdxReportLinkDesignWindow::Dispatch(Message);
}

// An open caption editor keeps the window from closing; only without one is the base class asked.
bool TdxfmCompositionDesignWindow::CloseQuery() {
  if (lvItems->IsEditing()) return false;
  return TAbstractdxReportLinkDesignWindow::CloseQuery();
}

void TdxfmCompositionDesignWindow::KeyDown(Word& Key, TShiftState Shift) {
  // The base class sees the key first, and if it sets Key to 0 nothing more happens here.
  TAbstractdxReportLinkDesignWindow::KeyDown(Key, Shift);
  // Escape and Enter end the designer with Cancel: only Close confirms. The caption editor
  // takes its own Escape and Enter.
  if ((Key == VK_ESCAPE || Key == VK_RETURN) && !lvItems->IsEditing() && !Shift.Contains(ssCtrl) &&
      !Shift.Contains(ssAlt)) {
    SetModalResult(mrCancel);
    // Marks the key as used up, so it has no further effect.
    Key = 0;
  }
}

void TdxfmCompositionDesignWindow::Resize() {
  TAbstractdxReportLinkDesignWindow::Resize();
  // The constructor sets the client size before it makes the page control, so a call may come when
  // there is nothing to place yet.
  if (!pgctrlItems) return;
  const int left = pgctrlItems->Left();
  // The order matters: the pages give the tab its size, the tab places the button panel, the
  // panel's left edge limits the list, and the list's client area sizes the no-items panel.
  const int buttonsTop = FillWithPageControl(this, pgctrlItems);
  const TRect tab = tbsItems->ClientRect();
  pnlButtons->SetBounds(tab.Right - pnlButtons->Width(), 0, pnlButtons->Width(), tab.Height());
  // The list runs from 4 up to the button panel's left edge; the lower bound of 0 keeps very small
  // windows from giving negative sizes.
  lvItems->SetBounds(4, 4, std::max(0, pnlButtons->Left() - 4), std::max(0, tab.Height() - 8));
  PlaceNoItemsPanel();
  TControl* buttons[] = {btnHelp, btnClose};
  ArrangeDialogButtons(buttons, 1, left, buttonsTop, pgctrlItems->BoundsRect().Right);
}

void TdxfmCompositionDesignWindow::PlaceNoItemsPanel() {
  const TRect r = lvItems->ClientRect();
  pnlNoItemsHost->SetBounds(0, 0, r.Width(), r.Height());
}

// Raises a request that is too small before the base class sees it: 400 by 300 becomes 462 by 300.
bool TdxfmCompositionDesignWindow::CanResize(int& NewWidth, int& NewHeight) {
  NewWidth = std::max(NewWidth, 462);
  NewHeight = std::max(NewHeight, 278);
  return TAbstractdxReportLinkDesignWindow::CanResize(NewWidth, NewHeight);
}

void TdxfmCompositionDesignWindow::LoadLayout(const AnsiString& Key) {
  TAbstractdxReportLinkDesignWindow::LoadLayout(Key);
  // An empty key means there is no place to read from, so the columns stay as they are.
  if (Key.empty()) return;
  // Every column the window may show takes its stored width; the columns rebuilt later keep
  // those widths.
  CreateColumns(true);
  LoadListViewColumnWidths(lvItems, Key);
}

void TdxfmCompositionDesignWindow::SaveLayout(const AnsiString& Key) {
  TAbstractdxReportLinkDesignWindow::SaveLayout(Key);
  if (!Key.empty()) SaveListViewColumnWidths(lvItems, Key);
}

// ---------------------------------------------------------------------------------------------
// The add-items dialog

TdxfmCompositionAddItems::TdxfmCompositionAddItems(TComponent* AOwner)
    : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetClientWidth(329);
  SetClientHeight(381);
  SetCaption(LoadResString(&sdxCompAddCaption));

  pgctrlItems = Make<TPageControl>(this, this, "pgctrlItems", Margin, Margin, 317, 340);
  tbsItems = new TTabSheet(this);
  tbsItems->SetName("tbsItems");
  tbsItems->SetPageControl(pgctrlItems);
  tbsItems->SetCaption(LoadResString(&sdxCompAddItemsTab));

  pnlBottom = Make<TPanel>(tbsItems, this, "pnlBottom", 0, 0, 100, 30);
  pnlBottom->SetBevelOuter(bvNone);
  pnlBottom->SetCaption("");
  chbxHideIncludedItems = Make<TCheckBox>(pnlBottom, this, "chbxHideIncludedItems", 4, 7, 280, 17);
  chbxHideIncludedItems->SetCaption(LoadResString(&sdxCompAddHideIncluded));
  // Set before the click handler is attached and before the list exists, so that this first change
  // cannot start RefreshList too early.
  chbxHideIncludedItems->SetChecked(true);
  chbxHideIncludedItems->SetOnClick(MakeEvent<&TdxfmCompositionAddItems::HideIncludedClick>(this));

  lvItems = Make<TListView>(tbsItems, this, "lvItems", 4, 4, 100, 100);
  lvItems->SetViewStyle(vsReport);
  lvItems->SetMultiSelect(true);
  lvItems->SetRowSelect(true);
  // Captions are only shown here; renaming belongs to the designer.
  lvItems->SetReadOnly(true);
  lvItems->SetColumnClick(false);
  lvItems->SetHideSelection(false);
  lvItems->SetOnDblClick(MakeEvent<&TdxfmCompositionAddItems::ListDblClick>(this));
  pnlNoItems = MakeNoItemsPanel(this, lvItems, "pnlNoItems");
  pnlNoItems->SetVisible(false);

  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);
  btnOK->SetCaption(LoadResString(&sdxCompDsgnOK));
  btnCancel->SetCaption(LoadResString(&sdxCompDsgnCancel));
  btnHelp->SetCaption(LoadResString(&sdxCompDsgnHelp));
  // Paired with UnregisterControl in the destructor, so the controller does not keep a list that
  // is gone.
  TdxPSPopupMenuController::Instance()->RegisterControl(lvItems);
  Resize();
}

TdxfmCompositionAddItems::~TdxfmCompositionAddItems() {
  TdxPSPopupMenuController::Instance()->UnregisterControl(lvItems);
}

void TdxfmCompositionAddItems::ShowHourglass() {
  TCustomdxPSForm::ShowHourglass();
  SetShowLayoutGrip(true);
}

// Hands the dialog its composition and fills it; without this call the list has no source and
// stays empty.
void TdxfmCompositionAddItems::Prepare(TdxCompositionReportLink* Composition,
                                       bool ShowDescription) {
  // Stored before the check box is set, because a change of the box can run RefreshList, which
  // reads the composition.
  FComposition = Composition;
  FShowDescription = ShowDescription;
  btnHelp->SetVisible(HelpContext() != 0);
  chbxHideIncludedItems->SetChecked(FHideIncluded);
  CreateColumns(FShowDescription);
  RefreshList();
  Resize();
}

void TdxfmCompositionAddItems::CreateColumns(bool Description) {
  // As in the designer, room for a vertical scroll bar is left, and 2 pixels more. If 300 remain,
  // the columns default to 200 and 100.
  const int w = lvItems->Width() - GetSystemMetrics(SM_CXHSCROLL) - 2;
  RebuildColumns(lvItems, Description, w * 2 / 3, w / 3);
}

// Appends to Links without clearing it, in row order. The pointers were put into the rows by
// RefreshList, and the dialog does not own the links.
void TdxfmCompositionAddItems::GetSelectedLinks(std::vector<TBasedxReportLink*>& Links) const {
  for (int i = 0; i < lvItems->Items()->Count(); ++i)
    if (TListItem* row = lvItems->Items()->Item(i); row->Selected())
      Links.push_back(static_cast<TBasedxReportLink*>(row->Data()));
}

void TdxfmCompositionAddItems::RefreshList() {
  // Remembered by pointer, so a link that is still offered after the check box changes stays
  // selected; one that is now hidden simply drops out.
  std::vector<TBasedxReportLink*> selected;
  GetSelectedLinks(selected);
  lvItems->Items()->BeginUpdate();
  {
    TScopeExit endUpdate([this] { lvItems->Items()->EndUpdate(); });
    lvItems->Items()->Clear();
    TStringList links;
    // Without a composition or a component printer no links are asked for, and the list shows its
    // no-items panel.
    if (FComposition && FComposition->ComponentPrinter())
      FComposition->ComponentPrinter()->GetLinksForComposition(FComposition, &links,
                                                               chbxHideIncludedItems->Checked());
    for (int i = 0; i < links.Count(); ++i) {
      auto* link = static_cast<TBasedxReportLink*>(links.Objects(i));
      TListItem* row = lvItems->Items()->Add();
      row->SetCaption(links.Strings(i));
      row->SetData(link);
      row->SubItems()->Add(link->Description());
      if (std::find(selected.begin(), selected.end(), link) != selected.end())
        row->SetSelected(true);
    }
  }
  // Worked out after the update bracket has closed, on the complete list.
  FEmpty = lvItems->Items()->Count() == 0;
  ShowEmptiness(lvItems, pnlNoItems, FEmpty);
  // An empty list is disabled as well, and becomes usable again once a change of the check box
  // brings rows back.
  lvItems->SetEnabled(!FEmpty);
  SelectFirstWhenNone(lvItems);
}

void TdxfmCompositionAddItems::HideIncludedClick(TObject*) { RefreshList(); }

void TdxfmCompositionAddItems::ListDblClick(TObject*) {
  // A double click confirms the dialog only with exactly one row selected; that row is then read
  // as the choice.
  if (lvItems->SelCount() == 1) SetModalResult(mrOk);
}

void TdxfmCompositionAddItems::Resize() {
  TCustomdxPSForm::Resize();
  // As in the designer, the size is set in the constructor before the page control exists.
  if (!pgctrlItems) return;
  const int left = pgctrlItems->Left();
  const int buttonsTop = FillWithPageControl(this, pgctrlItems);
  const TRect tab = tbsItems->ClientRect();
  // The check box panel is placed first, because the list takes the height that remains above it.
  pnlBottom->SetBounds(0, tab.Bottom - pnlBottom->Height(), tab.Width(), pnlBottom->Height());
  lvItems->SetBounds(4, 4, std::max(0, tab.Width() - 8), std::max(0, pnlBottom->Top() - 4));
  const TRect list = lvItems->ClientRect();
  // The panel keeps 3 pixels from the list's edges on all sides, hence the 6 taken off the width
  // and height.
  pnlNoItems->SetBounds(3, 3, std::max(0, list.Width() - 6), std::max(0, list.Height() - 6));
  TControl* buttons[] = {btnHelp, btnCancel, btnOK};
  ArrangeDialogButtons(buttons, 2, left, buttonsTop, pgctrlItems->BoundsRect().Right);
}

// The smallest size is enforced before the base class decides: a request of 300 by 400 becomes 337
// by 400.
bool TdxfmCompositionAddItems::CanResize(int& NewWidth, int& NewHeight) {
  NewWidth = std::max(NewWidth, 337);
  NewHeight = std::max(NewHeight, 250);
  return TCustomdxPSForm::CanResize(NewWidth, NewHeight);
}

void TdxfmCompositionAddItems::LoadLayout(const AnsiString& Key) {
  TCustomdxPSForm::LoadLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The value is read only if the key opens and holds it; otherwise FHideIncluded keeps what it
    // had.
    if (registry.OpenKeyReadOnly(Key) && registry.ValueExists(HideIncludedValue))
      FHideIncluded = registry.ReadBool(HideIncludedValue);
  } catch (const ERegistryException&) {
    // An unreadable setting keeps the default.
  }
  // Outside the try block, so the widths are loaded even when the setting could not be read. Both
  // columns are made to receive theirs, and the rebuild in Prepare keeps them.
  CreateColumns(true);
  LoadListViewColumnWidths(lvItems, Key);
}

void TdxfmCompositionAddItems::SaveLayout(const AnsiString& Key) {
  TCustomdxPSForm::SaveLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The key is created if it is missing. The box's present state is written, not FHideIncluded,
    // which holds only what was loaded.
    if (registry.OpenKey(Key, true))
      registry.WriteBool(HideIncludedValue, chbxHideIncludedItems->Checked());
  } catch (const ERegistryException&) {
    // A setting that cannot be written is dropped.
  }
  SaveListViewColumnWidths(lvItems, Key);
}

// Shows the dialog modally and appends the chosen links to Links. The answer is true only for OK
// with at least one row selected; in the other cases Links is unchanged.
bool ShowAddItemsDialog(TdxCompositionReportLink* Composition,
                        std::vector<TBasedxReportLink*>* Links, bool ShowDescription) {
  if (!Composition || !Links) return false;
  // Made without an owner, so the smart pointer alone frees the dialog on each way out.
  std::unique_ptr<TdxfmCompositionAddItems> dialog(NewForm<TdxfmCompositionAddItems>(nullptr));
  dialog->Prepare(Composition, ShowDescription);
  if (dialog->ShowModal() != mrOk) return false;
  std::vector<TBasedxReportLink*> chosen;
  // Read while the dialog still exists, since the selection lives in its rows.
  dialog->GetSelectedLinks(chosen);
  if (chosen.empty()) return false;
  Links->insert(Links->end(), chosen.begin(), chosen.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Composition links are designed in this window.

void RegisterCompositionDesigner() {
  // An entry without a component class is not checked for twins by the registry itself.
  const auto designer = TdxReportLinkDesignerClass::Of<TdxfmCompositionDesignWindow>();
  // Makes a repeated call harmless: if this window is already the designer for composition links,
  // no second entry is added.
  if (dxPSGetDesignerClassForLink(TdxReportLinkClass::Of<TdxCompositionReportLink>()) == designer)
    return;
  dxPSRegisterReportLink(TdxReportLinkClass::Of<TdxCompositionReportLink>(), nullptr, designer);
}
