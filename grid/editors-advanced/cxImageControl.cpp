// The picture editor control, its view data and view info (unit cxImage).

#include "grid/editors-advanced/cxImage.h"

#include "grid/foundation/cxGraphics.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Implements a picture editor whose edit value is the saved bytes of the picture it holds. Data
// flows both ways: a value set from outside is loaded into the picture, and a picture changed by a
// command is saved back into the value, with one shared flag keeping the two directions from
// chasing each other. Clipboard, file and menu commands change the picture and leave the rest to
// its change event. For painting, the view data copies graphic, draw settings and scroll offset
// into the view info, which draws them. The scroll bars feed that offset, so a scroll or a new
// picture recalculates the view info before repainting.
IMPLEMENT_CLASS_FACTORY(TcxImageViewInfo, TcxCustomEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxImageViewData, TcxCustomEditViewData)
IMPLEMENT_CLASS(TcxCustomImage, TcxCustomEdit)
// The picture is the value: it is stored as the picture (Picture.Data), not as EditValue.
BEGIN_PUBLISHED(TcxImage, TcxCustomImage)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
  PUBLISH_PROPERTY(Picture)
END_PUBLISHED(TcxImage, TcxCustomImage)

// ---------------------------------------------------------------------------------------------
// Properties: the classes of the kind

TcxCustomEditClass TcxCustomImageProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxImage>();
}
TcxCustomEditViewDataClass TcxCustomImageProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxImageViewData>();
}
// The view data casts the view info it is given to TcxImageViewInfo without a check, so the
// classes returned by these methods must stay a matching set.
TcxCustomEditViewInfoClass TcxCustomImageProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxImageViewInfo>();
}

void TcxCustomImageProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                    bool& AError, TObject* AEdit) {
  // The base validates first; the control's picture is then handed to DoAssignPicture whatever
  // AError says. A null AEdit or another kind of control skips that step.
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
  if (auto* image = dynamic_cast<TcxCustomImage*>(AEdit)) DoAssignPicture(image->Picture());
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TcxImageViewInfo::Assign(TcxContainerViewInfo* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TcxImageViewInfo*>(Source)) {
    // Graphic is a plain pointer, and OwnGraphic holds the object behind it when the graphic was
    // made from a value. Both are copied together so that the copy's pointer stays valid after the
    // source goes. A graphic taken from a control's picture remains owned by that picture.
    Graphic = s->Graphic;
    OwnGraphic = s->OwnGraphic;
    Params = s->Params;
  }
}

void TcxImageViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  {
    std::unique_ptr<TcxRegion> saved = ACanvas->GetClipRegion();
    // With the client area cut out of the clip region, the base paints just what surrounds the
    // picture. The saved region must be back before the picture is drawn, or nothing of it would
    // show.
    ACanvas->ExcludeClipRect(ClientRect);
    TcxCustomEditViewInfo::InternalPaint(ACanvas);
    ACanvas->SetClipRegion(saved.get(), roSet);
  }
  TcxImageDrawParams p = Params;
  p.BackgroundColor = FillColor;
  p.Transparent = Transparent;
  p.Enabled = Enabled;
  p.Font = Font;
  // PictureRect is the client area less visible scroll bars. It falls back to the whole client
  // area when empty, as when Calculate returned early on empty bounds.
  DrawImageContent(ACanvas, PictureRect.IsEmpty() ? ClientRect : PictureRect, Graphic, p);
}

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                                 const TPoint& P) {
  // The base runs first because the picture rectangle starts from the ClientRect it lays out.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  if (ABounds.IsEmpty()) return;
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  auto* props = static_cast<TcxCustomImageProperties*>(GetProperties());
  vi->Params = props->DrawParams();
  // The focus frame is drawn for a standalone editor with the focus, never for an in-place one.
  vi->Params.Frame = props->ShowFocusFrame() && Focused && !IsInplace();
  vi->PictureRect = vi->ClientRect;
  // With a control behind the view, the live picture replaces any graphic made from the value.
  // Without one, Graphic stays as CalculateDisplayValue set it.
  if (auto* image = dynamic_cast<TcxCustomImage*>(Edit)) {
    vi->Graphic = image->Picture()->Graphic();
    vi->Params.ScrollOffset = image->ScrollOffset();
    if (!IsInplace()) {
      if (image->HScrollBar() && image->HScrollBar()->Visible())
        vi->PictureRect.Bottom -= image->HScrollBar()->Height();
      if (image->VScrollBar() && image->VScrollBar()->Visible())
        vi->PictureRect.Right -= image->VScrollBar()->Width();
    }
  }
  // A centred or stretched picture is placed by the drawing itself, so a leftover offset from an
  // earlier scroll must not shift it.
  if (props->Center() || props->Stretch()) vi->Params.ScrollOffset = TPoint(0, 0);
}

void TcxImageViewData::CalculateDisplayValue(TcxCanvas*, const Variant& AValue,
                                             TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageViewInfo*>(AViewInfo);
  auto* props = static_cast<TcxCustomImageProperties*>(GetProperties());
  // OwnGraphic keeps the graphic alive for as long as the view info points to it; setting Graphic
  // alone would leave its lifetime to the cache.
  vi->OwnGraphic =
      CachedGraphicOfValue(props->GraphicClass(), AValue, props->GraphicTransparency());
  vi->Graphic = vi->OwnGraphic.get();
}

void TcxImageViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& Size,
                                          const TcxEditSizeLimits& ALimits) {
  // A standalone editor measures its live picture at natural size, ignoring AValue. Cells and
  // in-place editors are measured from the value, within the width limit.
  if (auto* image = dynamic_cast<TcxCustomImage*>(Edit); image && !IsInplace()) {
    Size = TSize{image->Picture()->Width(), image->Picture()->Height()};
    return;
  }
  Size = CalculateImageCellContentSize(
      ACanvas, static_cast<TcxCustomImageProperties*>(GetProperties()), AValue, ALimits.Width);
}

// ---------------------------------------------------------------------------------------------
// The control

TcxCustomImage::TcxCustomImage(TComponent* AOwner)
    : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxImageProperties>(),
                    TcxEditDataBindingClass::Of<TcxEditDataBinding>(), true),
      FPicture(std::make_unique<TPicture>()) {
  // From here on every change of the picture, by command or by code, arrives in PictureChanged.
  FPicture->SetOnChange(MakeEvent<&TcxCustomImage::PictureChanged>(this));
  // Must agree with the default published for AutoSize, since a property equal to its default is
  // left out of a stored form.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
}

// Unhooked first, so that the picture's own destruction cannot call back into a control that is
// already partly destroyed.
TcxCustomImage::~TcxCustomImage() { FPicture->SetOnChange(nullptr); }

TcxCustomImageProperties* TcxCustomImage::ActiveImageProperties() const {
  return static_cast<TcxCustomImageProperties*>(GetProperties());
}

// A class set directly wins over the registered name. The result can be null, which
// LoadPictureFromFile answers with the filter for graphics in general.
TGraphicClass TcxCustomImage::GetGraphicClass() const {
  TcxCustomImageProperties* p = ActiveImageProperties();
  return p->GraphicClass() ? p->GraphicClass() : FindGraphicClass(p->GraphicClassName());
}

// The bars are sized for the client area less the bars wanted so far (each pass of the layout
// sees the previous pass's wants).
void TcxCustomImage::InitScrollBarsParameters() {
  // For example, with a client area of 138 by 98, bars 17 thick and a picture of 130 by 200, the
  // first pass wants just the vertical bar. The next pass sees a width of 121, which the picture
  // no longer fits, so the horizontal bar is needed too.
  TcxCustomImageProperties* p = ActiveImageProperties();
  const TRect client = ViewInfo()->ClientRect;
  TSize size{client.Width(), client.Height()};
  if (HScrollBarVisible()) size.cy -= HScrollBar()->Height();
  if (VScrollBarVisible()) size.cx -= VScrollBar()->Width();
  TcxImageScrollBarParams h, v;
  CalculateImageScrollBars(IsInplace(), AutoSize(), p->Center(), p->Stretch(), size,
                           TSize{FPicture->Width(), FPicture->Height()}, FScrollOffset, h, v);
  if (!h.Used) return;
  SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.Step, h.Page, h.Position, true, true);
  SetScrollBarInfo(sbVertical, v.Min, v.Max, v.Step, v.Page, v.Position, true, true);
}

void TcxCustomImage::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  TcxControlScrollBar* bar = Kind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar) return;
  // Lines and pages move from where the bar stands; the thumb brings its own position.
  const bool thumb = Code == scPosition || Code == scTrack;
  const int picture = Kind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  Position =
      ScrollImagePosition(int(Code), thumb ? Position : bar->Position(), picture, bar->PageSize());
  // The position is read back after setting, so the caller and the offset get the value the bar
  // really took.
  bar->SetPosition(Position);
  Position = bar->Position();
  ApplyImageScroll();
}

void TcxCustomImage::UpdateScrollBars() {
  TcxCustomEdit::UpdateScrollBars();
  ApplyImageScroll();
}

// Turns bar positions into the scroll offset; a hidden bar counts as 0 whatever position it still
// holds. The offset must be stored before the view info is recalculated, because the view data
// reads it from the control.
void TcxCustomImage::ApplyImageScroll() {
  if (!HScrollBar()) return;
  const TPoint offset(HScrollBar()->Visible() ? HScrollBar()->Position() : 0,
                      VScrollBar()->Visible() ? VScrollBar()->Position() : 0);
  FScrollOffset = offset;
  CalculateViewInfoAtCursor();
  if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, false);
}

void TcxCustomImage::ResetImageScroll() {
  // The bars are zeroed before UpdateScrollBars, which derives the offset from their positions
  // again and would otherwise bring the old one back.
  FScrollOffset = TPoint(0, 0);
  if (HScrollBar()) {
    HScrollBar()->SetPosition(0);
    VScrollBar()->SetPosition(0);
  }
  UpdateScrollBars();
}

// Inside the border, along the client area's right and bottom edges.
void TcxCustomImage::GetHScrollBarBounds(TRect& R) {
  R = ViewInfo()->ClientRect;
  R.Top = R.Bottom - HScrollBar()->Height();
  // With both bars shown, each gives up the corner where they meet. In a client area from (2,2) to
  // (102,82) with bars 17 thick, the horizontal bar spans (2,65) to (85,82) and the vertical one
  // (85,2) to (102,65).
  if (VScrollBarVisible()) R.Right -= VScrollBar()->Width();
}

void TcxCustomImage::GetVScrollBarBounds(TRect& R) {
  R = ViewInfo()->ClientRect;
  R.Left = R.Right - VScrollBar()->Width();
  if (HScrollBarVisible()) R.Bottom -= HScrollBar()->Height();
}

void TcxCustomImage::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  {
    TRestoreOnExit<bool> setting(FSettingValue);
    // Loading the picture fires PictureChanged. The flag tells it that the value is already being
    // set, so it neither writes the value again nor reports a change.
    FSettingValue = true;
    // Anything but a byte string, Null included, empties the picture.
    if (VarType(Value) != varString) FPicture->Assign(nullptr);
    else LoadPictureFromValue(FPicture.get(), GetGraphicClass(), Value);
    // The value is what the picture saves: no header, Null for an empty picture.
    const AnsiString bytes = SavePictureToString(FPicture.get());
    TcxCustomEdit::InternalSetEditValue(bytes.empty() ? Null() : Variant(bytes),
                                        AValidateEditValue);
  }
  ShortRefreshContainer(false);
}

void TcxCustomImage::PictureChanged(TObject*) {
  LockChangeEvents(true);
  // Released on every way out, so an exception cannot leave change events locked.
  TScopeExit unlock([this] { LockChangeEvents(false); });
  const TcxImageTransparency t = ActiveImageProperties()->GraphicTransparency();
  if (t != gtDefault && !IsPictureEmpty(FPicture.get())) {
    TNotifyEvent saved = FPicture->OnChange();
    // Setting the transparency can itself fire the picture's change event; with the handler
    // detached, this method is not entered again.
    FPicture->SetOnChange(nullptr);
    TScopeExit restore([&] { FPicture->SetOnChange(saved); });
    FPicture->Graphic()->SetTransparent(t == gtTransparent);
  }
  // A new picture lays the editor out again (an auto-sized one takes the picture's size) and
  // shows its top left corner.
  if (!ComponentState().Contains(csLoading)) {
    ResetImageScroll();
    AdjustInnerControlBounds();
  } else FScrollOffset = TPoint(0, 0);
  if (!FSettingValue) {
    // The value follows the picture; the base keeps it without loading it back.
    TRestoreOnExit<bool> setting(FSettingValue);
    FSettingValue = true;
    const AnsiString bytes = SavePictureToString(FPicture.get());
    TcxCustomEdit::InternalSetEditValue(bytes.empty() ? Null() : Variant(bytes), false);
    // Commands run through UserAction mark the editor as modified; a picture assigned by code
    // updates the value without doing so.
    if (FUserAction) SetEditModified(true);
    DoChange();
  }
  ShortRefreshContainer(false);
  // Comes last, so that what is validated and posted is the value just taken from the picture.
  if (ActiveImageProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
    PostEditValue();
}

// Runs a command with FUserAction set. The picture's change event fires inside the command, so
// PictureChanged still sees the flag; the earlier state returns afterwards, even on an exception.
template <class Fn> void TcxCustomImage::UserAction(Fn Command) {
  TRestoreOnExit<bool> user(FUserAction);
  FUserAction = true;
  Command();
}

void TcxCustomImage::Clear() {
  UserAction([this] {
    if (DoEditing()) FPicture->Assign(nullptr);
  });
}

void TcxCustomImage::CopyToClipboard() {
  UserAction([this] { CopyPictureToClipboard(FPicture.get()); });
}

void TcxCustomImage::CutToClipboard() {
  UserAction([this] {
    // Copying comes before the edit check, so when editing is refused the picture is still copied
    // but stays in the editor.
    if (!FPicture->Graphic()) return;
    CopyPictureToClipboard(FPicture.get());
    if (DoEditing()) FPicture->Assign(nullptr);
  });
}

void TcxCustomImage::PasteFromClipboard() {
  UserAction([this] {
    // The clipboard is checked first, so that a paste with nothing to offer does not start an
    // edit.
    if (!ClipboardHasFormatOfClass(nullptr) || !DoEditing()) return;
    PastePictureFromClipboard(FPicture.get(), GetGraphicClass());
  });
}

void TcxCustomImage::LoadPictureFromFile() {
  // Checked before the dialog opens, to spare the user choosing a file for an editor that cannot
  // change. DoEditing is asked after a file is chosen, so cancelling starts no edit.
  if (!CanModify()) return;
  TOpenPictureDialog dialog(nullptr);
  const AnsiString& custom = ActiveImageProperties()->CustomFilter();
  TGraphicClass c = GetGraphicClass();
  dialog.SetFilter(!custom.empty() ? custom
                                   : GraphicFilter(c ? TClass(c) : TGraphic::StaticClass()));
  if (!ExecuteFileDialog(dialog)) return;
  UserAction([&] {
    if (DoEditing()) FPicture->LoadFromFile(dialog.FileName());
  });
}

void TcxCustomImage::SavePictureToFile() {
  if (!FPicture->Graphic()) return;
  TSavePictureDialog dialog(nullptr);
  const AnsiString& custom = ActiveImageProperties()->CustomFilter();
  // Filter and extension follow the graphic actually held, not the class set in the properties.
  // Saving changes nothing, so a read-only editor allows it.
  const TClass c = FPicture->Graphic()->ClassType();
  dialog.SetFilter(!custom.empty() ? custom : GraphicFilter(c));
  dialog.SetDefaultExt(GraphicExtension(c));
  if (ExecuteFileDialog(dialog)) FPicture->SaveToFile(dialog.FileName());
}

// While the dialog is open IsFocused answers true, so the editor does not count as left although
// the dialog has the input focus. The flag is cleared even if the dialog throws.
bool TcxCustomImage::ExecuteFileDialog(TOpenDialog& ADialog) {
  FFileDialogOpen = true;
  TScopeExit closed([this] { FFileDialogOpen = false; });
  return ADialog.Execute();
}

bool TcxCustomImage::IsFocused() const { return FFileDialogOpen || TcxCustomEdit::IsFocused(); }

void TcxCustomImage::CustomClick() {
  if (TNotifyEvent e = ActiveImageProperties()->OnCustomClick()) e(this);
}

void TcxCustomImage::ApplyPropertiesChange(TObject* Sender) {
  // Reused to apply the current transparency to the picture. Outside loading it also scrolls back
  // to the top left corner.
  PictureChanged(nullptr);
  UpdateScrollBars();
  TcxCustomEdit::ApplyPropertiesChange(Sender);
}

TcxPopupMenuItems TcxCustomImage::EnabledMenuItems() {
  return GetEnabledImageMenuItems(CanModify(), IsPictureEmpty(FPicture.get()), GetGraphicClass());
}

void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  // The shift state must match exactly, so Ctrl+Shift+Insert does nothing here. A handled key is
  // zeroed to stop further processing.
  if (Key == VK_INSERT && Shift == TShiftState{ssShift}) PasteFromClipboard();
  else if (Key == VK_INSERT && Shift == TShiftState{ssCtrl}) CopyToClipboard();
  else if (Key == VK_DELETE && Shift == TShiftState{ssShift}) CutToClipboard();
  else return;
  Key = 0;
}

void TcxCustomImage::KeyPress(char& Key) {
  TcxCustomEdit::KeyPress(Key);
  // Ctrl with a letter arrives as the letter's place in the alphabet: V is the 22nd, hence 0x16.
  switch (Key) {
  case 0x03: CopyToClipboard(); break;    // Ctrl+C
  case 0x16: PasteFromClipboard(); break; // Ctrl+V
  case 0x18: CutToClipboard(); break;     // Ctrl+X
  default: return;
  }
  Key = 0;
}

void TcxCustomImage::DoImageMenuAction(int ATag) {
  // The numbers are the tags that the menu built in DoContextPopup sends back, so the two must
  // change together.
  switch (ATag) {
  case 0: CutToClipboard(); break;
  case 1: CopyToClipboard(); break;
  case 2: PasteFromClipboard(); break;
  case 3: Clear(); break;
  case 4: LoadPictureFromFile(); break;
  case 5: SavePictureToFile(); break;
  case 6: CustomClick(); break;
  default: break;
  }
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  TcxPopupMenuLayout* layout = ActiveImageProperties()->PopupMenuLayout();
  // A popup menu assigned to the control takes precedence over the built-in one, and a layout
  // without items leaves the request to the base.
  if (PopupMenu() || layout->MenuItems().Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // A position of (-1,-1) means the menu was asked for from the keyboard; it then opens near the
  // editor's top left corner. The point is in client coordinates until converted for Popup.
  TPoint p = MousePos.X == -1 && MousePos.Y == -1 ? TPoint(10, 10) : MousePos;
  BuildImageMenu(FPopupMenu, layout, EnabledMenuItems(),
                 MakeEvent<&TcxCustomImage::DoImageMenuAction>(this));
  p = ClientToScreen(p);
  FPopupMenu->Popup(p.X, p.Y);
}
