// Value types, value definitions and their record layout, the record storage with its internal
// records and re-layout, and the lookup list.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DataTestSupport.h"

namespace {

struct TTypeCase {
  const char* Name;
  TcxValueTypeClass Type;
  int FieldSize;
  Variant Low, High;     // Low orders before High
  TVarType KindRead;     // kind of the value read back
  const char* HighText;  // display text of High
  const char* StreamHex; // SaveField of High
};

std::vector<TTypeCase> TypeCases() {
  TLocaleScope locale(LANG_ENGLISH_US); // texts built below use '.' and M/d/yyyy
  return {
      {"string", cxValueTypeClass<TcxStringValueType>(), 4, "abc", "abd", varString, "abd",
       "03 00 00 00 61 62 64"},
      {"wide string", cxValueTypeClass<TcxWideStringValueType>(), 4, Variant(WideString(u"a")),
       Variant(WideString(u"\u011F")), varOleStr, "\xF0", "01 00 00 00 1F 01"},
      {"smallint", cxValueTypeClass<TcxSmallintValueType>(), 2, int16_t(-300), int16_t(2),
       varSmallint, "2", "02 00"},
      {"integer", cxValueTypeClass<TcxIntegerValueType>(), 4, INT32_MIN, 1, varInteger, "1",
       "01 00 00 00"},
      {"word", cxValueTypeClass<TcxWordValueType>(), 2, uint16_t(1), uint16_t(65535), varWord,
       "65535", "FF FF"},
      {"boolean", cxValueTypeClass<TcxBooleanValueType>(), 1, false, true, varBoolean, "True",
       "01"},
      {"float", cxValueTypeClass<TcxFloatValueType>(), 8, -1.5, 2.0, varDouble, "2",
       "00 00 00 00 00 00 00 40"},
      {"currency", cxValueTypeClass<TcxCurrencyValueType>(), 8, Currency::FromRaw(-1),
       Currency::FromRaw(15000), varCurrency, "1.5", "98 3A 00 00 00 00 00 00"},
      {"date", cxValueTypeClass<TcxDateTimeValueType>(), 8, VarFromDateTime(1.0),
       VarFromDateTime(2.0), varDate, "1/1/1900", "00 00 00 00 00 00 00 40"},
      {"large int", cxValueTypeClass<TcxLargeIntValueType>(), 8, int64_t(-1), int64_t(1) << 40,
       varInt64, "1099511627776", "00 00 00 00 00 01 00 00"},
      {"bcd", cxValueTypeClass<TcxFMTBcdValueType>(), 34, VarFMTBcdCreate(StrToBcd("-1.25")),
       VarFMTBcdCreate(StrToBcd("2.5")), varDouble, "2.5", "05 00 00 00 00 00 00 00 A0 00 40"},
      {"time stamp", cxValueTypeClass<TcxSQLTimeStampValueType>(), 16,
       VarSQLTimeStampCreate(TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 6}),
       VarSQLTimeStampCreate(TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 7}), varDate, "1/2/2020 3:04:05 AM",
       "11 81 F4 3A 17 04 67 E5 40"},
      {"variant", cxValueTypeClass<TcxVariantValueType>(), 4, "a", "x", varString, "x", "06 01 78"},
  };
}

// One storage with one definition of the type under test.
TEST(ValueTypes, StoreCompareShowAndStream) {
  TLocaleScope locale(LANG_ENGLISH_US);
  for (const auto& c : TypeCases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Type->FieldSize(), c.FieldSize);
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs()->Add(c.Type, true, nullptr, false);
    EXPECT_EQ(storage.ValueDefs()->RecordLength(), 1 + 1 + c.FieldSize);
    const int low = storage.AppendRecord(), high = storage.AppendRecord();
    storage.SetValue(low, def, c.Low);
    storage.SetValue(high, def, c.High);
    const Variant read = storage.GetValue(high, def);
    EXPECT_EQ(VarType(read), c.KindRead);
    EXPECT_EQ(CompareVariants(read, c.High), 0);
    EXPECT_EQ(storage.GetValueText(high, def), c.HighText);
    EXPECT_LT(storage.CompareRecords(low, high, def), 0);
    EXPECT_GT(storage.CompareRecords(high, low, def), 0);
    EXPECT_EQ(storage.CompareRecords(high, high, def), 0);

    const Byte* field = storage.RecordBufferOf(high) + def->Position() + 1;
    TMemoryStream s;
    c.Type->SaveField(field, &s);
    EXPECT_EQ(ToHex(StreamBytes(s)), ToHex(HexBytes(c.StreamHex)));
    s.SetPosition(0);
    Byte* other = storage.RecordBufferOf(low) + def->Position() + 1;
    c.Type->LoadField(other, &s);
    EXPECT_EQ(c.Type->CompareFields(other, field), 0);

    storage.SetValue(high, def, Null());
    EXPECT_TRUE(storage.GetValue(high, def).IsNull());
    EXPECT_EQ(storage.GetValueText(high, def), "");
    EXPECT_LT(storage.CompareRecords(high, low, def), 0); // null first
  }
}

TEST(ValueTypes, IntegerOrderIsExactAndAcceptsChecksConversion) {
  auto t = cxValueTypeClass<TcxIntegerValueType>();
  const int32_t minimum = INT32_MIN, one = 1;
  EXPECT_EQ(t->CompareRefs(&minimum, &one), -1);
  EXPECT_EQ(t->CompareRefs(&one, &minimum), 1);
  EXPECT_TRUE(t->AcceptsVariant(Null()));
  EXPECT_TRUE(t->AcceptsVariant("123"));
  EXPECT_FALSE(t->AcceptsVariant("abc"));
  EXPECT_FALSE(t->AcceptsVariant(1e12)); // overflow is a conversion error
  EXPECT_TRUE(cxValueTypeClass<TcxVariantValueType>()->AcceptsVariant("abc"));
  EXPECT_TRUE(cxValueTypeClass<TcxStringValueType>()->HoldsText());
  EXPECT_TRUE(cxValueTypeClass<TcxWideStringValueType>()->HoldsText());
  EXPECT_FALSE(cxValueTypeClass<TcxVariantValueType>()->HoldsText());
}

TEST(ValueTypes, AFailedConversionLeavesTheRecordAsItWas) {
  TcxDataStorage storage;
  TcxValueDef* def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.AppendRecord();
  storage.SetValue(0, def, 7);
  EXPECT_THROW(storage.SetValue(0, def, "seven"), EVariantError);
  EXPECT_EQ(storage.GetValue(0, def).AsInteger(), 7);
}

class TCountedObject : public TObject {
public:
  explicit TCountedObject(int& Counter) : FCounter(Counter) {}
  ~TCountedObject() override { ++FCounter; }

private:
  int& FCounter;
};

TEST(ValueTypes, ObjectValuesAreFreedWithTheirRecord) {
  int freed = 0;
  {
    TcxDataStorage storage;
    TcxValueDef* def =
        storage.ValueDefs()->Add(cxValueTypeClass<TcxObjectValueType>(), true, nullptr, false);
    storage.SetRecordCount(2);
    const Integer a = cxObjectValueHandle(std::make_unique<TCountedObject>(freed));
    const Integer b = cxObjectValueHandle(std::make_unique<TCountedObject>(freed));
    storage.SetValue(0, def, a);
    storage.SetValue(1, def, b);
    EXPECT_EQ(storage.GetValue(0, def).AsInteger(), a);
    EXPECT_NE(cxObjectOfHandle(a), nullptr);
    storage.DeleteRecord(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(cxObjectOfHandle(a), nullptr);
  }
  EXPECT_EQ(freed, 2);
}

// ---------------------------------------------------------------------------------------------

TEST(ValueDefs, Layout) {
  TcxDataStorage storage;
  TcxValueDefs* defs = storage.ValueDefs();
  TcxValueDef* text = defs->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, true);
  EXPECT_EQ(text->SlotSize(), 1 + 4 + 4);
  EXPECT_EQ(defs->RecordLength(), 10);
  EXPECT_EQ(text->Position(), 1);

  TcxValueDef* hidden = defs->Add(cxValueTypeClass<TcxFloatValueType>(), false, nullptr, false);
  TcxValueDef* last = defs->Add(cxValueTypeClass<TcxWordValueType>(), true, nullptr, false);
  EXPECT_EQ(hidden->SlotSize(), 9); // every value is kept while the storage keeps all
  storage.SetStoredOnly(true);
  EXPECT_EQ(hidden->SlotSize(), 0);
  EXPECT_EQ(hidden->Position(), last->Position());
  EXPECT_EQ(defs->RecordLength(), 10 + 3);
  EXPECT_EQ(defs->KeptCount(), 2);
  // The internal family keeps every value.
  EXPECT_EQ(storage.InternalValueDefs()->RecordLength(), 10 + 9 + 3);
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 3);
}

// Ten filled records; a definition added and one removed keep every other value.
TEST(ValueDefs, AddingAndRemovingKeepsTheValues) {
  TcxDataStorage storage;
  TcxValueDefs* defs = storage.ValueDefs();
  TcxValueDef* name = defs->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, true);
  TcxValueDef* qty = defs->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(10);
  for (int r = 0; r < 10; ++r) {
    storage.SetValue(r, name, "name" + IntToStr(r));
    storage.SetValueText(r, name, "shown" + IntToStr(r));
    storage.SetValue(r, qty, r * 10);
  }
  const int internal = storage.AddInternalRecord();
  storage.SetValue(internal, qty, 99);

  TcxValueDef* price = defs->Add(cxValueTypeClass<TcxFloatValueType>(), true, nullptr, false);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(storage.GetValue(r, name).AsString(), "name" + IntToStr(r));
    EXPECT_EQ(storage.GetValueText(r, name), "shown" + IntToStr(r));
    EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), r * 10);
    EXPECT_TRUE(storage.GetValue(r, price).IsNull());
    storage.SetValue(r, price, r + 0.5);
  }
  EXPECT_EQ(storage.GetValue(internal, qty).AsInteger(), 99);
  EXPECT_TRUE(storage.GetValue(internal, price).IsNull());

  delete name; // the text cells go with it
  EXPECT_EQ(defs->Count(), 2);
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 2);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), r * 10);
    EXPECT_EQ(storage.GetValue(r, price).AsDouble(), r + 0.5);
  }
  EXPECT_EQ(storage.GetValue(internal, qty).AsInteger(), 99);
}

// Definitions removed in one update leave the records where they are until its end, which moves
// them once; whatever is done in between (values read and written, a record added, a definition
// added, a second removal) sees the values of the definitions left.
TEST(ValueDefs, DefinitionsRemovedInOneUpdateMoveTheRecordsOnceAtItsEnd) {
  struct TCase {
    const char* What;
    std::function<void(TcxDataStorage&, TcxValueDef* Qty)> During;
    int Left; // definitions at the end
  } cases[] = {
      {"nothing", [](TcxDataStorage&, TcxValueDef*) {}, 2},
      {"a value written", [](TcxDataStorage& S, TcxValueDef* Qty) { S.SetValue(2, Qty, 20); }, 2},
      {"a record appended",
       [](TcxDataStorage& S, TcxValueDef* Qty) { S.SetValue(S.AppendRecord(), Qty, 1000); }, 2},
      {"a definition added",
       [](TcxDataStorage& S, TcxValueDef*) {
         S.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
       },
       3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TcxDataStorage storage;
    TcxValueDefs* defs = storage.ValueDefs();
    TcxValueDef* name = defs->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, true);
    TcxValueDef* qty = defs->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
    TcxValueDef* note = defs->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
    TcxValueDef* price = defs->Add(cxValueTypeClass<TcxFloatValueType>(), true, nullptr, false);
    storage.SetRecordCount(5);
    for (int r = 0; r < 5; ++r) {
      storage.SetValue(r, name, "name" + IntToStr(r));
      storage.SetValue(r, qty, r * 10);
      storage.SetValue(r, note, "note" + IntToStr(r));
      storage.SetValue(r, price, r + 0.5);
    }
    const int internal = storage.AddInternalRecord();
    storage.SetValue(internal, price, 9.5);
    const int length = defs->RecordLength();
    std::vector<TcxRecordBuffer> buffers;
    for (int r = 0; r < 5; ++r) buffers.push_back(storage.RecordBufferOf(r));

    storage.BeginUpdate();
    delete name; // the text cells go with it
    delete note;
    // The records stay as they were: no copy of the storage for each removal.
    EXPECT_EQ(defs->RecordLength(), length);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(storage.RecordBufferOf(r), buffers[size_t(r)]);
    c.During(storage, qty);
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), r * 10);
      EXPECT_EQ(storage.GetValue(r, price).AsDouble(), r + 0.5);
    }
    storage.EndUpdate();

    EXPECT_EQ(defs->Count(), c.Left);
    EXPECT_LT(defs->RecordLength(), length);
    EXPECT_EQ(storage.InternalValueDefs()->Count(), defs->Count());
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), r * 10);
      EXPECT_EQ(storage.GetValue(r, price).AsDouble(), r + 0.5);
    }
    EXPECT_EQ(storage.GetValue(internal, price).AsDouble(), 9.5);
    if (storage.RecordCount() > 5) {
      EXPECT_EQ(storage.GetValue(5, qty).AsInteger(), 1000);
    }
  }
}

// Every definition removed in one update, as a view that goes removes its items: the buffers go
// with the last one and nothing is moved at the end.
TEST(ValueDefs, EveryDefinitionRemovedInOneUpdateFreesTheBuffers) {
  TcxDataStorage storage;
  TcxValueDefs* defs = storage.ValueDefs();
  for (int i = 0; i < 4; ++i)
    defs->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) storage.SetValue(r, defs->Items(0), r);
  storage.BeginUpdate();
  while (defs->Count() > 0) delete defs->Items(defs->Count() - 1);
  storage.EndUpdate();
  EXPECT_EQ(storage.RecordCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(storage.RecordBufferOf(r), nullptr);
  // The storage takes definitions and values again.
  TcxValueDef* def = defs->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetValue(1, def, 7);
  EXPECT_EQ(storage.GetValue(1, def).AsInteger(), 7);
}

TEST(ValueDefs, RemovingTheLastKeptDefinitionFreesEveryBuffer) {
  TcxDataStorage storage;
  TcxValueDef* only =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  storage.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) storage.SetValue(r, only, "x");
  delete only;
  EXPECT_EQ(storage.RecordCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(storage.RecordBufferOf(r), nullptr);
}

// A settings change frees the values; a value written before the storage is laid out again
// (the text slot that KeepsText now promises is not in the buffers yet) must not run past the
// buffer, and CheckLayout gives the new slot.
TEST(ValueDefs, SwitchingKeepsTextClearsTheValuesSafely) {
  TcxDataStorage storage;
  TcxValueDef* def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(2);
  storage.SetValue(0, def, 1);
  storage.SetValue(1, def, 2);
  const int internal = storage.AddInternalRecord();
  storage.SetValue(internal, def, 3);

  def->SetKeepsText(true);
  EXPECT_TRUE(storage.GetValue(0, def).IsNull());
  EXPECT_TRUE(storage.GetValue(1, def).IsNull());
  storage.SetValue(0, def, 5);
  storage.SetValueText(0, def, "five"); // old layout: no slot yet, nothing written
  EXPECT_EQ(storage.GetValueText(0, def), "5");

  storage.BeginLoad();
  EXPECT_EQ(storage.InternalRecordCount(), 0);
  EXPECT_EQ(storage.ValueDefs()->RecordLength(), 1 + 1 + 4 + 4);
  storage.SetValueText(0, def, "five");
  EXPECT_EQ(storage.GetValueText(0, def), "five");
  EXPECT_TRUE(storage.InternalValueDefs()->Items(0)->KeepsText());
}

// Two definitions switched before the storage is laid out again: both twins keep their texts,
// so the internal records hold the texts of both.
TEST(ValueDefs, EveryTwinFollowsASwitchMadeWhileTheLayoutIsStale) {
  TcxDataStorage storage;
  TcxValueDef* first =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  TcxValueDef* second =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  first->SetKeepsText(true);
  second->SetKeepsText(true);
  storage.CheckLayout();
  const int internal = storage.AddInternalRecord();
  storage.SetValue(internal, first, 1);
  storage.SetValueText(internal, first, "one");
  storage.SetValue(internal, second, "b");
  storage.SetValueText(internal, second, "bee");
  EXPECT_EQ(storage.GetValueText(internal, first), "one");
  EXPECT_EQ(storage.GetValueText(internal, second), "bee");
  EXPECT_EQ(storage.InternalValueDefs()->RecordLength(), storage.ValueDefs()->RecordLength());
}

// ---------------------------------------------------------------------------------------------

TEST(DataStorage, InternalRecords) {
  int cleared = 0;
  struct TListener : TObject {
    int* Count;
    void Cleared(TcxDataStorage*) { ++*Count; }
  } listener;
  listener.Count = &cleared;
  TcxDataStorage storage; // after the listener: its destruction reports to it
  TcxValueDef* def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  storage.SetOnInternalRecordsCleared(MakeEvent<&TListener::Cleared>(&listener));

  EXPECT_EQ(storage.AddInternalRecord(), -1);
  EXPECT_EQ(storage.AddInternalRecord(), -2);
  storage.SetValue(-2, def, "scratch");
  EXPECT_EQ(storage.GetValue(-2, def).AsString(), "scratch");
  storage.DeleteRecord(-1);
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  EXPECT_EQ(storage.AddInternalRecord(), -3);
  EXPECT_TRUE(TcxDataStorage::IsRecordFlagSet(storage.RecordBufferOf(-3), cxRecordInternalInUse));
  EXPECT_EQ(storage.RecordCount(), 0);
  storage.ClearRecords(true);
  EXPECT_EQ(storage.InternalRecordCount(), 3);
  storage.ClearRecords(false);
  EXPECT_EQ(storage.InternalRecordCount(), 0);
  EXPECT_EQ(cleared, 1);
  EXPECT_THROW(storage.RecordBufferOf(-1), EListError);
}

// Clearing the records, of a family whose values own cells (texts) and of one whose values own
// nothing (numbers): the cells go back, the lists are emptied, and records made afterwards,
// normal and internal, start null rather than reading a freed buffer.
TEST(DataStorage, ClearedRecordsFreeTheirValuesAndLeaveNoBuffer) {
  const struct {
    const char* Name;
    TcxValueTypeClass Type;
    Variant Value;
  } cases[] = {
      {"texts", cxValueTypeClass<TcxStringValueType>(), Variant("a text held in a cell")},
      {"numbers", cxValueTypeClass<TcxIntegerValueType>(), Variant(7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t cellsBefore = cxDataCellCount();
    TcxDataStorage storage;
    TcxValueDef* def = storage.ValueDefs()->Add(c.Type, true, nullptr, false);
    storage.SetRecordCount(1000);
    for (int r = 0; r < 1000; r += 3) storage.SetValue(r, def, c.Value);
    storage.SetValue(storage.AddInternalRecord(), def, c.Value);
    storage.ClearRecords(false);
    EXPECT_EQ(storage.RecordCount(), 0);
    EXPECT_EQ(storage.InternalRecordCount(), 0);
    EXPECT_EQ(cxDataCellCount(), cellsBefore);
    storage.SetRecordCount(4);
    const int internal = storage.AddInternalRecord();
    for (int r : {0, 3, internal}) EXPECT_TRUE(storage.GetValue(r, def).IsNull()) << r;
    storage.SetValue(3, def, c.Value);
    EXPECT_EQ(storage.GetValue(3, def), c.Value);
  }
}

TEST(DataStorage, RecordsWithoutBuffers) {
  TcxDataStorage storage;
  TcxValueDef* def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(3);
  storage.SetValue(1, def, Null()); // a buffer with a null value
  storage.SetValue(2, def, 4);
  EXPECT_TRUE(storage.GetValue(0, def).IsNull());
  EXPECT_EQ(storage.GetValueText(0, def), "");
  EXPECT_LT(storage.CompareRecords(0, 1, def), 0);
  EXPECT_LT(storage.CompareRecords(0, 2, def), 0);
  EXPECT_EQ(storage.CompareRecords(0, 0, def), 0);
  const void* ref = nullptr;
  EXPECT_TRUE(storage.GetValueRef(1, def, ref));
  EXPECT_FALSE(storage.GetValueRef(2, def, ref));
  EXPECT_EQ(def->TypeClass()->RefToVariant(ref).AsInteger(), 4);

  storage.InsertRecord(0);
  EXPECT_EQ(storage.GetValue(3, def).AsInteger(), 4);
  storage.DeleteRecord(0);
  EXPECT_EQ(storage.GetValue(2, def).AsInteger(), 4);
  storage.SetRecordCount(-5);
  EXPECT_EQ(storage.RecordCount(), 0);
  EXPECT_THROW(storage.GetValue(0, def), EListError);
}

// The text of a record seen in place: the stored text or null for a null value, only for the
// single-byte text type, mapped to the twin for an internal record.
TEST(DataStorage, TextsSeenInPlace) {
  TcxDataStorage storage;
  TcxValueDef* name =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  TcxValueDef* wide =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxWideStringValueType>(), true, nullptr, false);
  storage.SetRecordCount(3);
  storage.SetValue(1, name, "one");
  storage.SetValue(2, name, Null());
  storage.SetValue(2, wide, "wide");
  const int internal = storage.AddInternalRecord();
  storage.SetValue(internal, name, "scratch");

  const AnsiString* text = nullptr;
  EXPECT_TRUE(storage.GetTextRef(0, name, text)); // no buffer
  EXPECT_EQ(text, nullptr);
  ASSERT_TRUE(storage.GetTextRef(1, name, text));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "one");
  EXPECT_TRUE(storage.GetTextRef(2, name, text));
  EXPECT_EQ(text, nullptr);
  ASSERT_TRUE(storage.GetTextRef(internal, name, text));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "scratch");
  EXPECT_FALSE(storage.GetTextRef(2, wide, text));
  EXPECT_EQ(text, nullptr);
  EXPECT_THROW(storage.GetTextRef(3, name, text), EListError);
}

// The display text seen in place only where it is the stored text itself: the same text as
// GetValueText, and refused where a display text is kept beside the value.
TEST(DataStorage, DisplayTextsSeenInPlace) {
  TcxDataStorage storage;
  TcxValueDef* name =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  TcxValueDef* shown =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, true);
  TcxValueDef* number =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(3);
  storage.SetValue(1, name, "Bursa");
  storage.SetValue(2, name, "");
  storage.SetValue(1, shown, "16");
  storage.SetValueText(1, shown, "Bursa (16)");
  storage.SetValue(1, number, 16);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const AnsiString* text = nullptr;
    ASSERT_TRUE(storage.GetValueTextRef(r, name, text));
    EXPECT_EQ(text ? *text : AnsiString(), storage.GetValueText(r, name));
    EXPECT_FALSE(storage.GetValueTextRef(r, shown, text)) << "the kept text is not the value";
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(storage.GetValueTextRef(r, number, text));
  }
  EXPECT_EQ(storage.GetValueText(1, shown), "Bursa (16)");
}

// A record given a buffer takes a copy of its bytes, with the cells they hold; deleted records'
// buffers are reused, and the values of the others stay.
TEST(DataStorage, GivenAndReusedBuffers) {
  TcxDataStorage storage;
  TcxValueDef* name =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  TcxValueDef* qty =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.SetRecordCount(40);
  for (int r = 0; r < 40; ++r) {
    storage.SetValue(r, name, "n" + IntToStr(r));
    storage.SetValue(r, qty, r);
  }
  for (int r = 38; r >= 0; r -= 2) storage.DeleteRecord(r);
  storage.SetRecordCount(30);
  for (int r = 20; r < 30; ++r) storage.SetValue(r, qty, 100 + r);
  for (int r = 0; r < 20; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(storage.GetValue(r, name).AsString(), "n" + IntToStr(2 * r + 1));
    EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), 2 * r + 1);
  }
  for (int r = 20; r < 30; ++r) EXPECT_EQ(storage.GetValue(r, qty).AsInteger(), 100 + r);

  // A buffer laid out by the family, holding 77 in QTY and a null NAME.
  auto bytes = std::make_unique<Byte[]>(size_t(storage.ValueDefs()->RecordLength()));
  std::memset(bytes.get(), 0, size_t(storage.ValueDefs()->RecordLength()));
  const int32_t value = 77;
  bytes[size_t(qty->Position())] = 1;
  std::memcpy(bytes.get() + qty->Position() + 1, &value, sizeof value);
  storage.SetRecordBuffer(5, std::move(bytes));
  EXPECT_EQ(storage.GetValue(5, qty).AsInteger(), 77);
  EXPECT_TRUE(storage.GetValue(5, name).IsNull());
  storage.SetRecordBuffer(6, nullptr);
  EXPECT_EQ(storage.RecordBufferOf(6), nullptr);
  EXPECT_EQ(storage.GetValue(7, qty).AsInteger(), 15);
}

class TRowReader : public TcxValueDefReader {
public:
  TcxValueDef* Internal = nullptr;
  Variant ReadValue(TcxValueDef* ValueDef) override {
    return ValueDef->TypeClass()->HoldsText() ? Variant("read") : Variant(42);
  }
  AnsiString ReadText(TcxValueDef*) override { return "text"; }
  bool IsInternalValueDef(TcxValueDef* ValueDef) override { return ValueDef == Internal; }
};

TEST(DataStorage, FillRecordFromAReader) {
  TcxDataStorage storage;
  TcxValueDef* name =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, true);
  TcxValueDef* qty =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, nullptr, false);
  storage.AppendRecord();
  storage.SetValue(0, qty, 7);
  TRowReader reader;
  reader.Internal = qty;
  storage.FillRecord(0, &reader, true);
  EXPECT_EQ(storage.GetValue(0, name).AsString(), "read");
  EXPECT_EQ(storage.GetValueText(0, name), "text");
  EXPECT_EQ(storage.GetValue(0, qty).AsInteger(), 7);
  storage.FillRecord(0, &reader, false);
  EXPECT_EQ(storage.GetValue(0, qty).AsInteger(), 42);

  std::vector<TcxValueDef*> seen;
  storage.ForEachValueDef(
      0,
      [](TObject*, TcxValueDef* def, int, TcxValueDefReader*, void* arg) {
        static_cast<std::vector<TcxValueDef*>*>(arg)->push_back(def);
      },
      nullptr, &reader, &seen);
  EXPECT_EQ(seen, (std::vector<TcxValueDef*>{name, qty}));
}

// ---------------------------------------------------------------------------------------------
// The cells of texts and variants, held outside the record buffers

// A storage of Columns text columns and one variant column over Records records, every value
// set record by record as a program fills a grid.
std::unique_ptr<TcxDataStorage> FilledCellStorage(int Columns, int Records) {
  auto storage = std::make_unique<TcxDataStorage>();
  TcxValueDefs* defs = storage->ValueDefs();
  for (int c = 0; c < Columns; ++c)
    defs->Add(cxValueTypeClass<TcxStringValueType>(), true, nullptr, false);
  defs->Add(cxValueTypeClass<TcxVariantValueType>(), true, nullptr, false);
  storage->SetRecordCount(Records);
  for (int r = 0; r < Records; ++r) {
    for (int c = 0; c < Columns; ++c) storage->SetValue(r, defs->Items(c), "t" + IntToStr(r));
    storage->SetValue(r, defs->Items(Columns), r);
  }
  return storage;
}

// However a storage's values go, the cells they took go back once nothing made after them is
// left: a program that fills and frees grids for days holds the cells of what it shows, not
// the most it ever showed.
TEST(DataCells, FreedValuesGiveTheirCellsBack) {
  struct TCase {
    const char* How;
    std::function<void(std::unique_ptr<TcxDataStorage>&)> Free;
  };
  const TCase cases[] = {
      {"the storage destroyed", [](auto& storage) { storage.reset(); }},
      {"every definition removed in one update, as a view that goes removes its items",
       [](auto& storage) {
         TcxValueDefs* defs = storage->ValueDefs();
         storage->BeginUpdate();
         while (defs->Count() > 0) delete defs->Items(defs->Count() - 1);
         storage->EndUpdate();
       }},
      {"the definitions removed one at a time, the first first",
       [](auto& storage) {
         TcxValueDefs* defs = storage->ValueDefs();
         while (defs->Count() > 0) delete defs->Items(0);
       }},
      {"the records deleted from the first",
       [](auto& storage) {
         while (storage->RecordCount() > 0) storage->DeleteRecord(0);
       }},
      {"the values set to null from the first record",
       [](auto& storage) {
         TcxValueDefs* defs = storage->ValueDefs();
         for (int r = 0; r < storage->RecordCount(); ++r)
           for (int c = 0; c < defs->Count(); ++c) storage->SetValue(r, defs->Items(c), Null());
       }},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.How);
    const size_t before = cxDataCellCount();
    auto storage = FilledCellStorage(3, 3000);
    EXPECT_GT(cxDataCellCount(), before); // equal only had earlier tests left 12,000 cells free
    test.Free(storage);
    EXPECT_EQ(cxDataCellCount(), before);
  }
}

// Columns removed in one update among columns of numbers: the texts, display texts and variants
// removed give their cells back at once, while the numbers removed leave the values of the
// numbers kept as they were, also once the records are moved at the update's end.
TEST(DataCells, ColumnsRemovedInOneUpdateAmongNumbersGiveTheirCellsBack) {
  const size_t before = cxDataCellCount();
  TcxDataStorage storage;
  TcxValueDefs* defs = storage.ValueDefs();
  auto add = [defs](TcxValueTypeClass AType, bool AKeepsText) {
    return defs->Add(AType, true, nullptr, AKeepsText);
  };
  TcxValueDef* first = add(cxValueTypeClass<TcxIntegerValueType>(), false);
  TcxValueDef* text = add(cxValueTypeClass<TcxStringValueType>(), false);
  TcxValueDef* gone = add(cxValueTypeClass<TcxIntegerValueType>(), false);
  TcxValueDef* shown = add(cxValueTypeClass<TcxStringValueType>(), true);
  TcxValueDef* variant = add(cxValueTypeClass<TcxVariantValueType>(), false);
  TcxValueDef* last = add(cxValueTypeClass<TcxFloatValueType>(), false);
  constexpr int Records = 2000;
  storage.SetRecordCount(Records);
  for (int r = 0; r < Records; ++r) {
    storage.SetValue(r, first, r);
    storage.SetValue(r, text, "t" + IntToStr(r));
    storage.SetValue(r, gone, -r);
    storage.SetValue(r, shown, r);
    storage.SetValueText(r, shown, "s" + IntToStr(r));
    storage.SetValue(r, variant, "v" + IntToStr(r));
    storage.SetValue(r, last, r + 0.25);
  }
  EXPECT_GT(cxDataCellCount(), before);
  storage.BeginUpdate();
  for (TcxValueDef* def : {text, gone, shown, variant}) delete def;
  EXPECT_EQ(cxDataCellCount(), before);
  storage.EndUpdate();
  ASSERT_EQ(defs->Count(), 2);
  for (int r = 0; r < Records; r += 97) {
    SCOPED_TRACE(r);
    EXPECT_EQ(storage.GetValue(r, first).AsInteger(), r);
    EXPECT_EQ(storage.GetValue(r, last).AsDouble(), r + 0.25);
  }
}

// The texts of records filled after another storage's were freed lie one after another in
// record order, as in a fresh program, however the other's went: handed out the latest freed
// first, they came a cell in every few in the order the other's columns were freed, and a pass
// over the records (a filter, the drop-down's value list) read a new cache line for each.
TEST(DataCells, TextsFilledAfterOthersWereFreedLieInRecordOrder) {
  const int records = 6000;
  for (bool oneUpdate : {true, false}) {
    SCOPED_TRACE(oneUpdate ? "columns removed in one update" : "storage destroyed");
    auto freed = FilledCellStorage(4, records / 2);
    // A storage left alive above the freed cells keeps them from going back: they are reused.
    auto kept = FilledCellStorage(1, 10);
    if (oneUpdate) {
      TcxValueDefs* defs = freed->ValueDefs();
      freed->BeginUpdate();
      while (defs->Count() > 0) delete defs->Items(0);
      freed->EndUpdate();
    }
    freed.reset();
    auto storage = FilledCellStorage(1, records);
    TcxValueDef* text = storage->ValueDefs()->Items(0);
    int apart = 0; // neighbouring records whose texts are not neighbouring cells
    const AnsiString* last = nullptr;
    for (int r = 0; r < records; ++r) {
      const AnsiString* cell = nullptr;
      ASSERT_TRUE(storage->GetTextRef(r, text, cell));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(*cell, "t" + IntToStr(r));
      if (last && cell != last + 1) ++apart;
      last = cell;
    }
    // Only where the pool's chunks of 1,024 cells meet (and at the cells of the one left alive).
    EXPECT_LE(apart, records / 1024 + 4);
  }
}

// An object whose going frees its own handle again (as a record's details can, cleared through
// the record while they go) and the objects of its record's neighbours freed from its
// destructor: every handle made after is a cell of its own, never one handed out twice.
TEST(DataCells, AHandleFreedAgainWhileItsObjectGoesIsHandedOutOnce) {
  class TFreeing : public TObject {
  public:
    std::vector<Integer> Handles; // its own first
    ~TFreeing() override {
      for (Integer h : Handles) cxFreeObjectValueHandle(h);
    }
  };
  const size_t before = cxDataCellCount();
  auto first = std::make_unique<TFreeing>();
  TFreeing* object = first.get();
  const Integer own = cxObjectValueHandle(std::move(first));
  const Integer neighbour = cxObjectValueHandle(std::make_unique<TObject>());
  object->Handles = {own, neighbour, own};
  cxFreeObjectValueHandle(own);
  EXPECT_EQ(cxObjectOfHandle(neighbour), nullptr);
  std::vector<Integer> made;
  for (int i = 0; i < 3; ++i) {
    auto next = std::make_unique<TObject>();
    TObject* seen = next.get();
    made.push_back(cxObjectValueHandle(std::move(next)));
    EXPECT_EQ(cxObjectOfHandle(made.back()), seen);
  }
  EXPECT_NE(made[0], made[1]);
  EXPECT_NE(made[1], made[2]);
  EXPECT_NE(made[0], made[2]);
  for (Integer h : made) cxFreeObjectValueHandle(h);
  EXPECT_EQ(cxDataCellCount(), before);
}

// ---------------------------------------------------------------------------------------------

TEST(LookupList, Find) {
  TcxLookupList list;
  int index = -1;
  EXPECT_FALSE(list.Find(1, index));
  EXPECT_EQ(index, 0);
  for (int key : {5, 1, 3}) {
    ASSERT_FALSE(list.Find(key, index));
    list.Insert(index, key, "t" + IntToStr(key));
  }
  const struct {
    int Key;
    bool Found;
    int Index;
  } cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 1}, {3, true, 1},
               {4, false, 2}, {5, true, 2}, {6, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(list.Find(c.Key, index), c.Found);
    EXPECT_EQ(index, c.Index);
  }
  EXPECT_EQ(list.Items(1).DisplayText, "t3");
  EXPECT_TRUE(list.Find(Variant("3"), index)); // a text key meets numbers as a number
  EXPECT_THROW(list.Insert(9, 1, ""), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

} // namespace
