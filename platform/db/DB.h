#pragma once
// The dataset family: field types and definitions, fields, datasets, data sources, data links and
// parameters, behaving as the class library's do.
//
// Sections: types and errors; field definitions; fields (TField and one class per type);
// TDataSet; TDataSource and TDataLink; TParams.
//
// Call flow. A dataset keeps its rows in a descendant (the in-memory dataset, the ODBC query's
// snapshot) behind a small row-store interface of protected virtuals (row count, row values,
// stable row ids, insert/update/delete of one row). TDataSet holds the cursor, the record window
// the links see, the edit buffer and the state; every change goes out as DataEvent to the data
// sources and from them to their links. Field reads come from the active record of the window,
// or from the edit buffer when the active record is the one being edited.
//
// Threads: everything here belongs to the thread that created the dataset.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------------------------
// Types and errors

// All 38 standard values in the standard order: callers rely on the ordinals.
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd
};
// The class library's names of the types ("String", "Integer", ...), indexed by TFieldType.
extern const char* const FieldTypeNames[38];

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

// The Info of a deDataSetChange that follows the post of an edited record which kept its place:
// only the current record's values changed (every other record, and the order, are as they were).
constexpr intptr_t dsciRecordPostedInPlace = 1;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum class TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption>;
constexpr TLocateOption loCaseInsensitive = TLocateOption::loCaseInsensitive;
constexpr TLocateOption loPartialKey = TLocateOption::loPartialKey;

enum class TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = Set<TFilterOption>;
constexpr TFilterOption foCaseInsensitive = TFilterOption::foCaseInsensitive;
constexpr TFilterOption foNoPartialCompare = TFilterOption::foNoPartialCompare;

// A string bookmark: the stable id of a row; "" is no bookmark.
using TBookmark = AnsiString;

DECLARE_EXCEPTION(EDatabaseError, Exception)
// The database is in use by another program: a lock it holds did not come free in time (the
// database's own message says which).
DECLARE_EXCEPTION(EDatabaseLocked, EDatabaseError)

struct TResStringRec;
// Message prefixed "Name: " when Component has a name, as the dataset family's errors say it.
AnsiString DatabaseErrorText(const AnsiString& Message, TComponent* Component);
// Raises EDatabaseError with DatabaseErrorText.
[[noreturn]] void DatabaseError(const AnsiString& Message, TComponent* Component = nullptr);
// Resource texts of the dataset family (the class library's wording).
extern const TResStringRec SDataSetClosed, SDataSetOpen, SNotEditing, SDataSetReadOnly,
    SDataSetEmpty, SFieldNotFound, SFieldRequired, SFieldReadOnly, SInvalidIntegerValue,
    SInvalidFloatValue, SInvalidBoolValue, SFieldAccessError, SDuplicateFieldName, SFieldRangeError,
    SParameterNotFound, SFieldIndexError, SRecordNotFound, SDataSetUnidirectional,
    SFieldTypeMismatch, SDataSetMissing;

// A field's value as the dataset stores it, read without making a Variant: for readers that copy
// many values (a grid loading its records). Kind fdOther: the value has no such form (memos,
// blobs, wide texts, FMT BCD, calculated and lookup fields, a record being edited); read Value.
struct TFieldData {
  enum TKind : uint8_t { fdNull, fdInteger, fdFloat, fdText, fdOther };
  TKind Kind = fdOther;
  int64_t Integer = 0; // fdInteger: integer and Boolean (0 or 1) fields; BCD in ten-thousandths
  double Float = 0;    // fdFloat: float fields, and date-time fields as TDateTime days
  // fdText: the Windows-1254 bytes of a string field, NUL bytes included, held by the dataset:
  // valid until its rows change (a post, a delete, a refresh or closing).
  const char* Text = nullptr;
  size_t Length = 0;
};

class TDataSet;
class TDataSource;
namespace detail {
class TFilterExpr;
}
class TDataLink;
class TField;
class TBasicAction;

// ---------------------------------------------------------------------------------------------
// Field definitions: the columns a dataset offers; default fields are made from them.

class TFieldDef : public TPersistent {
  DECLARE_CLASS(TFieldDef, TPersistent)
public:
  TFieldDef(const AnsiString& AName, TFieldType ADataType, int ASize, bool ARequired, int ANo);
  const AnsiString& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }           // characters, or digits after the point (BCD)
  int Precision() const { return FPrecision; } // total digits (BCD), 0 when not set
  void SetPrecision(int Value) { FPrecision = Value; }
  bool Required() const { return FRequired; }
  int FieldNo() const { return FFieldNo; } // from 1
  // The field class for the type; EDatabaseError for types without one.
  TClass FieldClass() const;
  TField* CreateField(TComponent* Owner);

private:
  AnsiString FName;
  TFieldType FDataType;
  int FSize;
  int FPrecision = 0;
  bool FRequired;
  int FFieldNo;
};

class TFieldDefs : public TPersistent {
  DECLARE_CLASS(TFieldDefs, TPersistent)
public:
  explicit TFieldDefs(TDataSet* Owner) : FDataSet(Owner) {}
  ~TFieldDefs() override;
  // Adds a definition; EDatabaseError "Duplicate field name" when the name is taken.
  TFieldDef* Add(const AnsiString& Name, TFieldType DataType, int Size = 0, bool Required = false);
  void Clear();
  int Count() const { return int(FItems.size()); }
  TFieldDef* Items(int Index) const;             // EListError when out of range
  int IndexOf(const AnsiString& Name) const;     // case-insensitive; -1 when absent
  TFieldDef* Find(const AnsiString& Name) const; // EDatabaseError when absent

private:
  TDataSet* FDataSet;
  std::vector<std::unique_ptr<TFieldDef>> FItems;
};

// ---------------------------------------------------------------------------------------------
// Fields. A field reads and writes the active record of its dataset. Value is a Variant (Null
// when empty); the As* accessors convert by the Variant rules and raise EDatabaseError
// "Cannot access field '%s' as type %s" where no conversion exists. Text reads DisplayText or
// the edit text through the locale's formats (FormatSettings); writing Text parses it the same
// way, "" making the field Null.

class TField;
using TFieldNotifyEvent = TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = TEvent<void(TField* Sender, AnsiString& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const AnsiString& Text)>;

class TField : public TComponent {
  DECLARE_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Moves the field to ADataSet's field list (EDatabaseError when that dataset is open).
  void SetDataSet(TDataSet* ADataSet);
  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value) { FFieldName = Value; }
  AnsiString DisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  const AnsiString& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const AnsiString& Value) { FDisplayLabel = Value; }
  int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }
  void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }
  int FieldNo() const { return FFieldNo; } // 1-based column of the row store; 0 for calc/lookup
  int Index() const;                       // in DataSet()->Fields; -1 without a dataset
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  const AnsiString& EditMask() const { return FEditMask; }
  // A mask that cannot be read is refused (EDBEditError); a string field's DisplayText is its
  // text laid into the mask (FormatMaskText).
  void SetEditMask(const AnsiString& Value);
  // The column's name in the database ("table.column"), for expressions; "" when not set.
  const AnsiString& Origin() const { return FOrigin; }
  void SetOrigin(const AnsiString& Value) { FOrigin = Value; }
  // Writable: not read-only, not calculated, the dataset modifiable.
  bool CanModify() const;
  virtual bool IsBlob() const { return false; }
  // Characters the field accepts while typing (digits and signs for numbers, all for text).
  virtual bool IsValidChar(char Ch) const;

  // Lookup members (FieldKind fkLookup): Value = LookupDataSet->Lookup(LookupKeyFields,
  // values of KeyFields, LookupResultField).
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  const AnsiString& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const AnsiString& Value) { FKeyFields = Value; }
  const AnsiString& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const AnsiString& Value) { FLookupKeyFields = Value; }
  const AnsiString& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const AnsiString& Value) { FLookupResultField = Value; }

  Variant Value() const;
  void SetValue(const Variant& V);
  // (Without a Variant where the value has a form of its own: see Data.)
  bool IsNull() const;
  void Clear() { SetValue(Null()); }
  AnsiString AsString() const;
  void SetAsString(const AnsiString& V);
  WideString AsWideString() const;
  void SetAsWideString(const WideString& V);
  Integer AsInteger() const;
  void SetAsInteger(Integer V);
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 V);
  double AsFloat() const;
  void SetAsFloat(double V);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency V);
  bool AsBoolean() const;
  void SetAsBoolean(bool V);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime V);
  TSQLTimeStamp AsSQLTimeStamp() const;
  TBcd AsBCD() const;
  Variant AsVariant() const { return Value(); }
  // The active record's value without a Variant (see TFieldData).
  TFieldData Data() const;

  // The texts: DisplayText for showing, Text for editing; OnGetText/OnSetText replace both.
  AnsiString DisplayText() const { return GetTextOf(true); }
  AnsiString Text() const { return GetTextOf(false); }
  void SetText(const AnsiString& Value);

  TFieldNotifyEvent OnChange, OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // Checks a value before it is stored (OnValidate may raise); used by the dataset.
  void Validate();
  // Formats a value for display or for editing (Null only for blobs); descendants override.
  virtual AnsiString FormatValue(const Variant& V, bool DisplayText) const;
  // Parses a text into the field's value kind; descendants override.
  virtual Variant ParseText(const AnsiString& Text) const;
  // The Variant kind this field stores; values written are converted to it.
  virtual Variant Coerce(const Variant& V) const;

protected:
  friend class TDataSet;
  friend class TFieldDef;
  virtual int DefaultWidth() const { return 10; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  [[noreturn]] void AccessError(const char* TypeName) const;

private:
  AnsiString GetTextOf(bool Display) const;
  TDataSet* FDataSet = nullptr;
  AnsiString FFieldName, FDisplayLabel, FEditMask, FOrigin;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FSize = 0;
  int FFieldNo = 0;
  int FDisplayWidth = 0;
  bool FReadOnly = false, FRequired = false, FVisible = true;
  TAlignment FAlignment = taLeftJustify;
  TComponentRef<TDataSet> FLookupDataSet{this};
  AnsiString FKeyFields, FLookupKeyFields, FLookupResultField;
};

class TStringField : public TField {
  DECLARE_CLASS(TStringField, TField)
public:
  explicit TStringField(TComponent* AOwner);
  Variant Coerce(const Variant& V) const override;
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;

protected:
  int DefaultWidth() const override { return Size() > 0 ? Size() : 20; }
};

class TWideStringField : public TStringField {
  DECLARE_CLASS(TWideStringField, TStringField)
public:
  explicit TWideStringField(TComponent* AOwner);
  Variant Coerce(const Variant& V) const override;
};

// Numbers: right-aligned; DisplayFormat/EditFormat are FormatFloat pictures ("" = default).
class TNumericField : public TField {
  DECLARE_CLASS(TNumericField, TField)
public:
  explicit TNumericField(TComponent* AOwner);
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }
  const AnsiString& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const AnsiString& Value) { FEditFormat = Value; }
  bool IsValidChar(char Ch) const override;

private:
  AnsiString FDisplayFormat, FEditFormat;
};

class TIntegerField : public TNumericField {
  DECLARE_CLASS(TIntegerField, TNumericField)
public:
  explicit TIntegerField(TComponent* AOwner);
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;
  // Values outside [MinValue, MaxValue] raise "%g is not a valid value for field ..." when the
  // range is set (both 0: unlimited).
  Int64 MinValue() const { return FMinValue; }
  Int64 MaxValue() const { return FMaxValue; }
  void SetMinValue(Int64 V) { FMinValue = V; }
  void SetMaxValue(Int64 V) { FMaxValue = V; }

protected:
  Int64 FMinValue = 0, FMaxValue = 0;
  Int64 FTypeMin, FTypeMax; // the range of the stored kind
};
class TSmallintField : public TIntegerField {
  DECLARE_CLASS(TSmallintField, TIntegerField)
public:
  explicit TSmallintField(TComponent* AOwner);
};
class TWordField : public TIntegerField {
  DECLARE_CLASS(TWordField, TIntegerField)
public:
  explicit TWordField(TComponent* AOwner);
};
class TAutoIncField : public TIntegerField {
  DECLARE_CLASS(TAutoIncField, TIntegerField)
public:
  explicit TAutoIncField(TComponent* AOwner);
};
class TLargeintField : public TIntegerField {
  DECLARE_CLASS(TLargeintField, TIntegerField)
public:
  explicit TLargeintField(TComponent* AOwner);
};

class TFloatField : public TNumericField {
  DECLARE_CLASS(TFloatField, TNumericField)
public:
  explicit TFloatField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  int Precision() const { return FPrecision; } // significant digits of the default texts
  void SetPrecision(int Value) { FPrecision = Value; }
  // The range editors offer (both 0: unlimited); the field itself does not enforce it.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;

private:
  bool FCurrency = false;
  int FPrecision = 15;
  double FMinValue = 0, FMaxValue = 0;
};
class TCurrencyField : public TFloatField {
  DECLARE_CLASS(TCurrencyField, TFloatField)
public:
  explicit TCurrencyField(TComponent* AOwner);
};

// Exact decimals: the value is a Currency (four places) for TBCDField, an FMT BCD Variant for
// TFMTBCDField; Size is the digits after the point, Precision the total.
class TBCDField : public TNumericField {
  DECLARE_CLASS(TBCDField, TNumericField)
public:
  explicit TBCDField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  // The range editors offer (both 0: unlimited); the field itself does not enforce it.
  ::Currency MinValue() const { return FMinValue; }
  void SetMinValue(::Currency Value) { FMinValue = Value; }
  ::Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(::Currency Value) { FMaxValue = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;

private:
  bool FCurrency = false;
  int FPrecision = 18;
  ::Currency FMinValue{}, FMaxValue{};
};
class TFMTBCDField : public TBCDField {
  DECLARE_CLASS(TFMTBCDField, TBCDField)
public:
  explicit TFMTBCDField(TComponent* AOwner);
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;
};

class TBooleanField : public TField {
  DECLARE_CLASS(TBooleanField, TField)
public:
  explicit TBooleanField(TComponent* AOwner);
  // "True;False" style: the texts shown and accepted for true and false.
  const AnsiString& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const AnsiString& Value) { FDisplayValues = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;

private:
  AnsiString FDisplayValues;
};

// Date and time: DisplayFormat is a FormatDateTime picture ("" = the locale's default).
class TDateTimeField : public TField {
  DECLARE_CLASS(TDateTimeField, TField)
public:
  explicit TDateTimeField(TComponent* AOwner);
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;

private:
  AnsiString FDisplayFormat;
};
class TDateField : public TDateTimeField {
  DECLARE_CLASS(TDateField, TDateTimeField)
public:
  explicit TDateField(TComponent* AOwner);
};
class TTimeField : public TDateTimeField {
  DECLARE_CLASS(TTimeField, TDateTimeField)
public:
  explicit TTimeField(TComponent* AOwner);
};
class TSQLTimeStampField : public TField {
  DECLARE_CLASS(TSQLTimeStampField, TField)
public:
  explicit TSQLTimeStampField(TComponent* AOwner);
  // A FormatDateTime picture for the display text ("" = the locale's default).
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant ParseText(const AnsiString& Text) const override;
  Variant Coerce(const Variant& V) const override;

private:
  AnsiString FDisplayFormat;
};

// Blobs hold bytes in an AnsiString; DisplayText is "(BLOB)"/"(MEMO)" with data and
// "(Blob)"/"(Memo)" without, as the class library shows them; a memo's edit text is its text.
class TBlobField : public TField {
  DECLARE_CLASS(TBlobField, TField)
public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
  Variant Coerce(const Variant& V) const override;
};
class TMemoField : public TBlobField {
  DECLARE_CLASS(TMemoField, TBlobField)
public:
  explicit TMemoField(TComponent* AOwner);
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;
};
// Picture data (DataType ftGraphic): the bytes of a picture file, shown as "(GRAPHIC)".
class TGraphicField : public TBlobField {
  DECLARE_CLASS(TGraphicField, TBlobField)
public:
  explicit TGraphicField(TComponent* AOwner);
};

// A summary over the dataset's records (FieldKind fkAggregate, hidden by default): the value
// is the result of Expression, formatted by DisplayFormat (a FormatFloat picture), else as
// currency with Currency, else in the general float format.
class TAggregateField : public TField {
  DECLARE_CLASS(TAggregateField, TField)
public:
  explicit TAggregateField(TComponent* AOwner);
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  const AnsiString& Expression() const { return FExpression; }
  void SetExpression(const AnsiString& Value) { FExpression = Value; }
  AnsiString FormatValue(const Variant& V, bool DisplayText) const override;

private:
  AnsiString FDisplayFormat, FExpression;
  bool FCurrency = false;
};

// ---------------------------------------------------------------------------------------------
// TDataSet

using TDataSetNotifyEvent = TEvent<void(TDataSet* DataSet)>;
using TFilterRecordEvent = TEvent<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
  DECLARE_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // -- state and opening
  TDataSetState State() const { return FState; }
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool DefaultFields() const { return FDefaultFields; }
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  bool IsUniDirectional() const { return FUniDirectional; }
  void SetUniDirectional(bool Value) { FUniDirectional = Value; } // forward-only cursor
  virtual bool IsSequenced() const { return true; }
  virtual bool CanModify() const { return !FReadOnly && Active(); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Modified() const { return FModified; }

  // -- fields
  int FieldCount() const { return int(FFields.size()); }
  TField* Fields(int Index) const;                   // EDatabaseError "Field index out of range"
  TField* FindField(const AnsiString& Name) const;   // case-insensitive; null when absent
  TField* FieldByName(const AnsiString& Name) const; // EDatabaseError "Field '%s' not found"
  // The fields named in a ';' list, in the list's order; EDatabaseError for an unknown name.
  std::vector<TField*> GetFieldList(const AnsiString& FieldNames) const;
  Variant FieldValues(const AnsiString& FieldName) const;
  void SetFieldValues(const AnsiString& FieldName, const Variant& Value);

  // -- navigation. RecNo counts from 1 in dataset order (0 when empty); RecordCount is the
  // number of rows shown (all stored rows, or those passing the filter in force).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int Distance); // the distance moved
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return Active() && ViewCount() == 0 && FState != dsInsert; }
  int RecordCount() const;
  int RecNo() const;
  void SetRecNo(int Value);

  // -- bookmarks: stable while the row exists; BookmarkValid is false after its row is deleted.
  TBookmark Bookmark() const; // of the active record (the cursor's unless a link moved it)
  void SetBookmark(const TBookmark& Value); // EDatabaseError "Record not found" when gone
  TBookmark GetBookmark() const { return Bookmark(); }
  void GotoBookmark(const TBookmark& Value) { SetBookmark(Value); }
  void FreeBookmark(TBookmark&) {}
  bool BookmarkValid(const TBookmark& Value) const;
  // -1, 0 or 1 in dataset order; an empty bookmark sorts first.
  int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;

  // -- editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts pending changes (or cancels an unmodified edit) before an operation that leaves the
  // record; EDatabaseError when closed.
  void CheckBrowseMode();
  void UpdateRecord(); // asks the links to write their controls' values (UpdateData)
  void AppendRecord(std::initializer_list<Variant> Values);
  void InsertRecord(std::initializer_list<Variant> Values);

  // -- searching. KeyValues: one value, or a Variant array with one value per ';' field. Locate
  // moves to the first matching row (from the start) and answers whether one was found; Lookup
  // answers the result field(s) of the first match (an array for several) or Null, without
  // moving.
  bool Locate(const AnsiString& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  Variant Lookup(const AnsiString& KeyFields, const Variant& KeyValues,
                 const AnsiString& ResultFields);

  // -- filtering. With Filtered set, the dataset shows only the rows that pass Filter (an
  // expression: see DBFilter.h for its grammar) and OnFilterRecord (called in state dsFilter
  // with the row's values readable through the fields). RecordCount, navigation, bookmarks,
  // Locate and Lookup see only those rows; a posted row that no longer passes leaves the view.
  // Setting Filter, Filtered or FilterOptions on an open dataset moves to the first row when a
  // filter is or was in force; Refresh applies a changed OnFilterRecord.
  const AnsiString& Filter() const { return FFilterText; }
  // EDatabaseError for a malformed expression or an unknown field (open datasets check at once,
  // closed ones when they open); the previous filter then stays.
  void SetFilter(const AnsiString& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);
  TFilterRecordEvent OnFilterRecord;

  // -- controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }
  void Refresh(); // re-reads the rows (Resync) keeping the position where possible

  // -- record window the links see. ActiveRecord is the window slot field reads come from; the
  // cursor's slot is CurrentRecord. BufferCount is the largest of the links' counts (at least 1).
  int ActiveRecord() const { return FActiveRecord; }
  void SetActiveRecord(int Value); // within 0..WindowCount()-1
  int CurrentRecord() const { return FCurrentRecord; }
  int BufferCount() const { return FBufferCount; }
  int WindowCount() const; // records in the window now

  // -- events, fired in the class library's order
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
      BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
      AfterDelete, BeforeScroll, AfterScroll, OnNewRecord, OnCalcFields;

  // Sends Event to the data sources (none while controls are disabled, except deUpdateState).
  void DataEvent(TDataEvent Event, intptr_t Info);

protected:
  friend class TField;
  friend class TDataSource;
  friend class TDataLink;

  // Row store of the descendant. Row indices count from 0 in dataset order; ids are stable
  // (never reused) while the dataset is open.
  virtual void InternalOpen() = 0; // fills FieldDefs and makes the rows readable
  virtual void InternalClose() = 0;
  virtual int RowCount() const = 0;
  virtual Variant RowValue(int Row, int Column) const = 0; // Column from 0 (FieldNo - 1)
  // RowValue without a Variant; false (the default) when the store has no such form for it.
  virtual bool RowData(int Row, int Column, TFieldData& Out) const {
    (void)Row, (void)Column, (void)Out;
    return false;
  }
  virtual Int64 RowId(int Row) const = 0;
  virtual int RowOfId(Int64 Id) const = 0; // -1 when gone
  // Writes: InsertRow places Values before Row (== RowCount() appends); raising leaves the store
  // as it was.
  virtual void InternalInsertRow(int Row, const std::vector<Variant>& Values) = 0;
  virtual void InternalUpdateRow(int Row, const std::vector<Variant>& Values) = 0;
  virtual void InternalDeleteRow(int Row) = 0;

  void SetState(TDataSetState Value);
  void CheckActive() const;
  void CheckInactive() const;
  void CreateFields();
  void DestroyFields();

private:
  // the value of a data/calc/lookup field in the active record
  Variant GetFieldValue(const TField* Field) const;
  TFieldData GetFieldData(const TField* Field) const;
  void SetFieldValue(TField* Field, const Variant& Value);
  Variant CalcFieldValue(const TField* Field) const;
  int ActiveRow() const; // row index of the active record (virtual rows during insert)
  Variant ValueAt(int VRow, int Column) const;
  int VirtualCount() const;              // rows plus the pending inserted one
  void MoveToRow(int VRow, bool Center); // the cursor to VRow, the window moved minimally
  void Resync(intptr_t ChangeInfo = 0);
  void BeginInsertAppend();
  void EndInsertAppend();
  void AddField(TField* Field);
  void RemoveField(TField* Field);
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);
  void UpdateBufferCount();
  void FitWindow(); // the cursor inside the window, the window as full as the rows allow
  Variant FieldValueAt(const TField* Field, int VRow) const;
  int FindRow(const std::vector<TField*>& Fields, const Variant& KeyValues,
              TLocateOptions Options) const;
  bool FieldsMatch(int VRow, const std::vector<TField*>& Fields, const Variant& KeyValues,
                   TLocateOptions Options) const;
  void Fire(const TDataSetNotifyEvent& Event) {
    if (Event) Event(this);
  }
  // The view: the stored rows, or those passing the filter while filtering.
  int ViewCount() const { return FFiltering ? int(FVisible.size()) : RowCount(); }
  int StoreRow(int ViewRow) const { return FFiltering ? FVisible[size_t(ViewRow)] : ViewRow; }
  int ViewOfId(Int64 Id) const;          // -1 when gone or filtered out
  int ViewAtOrAfter(int StoreRow) const; // the first view row at or after a stored row
  int InsertPosition(int ViewRow) const; // where a record inserted before ViewRow is stored
  bool PassesFilter(int StoreRow);
  void ParseFilter(const AnsiString& Text);
  void RebuildView();
  // Sets the filter's text, switch and options together; on an open dataset the view is rebuilt
  // and the cursor goes to the first row, or everything stays as it was when that raises.
  void ApplyFilter(const AnsiString& Text, bool Filtered, TFilterOptions Options);

  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::vector<TField*> FFields; // default fields owned by the dataset; others by their owner
  std::vector<TDataSource*> FDataSources;
  TDataSetState FState = dsInactive;
  bool FDefaultFields = false, FReadOnly = false, FUniDirectional = false, FModified = false;
  bool FBof = true, FEof = true;
  int FCurrentRow = -1; // virtual row of the cursor; -1 when empty
  int FFirstRow = 0;    // virtual row in window slot 0
  int FActiveRecord = 0, FCurrentRecord = 0;
  int FBufferCount = 1;
  int FInsertRow = -1;              // virtual row of the pending inserted record; -1 when none
  std::vector<Variant> FEditValues; // the record being edited or inserted (data columns)
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  AnsiString FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  std::unique_ptr<detail::TFilterExpr> FFilterExpr; // parsed while open
  bool FFiltering = false;                          // the view is the filtered rows
  std::vector<int> FVisible;                        // stored rows passing the filter, ascending
  int FFilterRow = -1;                      // the stored row field reads come from while filtering
  mutable std::vector<Variant> FCalcValues; // calculated values during OnCalcFields
  mutable bool FCalculating = false;
  mutable int FCalcRow = -1;
};

// ---------------------------------------------------------------------------------------------
// TDataSource and TDataLink

class TDataSource : public TComponent {
  DECLARE_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  TDataSetState State() const { return FState; }
  // Puts the dataset into edit mode when AutoEdit and browsing.
  void Edit();
  TNotifyEvent OnStateChange, OnUpdateData;
  TEvent<void(TObject* Sender, TField* Field)> OnDataChange;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, intptr_t Info);
  void NotifyDataLinks(TDataEvent Event, intptr_t Info);
  void UpdateState();
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);
  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
  TDataSetState FState = dsInactive;
  bool FEnabled = true, FAutoEdit = true;
};

// A link from a control (or any client) to a data source. The virtuals are the notifications;
// the order of calls follows the class library (see DataEvent).
class TDataLink : public TPersistent {
  DECLARE_CLASS(TDataLink, TPersistent)
public:
  TDataLink();
  ~TDataLink() override;
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool VisualControl() const { return FVisualControl; }
  void SetVisualControl(bool Value) { FVisualControl = Value; }
  // Window slot of the record field reads come from (0..RecordCount-1); setting it moves the
  // dataset's ActiveRecord, not its cursor. -1 when inactive. Each link has its own window of
  // BufferCount records inside the dataset's (which is as large as the largest link's): it holds
  // the cursor and moves minimally, and DataSetScrolled reports how far this link's window moved.
  int ActiveRecord() const;
  void SetActiveRecord(int Value);
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int Value);
  int RecordCount() const; // records in the window (at most BufferCount)
  // Puts the dataset into edit mode (through the source's AutoEdit); answers Editing.
  bool Edit();
  void UpdateRecord(); // calls UpdateData, as posting does
  // An action that works on this link's data source (a dataset action) runs (or refreshes its
  // state) there; False when the action does not take the data source as its target.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

protected:
  friend class TDataSource;
  virtual void DataEvent(TDataEvent Event, intptr_t Info);
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int Distance) {
    (void)Distance;
    DataSetChanged();
  }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** Field) { (void)Field; }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) { (void)Field; }
  virtual void UpdateData() {}

private:
  friend class TDataSet;
  void UpdateState();
  void UpdateRange(); // the link's window around the dataset's cursor
  TDataSource* FDataSource = nullptr;
  int FFirstRecord = 0; // the dataset window's slot of this link's first record
  bool FActive = false, FEditing = false, FReadOnly = false, FVisualControl = false;
  int FBufferCount = 1;
  bool FUpdating = false;
};

// ---------------------------------------------------------------------------------------------
// TParams

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TPersistent {
  DECLARE_CLASS(TParam, TPersistent)
public:
  TParam(const AnsiString& AName, TFieldType ADataType, TParamType AParamType)
      : FName(AName), FDataType(ADataType), FParamType(AParamType) {}
  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType Value) { FParamType = Value; }
  const Variant& Value() const { return FValue; }
  // Sets the value; the data type follows the value's kind when it was ftUnknown.
  void SetValue(const Variant& V);
  bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
  void Clear() { FValue = Null(); }
  AnsiString AsString() const { return VarToStr(FValue); }
  void SetAsString(const AnsiString& V) {
    FDataType = ftString;
    FValue = V;
  }
  Integer AsInteger() const { return FValue.AsInteger(); }
  void SetAsInteger(Integer V) {
    FDataType = ftInteger;
    FValue = V;
  }
  double AsFloat() const { return FValue.AsDouble(); }
  void SetAsFloat(double V) {
    FDataType = ftFloat;
    FValue = V;
  }
  TDateTime AsDateTime() const { return FValue.AsDateTime(); }
  void SetAsDateTime(TDateTime V) {
    FDataType = ftDateTime;
    FValue = Variant::FromDateTime(V);
  }
  void Assign(TPersistent* Source) override;

private:
  AnsiString FName;
  TFieldType FDataType;
  TParamType FParamType;
  Variant FValue = Null();
};

class TParams : public TPersistent {
  DECLARE_CLASS(TParams, TPersistent)
public:
  TParams() = default;
  ~TParams() override;
  int Count() const { return int(FItems.size()); }
  TParam* Items(int Index) const; // EListError when out of range
  TParam* CreateParam(TFieldType DataType, const AnsiString& Name, TParamType ParamType);
  void Clear();
  TParam* FindParam(const AnsiString& Name) const;   // case-insensitive; null when absent
  TParam* ParamByName(const AnsiString& Name) const; // EDatabaseError "Parameter '%s' not found"
  // Values of the ';' named parameters: one Variant, or an array for several.
  Variant ParamValues(const AnsiString& Names) const;
  void SetParamValues(const AnsiString& Names, const Variant& Values);
  void Assign(TPersistent* Source) override;

private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

// Registers the dataset family's component and field classes for stored descriptions.
void RegisterDBClasses();

// Splits a ';' list of names, blanks trimmed, empty names dropped.
std::vector<AnsiString> SplitFieldNames(const AnsiString& Names);
