// Errors and resource texts, field definitions, the field classes and parameters.
//
// Sections: errors; field definitions; TField; the field classes by type; TParams.

#include <cmath>

#include "platform/classes/ResStrings.h"
#include "platform/db/DB.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Errors

IMPLEMENT_CLASS(EDatabaseError, Exception)
IMPLEMENT_CLASS(EDatabaseLocked, EDatabaseError)

RESOURCESTRING(SDataSetClosed, "Cannot perform this operation on a closed dataset")
RESOURCESTRING(SDataSetOpen, "Cannot perform this operation on an open dataset")
RESOURCESTRING(SNotEditing, "Dataset not in edit or insert mode")
RESOURCESTRING(SDataSetReadOnly, "Cannot modify a read-only dataset")
RESOURCESTRING(SDataSetEmpty, "Cannot perform this operation on an empty dataset")
RESOURCESTRING(SFieldNotFound, "Field '%s' not found")
RESOURCESTRING(SFieldRequired, "Field '%s' must have a value")
RESOURCESTRING(SFieldReadOnly, "Field '%s' cannot be modified")
RESOURCESTRING(SInvalidIntegerValue, "'%s' is not a valid integer value for field '%s'")
RESOURCESTRING(SInvalidFloatValue, "'%s' is not a valid floating point value for field '%s'")
RESOURCESTRING(SInvalidBoolValue, "'%s' is not a valid boolean value for field '%s'")
RESOURCESTRING(SFieldAccessError, "Cannot access field '%s' as type %s")
RESOURCESTRING(SDuplicateFieldName, "Duplicate field name '%s'")
RESOURCESTRING(SFieldRangeError,
               "%g is not a valid value for field '%s'. The allowed range is %g to %g")
RESOURCESTRING(SParameterNotFound, "Parameter '%s' not found")
RESOURCESTRING(SFieldIndexError, "Field index out of range")
RESOURCESTRING(SRecordNotFound, "Record not found")
RESOURCESTRING(SDataSetUnidirectional, "Operation not allowed on a unidirectional dataset")
RESOURCESTRING(SFieldTypeMismatch, "Type mismatch for field '%s', expecting: %s actual: %s")
RESOURCESTRING(SDataSetMissing, "Field '%s' has no dataset")

const char* const FieldTypeNames[38] = {
    "Unknown",     "String",    "SmallInt",  "Integer",    "Word",     "Boolean",    "Float",
    "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
    "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor",    "FixedChar", "WideString", "LargeInt", "ADT",        "Array",
    "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
    "Guid",        "TimeStamp", "FMTBcd"};

// Puts the component's name in front, as in "Orders: Record not found". A null or unnamed
// component gives the plain message.
AnsiString DatabaseErrorText(const AnsiString& Message, TComponent* Component) {
  return Component && !Component->Name().empty() ? Format("%s: %s", {Component->Name(), Message})
                                                 : Message;
}

// Does not return. Callers rely on that when they use a pointer straight after testing it for
// null, as TFieldDef::FieldClass does.
void DatabaseError(const AnsiString& Message, TComponent* Component) {
  throw EDatabaseError(DatabaseErrorText(Message, Component));
}

// Splits a semicolon list, trimming the names and dropping empty ones. "ID; Name;" gives "ID" and
// "Name": start goes 0, 3, 9, and the last pass finds an empty piece that is not added.
std::vector<AnsiString> SplitFieldNames(const AnsiString& Names) {
  std::vector<AnsiString> r;
  size_t start = 0;
  // The test is <= because start may equal the size after a trailing semicolon; the next step, end
  // + 1, then goes past the size and ends the loop.
  while (start <= Names.size()) {
    size_t end = Names.find(';', start);
    if (end == AnsiString::npos) end = Names.size();
    AnsiString n = Trim(Names.substr(start, end - start));
    if (!n.empty()) r.push_back(n);
    start = end + 1;
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Field definitions

IMPLEMENT_CLASS(TFieldDef, TPersistent)
IMPLEMENT_CLASS(TFieldDefs, TPersistent)

namespace {
// Gives each field class a plain function of one signature, so that the table below can hold a
// pointer to it.
template <class F> TField* Make(TComponent* Owner) { return new F(Owner); }
// Links a data type to the class that represents it and to the function that creates it.
struct TFieldClassEntry {
  TFieldType Type;
  TClass Class;
  TField* (*Create)(TComponent*);
};
// Two types may share a class, as ftString and ftFixedChar do, so the class alone does not tell
// the data type. A type needs a row here before a definition can create a field for it.
const TFieldClassEntry FieldClasses[] = {
    {ftString, TStringField::StaticClass(), Make<TStringField>},
    {ftFixedChar, TStringField::StaticClass(), Make<TStringField>},
    {ftWideString, TWideStringField::StaticClass(), Make<TWideStringField>},
    {ftSmallint, TSmallintField::StaticClass(), Make<TSmallintField>},
    {ftInteger, TIntegerField::StaticClass(), Make<TIntegerField>},
    {ftWord, TWordField::StaticClass(), Make<TWordField>},
    {ftAutoInc, TAutoIncField::StaticClass(), Make<TAutoIncField>},
    {ftLargeint, TLargeintField::StaticClass(), Make<TLargeintField>},
    {ftBoolean, TBooleanField::StaticClass(), Make<TBooleanField>},
    {ftFloat, TFloatField::StaticClass(), Make<TFloatField>},
    {ftCurrency, TCurrencyField::StaticClass(), Make<TCurrencyField>},
    {ftBCD, TBCDField::StaticClass(), Make<TBCDField>},
    {ftFMTBcd, TFMTBCDField::StaticClass(), Make<TFMTBCDField>},
    {ftDate, TDateField::StaticClass(), Make<TDateField>},
    {ftTime, TTimeField::StaticClass(), Make<TTimeField>},
    {ftDateTime, TDateTimeField::StaticClass(), Make<TDateTimeField>},
    {ftTimeStamp, TSQLTimeStampField::StaticClass(), Make<TSQLTimeStampField>},
    {ftBlob, TBlobField::StaticClass(), Make<TBlobField>},
    {ftMemo, TMemoField::StaticClass(), Make<TMemoField>},
    {ftFmtMemo, TMemoField::StaticClass(), Make<TMemoField>},
    {ftGraphic, TGraphicField::StaticClass(), Make<TGraphicField>},
};
// Returns null for a type without a row, such as ftUnknown. Both callers turn that into a database
// error.
const TFieldClassEntry* EntryOf(TFieldType T) {
  for (const TFieldClassEntry& e : FieldClasses)
    if (e.Type == T) return &e;
  return nullptr;
}
} // namespace

TFieldDef::TFieldDef(const AnsiString& AName, TFieldType ADataType, int ASize, bool ARequired,
                     int ANo)
    : FName(AName), FDataType(ADataType), FSize(ASize), FRequired(ARequired), FFieldNo(ANo) {}

TClass TFieldDef::FieldClass() const {
  const TFieldClassEntry* e = EntryOf(FDataType);
  if (!e) DatabaseError(Format("Field '%s' is of an unknown type", {FName}));
  return e->Class;
}

// Builds the field from the table entry and copies the definition into it. Joining the dataset
// comes last, because the dataset may refuse a duplicate name and so the name has to be set by
// then.
TField* TFieldDef::CreateField(TComponent* Owner) {
  const TFieldClassEntry* e = EntryOf(FDataType);
  if (!e) DatabaseError(Format("Field '%s' is of an unknown type", {FName}));
  TField* f = e->Create(Owner);
  f->SetFieldName(FName);
  // The constructor has set the type usual for its class. A ftFixedChar definition makes a
  // TStringField, which starts as ftString and is corrected here.
  f->SetDataType(FDataType);
  // A size of zero leaves the constructor's default in place, for example 20 for a string field or
  // 4 for a BCD field.
  if (FSize) f->SetSize(FSize);
  f->SetRequired(FRequired);
  if (auto* b = dynamic_cast<TBCDField*>(f); b && FPrecision) b->SetPrecision(FPrecision);
  // An owner that is not a dataset still gets a field, but one attached to no dataset, and reading
  // its Value raises an error.
  if (auto* d = dynamic_cast<TDataSet*>(Owner)) f->SetDataSet(d);
  return f;
}

TFieldDefs::~TFieldDefs() = default;

// Refuses a name already in the list, ignoring case. The list owns the new definition, and the
// returned pointer stays good as the list grows because the items are held through unique_ptr;
// Clear ends it.
TFieldDef* TFieldDefs::Add(const AnsiString& Name, TFieldType DataType, int Size, bool Required) {
  if (IndexOf(Name) >= 0)
    DatabaseError(Format(LoadResString(&SDuplicateFieldName), {Name}), FDataSet);
  // Field numbers start at 1: Count() is read before the item is added, so the first definition
  // gets 0 + 1.
  FItems.push_back(std::make_unique<TFieldDef>(Name, DataType, Size, Required, Count() + 1));
  return FItems.back().get();
}

void TFieldDefs::Clear() { FItems.clear(); }

TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)].get();
}

// Compares without regard to case, so "id" finds "ID". Returns -1 when nothing matches, which Add
// uses as its test for a free name.
int TFieldDefs::IndexOf(const AnsiString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(FItems[size_t(i)]->Name(), Name)) return i;
  return -1;
}

// Raises an error for an unknown name instead of returning null, so callers need no null check.
TFieldDef* TFieldDefs::Find(const AnsiString& Name) const {
  int i = IndexOf(Name);
  if (i < 0) DatabaseError(Format(LoadResString(&SFieldNotFound), {Name}), FDataSet);
  return FItems[size_t(i)].get();
}

// ---------------------------------------------------------------------------------------------
// TField

IMPLEMENT_CLASS(TField, TComponent)

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the dataset first, which would otherwise go on listing a destroyed field.
TField::~TField() {
  if (FDataSet) FDataSet->RemoveField(this);
}

// Moves the field between datasets; null detaches it. Both datasets have to be closed.
void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (ADataSet) ADataSet->CheckInactive();
  if (ADataSet) ADataSet->AddField(this); // may refuse a duplicate name
  // The old dataset is left only after the new one has accepted the field. If AddField throws, the
  // field still belongs to its old dataset and FDataSet is unchanged.
  if (FDataSet) FDataSet->RemoveField(this);
  FDataSet = ADataSet;
}

void TField::SetLookupDataSet(TDataSet* Value) { FLookupDataSet.Set(Value); }

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  FLookupDataSet.Notification(AComponent, Operation);
}

// Searches the dataset on each call instead of storing the position, so there is no number to keep
// in step when fields are added or removed. A detached field gives -1.
int TField::Index() const {
  if (!FDataSet) return -1;
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (FDataSet->Fields(i) == this) return i;
  return -1;
}

// Only data fields can be changed, so an aggregate field answers false whatever its read-only flag
// says. The dataset has to agree as well.
bool TField::CanModify() const {
  return !FReadOnly && FFieldKind == fkData && FDataSet && FDataSet->CanModify();
}

// Where char is signed, characters from 0x80 up are negative: 0xE9 would compare as -23 and be
// refused. The cast makes it 233, so only control characters below 0x20 are rejected.
bool TField::IsValidChar(char Ch) const { return (unsigned char)Ch >= 0x20; }

void TField::AccessError(const char* TypeName) const {
  DatabaseError(Format(LoadResString(&SFieldAccessError), {DisplayName(), AnsiString(TypeName)}));
}

// The field holds no value of its own; it asks the dataset, which passes back the value for this
// field. A detached field therefore raises an error.
Variant TField::Value() const {
  if (!FDataSet) DatabaseError(Format(LoadResString(&SDataSetMissing), {DisplayName()}));
  return FDataSet->GetFieldValue(this);
}

TFieldData TField::Data() const {
  if (!FDataSet) DatabaseError(Format(LoadResString(&SDataSetMissing), {DisplayName()}));
  return FDataSet->GetFieldData(this);
}

// Looks at the raw data first, so integer, float and text values are answered without building a
// Variant. The remaining kinds have to be asked through Value().
bool TField::IsNull() const {
  const TFieldData d = Data();
  if (d.Kind == TFieldData::fdInteger || d.Kind == TFieldData::fdFloat ||
      d.Kind == TFieldData::fdText)
    return false;
  return Value().IsNull(); // (fdNull too: an Empty value is no Null)
}

void TField::SetValue(const Variant& V) {
  if (!FDataSet) DatabaseError(Format(LoadResString(&SDataSetMissing), {DisplayName()}));
  FDataSet->SetFieldValue(this, V);
}

// Nothing is read back from the handler, so one that wants to reject the value has to throw.
void TField::Validate() {
  if (OnValidate) OnValidate(this);
}

// By default a value is taken as it is. The typed fields override this to convert to their own
// kind and to check ranges or lengths.
Variant TField::Coerce(const Variant& V) const { return V; }

AnsiString TField::FormatValue(const Variant& V, bool) const { return VarToStr(V); }

void TField::SetEditMask(const AnsiString& Value) {
  (void)TEditMask(Value); // raises for a mask that cannot be read
  // Reached only if the mask could be read, so a bad mask leaves the previous one in place.
  FEditMask = Value;
}

Variant TField::ParseText(const AnsiString& Text) const { return Variant(Text); }

AnsiString TField::GetTextOf(bool Display) const {
  // A handler replaces the whole formatting step, and the value is not read here. The text starts
  // empty, so a handler that leaves it alone shows nothing.
  if (OnGetText) {
    AnsiString text;
    OnGetText(const_cast<TField*>(this), text, Display);
    return text;
  }
  Variant v = Value();
  // A blob describes itself even when empty; other fields show nothing for Null.
  if (v.IsNull() && !(IsBlob() && Display)) return AnsiString();
  // From here, Null arrives only for the display text of a blob. That is why most FormatValue
  // overrides convert the value without testing for Null.
  return FormatValue(v, Display);
}

// With a handler set, storing the value is left to the handler; otherwise the text is parsed by
// the field class through SetAsString.
void TField::SetText(const AnsiString& Value) {
  if (OnSetText) OnSetText(this, Value);
  else SetAsString(Value);
}

namespace {
// Runs a Variant conversion of a field's value; a value that will not convert is the class
// library's access error, naming the field and the type asked for.
template <class Fn> auto Convert(const TField* F, const char* TypeName, Fn fn) {
  // Only EVariantError is translated; other exceptions pass through. The catch block needs no
  // return value because DatabaseError throws.
  try {
    return fn();
  } catch (const EVariantError&) {
    DatabaseError(
        Format(LoadResString(&SFieldAccessError), {F->DisplayName(), AnsiString(TypeName)}));
  }
}
} // namespace

AnsiString TField::AsString() const { return VarToStr(Value()); }
// Empty text stores Null, not an empty string, whatever the field class. Other text goes through
// the class's ParseText, so "12" reaches an integer field as a number.
void TField::SetAsString(const AnsiString& V) { SetValue(V.empty() ? Null() : ParseText(V)); }
WideString TField::AsWideString() const { return VarToWideStr(Value()); }
// Empty text is Null here too, but other text skips ParseText and reaches SetValue as a wide
// string Variant.
void TField::SetAsWideString(const WideString& V) { SetValue(V.empty() ? Null() : Variant(V)); }
// Null reads as 0, so a caller that must tell it from a stored zero has to ask IsNull. The other
// typed getters below follow the same pattern with their own zero value.
Integer TField::AsInteger() const {
  Variant v = Value();
  return v.IsNull() ? 0 : Convert(this, "Integer", [&] { return v.AsInteger(); });
}
void TField::SetAsInteger(Integer V) { SetValue(V); }
Int64 TField::AsLargeInt() const {
  Variant v = Value();
  return v.IsNull() ? 0 : Convert(this, "LargeInt", [&] { return v.AsInt64(); });
}
void TField::SetAsLargeInt(Int64 V) { SetValue(Variant(static_cast<long long>(V))); }
double TField::AsFloat() const {
  Variant v = Value();
  return v.IsNull() ? 0.0 : Convert(this, "Float", [&] { return v.AsDouble(); });
}
void TField::SetAsFloat(double V) { SetValue(V); }
Currency TField::AsCurrency() const {
  Variant v = Value();
  return v.IsNull() ? Currency() : Convert(this, "Currency", [&] { return v.AsCurrency(); });
}
void TField::SetAsCurrency(Currency V) { SetValue(V); }
bool TField::AsBoolean() const {
  Variant v = Value();
  return v.IsNull() ? false : Convert(this, "Boolean", [&] { return v.AsBoolean(); });
}
void TField::SetAsBoolean(bool V) { SetValue(V); }
TDateTime TField::AsDateTime() const {
  Variant v = Value();
  return v.IsNull() ? 0.0 : Convert(this, "DateTime", [&] { return v.AsDateTime(); });
}
// FromDateTime marks the Variant as a date; passing the number alone would not say that it is one.
void TField::SetAsDateTime(TDateTime V) { SetValue(Variant::FromDateTime(V)); }
TSQLTimeStamp TField::AsSQLTimeStamp() const {
  Variant v = Value();
  return v.IsNull() ? TSQLTimeStamp()
                    : Convert(this, "SQLTimeStamp", [&] { return v.AsSQLTimeStamp(); });
}
TBcd TField::AsBCD() const {
  Variant v = Value();
  return v.IsNull() ? TBcd() : Convert(this, "BCD", [&] { return v.AsBcd(); });
}

// ---------------------------------------------------------------------------------------------
// The field classes by type

IMPLEMENT_CLASS_FACTORY(TStringField, TField)
IMPLEMENT_CLASS_FACTORY(TWideStringField, TStringField)
IMPLEMENT_CLASS(TNumericField, TField)
IMPLEMENT_CLASS_FACTORY(TIntegerField, TNumericField)
IMPLEMENT_CLASS_FACTORY(TSmallintField, TIntegerField)
IMPLEMENT_CLASS_FACTORY(TWordField, TIntegerField)
IMPLEMENT_CLASS_FACTORY(TAutoIncField, TIntegerField)
IMPLEMENT_CLASS_FACTORY(TLargeintField, TIntegerField)
IMPLEMENT_CLASS_FACTORY(TFloatField, TNumericField)
IMPLEMENT_CLASS_FACTORY(TCurrencyField, TFloatField)
IMPLEMENT_CLASS_FACTORY(TBCDField, TNumericField)
IMPLEMENT_CLASS_FACTORY(TFMTBCDField, TBCDField)
IMPLEMENT_CLASS_FACTORY(TBooleanField, TField)
IMPLEMENT_CLASS_FACTORY(TDateTimeField, TField)
IMPLEMENT_CLASS_FACTORY(TDateField, TDateTimeField)
IMPLEMENT_CLASS_FACTORY(TTimeField, TDateTimeField)
IMPLEMENT_CLASS_FACTORY(TSQLTimeStampField, TField)
IMPLEMENT_CLASS_FACTORY(TBlobField, TField)
IMPLEMENT_CLASS_FACTORY(TMemoField, TBlobField)
IMPLEMENT_CLASS_FACTORY(TGraphicField, TBlobField)
IMPLEMENT_CLASS_FACTORY(TAggregateField, TField)

namespace {
// A value that will not take the field's kind: the class library's type-mismatch text.
template <class Fn> Variant CoerceOr(const TField* F, const Variant& V, Fn fn) {
  // Null and Empty both become Null here, so the conversions passed in by the Coerce methods need
  // not handle either.
  if (V.IsNull() || V.IsEmpty()) return Null();
  // Only a failed Variant conversion becomes a type mismatch. Range errors raised inside fn are
  // EDatabaseError and keep their own text.
  try {
    return fn();
  } catch (const EVariantError&) {
    // The data type is used as an index into FieldTypeNames, so that table has to keep the order
    // of TFieldType.
    DatabaseError(Format(
        LoadResString(&SFieldTypeMismatch),
        {F->DisplayName(), AnsiString(FieldTypeNames[F->DataType()]), VarTypeAsText(VarType(V))}));
  }
}
} // namespace

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  // A default that applies until SetSize is called again; CreateField does so when the definition
  // has a size.
  SetSize(20);
}

Variant TStringField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] {
    AnsiString s = V.AsString();
    // Text that is too long is cut without an error: with Size 5, "abcdefg" is stored as "abcde".
    // A size of zero means no limit.
    if (Size() > 0 && int(s.size()) > Size()) s.resize(size_t(Size()));
    return Variant(s);
  });
}

// The mask shapes display text only; for editing, the stored characters are returned as they are.
AnsiString TStringField::FormatValue(const Variant& V, bool DisplayText) const {
  const AnsiString s = VarToStr(V);
  return DisplayText && !EditMask().empty() ? FormatMaskText(EditMask(), s) : s;
}

// The size of 20 set by the base constructor stays; only the type changes.
TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftWideString);
}

// Repeats the base class's cut on wide text, so the value does not pass through AnsiString and
// Size counts wide characters.
Variant TWideStringField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] {
    WideString s = V.AsWideString();
    if (Size() > 0 && int(s.size()) > Size()) s.resize(size_t(Size()));
    return Variant(s);
  });
}

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

// Judges one character without its position, so "1-2" passes key by key and is refused later by
// ParseText. Integer fields accept neither the decimal separator nor an exponent.
bool TNumericField::IsValidChar(char Ch) const {
  if ((Ch >= '0' && Ch <= '9') || Ch == '+' || Ch == '-') return true;
  bool fractional = !Is<TIntegerField>();
  return fractional && (Ch == FormatSettings.DecimalSeparator || Ch == 'E' || Ch == 'e');
}

namespace {
// The lowest and highest value an integer data type accepts, both included.
struct TIntRange {
  TFieldType Type;
  Int64 Min, Max;
};
// TIntegerField::Coerce looks up its limits here by data type, so the descendants need only set
// their type and share one conversion.
const TIntRange IntRanges[] = {
    {ftSmallint, -32768, 32767},       {ftInteger, INT32_MIN, INT32_MAX},  {ftWord, 0, 65535},
    {ftAutoInc, INT32_MIN, INT32_MAX}, {ftLargeint, INT64_MIN, INT64_MAX},
};
} // namespace

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftInteger);
  FTypeMin = INT32_MIN;
  FTypeMax = INT32_MAX;
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftSmallint);
}
TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftWord); }
TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }
TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftLargeint);
}

AnsiString TIntegerField::FormatValue(const Variant& V, bool DisplayText) const {
  // The || is evaluated before the ?:, so display text uses the display format, and edit text uses
  // the edit format but falls back to the display format when that is empty. The float and BCD
  // fields choose in the same way.
  const AnsiString& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  Int64 i = V.AsInt64();
  return fmt.empty() ? IntToStr(i) : FormatFloat(fmt, Extended(i));
}

// Parses at 64 bits whatever the field's type. Range is left to Coerce: 70000 in a word field
// parses here and is refused there, since its limit is 65535.
Variant TIntegerField::ParseText(const AnsiString& Text) const {
  Int64 i;
  if (!TryStrToInt64(Trim(Text), i))
    DatabaseError(Format(LoadResString(&SInvalidIntegerValue), {Text, DisplayName()}));
  return Variant(static_cast<long long>(i));
}

Variant TIntegerField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] {
    Int64 i = V.AsInt64();
    // Starts from the full 64-bit range, which the table then narrows for the data type.
    Int64 lo = INT64_MIN, hi = INT64_MAX;
    for (const TIntRange& r : IntRanges)
      if (r.Type == DataType()) lo = r.Min, hi = r.Max;
    // Both limits at zero means that none were set. Otherwise they can narrow the type's range but
    // not widen it: 1 and 100 on a word field turn 0 to 65535 into 1 to 100, and 101 is refused.
    if (FMinValue != 0 || FMaxValue != 0)
      lo = std::max(lo, FMinValue), hi = std::min(hi, FMaxValue);
    if (i < lo || i > hi)
      DatabaseError(Format(LoadResString(&SFieldRangeError),
                           {Extended(i), DisplayName(), Extended(lo), Extended(hi)}));
    // The Variant gets the width of the data type. For the types in IntRanges the check above has
    // already made sure that the cast loses nothing, so it has to stay ahead of this switch.
    switch (DataType()) {
    case ftSmallint: return Variant(int16_t(i));
    case ftWord: return Variant(uint16_t(i));
    case ftLargeint: return Variant(static_cast<long long>(i));
    default: return Variant(int32_t(i));
    }
  });
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }
// Values are still doubles, as in the base class. The currency flag changes only how text is
// written and parsed.
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  SetCurrency(true);
}

AnsiString TFloatField::FormatValue(const Variant& V, bool DisplayText) const {
  const AnsiString& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  double d = V.AsDouble();
  // An explicit format wins over the currency flag. Without one, a currency shows its symbol for
  // display but is written as a plain fixed number for editing.
  if (!fmt.empty()) return FormatFloat(fmt, d);
  if (FCurrency)
    return FloatToStrF(d, DisplayText ? ffCurrency : ffFixed, FPrecision,
                       FormatSettings.CurrencyDecimals);
  return FloatToStrF(d, ffGeneral, FPrecision, 0);
}

// Strips what a formatted amount may contain before converting. With "$" and "," as symbol and
// separator, "$ 1,234.50" becomes " 1,234.50", is trimmed again, and ends as "1234.50". The error
// message quotes the text as it was typed.
Variant TFloatField::ParseText(const AnsiString& Text) const {
  AnsiString t = Trim(Text);
  if (FCurrency) t = StringReplace(t, FormatSettings.CurrencyString, "", {rfReplaceAll});
  t = StringReplace(Trim(t), AnsiString(1, FormatSettings.ThousandSeparator), "", {rfReplaceAll});
  double d;
  if (!TryStrToFloat(t, d))
    DatabaseError(Format(LoadResString(&SInvalidFloatValue), {Text, DisplayName()}));
  return Variant(d);
}

Variant TFloatField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] {
    double d = V.AsDouble();
    // NaN and infinity are doubles already and raise no conversion error, so they need a check of
    // their own.
    if (!std::isfinite(d))
      DatabaseError(Format(LoadResString(&SInvalidFloatValue), {VarToStr(V), DisplayName()}));
    return Variant(d);
  });
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
}

AnsiString TBCDField::FormatValue(const Variant& V, bool DisplayText) const {
  const AnsiString& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  ::Currency c = V.AsCurrency();
  if (!fmt.empty()) return FormatCurr(fmt, c);
  if (FCurrency)
    return CurrToStrF(c, DisplayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
  return CurrToStr(c);
}

// Hands the trimmed text straight to the Currency conversion, without the removal of symbols and
// thousand separators that TFloatField does.
Variant TBCDField::ParseText(const AnsiString& Text) const {
  ::Currency c;
  if (!TryStrToCurr(Trim(Text), c))
    DatabaseError(Format(LoadResString(&SInvalidFloatValue), {Text, DisplayName()}));
  return Variant(c);
}

// Values are held as Currency, a fixed-point type with four decimals, so a fifth decimal is not
// kept. The :: reaches the type, whose name the field's own Currency() member hides.
Variant TBCDField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] { return Variant(::Currency(V.AsCurrency())); });
}

// Replaces the type and the size of 4 that the base constructor has just set.
TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner) {
  SetDataType(ftFMTBcd);
  SetSize(8);
}

AnsiString TFMTBCDField::FormatValue(const Variant& V, bool DisplayText) const {
  const AnsiString& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  // A format or the currency flag sends the value through a double and then Currency in the base
  // class, so digits beyond those types are lost. Only the plain path below is exact.
  if (!fmt.empty() || Currency())
    return TBCDField::FormatValue(VarAsType(V, varDouble), DisplayText);
  // Every digit stays: the exact text with the locale's decimal separator.
  AnsiString s = BcdToStr(V.AsBcd());
  for (char& c : s)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

Variant TFMTBCDField::ParseText(const AnsiString& Text) const {
  AnsiString t = Trim(Text);
  // The reverse of FormatValue: with a comma as the decimal separator, "3,14" becomes "3.14"
  // before StrToBcd reads it. The change is made on a copy, so the error can still quote the
  // original text.
  for (char& c : t)
    if (c == FormatSettings.DecimalSeparator) c = '.';
  try {
    return VarFMTBcdCreate(StrToBcd(t));
  } catch (const EVariantError&) {
    DatabaseError(Format(LoadResString(&SInvalidFloatValue), {Text, DisplayName()}));
  }
}

// Replaces the base class's conversion to Currency, which would cut the value to four decimals.
Variant TFMTBCDField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] { return VarFMTBcdCreate(V.AsBcd()); });
}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

namespace {
// Splits the pair of texts at the first semicolon: "Yes;No" gives p = 3, T = "Yes" and F = "No".
// Without a semicolon the whole text stands for true and the text for false is empty.
void BoolTexts(const AnsiString& DisplayValues, AnsiString& T, AnsiString& F) {
  if (DisplayValues.empty()) {
    T = "True";
    F = "False";
    return;
  }
  size_t p = DisplayValues.find(';');
  T = DisplayValues.substr(0, p);
  F = p == AnsiString::npos ? AnsiString() : DisplayValues.substr(p + 1);
}
} // namespace

AnsiString TBooleanField::FormatValue(const Variant& V, bool) const {
  AnsiString t, f;
  BoolTexts(FDisplayValues, t, f);
  return V.AsBoolean() ? t : f;
}

Variant TBooleanField::ParseText(const AnsiString& Text) const {
  AnsiString t, f;
  BoolTexts(FDisplayValues, t, f);
  // A leading part of either text is enough, as the class library accepts "T" or "F".
  AnsiString s = Trim(Text);
  // The comparison ignores case, so "y" matches "Yes", while "Yess" is too long and fails. Empty
  // input is excluded because it would be a leading part of any text.
  auto starts = [&](const AnsiString& whole) {
    return !whole.empty() && !s.empty() && s.size() <= whole.size() &&
           AnsiSameText(s, whole.substr(0, s.size()));
  };
  // The text for true is tried first, so input that begins both texts counts as true, such as "O"
  // with "On;Off".
  if (starts(t)) return Variant(true);
  if (starts(f)) return Variant(false);
  DatabaseError(Format(LoadResString(&SInvalidBoolValue), {Text, DisplayName()}));
}

Variant TBooleanField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] { return Variant(V.AsBoolean()); });
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

AnsiString TDateTimeField::FormatValue(const Variant& V, bool DisplayText) const {
  TDateTime d = V.AsDateTime();
  // The display format is not used for edit text. That takes the standard form for the data type,
  // and ParseText picks its conversion by the same types.
  if (DisplayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, d);
  switch (DataType()) {
  case ftDate: return DateToStr(d);
  case ftTime: return TimeToStr(d);
  default: return DateTimeToStr(d);
  }
}

// Errors from these conversions are not caught here, so they reach the caller without the field's
// name.
Variant TDateTimeField::ParseText(const AnsiString& Text) const {
  switch (DataType()) {
  case ftDate: return Variant::FromDateTime(StrToDate(Text));
  case ftTime: return Variant::FromDateTime(StrToTime(Text));
  default: return Variant::FromDateTime(StrToDateTime(Text));
  }
}

// Keeps only the part the type stands for. A date-time is a count of days with the time as its
// fraction, so 45000.75 is stored as 45000 in a date field and as 0.75 in a time field.
Variant TDateTimeField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] {
    TDateTime d = V.AsDateTime();
    if (DataType() == ftDate) d = DateOf(d);
    if (DataType() == ftTime) d = TimeOf(d);
    return Variant::FromDateTime(d);
  });
}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftTimeStamp);
}

// Both paths go through a date-time value, so the text is no finer than that type allows.
AnsiString TSQLTimeStampField::FormatValue(const Variant& V, bool DisplayText) const {
  if (DisplayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, V.AsDateTime());
  return DateTimeToStr(V.AsDateTime());
}

// Yields a date Variant, not a time stamp; Coerce makes the time stamp.
Variant TSQLTimeStampField::ParseText(const AnsiString& Text) const {
  return Variant::FromDateTime(StrToDateTime(Text));
}

Variant TSQLTimeStampField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] { return VarSQLTimeStampCreate(V.AsSQLTimeStamp()); });
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner) {
  // This kind is not fkData, so TField::CanModify answers false for the field.
  SetFieldKind(fkAggregate);
  SetVisible(false);
}

AnsiString TAggregateField::FormatValue(const Variant& V, bool) const {
  // Tests for Null itself before converting, so it can also be called directly with a Null value.
  if (V.IsNull()) return "";
  double d = V.AsDouble();
  if (!FDisplayFormat.empty()) return FormatFloat(FDisplayFormat, d);
  // Fifteen significant digits are what a double can hold reliably for decimal numbers.
  if (FCurrency) return FloatToStrF(d, ffCurrency, 15, FormatSettings.CurrencyDecimals);
  return FloatToStrF(d, ffGeneral, 15, 0);
}

// Stands for the content instead of showing it: a graphic field gives "(Graphic)" or "(GRAPHIC)".
AnsiString TBlobField::FormatValue(const Variant& V, bool) const {
  // "(Memo)" for no data, "(MEMO)" when there is some.
  AnsiString s = Format("(%s)", {AnsiString(FieldTypeNames[DataType()])});
  return V.IsNull() ? s : AnsiUpperCase(s);
}

// Only the display text is the placeholder; for editing, the memo's real text is returned.
AnsiString TMemoField::FormatValue(const Variant& V, bool DisplayText) const {
  return DisplayText ? TBlobField::FormatValue(V, true) : VarToStr(V);
}

// The content is kept as a byte string. Size is not applied, so unlike a string field nothing is
// cut.
Variant TBlobField::Coerce(const Variant& V) const {
  return CoerceOr(this, V, [&] { return Variant(V.AsString()); });
}

// ---------------------------------------------------------------------------------------------
// TParams

IMPLEMENT_CLASS(TParam, TPersistent)
IMPLEMENT_CLASS(TParams, TPersistent)

namespace {
// Pairs a Variant's type code with the field type a parameter takes from it.
struct TVarFieldType {
  TVarType Var;
  TFieldType Field;
};
// Some codes map to a wider type so that their values fit: varLongWord goes up to 4294967295,
// beyond the 2147483647 of ftInteger, and so becomes ftLargeint.
const TVarFieldType VarFieldTypes[] = {
    {varSmallint, ftSmallint}, {varInteger, ftInteger},   {varSingle, ftFloat},
    {varDouble, ftFloat},      {varCurrency, ftCurrency}, {varDate, ftDateTime},
    {varOleStr, ftWideString}, {varBoolean, ftBoolean},   {varShortInt, ftSmallint},
    {varByte, ftSmallint},     {varWord, ftWord},         {varLongWord, ftLargeint},
    {varInt64, ftLargeint},    {varString, ftString},
};
} // namespace

void TParam::SetValue(const Variant& V) {
  // The first value with a known type settles the type, and later ones do not change it: after 5
  // the parameter stays ftInteger even if text follows. Null has no row in the table, so the type
  // stays open until a real value comes.
  if (FDataType == ftUnknown) {
    for (const TVarFieldType& t : VarFieldTypes)
      if (t.Var == VarType(V)) FDataType = t.Field;
    // These two type codes come from function calls, so they are compared here and not listed in
    // the table.
    if (VarType(V) == VarFMTBcd()) FDataType = ftFMTBcd;
    if (VarType(V) == VarSQLTimeStamp()) FDataType = ftTimeStamp;
  }
  // Empty is stored as Null, so a parameter set to an empty Variant reads back as Null.
  FValue = V.IsEmpty() ? Null() : V;
}

void TParam::Assign(TPersistent* Source) {
  // Copies the members directly and not through SetValue, so the source's type is taken as it is
  // and none is derived from the value. Sources of another class are left to the base class.
  if (auto* p = dynamic_cast<TParam*>(Source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FParamType = p->FParamType;
    FValue = p->FValue;
    return;
  }
  TPersistent::Assign(Source);
}

TParams::~TParams() = default;

TParam* TParams::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)].get();
}

// The list owns the parameter and the pointer is good until Clear. Names are not checked for
// duplicates, unlike in TFieldDefs::Add.
TParam* TParams::CreateParam(TFieldType DataType, const AnsiString& Name, TParamType ParamType) {
  FItems.push_back(std::make_unique<TParam>(Name, DataType, ParamType));
  return FItems.back().get();
}

void TParams::Clear() { FItems.clear(); }

// Ignores case and returns the first match, so of two parameters with one name the earlier is
// found. Null means there is none; ParamByName turns that into an error.
TParam* TParams::FindParam(const AnsiString& Name) const {
  for (const auto& p : FItems)
    if (AnsiSameText(p->Name(), Name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const AnsiString& Name) const {
  TParam* p = FindParam(Name);
  if (!p) DatabaseError(Format(LoadResString(&SParameterNotFound), {Name}));
  return p;
}

// One name gives its plain value, while several give an array in the order of the names: "A;B"
// yields two elements, A's value first.
Variant TParams::ParamValues(const AnsiString& Names) const {
  std::vector<AnsiString> names = SplitFieldNames(Names);
  if (names.size() == 1) return ParamByName(names[0])->Value();
  std::vector<Variant> v;
  for (const AnsiString& n : names) v.push_back(ParamByName(n)->Value());
  return VarArrayOf(v);
}

void TParams::SetParamValues(const AnsiString& Names, const Variant& Values) {
  std::vector<AnsiString> names = SplitFieldNames(Names);
  // With a single name the whole Variant is stored, even if it is an array; only a list of names
  // spreads the elements out.
  if (names.size() == 1) {
    ParamByName(names[0])->SetValue(Values);
    return;
  }
  // Counts from the array's own low bound, so an array starting at 1 works like one starting at 0.
  // Values needs an element for each name. An unknown name raises an error after the earlier
  // parameters have already been set.
  for (size_t i = 0; i < names.size(); ++i)
    ParamByName(names[i])->SetValue(Values[VarArrayLowBound(Values, 1) + int(i)]);
}

void TParams::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TParams*>(Source)) {
    Clear();
    // Creates each parameter blank and lets TParam::Assign fill it, so the two lists share no
    // parameter objects. Pointers into the old list ended with Clear.
    for (const auto& q : p->FItems) CreateParam(ftUnknown, "", ptUnknown)->Assign(q.get());
    return;
  }
  TPersistent::Assign(Source);
}
