/*
 * Shows the styles of a print style manager in a list and lets the user edit, copy, reset, delete
 * or clear them. ExecuteDefinePrintStylesDialog makes the form, gives it the manager and runs it;
 * buttons and menu items share the same handlers, which work on the manager's styles at once, so
 * closing the dialog takes nothing back. Each list item carries a plain pointer to its style, and
 * LoadList must run after a change so that list and manager agree. Page set-up can raise the
 * preview or print flag, which closes the dialog and is passed to the caller.
 */
#include "printing/ui/dxPSDefineStylesDlg.h"

#include <algorithm>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSEvnt.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPSPopupMan.h"

IMPLEMENT_CLASS(TdxfmDefinePrintStyles, TCustomdxPSForm)

RESOURCESTRING(sdxDefinePrintStylesCaption, "Define Print Styles")
RESOURCESTRING(sdxPrintStylesTitle, "Print &Styles")
RESOURCESTRING(sdxBtnEdit, "&Edit...")
RESOURCESTRING(sdxBtnCopy, "&Copy...")
RESOURCESTRING(sdxBtnNew, "&New...")
RESOURCESTRING(sdxBtnReset, "&Reset")
RESOURCESTRING(sdxBtnDelete, "&Delete...")
RESOURCESTRING(sdxBtnClose, "Close")
RESOURCESTRING(sdxMenuClear, "C&lear...")
RESOURCESTRING(sdxDeleteStyleQuestion, "Do you want to delete \"%s\" ?")
RESOURCESTRING(sdxDeleteUserStylesQuestion, "Do you want to delete all not built-in styles ?")

namespace {

constexpr int ButtonWidth = 80, ButtonHeight = 23, TitleHeight = 22, Gap = 7, ButtonSpacing = 5;

// True only for OK; closing the box in another way means no.
bool DefaultQuestion(const AnsiString& Text) {
  MessageBeep(MB_ICONEXCLAMATION);
  return MessageBox(Text, Application->Title(), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}
// The question asked before styles are deleted. It can be replaced, so that the dialog runs
// without a message box.
TdxDefineStylesQuestion GQuestion = &DefaultQuestion;

// The parent is also the owner and frees the button. The position of 0, 0 is provisional; Layout
// sets the real one.
TButton* MakeButton(TWinControl* Parent, const char* Name, const TResStringRec* Caption) {
  auto* b = new TButton(Parent);
  b->SetName(Name);
  b->SetParent(Parent);
  b->SetBounds(0, 0, ButtonWidth, ButtonHeight);
  b->SetCaption(LoadResString(Caption));
  return b;
}

// A shortcut of 0 means none. The caption "-" makes the item a separator line.
TMenuItem* MakeItem(TPopupMenu* Menu, const char* Name, const AnsiString& Caption,
                    TShortCut Shortcut = 0) {
  auto* i = new TMenuItem(Menu);
  i->SetName(Name);
  i->SetCaption(Caption);
  if (Shortcut) i->SetShortCut(Shortcut);
  Menu->Items()->Add(i);
  return i;
}

} // namespace

// Null brings the message box back, so GQuestion can be called without a check.
void SetDefineStylesQuestionHook(TdxDefineStylesQuestion Hook) {
  GQuestion = Hook ? Hook : &DefaultQuestion;
}

TdxfmDefinePrintStyles::TdxfmDefinePrintStyles(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetShowLayoutGrip(true);
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(&sdxDefinePrintStylesCaption));
  Constraints()->SetMinWidth(290);
  Constraints()->SetMinHeight(220);
  // Sizing the form can already call Resize and so Layout, before there are any controls; Layout
  // tests btnEdit for that reason.
  SetClientWidth(360);
  SetClientHeight(280);

  lbxPrintStyles = new TListBox(this);
  lbxPrintStyles->SetName("lbxPrintStyles");
  lbxPrintStyles->SetParent(this);
  // Fixed owner drawing: each item is 34 pixels high and is painted by DrawItem. The captions in
  // the list serve as item texts only.
  lbxPrintStyles->SetStyle(lbOwnerDrawFixed);
  lbxPrintStyles->SetItemHeight(34);
  lbxPrintStyles->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::ListClick>(this));
  lbxPrintStyles->SetOnDblClick(MakeEvent<&TdxfmDefinePrintStyles::ListDblClick>(this));
  lbxPrintStyles->SetOnDrawItem(MakeEvent<&TdxfmDefinePrintStyles::DrawItem>(this));
  // The title strip: its accelerator focuses the list.
  lblPrintStyles = new TLabel(this);
  lblPrintStyles->SetName("lblPrintStyles");
  lblPrintStyles->SetParent(this);
  lblPrintStyles->SetAutoSize(false);
  lblPrintStyles->SetCaption(LoadResString(&sdxPrintStylesTitle));
  lblPrintStyles->SetFocusControl(lbxPrintStyles);

  btnEdit = MakeButton(this, "btnEdit", &sdxBtnEdit);
  btnCopy = MakeButton(this, "btnCopy", &sdxBtnCopy);
  btnReset = MakeButton(this, "btnReset", &sdxBtnReset);
  btnClose = MakeButton(this, "btnClose", &sdxBtnClose);
  // Enter and Esc both press Close, and both give mrOk: there is no separate way to cancel.
  btnClose->SetDefault(true);
  btnClose->SetCancel(true);
  btnClose->SetModalResult(mrOk);
  btnHelp = MakeButton(this, "btnHelp", &sdxBtnHelp);
  btnEdit->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::EditClick>(this));
  btnCopy->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::CopyClick>(this));
  btnReset->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::ResetClick>(this));

  pmPrintStyles = new TPopupMenu(this);
  pmPrintStyles->SetName("pmPrintStyles");
  miEdit = MakeItem(pmPrintStyles, "miEdit", LoadResString(&sdxBtnEdit),
                    ShortCut(VK_RETURN, false, true, false));
  miCopy = MakeItem(pmPrintStyles, "miCopy", LoadResString(&sdxBtnCopy),
                    ShortCut(VK_INSERT, false, false, false));
  MakeItem(pmPrintStyles, "miLine1", "-");
  miReset = MakeItem(pmPrintStyles, "miReset", LoadResString(&sdxBtnReset));
  MakeItem(pmPrintStyles, "miLine2", "-");
  miClear = MakeItem(pmPrintStyles, "miClear", LoadResString(&sdxMenuClear));
  miEdit->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::EditClick>(this));
  miCopy->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::CopyClick>(this));
  miReset->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::ResetClick>(this));
  miClear->SetOnClick(MakeEvent<&TdxfmDefinePrintStyles::ClearClick>(this));
  pmPrintStyles->SetOnPopup(MakeEvent<&TdxfmDefinePrintStyles::PopupMenuPopup>(this));
  lbxPrintStyles->SetPopupMenu(pmPrintStyles);
  TdxPSPopupMenuController::Instance()->RegisterControl(lbxPrintStyles);

  // Made after the list and buttons, which the handler uses as soon as a change of the style list
  // is reported.
  FSubscriber = std::make_unique<TdxStyleListChangedSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxSMStyleListChangedEvent>()});
  FSubscriber->OnStyleListChanged = MakeEvent<&TdxfmDefinePrintStyles::StyleListChanged>(this);
  Layout();
}

TdxfmDefinePrintStyles::~TdxfmDefinePrintStyles() {
  // The subscription ends first, so that no change of the list reaches a form being destroyed. The
  // list box is still alive here, as the base class frees it later, and can be signed off by its
  // pointer.
  FSubscriber.reset();
  TdxPSPopupMenuController::Instance()->UnregisterControl(lbxPrintStyles);
}

// Takes caption and help context from the manager. A caller's own title and context have to be set
// after this call, or they would be overwritten.
void TdxfmDefinePrintStyles::SetStyleManager(TdxPrintStyleManager* Value) {
  FManager = Value;
  if (!FManager) return;
  SetCaption(FManager->Title());
  if (FManager->HelpContext() != 0) SetHelpContext(FManager->HelpContext());
}

void TdxfmDefinePrintStyles::Execute() {
  // Passes the manager as sender to get past the test in StyleListChanged; without a manager
  // nothing is loaded.
  StyleListChanged(FManager);
  // Visibility comes before Layout, which places Close above Help or in its stead.
  btnHelp->SetVisible(HelpContext() != 0);
  Layout();
  SetActiveControl(lbxPrintStyles);
  UpdateButtons();
  ShowModal();
  // The selected style becomes the current one however the dialog was closed. The list index can
  // be used as the manager's index because LoadList adds the styles in the manager's order.
  if (FManager && lbxPrintStyles->ItemIndex() >= 0)
    FManager->SetCurrentStyleIndex(lbxPrintStyles->ItemIndex());
}

void TdxfmDefinePrintStyles::Resize() {
  TCustomdxPSForm::Resize();
  Layout();
}

void TdxfmDefinePrintStyles::DoShow() {
  TCustomdxPSForm::DoShow();
  Layout();
}

// Places everything from the client size. At 360 x 280 the list is 360 - 80 - 14 - 7 = 259 wide
// and 280 - 22 - 7 = 251 high; the buttons start at x = 7 + 259 + 7 = 273 and y = 22, 50 and 78,
// which leaves 7 pixels at the right.
void TdxfmDefinePrintStyles::Layout() {
  if (!btnEdit) return;
  const int w = ClientWidth(), h = ClientHeight();
  lblPrintStyles->SetBounds(5, (TitleHeight - 13) / 2, w - 10, 13);
  // The limit of 0 keeps the list from a negative width in a very narrow window.
  const int listWidth = std::max(0, w - btnEdit->Width() - 14 - Gap);
  lbxPrintStyles->SetBounds(Gap, TitleHeight, listWidth, std::max(0, h - TitleHeight - Gap));
  const int x = lbxPrintStyles->Left() + lbxPrintStyles->Width() + Gap;
  int y = lbxPrintStyles->Top();
  for (TButton* b : {btnEdit, btnCopy, btnReset}) {
    b->SetBounds(x, y, ButtonWidth, ButtonHeight);
    y += ButtonHeight + ButtonSpacing;
  }
  // Keeps the lowest button one scroll bar height above the bottom edge. With 17 pixels and a
  // height of 280 it starts at 240, and with Help shown Close moves up to 212.
  const int bottom = h - GetSystemMetrics(SM_CYHSCROLL);
  if (btnHelp->Visible()) {
    btnHelp->SetBounds(x, bottom - ButtonHeight, ButtonWidth, ButtonHeight);
    btnClose->SetBounds(x, btnHelp->Top() - ButtonSpacing - ButtonHeight, ButtonWidth,
                        ButtonHeight);
  } else {
    btnClose->SetBounds(x, bottom - ButtonHeight, ButtonWidth, ButtonHeight);
  }
}

// Null when nothing is selected. The cast relies on LoadList, which stores nothing but styles as
// item objects.
TBasedxPrintStyle* TdxfmDefinePrintStyles::SelectedStyle() {
  const int i = lbxPrintStyles->ItemIndex();
  if (i < 0) return nullptr;
  return static_cast<TBasedxPrintStyle*>(lbxPrintStyles->ItemObject(i));
}

void TdxfmDefinePrintStyles::StyleListChanged(TObject* Sender) {
  // Lets through only changes of the manager shown here.
  if (!FManager || Sender != FManager) return;
  LoadList();
  UpdateButtons();
}

void TdxfmDefinePrintStyles::LoadList() {
  // Remembered before Clear drops the selection. From here on the pointer is only compared with
  // the list's objects and never followed, so a style that is gone is simply not found.
  TBasedxPrintStyle* keep = SelectedStyle();
  if (!keep && FManager) keep = FManager->CurrentStyle();
  TStrings* items = lbxPrintStyles->Items();
  items->BeginUpdate();
  items->Clear();
  if (FManager)
    for (int i = 0; i < FManager->Count(); ++i)
      items->AddObject(FManager->Styles(i)->StyleCaption(), FManager->Styles(i));
  items->EndUpdate();
  int index = keep ? items->IndexOfObject(keep) : -1;
  // The old selection is no longer in the list: fall back to the manager's current style.
  if (index < 0 && FManager) index = FManager->CurrentStyleIndex();
  lbxPrintStyles->SetItemIndex(index);
  // Setting the index in code raises no click, so the captions and enabled states are brought up
  // to date by hand.
  ListClick(nullptr);
}

void TdxfmDefinePrintStyles::UpdateButtons() {
  const bool selected = SelectedStyle() != nullptr;
  btnEdit->SetEnabled(selected);
  btnReset->SetEnabled(selected);
  // An empty list has nothing to copy, so the button offers New instead; CopyStyle then passes -1
  // as the index.
  const bool empty = lbxPrintStyles->Items()->Count() == 0;
  btnCopy->SetCaption(LoadResString(empty ? &sdxBtnNew : &sdxBtnCopy));
}

void TdxfmDefinePrintStyles::UpdateResetCaption() {
  TBasedxPrintStyle* style = SelectedStyle();
  // No selection counts as built-in, which shows the plain Reset caption.
  const bool builtIn = !style || style->BuiltInStyle();
  const AnsiString caption = LoadResString(builtIn ? &sdxBtnReset : &sdxBtnDelete);
  btnReset->SetCaption(caption);
  miReset->SetCaption(caption);
  // Del works only while the item means Delete; for a built-in style the key is taken away, so
  // that it cannot reset the style.
  miReset->SetShortCut(builtIn ? 0 : ShortCut(VK_DELETE, false, false, false));
}

void TdxfmDefinePrintStyles::ListClick(TObject*) {
  UpdateResetCaption();
  UpdateButtons();
}

void TdxfmDefinePrintStyles::ListDblClick(TObject*) {
  if (SelectedStyle()) EditStyle();
}

void TdxfmDefinePrintStyles::DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  auto* style = static_cast<TBasedxPrintStyle*>(lbxPrintStyles->ItemObject(Index));
  if (!style) return;
  DrawPrintStyleItem(style, lbxPrintStyles->Canvas(), Rect, State.Contains(odSelected), false,
                     true);
}

void TdxfmDefinePrintStyles::PopupMenuPopup(TObject*) {
  const bool selected = SelectedStyle() != nullptr;
  miEdit->SetEnabled(selected);
  miReset->SetEnabled(selected);
  // Worked out on each opening of the menu, because the other handlers do not keep this item up to
  // date.
  miClear->SetEnabled(FManager && FManager->HasUserStyles());
  UpdateResetCaption();
  // Takes over whichever of Copy and New the button shows.
  miCopy->SetCaption(btnCopy->Caption());
}

// PageSetup writes the two flags through the pointers it gets. A modal result ends ShowModal, and
// the flags are then read by ExecuteDefinePrintStylesDialog.
void TdxfmDefinePrintStyles::CloseWhenAsked() {
  if (FPreviewBtnClicked || FPrintBtnClicked) SetModalResult(mrOk);
}

void TdxfmDefinePrintStyles::EditStyle() {
  TBasedxPrintStyle* style = SelectedStyle();
  if (!style) return;
  // A confirmed page set-up may have changed the caption, so the list is loaded again; LoadList
  // keeps the same style selected. The flags are looked at below whether it was confirmed or not.
  if (style->PageSetup(0, &FPreviewBtnClicked, &FPrintBtnClicked)) {
    LoadList();
    UpdateButtons();
  }
  CloseWhenAsked();
}

// BeginDefineStyle supplies a new style that the user then sets up. It stays when the page set-up
// is confirmed and is deleted otherwise.
void TdxfmDefinePrintStyles::CopyStyle() {
  if (!FManager) return;
  TBasedxPrintStyle* style = FManager->BeginDefineStyle(lbxPrintStyles->ItemIndex());
  if (!style) return;
  bool confirmed = false;
  try {
    confirmed = style->PageSetup(0, &FPreviewBtnClicked, &FPrintBtnClicked);
  } catch (const Exception&) {
    // A failed page set-up of the new style counts as cancelled: the style goes below.
    confirmed = false;
  }
  // Must follow every successful BeginDefineStyle. This is why the exception is caught above, and
  // why the call stands before the style is deleted or listed.
  FManager->EndDefineStyle(style);
  if (!confirmed) {
    // The list holds no pointer to the freed style once it is loaded again.
    delete style;
    LoadList();
  } else {
    LoadList();
    // LoadList selects the former style again; the new one has to be chosen afterwards.
    lbxPrintStyles->SetItemIndex(lbxPrintStyles->Items()->IndexOfObject(style));
  }
  if (FPreviewBtnClicked || FPrintBtnClicked) {
    CloseWhenAsked();
    return;
  }
  // The index was set in code without a click. ListClick refreshes the Reset caption and the
  // buttons; with no selection the buttons alone are enough.
  if (lbxPrintStyles->ItemIndex() >= 0) ListClick(nullptr);
  else UpdateButtons();
}

// One command with two meanings, as its caption shows: a built-in style gets its defaults back
// without a question, a user style is deleted after one.
void TdxfmDefinePrintStyles::ResetStyle() {
  TBasedxPrintStyle* style = SelectedStyle();
  if (!style) return;
  if (style->BuiltInStyle()) {
    style->RestoreDefaults();
  } else if (GQuestion(Format(LoadResString(&sdxDeleteStyleQuestion), {style->StyleCaption()}))) {
    // The item goes first, so that nothing reaches the freed style through the list.
    lbxPrintStyles->Items()->Delete(lbxPrintStyles->ItemIndex());
    delete style;
    LoadList();
  }
  UpdateButtons();
}

void TdxfmDefinePrintStyles::ClearStyles() {
  // Tested before the question, so that nothing is asked when there is nothing to delete.
  if (!FManager || !FManager->HasUserStyles()) return;
  if (!GQuestion(LoadResString(&sdxDeleteUserStylesQuestion))) return;
  FManager->DeleteUserStyles();
  LoadList();
}

void TdxfmDefinePrintStyles::EditClick(TObject*) { EditStyle(); }
void TdxfmDefinePrintStyles::CopyClick(TObject*) { CopyStyle(); }
void TdxfmDefinePrintStyles::ResetClick(TObject*) { ResetStyle(); }
void TdxfmDefinePrintStyles::ClearClick(TObject*) { ClearStyles(); }

bool ExecuteDefinePrintStylesDialog(TdxDefinePrintStylesDlgData& Data) {
  // Cleared first, so that the caller finds no old flags even when the missing manager ends the
  // call.
  Data.PreviewBtnClicked = false;
  Data.PrintBtnClicked = false;
  if (!Data.StyleManager) return false;
  std::unique_ptr<TdxfmDefinePrintStyles> form(NewForm<TdxfmDefinePrintStyles>(nullptr));
  form->SetStyleManager(Data.StyleManager);
  // Set after SetStyleManager, so a title or help context in Data wins over the manager's.
  if (!Data.Title.empty()) form->SetCaption(Data.Title);
  if (Data.HelpContext != 0) form->SetHelpContext(Data.HelpContext);
  form->Execute();
  Data.PreviewBtnClicked = form->PreviewBtnClicked();
  Data.PrintBtnClicked = form->PrintBtnClicked();
  // Tells that the dialog was shown, not how it was closed.
  return true;
}

// Puts the function into the engine's table of dialogs, through which the engine can open this
// one.
void RegisterDefinePrintStylesDialog() {
  dxPSDialogs().ShowDefinePrintStylesDialog = &ExecuteDefinePrintStylesDialog;
}
