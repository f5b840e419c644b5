// Value types, value definitions, the record storage and the lookup list.
//
// Sections: cells | record arenas | value types | value definitions and families | storage |
// lookup list
//
// Call flow of a layout change: TcxValueDefs::Add / Remove -> TcxDataStorage::InsertValueDefBytes
// / RemoveValueDefBytes (normal family: the internal twin is added or removed first, which runs
// the same steps over the internal records) -> every buffer grown or shrunk once -> the family
// laid out again. A change of IsKept or KeepsText -> TcxValueDefs::ValueDefChanged ->
// TcxDataStorage::StorageValueDefChanged: normal buffers freed, layout marked stale until
// CheckLayout.

#include "grid/data/cxDataStorage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "grid/data/cxFilter.h"
#include "grid/data/cxVariants.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxValueType, TObject)
IMPLEMENT_CLASS(TcxStringValueType, TcxValueType)
IMPLEMENT_CLASS(TcxWideStringValueType, TcxStringValueType)
IMPLEMENT_CLASS(TcxSmallintValueType, TcxValueType)
IMPLEMENT_CLASS(TcxIntegerValueType, TcxValueType)
IMPLEMENT_CLASS(TcxWordValueType, TcxValueType)
IMPLEMENT_CLASS(TcxBooleanValueType, TcxValueType)
IMPLEMENT_CLASS(TcxFloatValueType, TcxValueType)
IMPLEMENT_CLASS(TcxCurrencyValueType, TcxValueType)
IMPLEMENT_CLASS(TcxDateTimeValueType, TcxValueType)
IMPLEMENT_CLASS(TcxLargeIntValueType, TcxValueType)
IMPLEMENT_CLASS(TcxFMTBcdValueType, TcxValueType)
IMPLEMENT_CLASS(TcxSQLTimeStampValueType, TcxValueType)
IMPLEMENT_CLASS(TcxVariantValueType, TcxValueType)
IMPLEMENT_CLASS(TcxObjectValueType, TcxIntegerValueType)
IMPLEMENT_CLASS(TcxValueDef, TObject)
IMPLEMENT_CLASS(TcxInternalValueDef, TcxValueDef)
IMPLEMENT_CLASS(TcxValueDefs, TObject)
IMPLEMENT_CLASS(TcxInternalValueDefs, TcxValueDefs)
IMPLEMENT_CLASS(TcxValueDefReader, TObject)
IMPLEMENT_CLASS(TcxDataStorage, TObject)
IMPLEMENT_CLASS(TcxLookupList, TObject)

static_assert(sizeof(TBcd) == 34, "the BCD field is 34 bytes");
static_assert(sizeof(TSQLTimeStamp) == 16, "the time stamp field is 16 bytes");

// ---------------------------------------------------------------------------------------------
// Cells: values that live outside the record buffers, reached by a 32-bit handle (0: none).
// Freed handles are reused lowest first, so the cells of records filled one after another lie
// one after another in memory whatever was made and freed before: a pool that handed out the
// latest freed first gave a grid filled after another was freed its texts in the order the
// other's were freed (a column of it at a time, one cell in every few hundred bytes), and a
// pass over the records read a new cache line for each. Free cells at the end of the pool are
// given back: the chunks past the last cell in use go to the heap, but one. GUI thread only.

namespace {
template <class T> class TCellPool {
public:
  uint32_t New() {
    if (FFreeCount == 0) {
      if (FCount % ChunkSize == 0 && FCount / ChunkSize == FChunks.size())
        FChunks.push_back(std::make_unique<T[]>(ChunkSize));
      if (FCount / 64 == FFree.size()) {
        FFree.push_back(0);
        if ((FFree.size() - 1) / 64 == FSummary.size()) FSummary.push_back(0);
      }
      return ++FCount;
    }
    size_t s = FLowSummary;
    while (FSummary[s] == 0) ++s; // a free cell lies at or after FLowSummary
    FLowSummary = s;
    const size_t w = s * 64 + size_t(__builtin_ctzll(FSummary[s]));
    const uint32_t i = uint32_t(w * 64 + size_t(__builtin_ctzll(FFree[w])));
    TakeBit(i);
    return i + 1;
  }
  // Handle 0 (and any past the last made) is none: Handle - 1 then wraps past the count.
  [[gnu::always_inline]] T* Get(uint32_t Handle) {
    const uint32_t i = Handle - 1;
    return i < FCount ? &FChunks[i / ChunkSize][i % ChunkSize] : nullptr;
  }
  void Free(uint32_t Handle) {
    T* cell = Get(Handle);
    const uint32_t i = Handle - 1;
    if (!cell || IsFree(i)) return;
    // The value is taken out and the cell marked free before the value goes: what its
    // destructor frees (an object's own handle again, say, through the record that held it)
    // meets a free cell, and no cell is ever handed out twice.
    T value = std::exchange(*cell, T());
    FFree[i / 64] |= uint64_t(1) << (i % 64);
    FSummary[i / 4096] |= uint64_t(1) << (i / 64 % 64);
    FLowSummary = std::min(FLowSummary, size_t(i / 4096));
    ++FFreeCount;
    if (Handle == FCount) TrimEnd();
  }
  uint32_t CellCount() const { return FCount; }

private:
  bool IsFree(uint32_t I) const { return (FFree[I / 64] >> (I % 64)) & 1; }
  void TakeBit(uint32_t I) {
    uint64_t& word = FFree[I / 64];
    word &= ~(uint64_t(1) << (I % 64));
    if (word == 0) FSummary[I / 4096] &= ~(uint64_t(1) << (I / 64 % 64));
    --FFreeCount;
  }
  // The free cells at the end are no longer made; the chunks past the last one left go, but
  // one kept for the next cells (a record at a chunk's edge made and freed again and again
  // would otherwise take and give back a chunk each time).
  void TrimEnd() {
    while (FCount > 0 && IsFree(FCount - 1)) {
      TakeBit(FCount - 1);
      --FCount;
    }
    FFree.resize((FCount + 63) / 64);
    FSummary.resize((FFree.size() + 63) / 64);
    FLowSummary = std::min(FLowSummary, FSummary.size());
    const size_t kept = (FCount + ChunkSize - 1) / ChunkSize + 1;
    if (FChunks.size() > kept) FChunks.resize(kept);
  }

  // Chunks of a fixed power-of-two size: stable addresses as the pool grows (references stay
  // valid), and a cell found by a shift and a mask.
  static constexpr uint32_t ChunkSize = 1024;
  std::vector<std::unique_ptr<T[]>> FChunks;
  uint32_t FCount = 0; // cells made: handles 1 to FCount
  // A bit a cell made, set while it is free, and a bit a word of those, set while the word has
  // one set: the lowest free cell is found a summary word at a time from FLowSummary, below
  // which every summary word is clear.
  std::vector<uint64_t> FFree, FSummary;
  size_t FLowSummary = 0;
  uint32_t FFreeCount = 0;
};

// The pools are never destroyed: a controller or storage destroyed late in the exit of a program
// (a static one, say) still releases its cells into a live pool. What they hold at exit stays
// reachable through these pointers.
TCellPool<AnsiString>& TextCells() {
  static auto* pool = new TCellPool<AnsiString>;
  return *pool;
}
TCellPool<WideString>& WideCells() {
  static auto* pool = new TCellPool<WideString>;
  return *pool;
}
TCellPool<Variant>& VariantCells() {
  static auto* pool = new TCellPool<Variant>;
  return *pool;
}
TCellPool<std::unique_ptr<TObject>>& ObjectCells() {
  static auto* pool = new TCellPool<std::unique_ptr<TObject>>;
  return *pool;
}

} // namespace

size_t cxDataCellCount() {
  return size_t(TextCells().CellCount()) + WideCells().CellCount() + VariantCells().CellCount() +
         ObjectCells().CellCount();
}

namespace {

template <class T> T Load(const void* P) {
  T v;
  std::memcpy(&v, P, sizeof v);
  return v;
}
template <class T> void Store(void* P, const T& V) { std::memcpy(P, &V, sizeof V); }

uint32_t HandleAt(const Byte* P) { return Load<uint32_t>(P); }

// The cell of a field, created on first use.
template <class T> T& CellOf(TCellPool<T>& Pool, Byte* Field) {
  uint32_t h = HandleAt(Field);
  if (!Pool.Get(h)) {
    h = Pool.New();
    Store(Field, h);
  }
  return *Pool.Get(h);
}

template <class T> void FreeCell(TCellPool<T>& Pool, Byte* Field) {
  Pool.Free(HandleAt(Field));
  Store(Field, uint32_t(0));
}

// A typed integer stored as an integer type of the range [Lo, Hi]: false outside it, where the
// Variant conversion raises its range error.
template <class T> bool StoreInteger(Byte* Field, const TFieldData& Data, int64_t Lo, int64_t Hi) {
  if (Data.Kind != TFieldData::fdInteger || Data.Integer < Lo || Data.Integer > Hi) return false;
  Store(Field, T(Data.Integer));
  return true;
}

bool StoreDouble(Byte* Field, const TFieldData& Data) {
  if (Data.Kind != TFieldData::fdFloat) return false;
  Store(Field, Data.Float);
  return true;
}

template <class T> int Order(const T& A, const T& B) { return A < B ? -1 : (B < A ? 1 : 0); }

// Null references (no cell) first.
int NullsFirst(const void* A, const void* B) { return !A ? (!B ? 0 : -1) : 1; }
} // namespace

Integer cxObjectValueHandle(std::unique_ptr<TObject> Object) {
  const uint32_t h = ObjectCells().New();
  *ObjectCells().Get(h) = std::move(Object);
  return Integer(h);
}

TObject* cxObjectOfHandle(Integer Handle) {
  auto* cell = ObjectCells().Get(uint32_t(Handle));
  return cell ? cell->get() : nullptr;
}

void cxFreeObjectValueHandle(Integer Handle) { ObjectCells().Free(uint32_t(Handle)); }

// ---------------------------------------------------------------------------------------------
// Record arenas: buffers of one size, carved from chunks that grow from 16 buffers to 4096, so a
// small storage stays small and a large one lies in long runs. A released buffer is reused
// before the chunks grow; once no buffer is live the chunks are freed. Under AddressSanitizer
// every buffer is followed by a poisoned gap and a released buffer is poisoned whole, so that an
// access past a buffer or to a freed one is still caught as it is for separate allocations.

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
namespace {
constexpr size_t ArenaGap = 16;
size_t ArenaStride(size_t BufferSize) { return (BufferSize + 7) / 8 * 8 + ArenaGap; }
void PoisonBytes(const Byte* P, size_t N) { ASAN_POISON_MEMORY_REGION(P, N); }
void UnpoisonBytes(const Byte* P, size_t N) { ASAN_UNPOISON_MEMORY_REGION(P, N); }
} // namespace
#else
namespace {
size_t ArenaStride(size_t BufferSize) { return BufferSize; }
void PoisonBytes(const Byte*, size_t) {}
void UnpoisonBytes(const Byte*, size_t) {}
} // namespace
#endif

class TcxRecordArena {
public:
  explicit TcxRecordArena(size_t ABufferSize)
      : FBufferSize(ABufferSize), FStride(ArenaStride(ABufferSize)) {}
  ~TcxRecordArena() { FreeChunks(); }
  TcxRecordArena(const TcxRecordArena&) = delete;
  TcxRecordArena& operator=(const TcxRecordArena&) = delete;

  Byte* Allocate() {
    Byte* buffer;
    if (!FFree.empty()) {
      buffer = FFree.back();
      FFree.pop_back();
    } else {
      if (FChunkUsed == FChunkCapacity) {
        FChunkCapacity = std::min<size_t>(FChunkCapacity ? FChunkCapacity * 2 : 16, 4096);
        FChunks.push_back({std::make_unique<Byte[]>(FChunkCapacity * FStride), FChunkCapacity});
        PoisonBytes(FChunks.back().Bytes.get(), FChunkCapacity * FStride);
        FChunkUsed = 0;
      }
      buffer = FChunks.back().Bytes.get() + FChunkUsed++ * FStride;
    }
    UnpoisonBytes(buffer, FBufferSize);
    std::memset(buffer, 0, FBufferSize);
    ++FLive;
    return buffer;
  }

  void Release(Byte* Buffer) {
    assert(FLive > 0);
    PoisonBytes(Buffer, FBufferSize);
    if (--FLive == 0) FreeChunks();
    else FFree.push_back(Buffer);
  }

  size_t BufferSize() const { return FBufferSize; }
  size_t LiveCount() const { return FLive; }

private:
  struct TChunk {
    std::unique_ptr<Byte[]> Bytes;
    size_t Capacity; // in buffers
  };
  void FreeChunks() {
    for (const TChunk& chunk : FChunks) UnpoisonBytes(chunk.Bytes.get(), chunk.Capacity * FStride);
    FChunks.clear();
    FFree.clear();
    FChunkCapacity = FChunkUsed = 0;
  }

  size_t FBufferSize, FStride;
  std::vector<TChunk> FChunks;
  size_t FChunkCapacity = 0, FChunkUsed = 0; // of the last chunk, in buffers
  std::vector<Byte*> FFree;
  size_t FLive = 0;
};

// ---------------------------------------------------------------------------------------------
// TcxValueType

int TcxValueType::CompareFields(const Byte* FieldA, const Byte* FieldB) const {
  return CompareRefs(FieldToRef(FieldA), FieldToRef(FieldB));
}
void TcxValueType::ReleaseField(Byte*) const {}
int TcxValueType::FieldSize() const { return 0; }
Variant TcxValueType::FieldToVariant(const Byte* Field) const {
  return RefToVariant(FieldToRef(Field));
}
AnsiString TcxValueType::FieldToText(const Byte* Field) const {
  try {
    return VarToStr(FieldToVariant(Field));
  } catch (const EVariantError&) {
    return AnsiString();
  }
}
AnsiString TcxValueType::TextSlotToText(const Byte* Slot) const {
  const AnsiString* cell = TextCells().Get(HandleAt(Slot));
  return cell ? *cell : AnsiString();
}
void TcxValueType::LoadField(Byte* Field, TStream* Stream) const {
  VariantToField(Field, StreamReadVariant(Stream));
}
void TcxValueType::LoadTextSlot(Byte* Slot, TStream* Stream) const {
  TextToTextSlot(Slot, StreamReadText(Stream));
}
void TcxValueType::VariantToField(Byte*, const Variant&) const {}
bool TcxValueType::DataToField(Byte*, const TFieldData&) const { return false; }
void TcxValueType::TextToTextSlot(Byte* Slot, const AnsiString& Text) const {
  CellOf(TextCells(), Slot) = Text;
}
void TcxValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteVariant(Stream, FieldToVariant(Field));
}
void TcxValueType::SaveTextSlot(const Byte* Slot, TStream* Stream) const {
  StreamWriteText(Stream, TextSlotToText(Slot));
}
int TcxValueType::CompareRefs(const void* RefA, const void* RefB) const {
  return CompareVariants(RefToVariant(RefA), RefToVariant(RefB));
}
Variant TcxValueType::RefToVariant(const void*) const { return Null(); }
TVarType TcxValueType::VariantKind() const { return varVariant; }
bool TcxValueType::AcceptsVariant(const Variant& Value) const {
  if (Value.IsNull() || VariantKind() == varVariant) return true;
  try {
    VarAsType(Value, VariantKind());
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}
bool TcxValueType::HoldsText() const { return false; }
const void* TcxValueType::FieldToRef(const Byte* Field) const { return Field; }
void TcxValueType::ReleaseTextSlot(Byte* Slot) { FreeCell(TextCells(), Slot); }

// Texts ----------------------------------------------------------------------------------------

int TcxStringValueType::FieldSize() const { return 4; }
TVarType TcxStringValueType::VariantKind() const { return varString; }
int TcxStringValueType::CompareRefs(const void* RefA, const void* RefB) const {
  if (!RefA || !RefB) return NullsFirst(RefA, RefB);
  const int r =
      static_cast<const AnsiString*>(RefA)->compare(*static_cast<const AnsiString*>(RefB));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
Variant TcxStringValueType::RefToVariant(const void* Ref) const {
  return Ref ? Variant(*static_cast<const AnsiString*>(Ref)) : Null();
}
void TcxStringValueType::VariantToField(Byte* Field, const Variant& Value) const {
  AnsiString text = Value.AsString();
  CellOf(TextCells(), Field) = std::move(text);
}
void TcxStringValueType::ReleaseField(Byte* Field) const { FreeCell(TextCells(), Field); }
bool TcxStringValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  if (Data.Kind != TFieldData::fdText) return false;
  AnsiString& cell = CellOf(TextCells(), Field);
  if (Data.Length == 0) cell.clear();
  else cell.assign(Data.Text, Data.Length);
  return true;
}
void TcxStringValueType::LoadField(Byte* Field, TStream* Stream) const {
  AnsiString text = StreamReadText(Stream);
  CellOf(TextCells(), Field) = std::move(text);
}
void TcxStringValueType::SaveField(const Byte* Field, TStream* Stream) const {
  const AnsiString* cell = TextCells().Get(HandleAt(Field));
  StreamWriteText(Stream, cell ? *cell : AnsiString());
}
bool TcxStringValueType::HoldsText() const { return true; }
const void* TcxStringValueType::FieldToRef(const Byte* Field) const {
  return TextCells().Get(HandleAt(Field));
}
AnsiString TcxStringValueType::FieldToText(const Byte* Field) const {
  const AnsiString* cell = TextCells().Get(HandleAt(Field));
  return cell ? *cell : AnsiString();
}
AnsiString TcxWideStringValueType::FieldToText(const Byte* Field) const {
  return TcxValueType::FieldToText(Field);
}

int TcxWideStringValueType::FieldSize() const { return 4; }
TVarType TcxWideStringValueType::VariantKind() const { return varOleStr; }
int TcxWideStringValueType::CompareRefs(const void* RefA, const void* RefB) const {
  if (!RefA || !RefB) return NullsFirst(RefA, RefB);
  return Order(*static_cast<const WideString*>(RefA), *static_cast<const WideString*>(RefB));
}
Variant TcxWideStringValueType::RefToVariant(const void* Ref) const {
  return Ref ? Variant(*static_cast<const WideString*>(Ref)) : Null();
}
void TcxWideStringValueType::VariantToField(Byte* Field, const Variant& Value) const {
  WideString text = Value.AsWideString();
  CellOf(WideCells(), Field) = std::move(text);
}
void TcxWideStringValueType::ReleaseField(Byte* Field) const { FreeCell(WideCells(), Field); }
bool TcxWideStringValueType::DataToField(Byte*, const TFieldData&) const { return false; }
void TcxWideStringValueType::LoadField(Byte* Field, TStream* Stream) const {
  WideString text = StreamReadWideText(Stream);
  CellOf(WideCells(), Field) = std::move(text);
}
void TcxWideStringValueType::SaveField(const Byte* Field, TStream* Stream) const {
  const WideString* cell = WideCells().Get(HandleAt(Field));
  StreamWriteWideText(Stream, cell ? *cell : WideString());
}
const void* TcxWideStringValueType::FieldToRef(const Byte* Field) const {
  return WideCells().Get(HandleAt(Field));
}

// Fixed-size numbers ---------------------------------------------------------------------------

int TcxSmallintValueType::FieldSize() const { return 2; }
TVarType TcxSmallintValueType::VariantKind() const { return varSmallint; }
int TcxSmallintValueType::CompareRefs(const void* A, const void* B) const {
  return int(Load<int16_t>(A)) - int(Load<int16_t>(B));
}
Variant TcxSmallintValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<int16_t>(Ref));
}
void TcxSmallintValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, int16_t(VarAsType(Value, varSmallint).AsInteger()));
}
bool TcxSmallintValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreInteger<int16_t>(Field, Data, INT16_MIN, INT16_MAX);
}
void TcxSmallintValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadInt16(Stream));
}
void TcxSmallintValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteInt16(Stream, Load<int16_t>(Field));
}

int TcxIntegerValueType::FieldSize() const { return 4; }
TVarType TcxIntegerValueType::VariantKind() const { return varInteger; }
int TcxIntegerValueType::CompareRefs(const void* A, const void* B) const {
  return Order(Load<int32_t>(A), Load<int32_t>(B));
}
Variant TcxIntegerValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<int32_t>(Ref));
}
void TcxIntegerValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, int32_t(Value.AsInteger()));
}
bool TcxIntegerValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreInteger<int32_t>(Field, Data, INT32_MIN, INT32_MAX);
}
void TcxIntegerValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadInt32(Stream));
}
void TcxIntegerValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteInt32(Stream, Load<int32_t>(Field));
}

int TcxWordValueType::FieldSize() const { return 2; }
TVarType TcxWordValueType::VariantKind() const { return varWord; }
int TcxWordValueType::CompareRefs(const void* A, const void* B) const {
  return int(Load<uint16_t>(A)) - int(Load<uint16_t>(B));
}
Variant TcxWordValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<uint16_t>(Ref));
}
void TcxWordValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, uint16_t(VarAsType(Value, varWord).AsInteger()));
}
bool TcxWordValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreInteger<uint16_t>(Field, Data, 0, UINT16_MAX);
}
void TcxWordValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadWord(Stream));
}
void TcxWordValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteWord(Stream, Load<uint16_t>(Field));
}

int TcxBooleanValueType::FieldSize() const { return 1; }
TVarType TcxBooleanValueType::VariantKind() const { return varBoolean; }
int TcxBooleanValueType::CompareRefs(const void* A, const void* B) const {
  return int(Load<uint8_t>(A)) - int(Load<uint8_t>(B));
}
Variant TcxBooleanValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<uint8_t>(Ref) != 0);
}
void TcxBooleanValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, uint8_t(Value.AsBoolean() ? 1 : 0));
}
bool TcxBooleanValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  if (Data.Kind != TFieldData::fdInteger) return false;
  Store(Field, uint8_t(Data.Integer != 0 ? 1 : 0));
  return true;
}
AnsiString TcxBooleanValueType::FieldToText(const Byte* Field) const {
  return Load<uint8_t>(Field) ? "True" : "False";
}
void TcxBooleanValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, uint8_t(StreamReadByte(Stream) ? 1 : 0));
}
void TcxBooleanValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteByte(Stream, Load<uint8_t>(Field));
}

int TcxFloatValueType::FieldSize() const { return 8; }
TVarType TcxFloatValueType::VariantKind() const { return varDouble; }
int TcxFloatValueType::CompareRefs(const void* A, const void* B) const {
  return Order(Load<double>(A), Load<double>(B));
}
Variant TcxFloatValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<double>(Ref));
}
void TcxFloatValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, Value.AsDouble());
}
bool TcxFloatValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreDouble(Field, Data);
}
void TcxFloatValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadDateTime(Stream));
}
void TcxFloatValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteDateTime(Stream, Load<double>(Field));
}

int TcxCurrencyValueType::FieldSize() const { return 8; }
TVarType TcxCurrencyValueType::VariantKind() const { return varCurrency; }
int TcxCurrencyValueType::CompareRefs(const void* A, const void* B) const {
  return Order(Load<int64_t>(A), Load<int64_t>(B));
}
Variant TcxCurrencyValueType::RefToVariant(const void* Ref) const {
  return Variant(Currency::FromRaw(Load<int64_t>(Ref)));
}
void TcxCurrencyValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, Value.AsCurrency().Value);
}
bool TcxCurrencyValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  if (Data.Kind == TFieldData::fdInteger) { // a BCD field's ten-thousandths
    Store(Field, int64_t(Data.Integer));
    return true;
  }
  if (Data.Kind != TFieldData::fdFloat) return false;
  // A currency field's double, rounded as the Variant rounds it (to even, in extended
  // precision); NaN, the infinities and values beyond the range take the Variant's error.
  const long double scaled = std::nearbyintl(static_cast<long double>(Data.Float) * 10000.0L);
  if (!(scaled < 9223372036854775808.0L && scaled >= -9223372036854775808.0L)) return false;
  Store(Field, int64_t(scaled));
  return true;
}
void TcxCurrencyValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadCurrency(Stream).Value);
}
void TcxCurrencyValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteCurrency(Stream, Currency::FromRaw(Load<int64_t>(Field)));
}

int TcxDateTimeValueType::FieldSize() const { return 8; }
TVarType TcxDateTimeValueType::VariantKind() const { return varDate; }
int TcxDateTimeValueType::CompareRefs(const void* A, const void* B) const {
  return Order(Load<double>(A), Load<double>(B));
}
Variant TcxDateTimeValueType::RefToVariant(const void* Ref) const {
  return VarFromDateTime(Load<double>(Ref));
}
void TcxDateTimeValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, Value.AsDateTime());
}
bool TcxDateTimeValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreDouble(Field, Data);
}
void TcxDateTimeValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadDateTime(Stream));
}
void TcxDateTimeValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteDateTime(Stream, Load<double>(Field));
}

int TcxLargeIntValueType::FieldSize() const { return 8; }
TVarType TcxLargeIntValueType::VariantKind() const { return varInt64; }
int TcxLargeIntValueType::CompareRefs(const void* A, const void* B) const {
  return Order(Load<int64_t>(A), Load<int64_t>(B));
}
Variant TcxLargeIntValueType::RefToVariant(const void* Ref) const {
  return Variant(Load<int64_t>(Ref));
}
void TcxLargeIntValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, int64_t(Value.AsInt64()));
}
bool TcxLargeIntValueType::DataToField(Byte* Field, const TFieldData& Data) const {
  return StoreInteger<int64_t>(Field, Data, INT64_MIN, INT64_MAX);
}
void TcxLargeIntValueType::LoadField(Byte* Field, TStream* Stream) const {
  Store(Field, StreamReadInt64(Stream));
}
void TcxLargeIntValueType::SaveField(const Byte* Field, TStream* Stream) const {
  StreamWriteInt64(Stream, Load<int64_t>(Field));
}

int TcxFMTBcdValueType::FieldSize() const { return int(sizeof(TBcd)); }
TVarType TcxFMTBcdValueType::VariantKind() const { return VarFMTBcd(); }
int TcxFMTBcdValueType::CompareRefs(const void* A, const void* B) const {
  return CompareVariants(VarFMTBcdCreate(Load<TBcd>(A)), VarFMTBcdCreate(Load<TBcd>(B)));
}
Variant TcxFMTBcdValueType::RefToVariant(const void* Ref) const {
  return Variant(double(BcdToDouble(Load<TBcd>(Ref))));
}
void TcxFMTBcdValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, Value.AsBcd());
}

int TcxSQLTimeStampValueType::FieldSize() const { return int(sizeof(TSQLTimeStamp)); }
TVarType TcxSQLTimeStampValueType::VariantKind() const { return VarSQLTimeStamp(); }
int TcxSQLTimeStampValueType::CompareRefs(const void* A, const void* B) const {
  const auto a = Load<TSQLTimeStamp>(A), b = Load<TSQLTimeStamp>(B);
  const int64_t diffs[] = {int64_t(a.Year) - b.Year,
                           int64_t(a.Month) - b.Month,
                           int64_t(a.Day) - b.Day,
                           int64_t(a.Hour) - b.Hour,
                           int64_t(a.Minute) - b.Minute,
                           int64_t(a.Second) - b.Second,
                           int64_t(a.Fractions) - int64_t(b.Fractions)};
  for (int64_t d : diffs)
    if (d != 0) return d < 0 ? -1 : 1;
  return 0;
}
Variant TcxSQLTimeStampValueType::RefToVariant(const void* Ref) const {
  return VarFromDateTime(VarSQLTimeStampCreate(Load<TSQLTimeStamp>(Ref)).AsDateTime());
}
void TcxSQLTimeStampValueType::VariantToField(Byte* Field, const Variant& Value) const {
  Store(Field, Value.AsSQLTimeStamp());
}

int TcxVariantValueType::FieldSize() const { return 4; }
TVarType TcxVariantValueType::VariantKind() const { return varVariant; }
int TcxVariantValueType::CompareRefs(const void* RefA, const void* RefB) const {
  if (!RefA || !RefB) return NullsFirst(RefA, RefB);
  return CompareVariants(*static_cast<const Variant*>(RefA), *static_cast<const Variant*>(RefB));
}
Variant TcxVariantValueType::RefToVariant(const void* Ref) const {
  return Ref ? *static_cast<const Variant*>(Ref) : Null();
}
void TcxVariantValueType::VariantToField(Byte* Field, const Variant& Value) const {
  CellOf(VariantCells(), Field) = Value;
}
void TcxVariantValueType::ReleaseField(Byte* Field) const { FreeCell(VariantCells(), Field); }
const void* TcxVariantValueType::FieldToRef(const Byte* Field) const {
  return VariantCells().Get(HandleAt(Field));
}

void TcxObjectValueType::ReleaseField(Byte* Field) const {
  cxFreeObjectValueHandle(Load<int32_t>(Field));
  Store(Field, int32_t(0));
}
bool TcxObjectValueType::DataToField(Byte*, const TFieldData&) const { return false; }
void TcxObjectValueType::LoadField(Byte*, TStream*) const {}
void TcxObjectValueType::SaveField(const Byte*, TStream*) const {}

// ---------------------------------------------------------------------------------------------
// Value definitions

TcxValueDef::TcxValueDef(TcxValueDefs* AOwner, TcxValueTypeClass ATypeClass)
    : FOwner(AOwner), FTypeClass(ATypeClass) {}

TcxValueDef::~TcxValueDef() {
  if (FOwner) FOwner->Remove(this);
}

TObject* TcxValueDef::GetLink() const { return FLink; }
bool TcxValueDef::IsKeptInRecord() const {
  return FIsKept || !FOwner || !FOwner->Storage() || !FOwner->Storage()->StoredOnly();
}
void TcxValueDef::SetLink(TObject* Value) { FLink = Value; }
void TcxValueDef::AssignFrom(TcxValueDef* Source) {
  SetIsKept(Source->IsKeptInRecord());
  SetKeepsText(Source->KeepsTextInRecord());
}

void TcxValueDef::SetIsKept(bool Value) {
  if (FIsKept == Value) return;
  FIsKept = Value;
  Changed(0);
}
void TcxValueDef::SetKeepsText(bool Value) {
  if (FKeepsText == Value) return;
  FKeepsText = Value;
  Changed(1);
}
void TcxValueDef::Changed(int Kind) {
  if (FOwner) FOwner->ValueDefChanged(this, Kind);
}

void TcxValueDef::Layout(int& Position) {
  FValueSize = FTypeClass->FieldSize();
  FPosition = Position;
  if (IsKeptInRecord()) {
    FSlotSize = 1 + FValueSize + (FKeepsText ? 4 : 0);
    FLaidOutText = FKeepsText;
    Position += FSlotSize;
  } else {
    FSlotSize = 0;
    FLaidOutText = false;
  }
}

int TcxValueDef::CompareRefsWithNulls(bool NullA, bool NullB, const void* RefA,
                                      const void* RefB) const {
  if (NullA) return NullB ? 0 : -1;
  if (NullB) return 1;
  return FTypeClass->CompareRefs(RefA, RefB);
}

int TcxValueDef::CompareRecordFields(const Byte* BufferA, const Byte* BufferB) const {
  const bool nullA = BufferA[FPosition] == 0, nullB = BufferB[FPosition] == 0;
  if (nullA || nullB) return nullA ? (nullB ? 0 : -1) : 1;
  return FTypeClass->CompareFields(BufferA + FPosition + 1, BufferB + FPosition + 1);
}

Variant TcxValueDef::GetRecordValue(const Byte* Buffer) const {
  if (!IsLaidOutKept() || Buffer[FPosition] == 0) return Null();
  return FTypeClass->FieldToVariant(Buffer + FPosition + 1);
}

AnsiString TcxValueDef::GetRecordText(const Byte* Buffer) const {
  if (FLaidOutText) return FTypeClass->TextSlotToText(Buffer + FPosition + 1 + FValueSize);
  if (!IsLaidOutKept() || Buffer[FPosition] == 0) return AnsiString();
  return FTypeClass->FieldToText(Buffer + FPosition + 1);
}

void TcxValueDef::SetRecordValue(Byte* Buffer, const Variant& Value) const {
  if (!IsLaidOutKept()) return;
  Byte* field = Buffer + FPosition + 1;
  if (Value.IsNull()) {
    if (Buffer[FPosition]) FTypeClass->ReleaseField(field);
    std::memset(field, 0, size_t(FValueSize));
    Buffer[FPosition] = 0;
    return;
  }
  // Stored first: a value that does not convert leaves the record as it was.
  FTypeClass->VariantToField(field, Value);
  Buffer[FPosition] = 1;
}

bool TcxValueDef::SetRecordData(Byte* Buffer, const TFieldData& Data) const {
  if (!IsLaidOutKept()) return true; // nothing kept: nothing to read either
  if (Data.Kind == TFieldData::fdNull) {
    SetRecordValue(Buffer, Null());
    return true;
  }
  if (!FTypeClass->DataToField(Buffer + FPosition + 1, Data)) return false;
  Buffer[FPosition] = 1;
  return true;
}

void TcxValueDef::SetRecordText(Byte* Buffer, const AnsiString& Text) const {
  if (FLaidOutText) FTypeClass->TextToTextSlot(Buffer + FPosition + 1 + FValueSize, Text);
}

bool TcxValueDef::ValueOwns() const {
  return IsLaidOutKept() && (FLaidOutText || FTypeClass->FieldOwns());
}

void TcxValueDef::ReleaseRecordValue(Byte* Buffer) const {
  if (!IsLaidOutKept()) return;
  Byte* field = Buffer + FPosition + 1;
  if (Buffer[FPosition]) {
    FTypeClass->ReleaseField(field);
    std::memset(field, 0, size_t(FValueSize));
    Buffer[FPosition] = 0;
  }
  if (FLaidOutText) TcxValueType::ReleaseTextSlot(field + FValueSize);
}

TObject* TcxInternalValueDef::GetLink() const {
  const TcxValueDef* twin = Twin();
  return twin ? twin->GetLink() : nullptr;
}

// Families --------------------------------------------------------------------------------------

TcxValueDefs::TcxValueDefs(TcxDataStorage* AStorage) : FStorage(AStorage) {
  if (FStorage) FStorage->LayoutFamily(this);
  else LayoutFrom(0);
}

TcxValueDefs::~TcxValueDefs() { Clear(); }

void TcxValueDefs::ValueDefChanged(TcxValueDef* ValueDef, int Kind) {
  if (FStorage) FStorage->StorageValueDefChanged(ValueDef, Kind);
}

TcxValueDef* TcxValueDefs::CreateValueDef(TcxValueTypeClass ATypeClass) {
  return new TcxValueDef(this, ATypeClass);
}

void TcxValueDefs::LayoutFrom(int Start) {
  FStartPosition = Start;
  int position = Start;
  for (TcxValueDef* def : FItems) def->Layout(position);
  FRecordLength = position;
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass ATypeClass, bool AIsKept, TObject* ALink,
                               bool AKeepsText) {
  if (FStorage) {
    FStorage->CloseHoles();  // the new value goes after the last one laid out
    FStorage->CheckLayout(); // buffers must match the layout about to be extended
  }
  std::unique_ptr<TcxValueDef> def(CreateValueDef(ATypeClass));
  def->SetLink(ALink);
  def->FIsKept = AIsKept;
  def->FKeepsText = AKeepsText;
  int position = 0;
  def->Layout(position);
  if (FStorage) FStorage->InsertValueDefBytes(this, def.get());
  FItems.push_back(def.release());
  if (FStorage) FStorage->LayoutFamily(this);
  else LayoutFrom(FStartPosition);
  return FItems.back();
}

void TcxValueDefs::Remove(TcxValueDef* ValueDef) {
  const int index = IndexOf(ValueDef);
  if (index < 0) return;
  bool layout = true;
  if (FStorage) {
    FStorage->CheckLayout();
    layout = FStorage->RemoveValueDefBytes(this, ValueDef);
  }
  FItems.erase(FItems.begin() + IndexOf(ValueDef));
  if (!layout) return; // the others keep their places until the holes are closed
  if (FStorage) FStorage->LayoutFamily(this);
  else LayoutFrom(FStartPosition);
}

void TcxValueDefs::Clear() {
  while (!FItems.empty()) delete FItems.back(); // each removes itself
}

int TcxValueDefs::KeptCount() const {
  int n = 0;
  for (const TcxValueDef* def : FItems) n += def->IsLaidOutKept() ? 1 : 0;
  return n;
}

TcxValueDef* TcxValueDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

int TcxValueDefs::IndexOf(const TcxValueDef* ValueDef) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == ValueDef) return int(i);
  return -1;
}

TcxValueDef* TcxInternalValueDefs::CreateValueDef(TcxValueTypeClass ATypeClass) {
  return new TcxInternalValueDef(this, ATypeClass);
}

TcxInternalValueDef* TcxInternalValueDefs::FindByLink(const TObject* Link) const {
  for (int i = Count() - 1; i >= 0; --i) {
    auto* def = static_cast<TcxInternalValueDef*>(Items(i));
    if (def->Twin() == Link) return def;
  }
  return nullptr;
}

void TcxInternalValueDefs::RemoveByLink(const TObject* Link) { delete FindByLink(Link); }

AnsiString TcxValueDefReader::ReadText(TcxValueDef*) { return AnsiString(); }
Variant TcxValueDefReader::ReadValue(TcxValueDef*) { return Null(); }
bool TcxValueDefReader::IsInternalValueDef(TcxValueDef*) { return false; }
bool TcxValueDefReader::ReadData(TcxValueDef*, TFieldData&) { return false; }

// ---------------------------------------------------------------------------------------------
// Storage

namespace {
uint64_t NewChangeStamp() {
  static uint64_t stamps = 0;
  return ++stamps;
}
} // namespace

void TcxDataStorage::Changed() { FChangeStamp = NewChangeStamp(); }

TcxDataStorage::TcxDataStorage() : FChangeStamp(NewChangeStamp()) {
  FInternalDefs = std::make_unique<TcxInternalValueDefs>(this);
  FDefs = std::make_unique<TcxValueDefs>(this);
}

TcxDataStorage::~TcxDataStorage() {
  FDestroying = true;
  ClearRecords(false);
  FDefs->Clear(); // the normal definitions free their twins
  FInternalDefs->Clear();
}

void TcxDataStorage::LayoutFamily(TcxValueDefs* Family) {
  Changed();
  Family->LayoutFrom(1);
}

void TcxDataStorage::StorageValueDefChanged(TcxValueDef* ValueDef, int Kind) {
  Changed();
  if (FDestroying) return;
  // The twin follows every change, also one made while the layout is already stale: otherwise a
  // second definition switched before CheckLayout would leave its twin without the text slot and
  // the internal records would drop the texts written to them.
  if (!FLayoutStale) {
    FreeRecordBuffers(false);
    FLayoutStale = true;
  }
  if (Kind == 1 && ValueDef->Owner() == FDefs.get())
    if (TcxValueDef* twin = FInternalDefs->FindByLink(ValueDef)) twin->AssignFrom(ValueDef);
}

TcxValueDefs* TcxDataStorage::FamilyOf(int RecordIndex) const {
  return RecordIndex < 0 ? static_cast<TcxValueDefs*>(FInternalDefs.get()) : FDefs.get();
}

Byte*& TcxDataStorage::Entry(int RecordIndex) {
  return const_cast<Byte*&>(std::as_const(*this).Entry(RecordIndex));
}

Byte* const& TcxDataStorage::Entry(int RecordIndex) const {
  const TBuffers& list = RecordIndex < 0 ? FInternalBuffers : FBuffers;
  const int64_t i = RecordIndex < 0 ? -int64_t(RecordIndex) - 1 : RecordIndex;
  if (i >= int64_t(list.size()))
    throw EListError(Format("List index out of bounds (%d)", {RecordIndex}));
  return list[size_t(i)];
}

Byte* TcxDataStorage::NewBuffer(TcxValueDefs* Family) {
  auto& arena = ArenaOf(Family);
  const size_t length = size_t(Family->RecordLength());
  if (!arena || arena->BufferSize() != length) {
    // A family is laid out anew only once its buffers are gone or moved (Relayout).
    assert(!arena || arena->LiveCount() == 0);
    arena = std::make_unique<TcxRecordArena>(length);
  }
  return arena->Allocate();
}

void TcxDataStorage::ReleaseBuffer(TcxValueDefs* Family, Byte*& Buffer) {
  if (!Buffer) return;
  for (int i = 0; i < Family->Count(); ++i) Family->Items(i)->ReleaseRecordValue(Buffer);
  ArenaOf(Family)->Release(Buffer);
  Buffer = nullptr;
}

void TcxDataStorage::ReleaseBuffers(TcxValueDefs* Family, bool EmptyList) {
  std::vector<TcxValueDef*> owning; // the values that free something; only these are visited
  for (int i = 0; i < Family->Count(); ++i)
    if (Family->Items(i)->ValueOwns()) owning.push_back(Family->Items(i));
  TBuffers& buffers = BuffersOf(Family);
  if (!owning.empty())
    for (Byte*& buffer : buffers) {
      if (!buffer) continue;
      for (TcxValueDef* def : owning) def->ReleaseRecordValue(buffer);
      buffer = nullptr;
    }
  // Else no buffer is visited, and a list that is emptied is not nulled first: that wrote 8 bytes
  // a record just before they were freed, the whole list out of the cache at a million records.
  else if (!EmptyList) std::fill(buffers.begin(), buffers.end(), nullptr);
  if (EmptyList) buffers.clear();
  // The arena goes whole: released one by one, its list of free buffers would grow to one entry
  // a record before the last went.
  ArenaOf(Family).reset();
}

template <class TMove>
void TcxDataStorage::Relayout(TcxValueDefs* Family, size_t NewLength, TMove Move) {
  Changed();
  auto arena = std::make_unique<TcxRecordArena>(NewLength);
  for (Byte*& buffer : BuffersOf(Family)) {
    if (!buffer) continue;
    Byte* moved = arena->Allocate();
    Move(buffer, moved);
    buffer = moved; // the old arena goes whole below
  }
  ArenaOf(Family) = std::move(arena);
}

int TcxDataStorage::AppendRecord() {
  Changed();
  FBuffers.emplace_back();
  return int(FBuffers.size()) - 1;
}

void TcxDataStorage::InsertRecord(int RecordIndex) {
  Changed();
  if (RecordIndex < 0 || RecordIndex > RecordCount())
    throw EListError(Format("List index out of bounds (%d)", {RecordIndex}));
  FBuffers.emplace(FBuffers.begin() + RecordIndex);
}

void TcxDataStorage::SetRecordCount(int Count) {
  Changed();
  if (Count < 0) Count = 0;
  if (Count > RecordCount()) FBuffers.resize(size_t(Count));
  while (RecordCount() > Count) DeleteRecord(RecordCount() - 1);
}

void TcxDataStorage::DeleteRecord(int RecordIndex) {
  Changed();
  ReleaseBuffer(FamilyOf(RecordIndex), Entry(RecordIndex));
  if (RecordIndex >= 0) FBuffers.erase(FBuffers.begin() + RecordIndex);
}

int TcxDataStorage::AddInternalRecord() {
  Changed();
  size_t e = 0;
  while (e < FInternalBuffers.size() && FInternalBuffers[e] &&
         IsRecordFlagSet(FInternalBuffers[e], cxRecordInternalInUse))
    ++e;
  if (e == FInternalBuffers.size()) FInternalBuffers.emplace_back();
  if (!FInternalBuffers[e]) FInternalBuffers[e] = NewBuffer(FInternalDefs.get());
  SetRecordFlags(FInternalBuffers[e], cxRecordInternalInUse, true);
  return -int(e) - 1;
}

void TcxDataStorage::ClearRecords(bool KeepInternal) {
  Changed();
  if (!KeepInternal) ClearInternalRecords();
  FreeRecordBuffers(true);
}

void TcxDataStorage::ClearInternalRecords() {
  Changed();
  ReleaseBuffers(FInternalDefs.get(), true);
  if (FOnInternalRecordsCleared) FOnInternalRecordsCleared(this);
}

void TcxDataStorage::FreeRecordBuffers(bool EmptyList) {
  Changed();
  ReleaseBuffers(FDefs.get(), EmptyList);
}

TcxRecordBuffer TcxDataStorage::RecordBufferOrNew(int RecordIndex) {
  Changed();
  Byte*& buffer = Entry(RecordIndex);
  if (!buffer) buffer = NewBuffer(FamilyOf(RecordIndex));
  return buffer;
}

void TcxDataStorage::SetRecordBuffer(int RecordIndex, std::unique_ptr<Byte[]> Buffer) {
  Changed();
  Byte*& entry = Entry(RecordIndex);
  TcxValueDefs* family = FamilyOf(RecordIndex);
  ReleaseBuffer(family, entry);
  if (!Buffer) return;
  entry = NewBuffer(family);
  std::memcpy(entry, Buffer.get(), size_t(family->RecordLength()));
}

void TcxDataStorage::SetRecordFlags(TcxRecordBuffer Buffer, Byte Mask, bool Set) {
  if (!Buffer) return;
  Buffer[0] = Set ? Byte(Buffer[0] | Mask) : Byte(Buffer[0] & ~Mask);
}

bool TcxDataStorage::IsRecordFlagSet(TcxRecordBuffer Buffer, Byte Mask) {
  return Buffer && (Buffer[0] & Mask) == Mask;
}

TcxValueDef* TcxDataStorage::MapToInternalDef(int RecordIndex, TcxValueDef* ValueDef) const {
  return RecordIndex >= 0 ? ValueDef : FInternalDefs->FindByLink(ValueDef);
}

Variant TcxDataStorage::GetValue(int RecordIndex, TcxValueDef* ValueDef) {
  TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef);
  const Byte* buffer = RecordBufferOf(RecordIndex);
  return def && buffer ? def->GetRecordValue(buffer) : Null();
}

AnsiString TcxDataStorage::GetValueText(int RecordIndex, TcxValueDef* ValueDef) {
  TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef);
  const Byte* buffer = RecordBufferOf(RecordIndex);
  return def && buffer ? def->GetRecordText(buffer) : AnsiString();
}

void TcxDataStorage::SetValue(int RecordIndex, TcxValueDef* ValueDef, const Variant& Value) {
  Changed();
  if (TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef))
    def->SetRecordValue(RecordBufferOrNew(RecordIndex), Value);
}

void TcxDataStorage::SetValueText(int RecordIndex, TcxValueDef* ValueDef, const AnsiString& Text) {
  Changed();
  TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef);
  if (!def) return;
  Byte* buffer = RecordBufferOrNew(RecordIndex);
  if (def->KeepsTextInRecord()) def->SetRecordText(buffer, Text);
}

bool TcxDataStorage::GetTextRef(int RecordIndex, TcxValueDef* ValueDef,
                                const AnsiString*& Text) const {
  Text = nullptr;
  if (ValueDef->TypeClass() != cxValueTypeClass<TcxStringValueType>()) return false;
  const TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef);
  const Byte* buffer = RecordBufferOf(RecordIndex);
  if (def && buffer && def->IsLaidOutKept() && buffer[def->Position()] != 0)
    Text = TextCells().Get(HandleAt(buffer + def->Position() + 1));
  return true;
}

bool ReadFilterText(const TcxFilterTextSource& Source, int RecordIndex, const AnsiString*& Text) {
  if (RecordIndex < 0) return false;
  const Byte* buffer = Source.Storage->RecordBufferOf(RecordIndex);
  Text = buffer && buffer[Source.Position] != 0
             ? TextCells().Get(HandleAt(buffer + Source.Position + 1))
             : nullptr;
  return true;
}

bool TcxFilterTextColumn::Holds(const TcxFilterTextSource& Source) const {
  return !FEnds.empty() && FSource.Storage == Source.Storage &&
         FSource.Position == Source.Position && FStamp == Source.Storage->ChangeStamp();
}

void TcxFilterTextColumn::Clear() {
  FSource = {};
  FStamp = 0;
  std::vector<uint32_t>().swap(FEnds);
  std::vector<char>().swap(FBytes);
}

bool TcxFilterTextColumn::Gather(const TcxFilterTextSource& Source) {
  Clear();
  const TcxDataStorage* storage = Source.Storage;
  const size_t count = size_t(storage->RecordCount());
  FEnds.resize(count + 1);
  FEnds[0] = 0;
  size_t end = 0;
  for (size_t r = 0; r < count; ++r) {
    const Byte* buffer = storage->RecordBufferOf(int(r));
    const AnsiString* text = buffer && buffer[Source.Position] != 0
                                 ? TextCells().Get(HandleAt(buffer + Source.Position + 1))
                                 : nullptr;
    if (text) {
      if (text->size() >= NullBit - end) {
        Clear();
        return false;
      }
      FBytes.insert(FBytes.end(), text->begin(), text->end());
      end += text->size();
    }
    FEnds[r + 1] = uint32_t(end) | (text ? 0 : NullBit);
  }
  FSource = Source;
  FStamp = storage->ChangeStamp();
  return true;
}

bool TcxDataStorage::GetValueTextRef(int RecordIndex, TcxValueDef* ValueDef,
                                     const AnsiString*& Text) const {
  Text = nullptr;
  const TcxValueDef* def = MapToInternalDef(RecordIndex, ValueDef);
  if (def && def->IsLaidOutWithText()) return false;
  return GetTextRef(RecordIndex, ValueDef, Text);
}

bool TcxDataStorage::GetValueRef(int RecordIndex, TcxValueDef* ValueDef, const void*& Ref) const {
  Ref = nullptr;
  const Byte* buffer = RecordBufferOf(RecordIndex);
  if (!buffer || !ValueDef->IsLaidOutKept() || buffer[ValueDef->Position()] == 0) return true;
  Ref = ValueDef->TypeClass()->FieldToRef(buffer + ValueDef->Position() + 1);
  return false;
}

int TcxDataStorage::CompareRecords(int RecordIndexA, int RecordIndexB,
                                   TcxValueDef* ValueDef) const {
  const Byte* a = RecordBufferOf(RecordIndexA);
  const Byte* b = RecordBufferOf(RecordIndexB);
  if (!a || !b) return !a ? (!b ? 0 : -1) : 1;
  return ValueDef->CompareRecordFields(a, b);
}

void TcxDataStorage::FillRecord(int RecordIndex, TcxValueDefReader* Reader,
                                bool KeepInternalValues) {
  Changed();
  Byte* buffer = RecordBufferOrNew(RecordIndex);
  TcxValueDefs* family = FamilyOf(RecordIndex);
  TFieldData data;
  for (int i = 0; i < family->Count(); ++i) {
    TcxValueDef* def = family->Items(i);
    if (!def->IsLaidOutKept()) continue;
    if (KeepInternalValues && Reader->IsInternalValueDef(def)) continue;
    if (!(Reader->ReadData(def, data) && def->SetRecordData(buffer, data)))
      def->SetRecordValue(buffer, Reader->ReadValue(def));
    if (def->KeepsTextInRecord()) def->SetRecordText(buffer, Reader->ReadText(def));
  }
}

void TcxDataStorage::ForEachValueDef(int RecordIndex, TcxForEachValueDefProc Proc,
                                     TObject* Controller, TcxValueDefReader* Reader,
                                     void* Argument) {
  Changed();
  TcxValueDefs* family = FamilyOf(RecordIndex);
  for (int i = 0; i < family->Count(); ++i)
    Proc(Controller, family->Items(i), RecordIndex, Reader, Argument);
}

void TcxDataStorage::CheckLayout() {
  Changed();
  if (!FLayoutStale) return;
  // Buffers allocated since the change are still laid out the old way.
  FreeRecordBuffers(false);
  LayoutFamily(FDefs.get());
  ClearInternalRecords();
  LayoutFamily(FInternalDefs.get());
  FLayoutStale = false;
  FHoles = false; // no buffer is left to move
}

void TcxDataStorage::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) CloseHoles();
}

void TcxDataStorage::CloseHoles() {
  if (!FHoles) return;
  FHoles = false;
  for (TcxValueDefs* family :
       {static_cast<TcxValueDefs*>(FDefs.get()), static_cast<TcxValueDefs*>(FInternalDefs.get())}) {
    struct TSlot {
      size_t From, Size;
    };
    std::vector<TSlot> slots; // where each value lies now, in the family's order
    for (int i = 0; i < family->Count(); ++i)
      if (TcxValueDef* def = family->Items(i); def->IsLaidOutKept())
        slots.push_back({size_t(def->Position()), size_t(def->SlotSize())});
    const size_t oldLength = size_t(family->RecordLength());
    LayoutFamily(family);
    const size_t newLength = size_t(family->RecordLength());
    if (newLength == oldLength) continue;
    // A family whose buffers all went (with its last kept value, as when a view removes every
    // column) has nothing to move: its list of records is not walked again.
    if (const auto& arena = ArenaOf(family); !arena || arena->LiveCount() == 0) {
      Changed();
      continue;
    }
    const size_t start = size_t(family->StartPosition());
    Relayout(family, newLength, [&slots, start](const Byte* From, Byte* To) {
      std::memcpy(To, From, start);
      size_t to = start;
      for (const TSlot& slot : slots) {
        std::memcpy(To + to, From + slot.From, slot.Size);
        to += slot.Size;
      }
    });
  }
}

void TcxDataStorage::BeginLoad() { CheckLayout(); }
void TcxDataStorage::EndLoad() {}

void TcxDataStorage::SetStoredOnly(bool Value) {
  Changed();
  if (FStoredOnly == Value) return;
  FreeRecordBuffers(false);
  FStoredOnly = Value;
  LayoutFamily(FDefs.get());
}

void TcxDataStorage::InsertValueDefBytes(TcxValueDefs* Family, TcxValueDef* ValueDef) {
  Changed();
  if (Family == FDefs.get())
    FInternalDefs->Add(ValueDef->TypeClass(), true, ValueDef, ValueDef->KeepsText());
  const int slot = ValueDef->SlotSize();
  if (slot == 0) return;
  const size_t oldLength = size_t(Family->RecordLength());
  Relayout(Family, oldLength + size_t(slot), [oldLength](const Byte* From, Byte* To) {
    std::memcpy(To, From, oldLength); // the new value, after them, is null
  });
}

bool TcxDataStorage::RemoveValueDefBytes(TcxValueDefs* Family, TcxValueDef* ValueDef) {
  Changed();
  if (Family == FDefs.get()) FInternalDefs->RemoveByLink(ValueDef);
  if (!ValueDef->IsLaidOutKept()) return !FHoles;
  TBuffers& buffers = BuffersOf(Family);
  if (Family->KeptCount() == 1) {
    ReleaseBuffers(Family);
    return !FHoles;
  }
  // Only a value that owns something (a text, a cell) is released record by record; the bytes
  // of any other value are left as they are, never read again: a hole is skipped when the
  // records are moved, and the record moves below leave the slot out. Removing a column of
  // numbers thus reads no record, where a pass of its own over every record, for each column a
  // view removes as it goes, read the whole storage as many times.
  const bool owns = ValueDef->ValueOwns();
  if (FUpdateCount > 0) {
    if (owns)
      for (Byte* buffer : buffers)
        if (buffer) ValueDef->ReleaseRecordValue(buffer);
    FHoles = true;
    return false;
  }
  CloseHoles();
  const size_t oldLength = size_t(Family->RecordLength()), slot = size_t(ValueDef->SlotSize()),
               position = size_t(ValueDef->Position());
  if (owns)
    for (Byte* buffer : buffers)
      if (buffer) ValueDef->ReleaseRecordValue(buffer);
  Relayout(Family, oldLength - slot, [=](const Byte* From, Byte* To) {
    std::memcpy(To, From, position);
    std::memcpy(To + position, From + position + slot, oldLength - position - slot);
  });
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lookup list

void TcxLookupList::Clear() { FItems.clear(); }

bool TcxLookupList::Find(const Variant& Key, int& Index) const {
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = CompareVariants(FItems[size_t(middle)].Key, Key);
    if (c < 0) low = middle + 1;
    else if (c > 0) high = middle - 1;
    else {
      Index = middle;
      return true;
    }
  }
  Index = low;
  return false;
}

void TcxLookupList::Insert(int Index, const Variant& Key, const AnsiString& DisplayText) {
  if (Index < 0 || Index > Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  FItems.insert(FItems.begin() + Index, TcxLookupListItem{Key, DisplayText});
}

const TcxLookupListItem& TcxLookupList::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}
