#pragma once
// Typed value storage of the data controller.
//
// Value types (TcxValueType and descendants) say how one value lives in a record buffer: its
// field bytes, comparison, conversions and stream form. They are stateless: a data field holds a
// class reference (TcxValueTypeClass, obtained with cxValueTypeClass<T>()), never an instance;
// each class's one shared instance is its class side, reached with TypeClass->CompareFields(...).
// A value definition (TcxValueDef) places one value of one type in a record layout; a family
// (TcxValueDefs) lays out one whole record. TcxDataStorage holds the records: a 1-byte header
// and the slots of its family's kept values, one buffer per record, allocated on first use.
// Internal records (negative indices) have their own family, mirrored one to one from the normal
// one. TcxLookupList is a sorted key-to-text cache for the lookup editors.
//
// Slot of a kept value at Position: flag byte (0 null, 1 present; a null value has all field
// bytes zero), the field (FieldSize bytes), then, when the text is kept, a 4-byte text slot.
// Texts, wide texts, variants and objects are held in cells outside the buffer; the field (and
// the text slot) hold a 32-bit cell handle, 0 for none. The cells belong to the GUI thread.
//
// Buffers come from an arena per family: chunks of buffers of the family's record length, carved
// in the order records ask for them, so that records filled one after another lie side by side
// and a pass over them (filtering, sorting) reads memory in order.
//
// Every record buffer is laid out by its family's last layout: a value definition whose IsKept
// or KeepsText changed is read and written by its old layout until the storage lays the family
// out again (CheckLayout), so no change of settings can make an access run past a buffer.

#include <memory>
#include <vector>

#include "platform/rtl/Variants.h"

class TStream;
struct TFieldData;
class TcxDataStorage;
class TcxRecordArena;
class TcxValueDefs;
class TcxValueDef;
class TcxValueType;

using TcxValueTypeClass = TClassRef<TcxValueType>;

// ---------------------------------------------------------------------------------------------
// Value types. Field: the address of the value's field in a buffer. Reference: what comparisons
// take, the cell for the text and variant types, the field itself for the others.
class TcxValueType : public TObject {
  DECLARE_CLASS(TcxValueType, TObject)
public:
  // The class side of a value type is its one shared instance.
  using ClassSide = TcxValueType;
  template <class C> using ClassSideFor = C;

  virtual int CompareFields(const Byte* FieldA, const Byte* FieldB) const;
  virtual void ReleaseField(Byte* Field) const; // frees what the field owns
  // Whether a field can own something that ReleaseField frees (false: a buffer holding only such
  // fields goes without a visit to it).
  virtual bool FieldOwns() const { return false; }
  virtual int FieldSize() const; // 0: the base holds nothing
  virtual Variant FieldToVariant(const Byte* Field) const;
  // The value as text; empty when the conversion fails.
  virtual AnsiString FieldToText(const Byte* Field) const;
  virtual AnsiString TextSlotToText(const Byte* Slot) const;
  // Base: one tagged value, then VariantToField.
  virtual void LoadField(Byte* Field, TStream* Stream) const;
  virtual void LoadTextSlot(Byte* Slot, TStream* Stream) const;
  virtual void VariantToField(Byte* Field, const Variant& Value) const;
  // A dataset's value read without a Variant (see TFieldData), stored as VariantToField stores
  // the Variant the dataset gives for it, for a field of the type's own field types (the data
  // controller's field type table: a BCD field's integer is ten-thousandths). True for the
  // raw-comparable types (numbers, dates, single-byte texts) and a kind each takes whole; false,
  // with Field untouched, for the other types and kinds and for a value that the Variant
  // conversion would refuse or round: the caller stores the Variant then. Data is never fdNull.
  virtual bool DataToField(Byte* Field, const TFieldData& Data) const;
  virtual void TextToTextSlot(Byte* Slot, const AnsiString& Text) const;
  // Base: FieldToVariant as one tagged value.
  virtual void SaveField(const Byte* Field, TStream* Stream) const;
  virtual void SaveTextSlot(const Byte* Slot, TStream* Stream) const;
  virtual int CompareRefs(const void* RefA, const void* RefB) const; // < 0, 0, > 0
  virtual Variant RefToVariant(const void* Ref) const;
  virtual TVarType VariantKind() const; // varVariant: any kind
  // Null always; a type of kind varVariant anything; otherwise whether the value converts to
  // the type's kind (EVariantError means no; other failures propagate).
  virtual bool AcceptsVariant(const Variant& Value) const;
  virtual bool HoldsText() const; // the two text types
  virtual const void* FieldToRef(const Byte* Field) const;

  // Frees the text cell of a text slot and clears the slot.
  static void ReleaseTextSlot(Byte* Slot);
};

// The cells made for values held outside the record buffers (texts, wide texts, variants and
// objects) of every storage, in use or free for reuse: the free ones at the end of the pools go
// back, so the count falls again once the records holding the latest cells are freed.
size_t cxDataCellCount();

// The one instance standing for class T is its class side, never destroyed: a storage
// destroyed late in the exit of a program still calls its value types.
template <class T> TcxValueTypeClass cxValueTypeClass() { return TcxValueTypeClass::Of<T>(); }

#define CX_VALUE_TYPE_COMMON                                                                       \
  int FieldSize() const override;                                                                  \
  TVarType VariantKind() const override;                                                           \
  int CompareRefs(const void* RefA, const void* RefB) const override;                              \
  Variant RefToVariant(const void* Ref) const override;                                            \
  void VariantToField(Byte* Field, const Variant& Value) const override;

// Single-byte text in a cell; byte-wise ordinal order, no cell first. Stream: Int32 length, bytes.
class TcxStringValueType : public TcxValueType {
  DECLARE_CLASS(TcxStringValueType, TcxValueType)
public:
  CX_VALUE_TYPE_COMMON
  void ReleaseField(Byte* Field) const override;
  bool FieldOwns() const override { return true; }
  void LoadField(Byte* Field, TStream* Stream) const override;
  void SaveField(const Byte* Field, TStream* Stream) const override;
  bool DataToField(Byte* Field, const TFieldData& Data) const override;
  bool HoldsText() const override;
  const void* FieldToRef(const Byte* Field) const override;
  AnsiString FieldToText(const Byte* Field) const override; // the cell's text, no variant
};

// UTF-16 text in a cell; ordinal by unit. Stream: Int32 unit count, units.
class TcxWideStringValueType : public TcxStringValueType {
  DECLARE_CLASS(TcxWideStringValueType, TcxStringValueType)
public:
  CX_VALUE_TYPE_COMMON
  void ReleaseField(Byte* Field) const override;
  void LoadField(Byte* Field, TStream* Stream) const override;
  void SaveField(const Byte* Field, TStream* Stream) const override;
  bool DataToField(Byte* Field, const TFieldData& Data) const override; // false: no wide texts
  const void* FieldToRef(const Byte* Field) const override;
  AnsiString FieldToText(const Byte* Field) const override; // converted as a variant is
};

// Fixed-size numbers: their own bytes in the stream.
#define CX_FIXED_VALUE_TYPE(Cls, Parent)                                                           \
  class Cls : public Parent {                                                                      \
    DECLARE_CLASS(Cls, Parent)                                                                     \
  public:                                                                                          \
    CX_VALUE_TYPE_COMMON                                                                           \
    void LoadField(Byte* Field, TStream* Stream) const override;                                   \
    void SaveField(const Byte* Field, TStream* Stream) const override;                             \
    bool DataToField(Byte* Field, const TFieldData& Data) const override;                          \
  };

CX_FIXED_VALUE_TYPE(TcxSmallintValueType, TcxValueType) // difference
CX_FIXED_VALUE_TYPE(TcxIntegerValueType, TcxValueType)  // -1, 0, 1
CX_FIXED_VALUE_TYPE(TcxWordValueType, TcxValueType)     // difference
CX_FIXED_VALUE_TYPE(TcxFloatValueType, TcxValueType)    // -1, 0, 1
CX_FIXED_VALUE_TYPE(TcxCurrencyValueType, TcxValueType) // raw ten-thousandths; -1, 0, 1
CX_FIXED_VALUE_TYPE(TcxDateTimeValueType, TcxValueType) // -1, 0, 1
CX_FIXED_VALUE_TYPE(TcxLargeIntValueType, TcxValueType) // -1, 0, 1

// 0 or 1; difference; shown as "True" / "False".
class TcxBooleanValueType : public TcxValueType {
  DECLARE_CLASS(TcxBooleanValueType, TcxValueType)
public:
  CX_VALUE_TYPE_COMMON
  AnsiString FieldToText(const Byte* Field) const override;
  void LoadField(Byte* Field, TStream* Stream) const override;
  void SaveField(const Byte* Field, TStream* Stream) const override;
  bool DataToField(Byte* Field, const TFieldData& Data) const override;
};

// The 34-byte BCD record; its variant is the number as a double (also its stream form).
class TcxFMTBcdValueType : public TcxValueType {
  DECLARE_CLASS(TcxFMTBcdValueType, TcxValueType)
public:
  CX_VALUE_TYPE_COMMON
};

// The 16-byte time stamp; compared field by field; its variant is the date (also its stream form).
class TcxSQLTimeStampValueType : public TcxValueType {
  DECLARE_CLASS(TcxSQLTimeStampValueType, TcxValueType)
public:
  CX_VALUE_TYPE_COMMON
};

// Any variant, in a cell; CompareVariants, no cell first; stream: one tagged value.
class TcxVariantValueType : public TcxValueType {
  DECLARE_CLASS(TcxVariantValueType, TcxValueType)
public:
  CX_VALUE_TYPE_COMMON
  void ReleaseField(Byte* Field) const override;
  bool FieldOwns() const override { return true; }
  const void* FieldToRef(const Byte* Field) const override;
};

// An owned object, held by the handle that cxObjectValueHandle gave; its variant is that handle.
// Releasing the field frees the object; storing another handle over it does not. Nothing is
// written to or read from streams.
class TcxObjectValueType : public TcxIntegerValueType {
  DECLARE_CLASS(TcxObjectValueType, TcxIntegerValueType)
public:
  void ReleaseField(Byte* Field) const override;
  bool FieldOwns() const override { return true; }
  void LoadField(Byte* Field, TStream* Stream) const override;
  void SaveField(const Byte* Field, TStream* Stream) const override;
  bool DataToField(Byte* Field, const TFieldData& Data) const override; // false: no handles
};

#undef CX_FIXED_VALUE_TYPE

// Hands an object to the object cells; the handle (never 0) is what an object value stores. The
// cell owns the object from then on: releasing a record's object value frees it, and
// cxFreeObjectValueHandle frees one never stored.
Integer cxObjectValueHandle(std::unique_ptr<TObject> Object);
TObject* cxObjectOfHandle(Integer Handle); // null for 0 or a freed handle
void cxFreeObjectValueHandle(Integer Handle);

// ---------------------------------------------------------------------------------------------
// One value of one record layout.
class TcxValueDef : public TObject {
  DECLARE_CLASS(TcxValueDef, TObject)
public:
  TcxValueDef(TcxValueDefs* AOwner, TcxValueTypeClass ATypeClass);
  // Removes the definition (and its bytes) from its family.
  ~TcxValueDef() override;

  virtual TObject* GetLink() const;
  // Kept, or every definition while the storage keeps all values; internal ones always.
  virtual bool IsKeptInRecord() const;
  virtual void SetLink(TObject* Value);
  // Takes Source's effective IsKept and KeepsTextInRecord.
  virtual void AssignFrom(TcxValueDef* Source);

  int SlotSize() const { return FSlotSize; }
  int ValueSize() const { return FValueSize; }
  bool IsKept() const { return FIsKept; }
  void SetIsKept(bool Value);
  bool KeepsText() const { return FKeepsText; }
  void SetKeepsText(bool Value);
  bool KeepsTextInRecord() const { return FKeepsText && IsKeptInRecord(); }
  int Position() const { return FPosition; } // of the flag byte within the record
  TcxValueDefs* Owner() const { return FOwner; }
  TcxValueTypeClass TypeClass() const { return FTypeClass; }
  bool HoldsText() const { return FTypeClass->HoldsText(); }

  // Places the value at Position and advances it by SlotSize (0 when not kept).
  void Layout(int& Position);
  int CompareRefsWithNulls(bool NullA, bool NullB, const void* RefA, const void* RefB) const;
  // Null first, then the type's order of the two records' fields. Both buffers are required.
  int CompareRecordFields(const Byte* BufferA, const Byte* BufferB) const;
  Variant GetRecordValue(const Byte* Buffer) const;
  AnsiString GetRecordText(const Byte* Buffer) const;
  void SetRecordValue(Byte* Buffer, const Variant& Value) const;
  // SetRecordValue from a dataset's typed value (see TcxValueType::DataToField); false, with the
  // record as it was, where the type does not take it.
  bool SetRecordData(Byte* Buffer, const TFieldData& Data) const;
  void SetRecordText(Byte* Buffer, const AnsiString& Text) const;
  // Frees the value's cell (or object) and its kept text.
  void ReleaseRecordValue(Byte* Buffer) const;

  // Whether the buffers of the current layout hold the value and its text.
  bool IsLaidOutKept() const { return FSlotSize > 0; }
  bool IsLaidOutWithText() const { return FLaidOutText; }
  // Whether ReleaseRecordValue has something to free in a record (a cell, an object, a text).
  bool ValueOwns() const;

protected:
  void Changed(int Kind); // 0: IsKept, 1: KeepsText

private:
  friend class TcxValueDefs;
  int FSlotSize = 0;
  int FValueSize = 0;
  bool FIsKept = true;
  TObject* FLink = nullptr; // not owned: a data field, or an internal definition's twin
  int FPosition = 0;
  bool FKeepsText = false;
  bool FLaidOutText = false;
  TcxValueDefs* FOwner;
  TcxValueTypeClass FTypeClass;
};

// The twin of a normal definition in the internal family: always kept; its link is its twin's.
class TcxInternalValueDef : public TcxValueDef {
  DECLARE_CLASS(TcxInternalValueDef, TcxValueDef)
public:
  using TcxValueDef::TcxValueDef;
  TObject* GetLink() const override;
  bool IsKeptInRecord() const override { return true; }
  TcxValueDef* Twin() const { return static_cast<TcxValueDef*>(TcxValueDef::GetLink()); }
};

// One record layout. Owns its definitions (Clear and the destructor free them, last first);
// deleting a definition directly removes it too.
class TcxValueDefs : public TObject {
  DECLARE_CLASS(TcxValueDefs, TObject)
public:
  explicit TcxValueDefs(TcxDataStorage* AStorage);
  ~TcxValueDefs() override;

  virtual void ValueDefChanged(TcxValueDef* ValueDef, int Kind);
  virtual TcxValueDef* CreateValueDef(TcxValueTypeClass ATypeClass);
  // Lays every definition out from Start; the end is the record length.
  virtual void LayoutFrom(int Start);

  // A new last definition; every existing record of the family gets a null value for it.
  TcxValueDef* Add(TcxValueTypeClass ATypeClass, bool AIsKept, TObject* ALink, bool AKeepsText);
  // Called by the definition's destructor: drops its bytes from every record and forgets it.
  void Remove(TcxValueDef* ValueDef);
  void Clear();
  int KeptCount() const; // definitions that take room in records
  int Count() const { return int(FItems.size()); }
  TcxValueDef* Items(int Index) const; // EListError out of range
  int IndexOf(const TcxValueDef* ValueDef) const;
  int RecordLength() const { return FRecordLength; }
  int StartPosition() const { return FStartPosition; } // the first value's byte in a record
  TcxDataStorage* Storage() const { return FStorage; }

private:
  TcxDataStorage* FStorage;
  std::vector<TcxValueDef*> FItems; // owned, see the class comment
  int FStartPosition = 0;
  int FRecordLength = 0;
};

class TcxInternalValueDefs : public TcxValueDefs {
  DECLARE_CLASS(TcxInternalValueDefs, TcxValueDefs)
public:
  using TcxValueDefs::TcxValueDefs;
  TcxValueDef* CreateValueDef(TcxValueTypeClass ATypeClass) override;
  // The internal definition twinned with Link, searching from the last; null when none.
  TcxInternalValueDef* FindByLink(const TObject* Link) const;
  void RemoveByLink(const TObject* Link);
};

// The source from which a whole record is filled.
class TcxValueDefReader : public TObject {
  DECLARE_CLASS(TcxValueDefReader, TObject)
public:
  virtual AnsiString ReadText(TcxValueDef* ValueDef); // empty
  virtual Variant ReadValue(TcxValueDef* ValueDef);   // Null
  // The value without a Variant, where the source has it in a form that ValueDef's type takes
  // (TcxValueType::DataToField); false (the base): FillRecord reads ReadValue instead. What
  // Data holds must equal what ReadValue answers.
  virtual bool ReadData(TcxValueDef* ValueDef, TFieldData& Data);
  virtual bool IsInternalValueDef(TcxValueDef* ValueDef); // False
};

// ---------------------------------------------------------------------------------------------
using TcxRecordBuffer = Byte*;
using TcxInternalRecordsClearedEvent = TEvent<void(TcxDataStorage* Sender)>;
using TcxForEachValueDefProc = void (*)(TObject* Controller, TcxValueDef* ValueDef, int RecordIndex,
                                        TcxValueDefReader* Reader, void* Argument);

constexpr Byte cxRecordInternalInUse = 1; // header bit of an internal record in use

// Records by index: 0, 1, 2 ... in storage order; -1, -2 ... the internal records. An index
// outside the lists raises EListError "List index out of bounds (%d)".
class TcxDataStorage : public TObject {
  DECLARE_CLASS(TcxDataStorage, TObject)
public:
  TcxDataStorage();
  ~TcxDataStorage() override;

  virtual void LayoutFamily(TcxValueDefs* Family);
  virtual void StorageValueDefChanged(TcxValueDef* ValueDef, int Kind);
  virtual TcxValueDefs* FamilyOf(int RecordIndex) const;

  // Records
  int AppendRecord();
  void InsertRecord(int RecordIndex);
  int RecordCount() const { return int(FBuffers.size()); }
  void SetRecordCount(int Count);
  // A negative index frees that internal record's buffer (the entry stays for reuse); a normal
  // one frees the buffer and removes the entry, moving later records down.
  void DeleteRecord(int RecordIndex);
  int AddInternalRecord(); // the first free internal index, counting down from -1
  int InternalRecordCount() const { return int(FInternalBuffers.size()); }
  void ClearRecords(bool KeepInternal);
  void ClearInternalRecords();
  void FreeRecordBuffers(bool EmptyList);
  // Null when not allocated. (Inline for a normal record: every pass over records asks.)
  TcxRecordBuffer RecordBufferOf(int RecordIndex) const {
    if (RecordIndex >= 0 && size_t(RecordIndex) < FBuffers.size())
      return FBuffers[size_t(RecordIndex)];
    return Entry(RecordIndex);
  }
  TcxRecordBuffer RecordBufferOrNew(int RecordIndex);
  // Replaces the record's buffer, releasing the values of the one it had: the record takes a
  // copy of Buffer's bytes (with the cells they refer to). Buffer must be laid out by the
  // record's family (or null: the record is left without buffer).
  void SetRecordBuffer(int RecordIndex, std::unique_ptr<Byte[]> Buffer);
  static void SetRecordFlags(TcxRecordBuffer Buffer, Byte Mask, bool Set);
  static bool IsRecordFlagSet(TcxRecordBuffer Buffer, Byte Mask);

  // Values. ValueDef is one of the normal family; for an internal record its twin is used
  // (nothing happens when there is none).
  Variant GetValue(int RecordIndex, TcxValueDef* ValueDef);
  AnsiString GetValueText(int RecordIndex, TcxValueDef* ValueDef);
  void SetValue(int RecordIndex, TcxValueDef* ValueDef, const Variant& Value);
  void SetValueText(int RecordIndex, TcxValueDef* ValueDef, const AnsiString& Text);
  // The record's value seen in place when ValueDef is of the single-byte text type (mapped as
  // GetValue maps it): true, with Text null for a null value (or no buffer) and otherwise the
  // stored text, valid until the value changes. False, with Text null, for any other type.
  bool GetTextRef(int RecordIndex, TcxValueDef* ValueDef, const AnsiString*& Text) const;
  // The record's display text (GetValueText) seen in place where it is the stored single-byte
  // text itself: as GetTextRef, and false as well where a display text is laid out beside the
  // value.
  bool GetValueTextRef(int RecordIndex, TcxValueDef* ValueDef, const AnsiString*& Text) const;
  // Without mapping; the record must have a buffer. Answers whether the value is null and, when
  // not, its reference.
  bool GetValueRef(int RecordIndex, TcxValueDef* ValueDef, const void*& Ref) const;
  // Without mapping: a record without buffer first, two without equal.
  int CompareRecords(int RecordIndexA, int RecordIndexB, TcxValueDef* ValueDef) const;
  void FillRecord(int RecordIndex, TcxValueDefReader* Reader, bool KeepInternalValues);
  void ForEachValueDef(int RecordIndex, TcxForEachValueDefProc Proc, TObject* Controller,
                       TcxValueDefReader* Reader, void* Argument);

  // Layout
  void CheckLayout();
  void BeginLoad();
  void EndLoad();
  // Definitions removed between BeginUpdate and the matching EndUpdate leave their bytes in the
  // records as holes (the other values keep their places), closed by one move of every record at
  // the end or before a definition is added: removing many items, as a view going does, costs
  // one pass over the records and no second copy of them, not one of each a definition.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool InUpdate() const { return FUpdateCount > 0; }
  bool StoredOnly() const { return FStoredOnly; }
  void SetStoredOnly(bool Value);
  TcxValueDefs* ValueDefs() const { return FDefs.get(); }
  TcxInternalValueDefs* InternalValueDefs() const { return FInternalDefs.get(); }
  bool Destroying() const { return FDestroying; }
  // Moves on with every change made through the storage (records, values, layout) to a value no
  // storage of the process has had before: what was read from the storage at one stamp still
  // stands while the stamp is the same.
  uint64_t ChangeStamp() const { return FChangeStamp; }

  TcxInternalRecordsClearedEvent OnInternalRecordsCleared() const {
    return FOnInternalRecordsCleared;
  }
  void SetOnInternalRecordsCleared(TcxInternalRecordsClearedEvent Value) {
    FOnInternalRecordsCleared = Value;
  }

private:
  friend class TcxValueDefs;
  using TBuffers = std::vector<Byte*>; // each from the family's arena, or null
  // Called by TcxValueDefs::Add before ValueDef joins Family, and by Remove.
  void InsertValueDefBytes(TcxValueDefs* Family, TcxValueDef* ValueDef);
  // False when the bytes stay behind as a hole (an update is open): the family keeps its layout.
  bool RemoveValueDefBytes(TcxValueDefs* Family, TcxValueDef* ValueDef);
  void CloseHoles(); // each family laid out without its holes, its records moved once
  TBuffers& BuffersOf(TcxValueDefs* Family) {
    return Family == FDefs.get() ? FBuffers : FInternalBuffers;
  }
  std::unique_ptr<TcxRecordArena>& ArenaOf(TcxValueDefs* Family) {
    return Family == FDefs.get() ? FArena : FInternalArena;
  }
  Byte*& Entry(int RecordIndex);
  Byte* const& Entry(int RecordIndex) const;
  void ReleaseBuffer(TcxValueDefs* Family, Byte*& Buffer);
  // Every buffer of the family, and its arena; the list is emptied, or its entries nulled.
  void ReleaseBuffers(TcxValueDefs* Family, bool EmptyList = false);
  TcxValueDef* MapToInternalDef(int RecordIndex, TcxValueDef* ValueDef) const;
  Byte* NewBuffer(TcxValueDefs* Family); // zero-filled: every value null
  // Moves every buffer of Family to a new arena of NewLength bytes a buffer, Move copying the
  // bytes of each (old buffer, new buffer).
  template <class TMove> void Relayout(TcxValueDefs* Family, size_t NewLength, TMove Move);

  // Declared first: destroyed after the lists and families that point into them.
  std::unique_ptr<TcxRecordArena> FArena, FInternalArena;

  bool FDestroying = false;
  TBuffers FInternalBuffers; // record -1 is entry 0
  std::unique_ptr<TcxInternalValueDefs> FInternalDefs;
  bool FStoredOnly = false;
  TBuffers FBuffers; // an entry may be null: no buffer yet
  std::unique_ptr<TcxValueDefs> FDefs;
  bool FLayoutStale = false;
  int FUpdateCount = 0;
  bool FHoles = false; // a family's layout still has the bytes of removed definitions
  TcxInternalRecordsClearedEvent FOnInternalRecordsCleared;
  uint64_t FChangeStamp;
  void Changed(); // a new ChangeStamp
};

// ---------------------------------------------------------------------------------------------
// Key values to display texts, sorted by key with CompareVariants.
struct TcxLookupListItem {
  Variant Key;
  AnsiString DisplayText;
};

class TcxLookupList : public TObject {
  DECLARE_CLASS(TcxLookupList, TObject)
public:
  void Clear();
  // Binary search: true with the item's index, or false with the index at which Key belongs.
  bool Find(const Variant& Key, int& Index) const;
  void Insert(int Index, const Variant& Key, const AnsiString& DisplayText);
  int Count() const { return int(FItems.size()); }
  const TcxLookupListItem& Items(int Index) const; // EListError out of range

private:
  std::vector<TcxLookupListItem> FItems;
};
