// The recently-used edit.

#include "grid/editors-advanced/cxMRUEdit.h"

#include "grid/editors-advanced/cxButtonEdit.h"

#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomMRUEditProperties, TcxCustomMaskEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxMRUEditProperties, TcxCustomMRUEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomMRUEdit, TcxCustomMaskEdit)

namespace {
const bool MRUEditRegistered = [] {
  GetRegisteredEditProperties()->Register(
      &TcxMRUEditProperties::ClassInfoData,
      "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) "
      "within a dropdown window");
  return true;
}();
} // namespace

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  TcxEditButton* b = Buttons()->Add();
  b->SetKind(bkEllipsis);
  b->SetDefault(true);
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (!src) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomMaskEditProperties::Assign(Source);
  SetMaxItemCount(src->MaxItemCount());
  SetShowEllipsis(src->ShowEllipsis());
  FOnButtonClick = src->FOnButtonClick;
}

TcxCustomEditClass TcxCustomMRUEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomMRUEdit>();
}

void TcxCustomMRUEditProperties::TransferRuntimeData(TcxCustomEditProperties* AProperties) {
  TcxCustomMaskEditProperties::TransferRuntimeData(AProperties);
  if (auto* target = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties))
    target->LookupItems()->Assign(LookupItems());
}

void TcxCustomMRUEditProperties::TrimItems() {
  if (FMaxItemCount <= 0) return;
  TStringList* items = LookupItems();
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TcxCustomMRUEditProperties::SetMaxItemCount(int Value) {
  if (!SetIfChanged(FMaxItemCount, std::max(0, Value))) return;
  TrimItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (FShowEllipsis == Value) return;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  FShowEllipsis = Value;
  Buttons()->Items(EllipsisButtonIndex())->SetVisible(Value);
}

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxMRUEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}

TcxCustomMRUEditProperties* TcxCustomMRUEdit::Properties() const {
  return static_cast<TcxCustomMRUEditProperties*>(ActiveProperties());
}

AnsiString TcxCustomMRUEdit::CurrentText() {
  AnsiString text;
  GetDisplayText(text);
  return text;
}

void TcxCustomMRUEdit::AddItem(const AnsiString& AText) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* p = Properties();
  TStringList* items = p->LookupItems();
  const int i = items->IndexOf(AText);
  if (i < 0) {
    items->Insert(0, AText);
    p->TrimItems();
  } else if (i > 0) {
    items->Move(i, 0);
  }
}

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomMaskEdit::DoEnter();
  FTextOnEnter = CurrentText();
}

void TcxCustomMRUEdit::BeforePosting() {
  TcxCustomMaskEdit::BeforePosting();
  if (!IsNavigationPosting() && CanModify()) AddItem(CurrentText());
}

bool TcxCustomMRUEdit::Deactivate() {
  const bool result = TcxCustomMaskEdit::Deactivate();
  const AnsiString text = CurrentText();
  if (text != FTextOnEnter && CanModify()) AddItem(text);
  return result;
}

void TcxCustomMRUEdit::DoButtonClick(int AButtonVisibleIndex) {
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= vi->ButtonCount()) return;
  if (vi->Button(AButtonVisibleIndex)->Index != Properties()->EllipsisButtonIndex()) return;
  if (TNotifyEvent e = Properties()->OnButtonClick()) e(this);
}

void TcxCustomMRUEdit::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomMRUEditProperties* p = Properties();
  TcxEditButton* ellipsis = p->Buttons()->Items(p->EllipsisButtonIndex());
  const bool glyph = ellipsis->GlyphIfAny() && !ellipsis->GlyphIfAny()->Empty();
  const TcxEditButtonKind kind = glyph ? bkGlyph : bkEllipsis;
  if (ellipsis->Kind() != kind) {
    p->SetChangedLocked(true);
    TScopeExit unlock([p] { p->SetChangedLocked(false); });
    ellipsis->SetKind(kind);
  }
  TcxCustomMaskEdit::ApplyPropertiesChange(Sender);
}
