// The hyperlink edit.

#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors/cxEditPublished.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/shell/ShellAPI.h"
#include "platform/user/WinUser.h"

// The defaults published below have to agree with the values a new object starts with: the
// constructor's AutoSelect of false and the field initialisers for LinkColor, SingleClick and
// StartKey. Streaming leaves out a property that equals its published default, so a differing
// start value would come back changed after saving and loading. StartKey's 16397 is 16384 for Ctrl
// plus 13 for Enter.
IMPLEMENT_CLASS_FACTORY(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
BEGIN_PUBLISHED(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(false)
  PUBLISH_PROPERTY_DEFAULT_AS(LinkColor, clBlue, ColorTypeInfo)
  PUBLISH_TEXT_LOOKUPITEMS
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(SingleClick, false)
  PUBLISH_PROPERTY_DEFAULT(StartKey, 16397)
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnStartClick)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
BEGIN_PUBLISHED(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)

// The hyperlink editor: its properties class in the editors' registry, its control class with the
// form reader.
void RegisterHyperLinkEdit() {
  GetRegisteredEditProperties()->Register(
      &TcxHyperLinkEditProperties::ClassInfoData,
      "HyperLink|Represents a text editor with hyperlink functionality");
  RegisterClass(TcxHyperLinkEdit::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Keeps the start value in step with the published default. Text selected on entry would also
  // give GetSelLength() a value above 0, and LinkMouseUp would then not start the link on a plain
  // click.
  SetAutoSelect(false);
}

void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  // A source of another kind has no link settings to give, so the base alone decides what can be
  // taken from it and the link fields keep their values.
  if (!src) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // The fields are written directly, past the setters and their Changed() calls, so the whole copy
  // lies inside one update bracket that EndUpdate(true) closes after the last field is in place.
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  FLinkColor = src->FLinkColor;
  FSingleClick = src->FSingleClick;
  FStartKey = src->FStartKey;
  FOnStartClick = src->FOnStartClick;
  EndUpdate(true);
}

TcxCustomEditClass TcxCustomHyperLinkEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxHyperLinkEdit>();
}
TcxCustomEditViewDataClass TcxCustomHyperLinkEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxHyperLinkEditViewData>();
}
// This class and the one from GetViewDataClass belong together:
// TcxHyperLinkEditViewData::Calculate casts the view info it gets to TcxHyperLinkEditViewInfo
// without a check.
TcxCustomEditViewInfoClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxHyperLinkEditViewInfo>();
}

int TcxCustomHyperLinkEditProperties::GetSupportedOperations() {
  int ops = TcxCustomTextEditProperties::GetSupportedOperations();
  // The flag is added to the inherited set, so operations the text editor supports stay supported.
  // The answer varies with SingleClick and should not be kept across a change of it.
  if (FSingleClick) ops |= esoHotTrack;
  return ops;
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  // Setting the same colour again ends here, without a change notice. SetStartKey needs no such
  // notice, as KeyDown reads the key afresh at each press.
  if (!SetIfChanged(FLinkColor, Value)) return;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (!SetIfChanged(FSingleClick, Value)) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// View data and view info

void TcxHyperLinkEditViewInfo::Assign(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  // With a source of another kind the inherited part is still copied, while LinkColor and
  // SingleClick stay as they are.
  if (auto* src = dynamic_cast<TcxHyperLinkEditViewInfo*>(Source)) {
    LinkColor = src->LinkColor;
    SingleClick = src->SingleClick;
  }
}

bool TcxHyperLinkEditViewInfo::IsHotTrack() const {
  return TcxCustomTextEditViewInfo::IsHotTrack() || SingleClick;
}

void TcxHyperLinkEditViewInfo::PrepareTextFont(TFont* AFont) {
  // The style set is a local copy, so it must be written back; adding to it keeps bold or italic
  // already in the font.
  TFontStyles styles = AFont->Style();
  styles.Include(fsUnderline);
  AFont->SetStyle(styles);
  // Focus is tested first, so a focused editor in a host's cell still gets the link colour. An
  // in-place editor without IsHost falls through to the last case and gets it too.
  if (Focused) AFont->SetColor(LinkColor);
  else if (IsInplace && IsHost) AFont->SetColor(TextColor);
  else AFont->SetColor(LinkColor);
}

void TcxHyperLinkEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                         bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                         TShiftState AShift, int AButton, const TPoint& P) {
  auto& vi = static_cast<TcxHyperLinkEditViewInfo&>(*AViewInfo);
  auto* p = static_cast<TcxCustomHyperLinkEditProperties*>(GetProperties());
  // Both values are stored before the inherited calculation, because IsHotTrack and
  // PrepareTextFont read them from the view info and would otherwise work with those of an earlier
  // pass.
  vi.LinkColor = p->LinkColor();
  vi.SingleClick = p->SingleClick();
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton,
                                       P);
}

// ---------------------------------------------------------------------------------------------
// The control

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxHyperLinkEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  InnerTextEdit()->SetOnMouseMove(MakeEvent<&TcxCustomHyperLinkEdit::InnerMouseMove>(this));
}

TcxCustomHyperLinkEdit::~TcxCustomHyperLinkEdit() {
  // The inner edit holds a handler bound to this object, so it is detached before the base
  // destructors run; a late mouse move would otherwise call into an editor already partly
  // destroyed.
  if (TcxCustomInnerTextEdit* inner = InnerTextEdit()) {
    inner->SetOnMouseMove({});
  }
}

TcxCustomHyperLinkEditProperties* TcxCustomHyperLinkEdit::Properties() const {
  // The cast is unchecked and rests on the active properties being of the hyperlink kind, as the
  // class passed to the base constructor is.
  return static_cast<TcxCustomHyperLinkEditProperties*>(ActiveProperties());
}

void TcxCustomHyperLinkEdit::DoStartLink() {
  TcxCustomHyperLinkEditProperties* p = Properties();
  // An assigned handler replaces the shell call entirely and fires even when the text is blank,
  // since the blank test comes later.
  if (p->OnStartClick()) {
    p->OnStartClick()(this);
    return;
  }
  AnsiString text;
  GetDisplayText(text);
  // Trimming serves this test alone: a text of three spaces starts nothing, while other text is
  // passed on with its outer spaces kept.
  if (Trim(text).empty()) return;
  // The shell hands the text to the desktop's handler as one argument, never through a
  // command interpreter; its answer is not reported.
  ShellExecute(nullptr, "OPEN", text.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TcxCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  const TShortCut sc =
      ShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
  // The modifiers are folded into one number with the key, so Ctrl+Enter gives 16384 + 13 = 16397
  // and plain Enter gives 13, which does not match the default. The test for 0 keeps a StartKey of
  // 0 meaning that no key starts the link.
  if (sc != 0 && sc == Properties()->StartKey()) {
    DoStartLink();
    // A zeroed key tells the caller that the press is used up; the inherited handling is skipped
    // as well.
    Key = 0;
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::LinkMouseDown(TShiftState Shift, TPoint P) {
  if (Shift.Contains(ssDouble) && !Properties()->SingleClick() &&
      PtInRect(ViewInfo()->ClientRect, P))
    DoStartLink();
}

void TcxCustomHyperLinkEdit::LinkMouseUp(TPoint P) {
  // Acting on release lets a click be told from a drag: dragging over three characters leaves a
  // selection length of 3 and starts nothing.
  if (Properties()->SingleClick() && PtInRect(ViewInfo()->ClientRect, P) && GetSelLength() == 0)
    DoStartLink();
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) LinkMouseDown(Shift, Point(X, Y));
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited handling runs first, so LinkMouseUp judges the selection as it stands after the
  // release.
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) LinkMouseUp(Point(X, Y));
}

void TcxCustomHyperLinkEdit::InnerMouseMove(TObject*, TShiftState, int, int) {
  if (Properties()->SingleClick()) ShowHandCursor();
}

void TcxCustomHyperLinkEdit::RestoreCursor() {
  // Without this guard, a call made when no hand was shown would overwrite the editor's own cursor
  // with the saved fields, which start as crDefault.
  if (!FHandShown) return;
  FHandShown = false;
  SetCursor(FPreviousCursor);
  InnerEditControl()->SetCursor(FPreviousInnerCursor);
}

void TcxCustomHyperLinkEdit::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomTextEdit::ApplyPropertiesChange(Sender);
  // Covers SingleClick being turned off while the pointer is over the editor; MouseLeaveControl
  // would no longer restore the cursor then.
  if (!Properties()->SingleClick()) RestoreCursor();
}

void TcxCustomHyperLinkEdit::ShowHandCursor() {
  // Mouse moves call this repeatedly. Saving again while the hand is shown would record the hand
  // as the previous cursor, and RestoreCursor could never bring the old one back. An editor whose
  // own cursor is the hand leaves FHandShown false, so nothing is restored later.
  if (Cursor() == crHandPoint) return;
  FPreviousCursor = Cursor();
  FPreviousInnerCursor = InnerEditControl()->Cursor();
  FHandShown = true;
  SetCursor(crHandPoint);
  InnerEditControl()->SetCursor(crHandPoint);
}

void TcxCustomHyperLinkEdit::MouseEnterControl(TControl* AControl) {
  TcxCustomTextEdit::MouseEnterControl(AControl);
  if (Properties()->SingleClick()) ShowHandCursor();
}

void TcxCustomHyperLinkEdit::MouseLeaveControl(TControl* AControl) {
  TcxCustomTextEdit::MouseLeaveControl(AControl);
  if (Properties()->SingleClick()) RestoreCursor();
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState AShift, int X, int Y,
                                             TcxCustomEditData*& AEditData) {
  // A cell editor may be activated under a pointer that has not moved since. Setting the Cursor
  // property covers later moves, and the system call changes the pointer on screen at once.
  if (IsInplace() && Properties()->SingleClick() && Cursor() != crHandPoint) {
    ShowHandCursor();
    ::SetCursor(Screen->Cursors(crHandPoint));
  }
  TcxCustomTextEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

void TcxCustomHyperLinkEdit::SelectAll() {
  // Selecting the text here would make GetSelLength() non-zero, and releasing the button would
  // then not start the link.
  if (IsInplace() && Properties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::UpdateInnerEditAppearance() {
  // The link look goes on after the inherited update, so that font settings made there do not undo
  // it. The native edit has its own font, which PrepareTextFont does not reach through this
  // method; here the link colour applies whatever the focus.
  TcxCustomTextEdit::UpdateInnerEditAppearance();
  TWinControl* inner = InnerEditControl();
  if (!inner) return;
  TFont* font = static_cast<TCustomEdit*>(inner)->Font();
  TFontStyles styles = font->Style();
  styles.Include(fsUnderline);
  font->SetStyle(styles);
  font->SetColor(Properties()->LinkColor());
}
