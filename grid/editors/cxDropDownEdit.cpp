// The drop-down edit: its settings, view data, and the editor with its popup cycle, keys and
// mouse rules. The popup window is in cxDropDownEditPopup.cpp, the combo box and the popup edit
// in cxDropDownEditKinds.cpp.
//
// Calls flow: a key, a button press or typing -> DropDown (OnInitPopup, CanDropDown,
// InitializePopupWindow, post CXM_SHOWPOPUPWINDOW) -> the popup's ShowPopup -> PopupWindowShown;
// CloseUp (accept) or a close through the popup -> the popup's OnClosed -> PopupWindowClosed.

#include <algorithm>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxEditUtils.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomDropDownEditData, TcxCustomEditData)
IMPLEMENT_CLASS_FACTORY(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxCustomDropDownEditViewInfo, TcxCustomTextEditViewInfo)
IMPLEMENT_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)

// ---------------------------------------------------------------------------------------------
// Settings

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // The down button is added before its index is taken, so FGlyphButtonIndex is worked out with
  // the button already in the collection.
  Buttons()->Add()->SetKind(bkDown);
  FGlyphButtonIndex = GetDropDownButtonIndex();
}

// A source of another kind is left to the base class. Otherwise the copy runs as one update, and
// the scope exit ends it on each way out, an exception included.
void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (!src) return TcxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomMaskEditProperties::Assign(Source);
  // Written directly: SetGlyphButtonIndex would move the glyph from the old button to the new one
  // and reset the old button's kind, spoiling buttons that are only being copied.
  FGlyphButtonIndex = src->FGlyphButtonIndex;
  FImmediateDropDown = src->FImmediateDropDown;
  FImmediatePopup = src->FImmediatePopup;
  SetPopupAlignment(src->FPopupAlignment);
  FPopupAutoSize = src->FPopupAutoSize;
  SetPopupClientEdge(src->FPopupClientEdge);
  // The minimums first, so that the sizes are not raised to the old ones.
  FPopupMinHeight = FPopupMinWidth = 0;
  // With old minimum 300 and a source of height 200, minimum 100, the zeroed minimum lets 200
  // through. Clamped to the old minimum it would become 300 and stay there, since setting a
  // smaller minimum later does not lower a size.
  SetPopupHeight(src->FPopupHeight);
  SetPopupWidth(src->FPopupWidth);
  SetPopupMinHeight(src->FPopupMinHeight);
  SetPopupMinWidth(src->FPopupMinWidth);
  SetPopupSizeable(src->FPopupSizeable);
  SetPopupSysPanelStyle(src->FPopupSysPanelStyle);
  FOnCloseQuery = src->FOnCloseQuery;
  FOnCloseUp = src->FOnCloseUp;
  FOnInitPopup = src->FOnInitPopup;
  FOnPopup = src->FOnPopup;
}

// Keeps a button's kind in step with its glyph. A button that has a glyph becomes bkGlyph; one
// without falls back to bkDown only if it was bkGlyph, so a kind chosen for other reasons
// survives.
void TcxCustomDropDownEditProperties::UpdateGlyphButtonKind(TcxEditButton* AButton) {
  if (IsGlyphAssigned(AButton->GlyphIfAny())) {
    if (AButton->Kind() != bkGlyph) AButton->SetKind(bkGlyph);
  } else if (AButton->Kind() == bkGlyph) {
    AButton->SetKind(bkDown);
  }
}

// A call that arrives while this one is running returns at once, so changing the button's kind
// below cannot start an endless round of notifications.
void TcxCustomDropDownEditProperties::Changed() {
  if (FChanging) return;
  FChanging = true;
  TScopeExit done([this] { FChanging = false; });
  // The index may be negative or point past the last button, since the collection can change
  // without it; then no button carries the glyph and none is adjusted.
  if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Buttons()->Count())
    UpdateGlyphButtonKind(Buttons()->Items(FGlyphButtonIndex));
  TcxCustomMaskEditProperties::Changed();
}

TcxCustomEditClass TcxCustomDropDownEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomDropDownEdit>();
}

TcxCustomEditViewDataClass TcxCustomDropDownEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomDropDownEditViewData>();
}

TcxCustomEditViewInfoClass TcxCustomDropDownEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomDropDownEditViewInfo>();
}

// CreatePopupWindow asks the settings for this class, so settings that need another popup override
// this method and leave the editor's code alone.
TcxCustomEditPopupWindowClass TcxCustomDropDownEditProperties::GetPopupWindowClass() const {
  return TcxCustomEditPopupWindowClass::Of<TcxCustomEditPopupWindow>();
}

// An index outside the collection means that there is no glyph button: the getter answers null,
// IsButtonGlyphStored false, and SetButtonGlyph ignores the value.
TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() const {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->Items(FGlyphButtonIndex)->Glyph();
}

bool TcxCustomDropDownEditProperties::IsButtonGlyphStored() const {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return false;
  return Buttons()->Items(FGlyphButtonIndex)->IsGlyphStored();
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  TcxEditButton* b = Buttons()->Items(FGlyphButtonIndex);
  b->SetGlyph(Value);
  UpdateGlyphButtonKind(b);
}

// Moves the glyph along with the index. An index outside the collection is accepted too: the old
// button still loses its glyph, and no other button receives it.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(int Value) {
  if (Value == FGlyphButtonIndex) return;
  const int count = Buttons()->Count();
  TcxEditButton* old = FGlyphButtonIndex >= 0 && FGlyphButtonIndex < count
                           ? Buttons()->Items(FGlyphButtonIndex)
                           : nullptr;
  if (Value >= 0 && Value < count) {
    TcxEditButton* b = Buttons()->Items(Value);
    // The new button takes the glyph before the old one is cleared below; in the other order there
    // would be nothing left to hand over. Without an old button the new one's glyph is cleared.
    b->SetGlyph(old ? old->GlyphIfAny() : nullptr);
    b->SetKind(bkGlyph);
  }
  if (old) {
    old->SetGlyph(nullptr);
    if (old->Kind() == bkGlyph) old->SetKind(bkDown);
  }
  // The index changes before Changed runs, so that UpdateGlyphButtonKind looks at the new button.
  // If no glyph was handed over, it turns the bkGlyph set above back into bkDown.
  FGlyphButtonIndex = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  if (FPopupAlignment == Value) return;
  FPopupAlignment = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) {
  if (FPopupClientEdge == Value) return;
  FPopupClientEdge = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) {
  if (FPopupSizeable == Value) return;
  FPopupSizeable = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) {
  if (FPopupSysPanelStyle == Value) return;
  FPopupSysPanelStyle = Value;
  Changed();
}

// Zero is kept as a value of its own and is not raised to the minimum. With a minimum of 100, -5
// and 0 give 0, 60 gives 100 and 150 stays 150. Unlike the setters above, this does not call
// Changed.
void TcxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  if (Value < 0) Value = 0;
  else if (Value > 0 && Value < FPopupMinWidth) Value = FPopupMinWidth;
  FPopupWidth = Value;
}

// Zero has no special place here, unlike for the width: with a minimum of 50, a height of 0
// becomes 50. A negative height also ends at the minimum.
void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) {
  FPopupHeight = std::max(Value, FPopupMinHeight);
}

// A negative minimum counts as 0. Setting the width again applies the new minimum to the stored
// value: width 80 with a new minimum of 120 becomes 120, while width 0 stays 0.
void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

// ---------------------------------------------------------------------------------------------
// View data and view info

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo* AViewInfo,
                                                   int AButtonVisibleIndex) {
  // The flag is set while the pointer is over the editor with the popup open: the press that
  // closes the popup (the popup's hooks close it before the editor sees the press) must not
  // press the button again and reopen it.
  if (!DropDownButtonPressed) return true;
  auto* p = static_cast<TcxCustomDropDownEditProperties*>(GetProperties());
  // An index that names no visible button cannot be the drop-down button, so the press is allowed.
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= AViewInfo->ButtonCount()) return true;
  // Compares the button's Index with the settings' index, not its visible position: the two can
  // differ, and a press on any button other than the drop-down one must still go through.
  return AViewInfo->Button(AButtonVisibleIndex)->Index != p->GetDropDownButtonIndex();
}

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                              bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                              TShiftState AShift, int AButton, const TPoint& P) {
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton,
                                       P);
  auto* vi = dynamic_cast<TcxCustomDropDownEditViewInfo*>(AViewInfo);
  if (!vi) return;
  auto* p = static_cast<TcxCustomDropDownEditProperties*>(GetProperties());
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  const bool incremental = p->FixedListIncrementalSearch() && edit && edit->LookupPrefixShown();
  // The whole text is drawn selected only for a focused fixed-list editor that stands alone, is
  // opaque and has its popup closed. While an incremental search shows its prefix, the full
  // highlight is left off. The popup state comes from CreateViewData, so opening or closing needs
  // a refresh to show.
  vi->WholeTextSelected = p->GetEditingStyle() == cxesFixedList && Focused && !vi->Transparent &&
                          !IsPopupOpen && !IsInplace() && !incremental;
}

// Paints the highlighted look that Calculate asked for; while the inner edit is shown, or without
// WholeTextSelected, the normal text painting is used.
void TcxCustomDropDownEditViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  if (!WholeTextSelected || InnerEditShown)
    return TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
  // Goes past the text edit's painting to the basic one, since the text is drawn here in the
  // highlight colours.
  TcxCustomEditViewInfo::InternalPaint(ACanvas);
  ACanvas->SetBrushColor(clHighlight);
  ACanvas->FillRect(TextRect);
  // Checked after the fill, so an editor with empty text still shows its highlighted area.
  if (Text.empty()) return;
  if (Font) ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(clHighlightText);
  // A clear brush keeps the text output from painting a background of its own over the highlight.
  ACanvas->Brush()->SetStyle(bsClear);
  TRect r = TextRect;
  DrawCanvasText(ACanvas, Text, r, TextFlags);
}

// ---------------------------------------------------------------------------------------------
// The drop-down edit: construction

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner)
    : TcxCustomDropDownEdit(AOwner,
                            TcxCustomEditPropertiesClass::Of<TcxCustomDropDownEditProperties>()) {}

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner,
                                             TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomMaskEdit(AOwner, APropertiesClass,
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  Init();
}

// At design time no popup window is made, so FPopupWindow stays null there. Code that can run at
// design time has to test it first, as HasPopupWindow and DropDown do.
void TcxCustomDropDownEdit::Init() {
  FLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  if (!ComponentState().Contains(csDesigning)) CreatePopupWindow();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  if (FPopupWindow) {
    // The popup goes quietly: no handler of this half-destroyed editor runs, and the lookup
    // list (the lookup data's, freed later) leaves it first, as the popup frees its children.
    for (auto set : {&TcxCustomPopupWindow::SetOnClosed, &TcxCustomPopupWindow::SetOnClosing,
                     &TcxCustomPopupWindow::SetOnShowing, &TcxCustomPopupWindow::SetOnShown})
      (FPopupWindow.get()->*set)({});
    FPopupWindow->SetOnCloseQuery({});
    PurgePendingShow();
    // PopupWindowClosed does not run for this close, since its event was cleared above: no size is
    // stored, nothing is posted and OnCloseUp stays silent.
    if (FPopupWindow->IsShown()) FPopupWindow->ClosePopup(false);
    if (TcxCustomTextEditLookupData* data = LookupData())
      if (TcxCustomEditListBox* list = data->GetListBox()) list->SetParent(nullptr);
  }
  FLookAndFeel.reset();
  FPopupWindow.reset();
}

void TcxCustomDropDownEdit::BeforeDestruction() { TcxCustomMaskEdit::BeforeDestruction(); }

TcxCustomDropDownEditProperties* TcxCustomDropDownEdit::GetProperties() const {
  return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::GetProperties());
}

// Null when there is no edit data or it is of another class, so callers test the result before
// they use the stored popup size.
TcxCustomDropDownEditData* TcxCustomDropDownEdit::DropDownEditData() const {
  return dynamic_cast<TcxCustomDropDownEditData*>(EditData());
}

// The window is made once and reused for each opening. Its events lead back to this editor, which
// is how a close started by the popup itself reaches PopupWindowClosed. The focus setting is
// refreshed at each opening; KeepsTopMost is set only here and is on for editors that are not in
// place.
void TcxCustomDropDownEdit::CreatePopupWindow() {
  TcxCustomDropDownEditProperties* p = GetProperties();
  FPopupWindow = p->GetPopupWindowClass().Create(this);
  FPopupWindow->SetTakesFocus(p->PopupCapturesFocus());
  FPopupWindow->SetKeepsTopMost(!IsInplace());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->SetOnCloseQuery(MakeEvent<&TcxCustomDropDownEdit::PopupWindowCloseQuery>(this));
  FPopupWindow->SetOnClosed(MakeEvent<&TcxCustomDropDownEdit::PopupWindowClosed>(this));
  FPopupWindow->SetOnShown(MakeEvent<&TcxCustomDropDownEdit::PopupWindowShown>(this));
}

void TcxCustomDropDownEdit::CreateWnd() {
  TcxCustomMaskEdit::CreateWnd();
  InitializeLookupData();
}

// Hands the popup window to the lookup data, but only when that data has something to show in it.
// This runs after the editor's window is created and again at each layout of the popup.
void TcxCustomDropDownEdit::InitializeLookupData() {
  TcxCustomDropDownEditProperties* p = GetProperties();
  if (LookupData() && FPopupWindow && !ComponentState().Contains(csDesigning) &&
      p->IsLookupDataVisual())
    LookupData()->Initialize(FPopupWindow.get());
}

// ---------------------------------------------------------------------------------------------
// The drop-down edit: state

bool TcxCustomDropDownEdit::HasPopupWindow() const {
  // A popup that exists but is hidden counts as closed, and so does one whose show message is
  // still waiting; IsOpening answers for that second state.
  return FPopupWindow && FPopupWindow->IsShown();
}

// Between DropDown's post and the popup's showing, the queued message is the only record that an
// opening is under way. It is looked at without being removed, so asking does not cancel the show.
bool TcxCustomDropDownEdit::IsOpening() const {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated() || FPopupWindow->IsShown()) return false;
  MSG m;
  return PeekMessage(&m, FPopupWindow->Handle(), CXM_SHOWPOPUPWINDOW, CXM_SHOWPOPUPWINDOW,
                     PM_NOREMOVE);
}

// Takes back a show that DropDown has posted but the popup has not yet handled. ShowDropped is
// called once however many messages were removed, and not at all when none was waiting or the
// editor is being destroyed.
void TcxCustomDropDownEdit::PurgePendingShow() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG m;
  bool removed = false;
  while (
      PeekMessage(&m, FPopupWindow->Handle(), CXM_SHOWPOPUPWINDOW, CXM_SHOWPOPUPWINDOW, PM_REMOVE))
    removed = true;
  if (removed && !IsInDestruction()) ShowDropped();
}

bool TcxCustomDropDownEdit::IsFocused() const {
  // An open popup may hold the focus itself, so the editor counts as focused for as long as the
  // popup is shown.
  return TcxCustomMaskEdit::IsFocused() || HasPopupWindow();
}

// Compares with the shown state only. Setting true while a show is pending gets as far as
// DropDown, which refuses the second request; setting false closes without taking over the list's
// item.
void TcxCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == HasPopupWindow()) return;
  if (Value) DropDown();
  else CloseUp(false);
}

void TcxCustomDropDownEdit::GetPopupWindowOwnerBounds(TRect& R) {
  R = GetPopupOwnerRect(ViewInfo());
  // Turns editor coordinates into the parent's. A rectangle (0, 0, 100, 21) in an editor at (10,
  // 20) becomes (10, 20, 110, 41).
  OffsetRect(R, Left(), Top());
}

TRect TcxCustomDropDownEdit::GetPopupWindowOwnerScreenBounds() {
  TRect r;
  GetPopupWindowOwnerBounds(r);
  if (!Parent()) return r;
  // Only the corner is converted and the size is added to it. With the parent's client origin at
  // screen point (300, 200), the rectangle (10, 20, 110, 41) becomes (310, 220, 410, 241).
  const TPoint tl = Parent()->ClientToScreen(Point(r.Left, r.Top));
  return TRect(tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height());
}

void TcxCustomDropDownEdit::UpdateDropDownButtonPressed() {
  // Remembers that the pointer was over the editor while the popup was open. CanPressButton and
  // MouseDown use it to tell a press that closed the popup from one that should open it.
  FDropDownButtonPressedWhenOpen = HasPopupWindow() && (ViewInfo()->ContainerState & csHotFlag);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomDropDownEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> vd = TcxCustomMaskEdit::CreateViewData();
  // The view data gets a copy of the popup state at the time it is created; a later change is seen
  // only by view data created after it.
  if (auto* d = dynamic_cast<TcxCustomDropDownEditViewData*>(vd.get())) {
    d->IsPopupOpen = HasPopupWindow();
    d->DropDownButtonPressed = FDropDownButtonPressedWhenOpen;
  }
  return vd;
}

void TcxCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  // FLookAndFeel is null until Init has run and again once the destructor has released it, hence
  // the test.
  if (HandleAllocated() && FLookAndFeel) FLookAndFeel->Refresh();
  TcxCustomMaskEdit::ContainerStyleChanged(Sender);
}

void TcxCustomDropDownEdit::ThemeChanged() {
  TcxCustomMaskEdit::ThemeChanged();
  if (FLookAndFeel) FLookAndFeel->Refresh();
}

void TcxCustomDropDownEdit::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomDropDownEditProperties* p = GetProperties();
  // A popup that can no longer be sized must not have its size stored as the user's choice when it
  // closes.
  if (!p->PopupSizeable()) FPopupResized = false;
  // An open popup is laid out again at once, so that changed settings show without closing it.
  if (HasPopupWindow()) InitializePopupWindow();
  TcxCustomMaskEdit::ApplyPropertiesChange(Sender);
}

// ---------------------------------------------------------------------------------------------
// The drop-down edit: opening and closing

void TcxCustomDropDownEdit::DoInitPopup() {
  // The handler is copied before the call and is run last, since it may change the settings or
  // destroy the editor. Callers that go on afterwards hold a destroy guard.
  if (TNotifyEvent e = GetProperties()->OnInitPopup()) e(this);
}

void TcxCustomDropDownEdit::DoPopup() {
  if (TNotifyEvent e = GetProperties()->OnPopup()) e(this);
}

void TcxCustomDropDownEdit::DoCloseUp() {
  if (TNotifyEvent e = GetProperties()->OnCloseUp()) e(this);
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) {
  // A handler can refuse the close, so the popup may still be open after CloseUp; DoEditKeyDown
  // checks for that. Without a handler CanClose keeps the value it came with.
  if (TCloseQueryEvent e = GetProperties()->OnCloseQuery()) e(this, CanClose);
}

void TcxCustomDropDownEdit::DropDown() {
  // A second request while a show is on its way would borrow and lay out the content twice.
  if (!FPopupWindow || HasPopupWindow() || IsOpening() || IsInDestruction()) return;
  TcxControlDestroyGuard guard(this);
  DoInitPopup();
  // CanDropDown is asked after OnInitPopup, so that a handler can still fill the content that the
  // answer may depend on. The guard comes first because the handler may have destroyed the editor.
  if (!guard.Alive() || !CanDropDown()) return;
  InitializePopupWindow();
  if (!guard.Alive()) return;
  // Posted, so the popup opens only after the current key or mouse message is finished.
  // HasPopupWindow is therefore still false on return, and IsOpening is true until the message is
  // handled.
  PostMessage(FPopupWindow->Handle(), CXM_SHOWPOPUPWINDOW,
              reinterpret_cast<WPARAM>(GetPopupFocusedControl()), 0);
}

// The list gets the focus only if the lookup data is visual and the popup captures the focus;
// otherwise the inner edit is named. The result can be null, which the key forwarding code checks.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() {
  TcxCustomDropDownEditProperties* p = GetProperties();
  if (LookupData() && p->IsLookupDataVisual() && p->PopupCapturesFocus())
    if (TcxCustomEditListBox* list = LookupData()->GetListBox()) return list;
  return InnerTextEdit();
}

void TcxCustomDropDownEdit::PositionPopupContent(const TRect& R) {
  if (LookupData()) LookupData()->PlaceListArea(R);
}

void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* p = GetProperties();
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  w->SetAnchorParent(Parent());
  switch (p->PopupAlignment()) {
  case taRightJustify: w->SetHorzPlacement(2); break;
  case taCenter: w->SetHorzPlacement(1); break;
  default: w->SetHorzPlacement(0); break;
  }
  w->SetClientEdge(p->PopupClientEdge());
  w->SetMinHeight(p->PopupMinHeight());
  w->SetMinWidth(p->PopupMinWidth());
  w->SetPopupAutoSize(p->PopupAutoSize());
  w->SetSizeable(p->PopupSizeable());
  w->SetShowSysPanel(p->PopupSysPanelStyle());
  TcxCustomDropDownEditData* data = DropDownEditData();
  // A sizeable popup of an in-place editor takes its size from the edit data, where
  // PopupWindowClosed stores it, so a user's resizing does not alter the settings. ClearEditData
  // supplies the starting size.
  if (IsInplace() && p->PopupSizeable() && data) {
    w->SetPopupWidth(data->Width);
    w->SetPopupHeight(data->Height);
  } else {
    w->SetPopupWidth(p->PopupWidth());
    w->SetPopupHeight(p->PopupHeight());
  }
  w->SetCloseButton(Style()->PopupCloseButton());
  w->SetBorderStyle(ViewInfo()->PopupBorderStyle);
  w->SetNativeStyle(ViewInfo()->NativeStyle);
  w->SetShadow(ViewInfo()->Shadow);
}

// Lays out the popup in a fixed order: content and settings first, then the size they lead to,
// then a position for that size, and only then the content's place inside the frame. It runs
// before each opening and again when settings change under an open popup.
void TcxCustomDropDownEdit::InitializePopupWindow() {
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  w->SetTakesFocus(GetProperties()->PopupCapturesFocus());
  InitializeLookupData();
  SetupPopupWindow();
  w->CalculateSize();
  TPoint p;
  w->CalculatePosition(p);
  // CalculatePosition changes only the point; the width and height are those that CalculateSize
  // has just left in the window.
  w->SetBounds(p.X, p.Y, w->Width(), w->Height());
  w->Relayout();
  PositionPopupContent(w->GetViewInfo()->Frame.ClientRect);
  UpdatePopupWindowRegion(w);
  // The popup is as see-through as the form it opens from.
  if (TCustomForm* form = GetParentForm(this)) {
    w->SetAlphaBlend(form->AlphaBlend());
    w->SetAlphaBlendValue(form->AlphaBlendValue());
    w->SetTransparentColor(form->TransparentColor());
    w->SetTransparentColorValue(form->TransparentColorValue());
  }
}

// Accepting takes over the list's item and may post the value before the popup is closed;
// otherwise the popup is just closed. Handlers can run at several steps and destroy the editor, so
// the guard is asked again after each.
void TcxCustomDropDownEdit::CloseUp(bool AAccept) {
  if (!HasPopupWindow()) return;
  TcxCustomDropDownEditProperties* p = GetProperties();
  TcxControlDestroyGuard guard(this);
  {
    LockChangeEvents(true);
    // The lock is released on the early returns too, but not on an editor that has been destroyed
    // meanwhile.
    TScopeExit unlock([this, &guard] {
      if (guard.Alive()) LockChangeEvents(false);
    });
    if (AAccept) {
      if (p->UseLookupData() && LookupData()) {
        const int before = LookupData()->ItemIndex();
        // Clicks are held back while the item is selected, so that the click below comes once and
        // only for a real change: going from item 2 to 5 gives one, choosing item 2 again gives
        // none.
        LockClick(true);
        {
          TScopeExit unlockClick([this] { LockClick(false); });
          LookupData()->SelectItem();
        }
        if (!guard.Alive()) return;
        if (EditModified() && LookupData()->ItemIndex() != before) SetModifiedAndClick();
        if (!guard.Alive()) return;
      }
      // Posts here only if the settings do not leave it to PopupWindowClosed, so one close does
      // not post twice. Validation comes last in the condition and runs only when a post would
      // follow.
      if (!p->PostsOnPopupClosed() && p->ImmediatePost() && CanPostEditValue() &&
          ValidateEdit(true))
        PostEditValue();
    }
  }
  if (!guard.Alive() || !FPopupWindow) return;
  // The rest of the work is done in PopupWindowClosed, reached through the popup's event, so a
  // close from here and one started by the popup end the same way.
  FPopupWindow->ClosePopup(false);
}

// Runs after each close, accepted or not: it stores a size the user chose, brings list and display
// up to date, calls OnCloseUp and then posts if the settings ask for it at this point.
void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  TcxCustomDropDownEditProperties* p = GetProperties();
  if (p->PopupSizeable() && FPopupResized) {
    if (IsInplace()) {
      if (TcxCustomDropDownEditData* data = DropDownEditData()) {
        data->PopupResized = true;
        data->Width = FPopupWindow->Width();
        data->Height = FPopupWindow->Height();
      }
    } else {
      p->SetPopupWidth(FPopupWindow->Width());
      p->SetPopupHeight(FPopupWindow->Height());
    }
  }
  // Puts the list's mark back on the editor's current item, so an item that was only passed over
  // and not accepted is not marked at the next opening.
  if (p->UseLookupData() && LookupData()) LookupData()->SetListItemIndex(LookupData()->ItemIndex());
  // A fixed-list editor draws its text highlighted only while the popup is closed, so the display
  // has to be worked out again now.
  if (p->GetEditingStyle() == cxesFixedList) ShortRefreshContainer(false);
  TcxControlDestroyGuard guard(this);
  DoCloseUp();
  if (!guard.Alive()) return;
  // Change events are locked only after OnCloseUp has run; the lock covers just the posting, and
  // the guard keeps the unlock away from a destroyed editor.
  LockChangeEvents(true);
  TScopeExit unlock([this, &guard] {
    if (guard.Alive()) LockChangeEvents(false);
  });
  if (p->PostsOnPopupClosed() && p->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
    PostEditValue();
}

// The content is placed a second time, now by the frame of the shown window, and before OnPopup,
// so that the handler finds the final layout.
void TcxCustomDropDownEdit::PopupWindowShown(TObject*) {
  ShortRefreshContainer(false);
  FPopupWindow->CalculateViewInfo();
  PositionPopupContent(FPopupWindow->GetViewInfo()->Frame.ClientRect);
  TcxControlDestroyGuard guard(this);
  DoPopup();
  if (guard.Alive()) RefreshDisplayState();
}

// ---------------------------------------------------------------------------------------------
// The drop-down edit: in-place activation

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  TcxCustomDropDownEditData* data = DropDownEditData();
  // Restores the mark that Deactivate stored, but only while the popup may still be sized. It is
  // read after the base class has run, which receives the edit data.
  FPopupResized = data && data->PopupResized && GetProperties()->PopupSizeable();
  if (GetProperties()->ImmediatePopup()) DropDown();
}

void TcxCustomDropDownEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(AKey, AEditData);
  TcxCustomDropDownEditProperties* p = GetProperties();
  // The cast matters where char is signed: a character above 127 would be negative and pass for a
  // control key. ImmediatePopup is left to Activate, and a key the editor accepts itself is not
  // sent to the popup.
  if (static_cast<unsigned char>(AKey) < 32 || !p->ImmediateDropDown() || p->ImmediatePopup() ||
      AcceptsActivationKey(AKey))
    return;
  DropDown();
  // The key is posted to the same window as the show message and after it, so the popup handles
  // the show first and passes the key on once it is open.
  if (CanDropDown() && GetPopupFocusedControl() && FPopupWindow->HandleAllocated())
    PostMessage(FPopupWindow->Handle(), CXM_POPUPCONTROLKEY,
                WPARAM(static_cast<unsigned char>(AKey)), 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState AShift, int X, int Y,
                                            TcxCustomEditData*& AEditData) {
  // Restores the old value on leaving, even by an exception. While the flag is set, MouseDown does
  // not open the popup for the click that activated the editor.
  TRestoreOnExit<bool> activating(FActivatingByMouse);
  FActivatingByMouse = true;
  TcxCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(false);
  // Stored before the base class deactivates the editor; the next Activate reads it back.
  if (TcxCustomDropDownEditData* data = DropDownEditData()) data->PopupResized = FPopupResized;
  const bool result = TcxCustomMaskEdit::Deactivate();
  // A show still on its way would open a popup for an editor that is no longer active.
  PurgePendingShow();
  return result;
}

void TcxCustomDropDownEdit::ClearEditData() {
  if (TcxCustomDropDownEditData* data = DropDownEditData()) {
    // The sizes are set as well as the flag, because SetupPopupWindow reads them for a sizeable
    // in-place popup even if the user has never resized it.
    data->PopupResized = false;
    data->Width = GetProperties()->PopupWidth();
    data->Height = GetProperties()->PopupHeight();
  }
}

// False only if the key is meant for the popup: ImmediateDropDown and PopupCapturesFocus are both
// on and the key is not Enter. ActivateByKey forwards just those keys.
bool TcxCustomDropDownEdit::AcceptsActivationKey(char AKey) {
  TcxCustomDropDownEditProperties* p = GetProperties();
  return !(p->ImmediateDropDown() && p->PopupCapturesFocus() && AKey != '\r');
}

bool TcxCustomDropDownEdit::CanNavigateLookupItems(bool AMouseWheel) {
  if (IsInnerEditAbsent()) return false;
  // In place with the popup closed, keys do not step through the items but the mouse wheel still
  // may.
  return !(IsInplace() && !AMouseWheel && !HasPopupWindow());
}

bool TcxCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  // With the popup open in place, Enter (13) and Escape (27) count because they are below 32, and
  // so does any key with Alt or Ctrl. A plain A (65) counts only if the base class says so.
  return IsInplace() && HasPopupWindow() &&
         (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255);
}

// ---------------------------------------------------------------------------------------------
// The drop-down edit: keys and mouse

void TcxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // F4 is taken only without Alt, since Alt+F4 is the system's key for closing the window.
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    // Cleared before the calls below, so the key is used up even if a handler destroys the editor.
    Key = 0;
    if (HasPopupWindow()) CloseUp(true);
    else DropDown();
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && HasPopupWindow()) {
    SwallowNextEnter();
    // Kept because Key may be cleared below, while the Escape test further down still needs to
    // know which key it was.
    const Word key = Key;
    {
      const bool user = IsUserChange();
      TScopeExit restore([this, user] { SetUserChange(user); });
      SetUserChange(true);
      TcxControlDestroyGuard guard(this);
      // Escape closes without accepting and does not even ask DoEditing; Enter accepts only if
      // editing is allowed.
      CloseUp(key == VK_RETURN && DoEditing());
      if (!guard.Alive()) {
        Key = 0;
        return;
      }
    }
    // OnCloseQuery may have kept the popup open; the key then stays uncleared and goes on to the
    // base class.
    if (!HasPopupWindow()) {
      if (GetProperties()->UseLookupData() && LookupData()) {
        AnsiString text;
        GetDisplayText(text);
        // With lookup data the key is used up only when the shown text is one of the items. Other
        // text lets Enter or Escape go on to the base class's own handling.
        if (LookupData()->ItemExists(text)) Key = 0;
      } else {
        Key = 0;
      }
      if (key == VK_ESCAPE && HandleAllocated() && GetCapture()) ReleaseCapture();
    }
    if (Key == 0) return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(char& Key) {
  TcxCustomDropDownEditProperties* p = GetProperties();
  if (static_cast<unsigned char>(Key) >= 32 && !HasPopupWindow() && p->ImmediateDropDown() &&
      HandleAllocated()) {
    TcxControlDestroyGuard guard(this);
    // Sent, so DropDown has already run when this returns and its show message is queued ahead of
    // the key posted below.
    SendMessage(Handle(), CXM_DROPDOWNBYCHAR, 0, 0);
    if (!guard.Alive()) {
      Key = 0;
      return;
    }
    if (p->PopupCapturesFocus() && Key != '\r' && CanDropDown() && GetPopupFocusedControl() &&
        FPopupWindow->HandleAllocated()) {
      PostMessage(FPopupWindow->Handle(), CXM_POPUPCONTROLKEY,
                  WPARAM(static_cast<unsigned char>(Key)), 0);
      // The popup's control gets the character, so it must not be typed into the editor as well.
      // If the popup does not capture the focus, Key stays and the base class types it.
      Key = 0;
    }
  }
  if (Key != 0) TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  // Releasing Alt after Alt+Down must not type the characters the key left in the queue.
  if (Key == VK_MENU && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && InnerTextEdit() &&
      InnerTextEdit()->HandleAllocated()) {
    MSG m;
    // Only characters waiting for the inner edit's window are dropped; its other messages stay in
    // the queue.
    while (PeekMessage(&m, InnerTextEdit()->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {}
  }
}

void TcxCustomDropDownEdit::DoButtonDown(int AButtonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonVisibleIndex);
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= vi->ButtonCount()) return;
  // Only opens: a press that meets an open popup is dealt with by the popup's hooks and
  // CanPressButton, so a toggle here would work against them.
  if (vi->Button(AButtonVisibleIndex)->Index == GetProperties()->GetDropDownButtonIndex())
    SetDroppedDown(true);
}

void TcxCustomDropDownEdit::DoExit() {
  // Leaving the editor closes the popup without taking over the list's item.
  CloseUp(false);
  TcxCustomMaskEdit::DoExit();
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The base class has the first say; the list gets the wheel only if it was not used there and an
  // open popup has items to move through.
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TcxCustomDropDownEditProperties* p = GetProperties();
  if (!CanNavigateLookupItems(true) || !HasPopupWindow() || !p->UseLookupData() || !LookupData() ||
      LookupData()->IsEmpty())
    return false;
  if (TcxCustomEditListBox* list = LookupData()->GetListBox())
    list->Perform(WM_MOUSEWHEEL, WPARAM(WheelDelta) << 16,
                  LPARAM((MousePos.Y & 0xFFFF) << 16 | (MousePos.X & 0xFFFF)));
  return true;
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControlDestroyGuard guard(this);
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive() || FActivatingByMouse) return;
  // The remembered flag is needed because the popup's hooks have closed the popup by now:
  // HasPopupWindow alone would let the closing click open it again.
  if (GetProperties()->DropDownOnClick() && Button == mbLeft &&
      PtInRect(ViewInfo()->ClientRect, Point(X, Y)) && !HasPopupWindow() &&
      !FDropDownButtonPressedWhenOpen && IsFocused())
    DropDown();
}

bool TcxCustomDropDownEdit::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                             bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  if (HasPopupWindow() && ViewInfo()->HasPressedButton && ViewInfo()->PressedButton < 0) {
    // A press on the drop-down button over the open popup closes it; the button stays up.
    CloseUp(false);
  }
  // The flag keeps its value during a left press. The popup is already closed by then, so updating
  // would clear the flag before MouseDown reads it.
  if (AIsMouseEvent && !(Button == 1 && Shift.Contains(ssLeft))) UpdateDropDownButtonPressed();
  if (FLookAndFeel) FLookAndFeel->Refresh();
  return result;
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CXM_DROPDOWNBYCHAR: DropDown(); return;
  case CM_HINTSHOW:
    // No hint over an open popup.
    if (HasPopupWindow()) {
      // A result other than zero tells the sender not to show the hint.
      Message.Result = 1;
      return;
    }
    TcxCustomMaskEdit::Dispatch(Message);
    return;
  case CM_BIDIMODECHANGED:
    TcxCustomMaskEdit::Dispatch(Message);
    // Done after the base class has handled the change, so the popup is given the new mode.
    if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
    return;
  default: TcxCustomMaskEdit::Dispatch(Message);
  }
}
