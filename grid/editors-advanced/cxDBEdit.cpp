// The dataset default values provider.

#include "grid/editors-advanced/cxDBEdit.h"

#include "grid/foundation/cxContainer.h"
#include "platform/db/DB.h"
#include "platform/rtl/SysUtils.h"

// Answers an editor's questions about its defaults from one dataset field. SetProviderField stores
// the field and has the free notificator watch it, and FieldFreed clears the pointer when that
// field is destroyed. The default getters test IsDataAvailable before they touch the field, and
// answer with a neutral value when it fails. Nothing is cached: each answer is read from the field
// at the time of the call, so a dataset that opens or closes changes the answers without any
// notice to the provider.
IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)

namespace {
// Value rounded to Precision significant digits, as the field's general format shows it.
double RoundToPrecision(double Value, int Precision) {
  double result = Value;
  if (!TryStrToFloat(FloatToStrF(Value, ffGeneral, Precision, 0), result)) return Value;
  return result;
}
} // namespace

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner),
      FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // The notificator calls back into this object, so it must not outlive it; the destructor
  // releases it explicitly.
  FFreeNotificator->SetOnFreeNotification(
      MakeEvent<&TcxCustomDBEditDefaultValuesProvider::FieldFreed>(this));
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // The field may outlive the provider, so the watch is taken off while both objects still exist.
  if (FField) FFreeNotificator->RemoveWatchedComponent(FField);
  FFreeNotificator.reset();
}

void TcxCustomDBEditDefaultValuesProvider::SetProviderField(TField* AField) {
  if (AField == FField) return;
  // The old field has to be unwatched before FField is overwritten, as this pointer is the one
  // record of what is being watched.
  if (FField) FFreeNotificator->RemoveWatchedComponent(FField);
  FField = AField;
  if (FField) FFreeNotificator->AddWatchedComponent(FField);
}

void TcxCustomDBEditDefaultValuesProvider::FieldFreed(TComponent* Sender) {
  // The comparison keeps a notice about some other component from clearing the current field.
  if (Sender == FField) FField = nullptr;
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() const {
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

// Walks the semicolon list in KeyFields and stops at the first key field that is missing or cannot
// be modified. For "A;B" the passes cover positions 0 to 1 and 2 to 3, then start becomes 4 and
// the loop ends. Blank parts are skipped.
bool TcxCustomDBEditDefaultValuesProvider::CanModifyLookupField() const {
  if (!FField || !FField->Lookup() || !FField->DataSet()) return false;
  const AnsiString& keys = FField->KeyFields();
  size_t start = 0;
  bool any = false;
  while (start <= keys.size()) {
    size_t end = keys.find(';', start);
    if (end == AnsiString::npos) end = keys.size();
    const AnsiString name = Trim(keys.substr(start, end - start));
    if (!name.empty()) {
      TField* key = FField->DataSet()->FindField(name);
      if (!key || !key->CanModify()) return false;
      any = true;
    }
    start = end + 1;
  }
  // A list that named no field gives false, so an empty KeyFields does not count as modifiable.
  return any;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!IsDataAvailable()) return 0;
  // A blob type without a case here gets 0, the same answer as no data.
  switch (FField->DataType()) {
  case ftMemo:
  case ftFmtMemo: return 3;
  case ftGraphic: return 2;
  case ftParadoxOle:
  case ftDBaseOle: return 4;
  default: return 0;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // DefaultReadOnly is true without data, so getting past this line also proves that FField is
  // set; the next line depends on that.
  if (DefaultReadOnly()) return false;
  // A lookup field that cannot be modified itself still counts as editable when its key fields can
  // be, since a choice is stored through them.
  return FField->CanModify() || (FField->Lookup() && CanModifyLookupField());
}

AnsiString TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  if (!IsDataAvailable()) return "";
  auto* n = dynamic_cast<TNumericField*>(FField);
  return n ? n->DisplayFormat() : AnsiString();
}

AnsiString TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : AnsiString();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!IsDataAvailable()) return false;
  const TFieldType t = FField->DataType();
  return t == ftFloat || t == ftCurrency || t == ftBCD;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  if (!IsDataAvailable()) return 0;
  const TFieldType t = FField->DataType();
  // Size is a character count for the string types alone. A string field of size 20 gives 20, an
  // integer field gives 0.
  return t == ftString || t == ftWideString ? FField->Size() : 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* i = dynamic_cast<TIntegerField*>(FField)) return double(i->MaxValue());
  // Float limits are rounded to the field's own precision, so that the limit agrees with the
  // digits the field shows. Integer and BCD limits are converted without this rounding.
  if (auto* f = dynamic_cast<TFloatField*>(FField))
    return RoundToPrecision(f->MaxValue(), f->Precision());
  if (auto* b = dynamic_cast<TBCDField*>(FField)) return double(b->MaxValue().ToDouble());
  return 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* i = dynamic_cast<TIntegerField*>(FField)) return double(i->MinValue());
  if (auto* f = dynamic_cast<TFloatField*>(FField))
    return RoundToPrecision(f->MinValue(), f->Precision());
  if (auto* b = dynamic_cast<TBCDField*>(FField)) return double(b->MinValue().ToDouble());
  return 0;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : true;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() {
  return IsDataAvailable() && FField->Required();
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlob() {
  return IsDataAvailable() && FField->IsBlob();
}

bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  if (!IsDataAvailable()) return false;
  // A handler may produce a text of its own, so its presence counts as a format whatever the
  // field's type.
  if (FField->OnGetText) return true;
  const bool currency = AIsCurrencyValueAccepted;
  // In this order; an FMT BCD field is a BCD field, so the second test answers for it too.
  if (auto* f = dynamic_cast<TFloatField*>(FField); f && currency && f->Currency()) return true;
  if (auto* b = dynamic_cast<TBCDField*>(FField); b && currency && b->Currency()) return true;
  if (auto* d = dynamic_cast<TDateTimeField*>(FField); d && !d->DisplayFormat().empty())
    return true;
  if (auto* a = dynamic_cast<TAggregateField*>(FField);
      a && (!a->DisplayFormat().empty() || (currency && a->Currency())))
    return true;
  if (auto* t = dynamic_cast<TSQLTimeStampField*>(FField); t && !t->DisplayFormat().empty())
    return true;
  if (auto* n = dynamic_cast<TNumericField*>(FField); n && !n->DisplayFormat().empty()) return true;
  return false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(char AChar) {
  if (!IsDataAvailable()) return false;
  // With a text handler the shown text need not follow the field type's character set, so that
  // check is skipped.
  if (FField->OnGetText) return true;
  return FField->IsValidChar(AChar);
}
