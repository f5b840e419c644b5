// The compact row store of query snapshots.
//
// Sections: kinds; reading; filling; changing rows; ids.

#include "platform/db/RowStore.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// Kinds

namespace {
// How a fixed-width kind is made into a Variant and back; a row of the table per kind, in the
// kind's order (Bool .. Currency).
struct TFixedOps {
  int Width;
  // P points at the first byte of the value and need not be aligned.
  Variant (*Get)(const uint8_t* P);
  int64_t (*Bits)(const Variant& V); // the value as stored, widened to 64 bits
};
// Copies the bytes because values lie packed in a byte array; T must be a plain type that can be
// copied that way.
template <class T> T Load(const uint8_t* P) {
  T v;
  std::memcpy(&v, P, sizeof v);
  return v;
}
// Keeps the bit pattern, not the number: 1.0 becomes 0x3FF0000000000000, not 1. PutInt can then
// copy the eight bytes as they are, and Load<double> gets the same double back.
int64_t DoubleBits(double D) {
  int64_t b;
  std::memcpy(&b, &D, sizeof b);
  return b;
}
// Indexed by int(Kind), so a row out of order would read one kind's bytes as another's. Bits does
// not narrow: a value too big for Int16 or Int32 reaches PutInt whole, which widens the column.
const TFixedOps FixedOps[] = {
    {1, [](const uint8_t* P) { return Variant(*P != 0); },
     [](const Variant& V) { return int64_t(V.AsBoolean()); }},
    {2, [](const uint8_t* P) { return Variant(Load<int16_t>(P)); },
     [](const Variant& V) { return V.AsInt64(); }},
    {4, [](const uint8_t* P) { return Variant(Load<int32_t>(P)); },
     [](const Variant& V) { return V.AsInt64(); }},
    {8, [](const uint8_t* P) { return Variant(static_cast<long long>(Load<int64_t>(P))); },
     [](const Variant& V) { return V.AsInt64(); }},
    {8, [](const uint8_t* P) { return Variant(Load<double>(P)); },
     [](const Variant& V) { return DoubleBits(V.AsDouble()); }},
    {8, [](const uint8_t* P) { return Variant::FromDateTime(Load<double>(P)); },
     [](const Variant& V) { return DoubleBits(V.AsDateTime()); }},
    {8, [](const uint8_t* P) { return Variant(Currency::FromRaw(Load<int64_t>(P))); },
     [](const Variant& V) { return V.AsCurrency().Value; }},
};
} // namespace

TRowStore::TKind TRowStore::KindOf(TFieldType T) {
  struct TEntry {
    TFieldType Type;
    TKind Kind;
  };
  // ftWord takes Int32 because its upper half, such as 40000, does not fit a signed 16-bit value.
  // Types not listed, such as ftMemo, ftBlob, ftWideString and ftFMTBcd, fall to Other and are
  // kept as Variants.
  static const TEntry kinds[] = {
      {ftBoolean, TKind::Bool},  {ftSmallint, TKind::Int16},  {ftWord, TKind::Int32},
      {ftInteger, TKind::Int32}, {ftAutoInc, TKind::Int32},   {ftLargeint, TKind::Int64},
      {ftFloat, TKind::Double},  {ftCurrency, TKind::Double}, {ftDate, TKind::Date},
      {ftTime, TKind::Date},     {ftDateTime, TKind::Date},   {ftBCD, TKind::Currency},
      {ftString, TKind::Text},   {ftFixedChar, TKind::Text},
  };
  for (const TEntry& e : kinds)
    if (e.Type == T) return e.Kind;
  return TKind::Other;
}

// Spare, when given, is an old store whose memory is taken over column by column, matched by
// position; its values are not kept.
TRowStore::TRowStore(const std::vector<TFieldType>& Types, TRowStore* Spare) {
  for (size_t i = 0; i < Types.size(); ++i) {
    TColumn c;
    c.Kind = KindOf(Types[i]);
    // Relies on the order of TKind: the fixed-width kinds come before Text, and Text and Other
    // have no width.
    c.Width = c.Kind < TKind::Text ? FixedOps[int(c.Kind)].Width : 0;
    if (Spare && i < Spare->FColumns.size()) {
      // The blocks the column's values go into: any fixed-width bytes, or the texts' spans and
      // arena. (clear keeps what the arrays hold.)
      TColumn& old = Spare->FColumns[i];
      const bool fixed = c.Kind < TKind::Text, wasFixed = old.Kind < TKind::Text;
      c.Null = std::move(old.Null);
      // Needed for more than the memory: resize fills just the added elements with 1, so flags
      // left from the old rows would make new rows look filled.
      c.Null.clear();
      if (fixed && wasFixed) {
        c.Fixed = std::move(old.Fixed);
        c.Fixed.clear();
      } else if (c.Kind == TKind::Text && old.Kind == TKind::Text) {
        c.Spans = std::move(old.Spans);
        c.Spans.clear();
        c.Arena = std::move(old.Arena);
        c.Arena.clear();
      }
    }
    FColumns.push_back(std::move(c));
  }
  // The old store has lost its arrays, so it is replaced by an empty one whose row count and
  // columns agree again.
  if (Spare) *Spare = TRowStore(std::vector<TFieldType>());
}

// ---------------------------------------------------------------------------------------------
// Reading

Variant TRowStore::Get(int Row, int Column) const {
  const TColumn& c = FColumns[size_t(Column)];
  // Tested before the value is touched, as a null row of a fixed-width column may hold bytes that
  // were never set. Row and Column index the arrays directly and must be in range.
  if (c.Null[size_t(Row)]) return Null();
  switch (c.Kind) {
  case TKind::Text: {
    const TSpan& s = c.Spans[size_t(Row)];
    return Variant(AnsiString(c.Arena.data() + s.Offset, s.Length));
  }
  case TKind::Other: return c.Others[size_t(Row)];
  default: break;
  }
  // Row 3 of an Int32 column starts at byte 12. The width comes from the column, not from the
  // field type, because Widen can change it.
  const uint8_t* p = &c.Fixed[size_t(Row) * size_t(c.Width)];
  // The common kinds without the table's indirect call.
  switch (c.Kind) {
  case TKind::Int32: return Variant(Load<int32_t>(p));
  case TKind::Int64: return Variant(static_cast<long long>(Load<int64_t>(p)));
  case TKind::Double: return Variant(Load<double>(p));
  default: return FixedOps[int(c.Kind)].Get(p);
  }
}

// ---------------------------------------------------------------------------------------------
// Filling

void TRowStore::ResizeColumn(TColumn& C, size_t N) {
  // Added rows start as null, which is what allows their other arrays to be left without a value
  // until a Put call fills them.
  C.Null.resize(N, 1);
  if (C.Kind == TKind::Text) C.Spans.resize(N);
  else if (C.Kind == TKind::Other) C.Others.resize(N);
  else C.Fixed.resize(N * size_t(C.Width));
}

void TRowStore::AddRows(int N) {
  FCount += N;
  for (TColumn& c : FColumns) ResizeColumn(c, size_t(FCount));
  // While FIdentity holds, a row's id is its index plus 1 and FIds is not filled; later ids are
  // handed out one by one.
  if (!FIdentity)
    for (int i = 0; i < N; ++i) FIds.push_back(FNextId++);
  FRowOfIdValid = false;
}

// How many rows fit before one of the per-row arrays must grow: the smallest capacity over the
// columns. A Fixed array of 4096 bytes at width 4 counts as 1024 rows. Arena is left out, as its
// use depends on the texts' lengths.
int TRowStore::Reserved() const {
  size_t rows = size_t(INT32_MAX);
  for (const TColumn& c : FColumns) {
    rows = std::min(rows, c.Null.capacity());
    if (c.Kind == TKind::Text) rows = std::min(rows, c.Spans.capacity());
    else if (c.Kind == TKind::Other) rows = std::min(rows, c.Others.capacity());
    else rows = std::min(rows, c.Fixed.capacity() / size_t(c.Width));
  }
  return FColumns.empty() ? 0 : int(rows);
}

void TRowStore::Truncate(int N) {
  if (N >= FCount) return;
  FCount = N;
  // Text bytes of the dropped rows stay in Arena; just their spans go.
  for (TColumn& c : FColumns) ResizeColumn(c, size_t(N));
  if (!FIdentity) FIds.resize(size_t(N));
  FRowOfIdValid = false;
}

// Turns a whole Int16 or Int32 column into Int64 so that one large value can be stored. Other
// kinds must not come here, since anything but Int16 is read as four-byte integers.
void TRowStore::Widen(TColumn& C) {
  // Size divided by the old width is the row count: 8 bytes of Int16 are 4 rows, which need 32
  // bytes.
  std::vector<uint8_t, TNoFill<uint8_t>> wide(C.Fixed.size() / size_t(C.Width) * 8);
  for (size_t r = 0; r < C.Null.size(); ++r) {
    if (C.Null[r]) continue; // its bytes were never set
    int64_t v =
        C.Kind == TKind::Int16 ? Load<int16_t>(&C.Fixed[r * 2]) : Load<int32_t>(&C.Fixed[r * 4]);
    std::memcpy(&wide[r * 8], &v, 8);
  }
  C.Fixed = std::move(wide);
  // Kind and Width must change together with the bytes, because Get and PutInt choose their
  // reading and offset by them.
  C.Kind = TKind::Int64;
  C.Width = 8;
  C.Widened = true;
}

void TRowStore::PutInt(int Row, int Column, int64_t V) {
  TColumn& c = FColumns[size_t(Column)];
  // Reduced to 0 or 1 first: just the low byte is stored, so 256 would otherwise be kept as false.
  // For Int16, 40000 comes back from the cast as -25536, differs, and widens the column. As c is a
  // reference, the copy below already sees the new width.
  if (c.Kind == TKind::Bool) V = V != 0;
  else if ((c.Kind == TKind::Int16 && V != int16_t(V)) ||
           (c.Kind == TKind::Int32 && V != int32_t(V)))
    Widen(c);
  // Little-endian: the low Width bytes are the narrowed value.
  std::memcpy(&c.Fixed[size_t(Row) * size_t(c.Width)], &V, size_t(c.Width));
  c.Null[size_t(Row)] = 0;
}

// For the eight-byte kinds that hold a double; the kind is not checked here and the offset assumes
// a width of 8.
void TRowStore::PutDouble(int Row, int Column, double V) {
  TColumn& c = FColumns[size_t(Column)];
  std::memcpy(&c.Fixed[size_t(Row) * 8], &V, 8);
  c.Null[size_t(Row)] = 0;
}

void TRowStore::PutText(int Row, int Column, const char* Text, size_t Length) {
  TColumn& c = FColumns[size_t(Column)];
  // Spans keep 32-bit offsets, so a larger arena would make them wrap. The error comes before the
  // row is changed.
  if (c.Arena.size() + Length > UINT32_MAX)
    DatabaseError("The result is too large to be held: a text column exceeds 4 GB");
  // Taken before the append, while the arena's size is still the new text's offset: with 3 bytes
  // held, a text of 2 gets {3, 2}. Writing a row again appends too, and its former bytes stay
  // unused.
  c.Spans[size_t(Row)] = TSpan{uint32_t(c.Arena.size()), uint32_t(Length)};
  c.Arena.append(Text, Length);
  c.Null[size_t(Row)] = 0;
}

void TRowStore::Put(int Row, int Column, const Variant& V) {
  TColumn& c = FColumns[size_t(Column)];
  if (V.IsNull() || V.IsEmpty()) {
    c.Null[size_t(Row)] = 1;
    // Lets go of the Variant the row held before; the other kinds leave their old bytes behind the
    // null flag.
    if (c.Kind == TKind::Other) c.Others[size_t(Row)] = Variant();
    return;
  }
  switch (c.Kind) {
  case TKind::Text: {
    AnsiString s = VarToStr(V);
    PutText(Row, Column, s.data(), s.size());
    return;
  }
  case TKind::Other:
    c.Others[size_t(Row)] = V;
    c.Null[size_t(Row)] = 0;
    return;
  // Doubles and dates arrive as bit patterns, which PutInt copies unchanged because its range
  // tests concern the Bool, Int16 and Int32 kinds alone.
  default: PutInt(Row, Column, FixedOps[int(c.Kind)].Bits(V));
  }
}

namespace {
// Shrinking copies the whole array: worth it only for a large slack.
template <class T> void ShrinkSlack(T& A) {
  // With 1000 elements a capacity of 1200 is left alone (200 spare against 250), while 1300 is
  // shrunk.
  if (A.capacity() - A.size() > A.size() / 4) A.shrink_to_fit();
}
} // namespace

void TRowStore::Shrink() {
  for (TColumn& c : FColumns) {
    ShrinkSlack(c.Fixed);
    ShrinkSlack(c.Spans);
    ShrinkSlack(c.Arena);
    ShrinkSlack(c.Others);
    ShrinkSlack(c.Null);
  }
  ShrinkSlack(FIds);
}

// ---------------------------------------------------------------------------------------------
// Changing rows

void TRowStore::Insert(int Row, const std::vector<Variant>& Values) {
  // Must run before the rows move and before FCount grows: it numbers the rows as they stand, so
  // each keeps its id when its index shifts.
  MakeIds();
  for (TColumn& c : FColumns) {
    // Null until Update stores a value, so columns beyond the end of Values stay null. Row may
    // equal the row count, which appends.
    c.Null.insert(c.Null.begin() + Row, uint8_t(1));
    if (c.Kind == TKind::Text) c.Spans.insert(c.Spans.begin() + Row, TSpan{0, 0});
    else if (c.Kind == TKind::Other) c.Others.insert(c.Others.begin() + Row, Variant());
    else c.Fixed.insert(c.Fixed.begin() + ptrdiff_t(Row) * c.Width, size_t(c.Width), uint8_t(0));
  }
  ++FCount;
  FIds.insert(FIds.begin() + Row, FNextId++);
  FRowOfIdValid = false;
  Update(Row, Values);
}

void TRowStore::Update(int Row, const std::vector<Variant>& Values) {
  // Surplus values are ignored, and columns without a value keep what they hold.
  for (size_t c = 0; c < FColumns.size() && c < Values.size(); ++c) Put(Row, int(c), Values[c]);
}

void TRowStore::Delete(int Row) {
  // Fixes the ids before the shift: after row 0 of three is deleted, ids 2 and 3 are found at rows
  // 0 and 1. The deleted text's bytes remain in Arena.
  MakeIds();
  for (TColumn& c : FColumns) {
    c.Null.erase(c.Null.begin() + Row);
    if (c.Kind == TKind::Text) c.Spans.erase(c.Spans.begin() + Row);
    else if (c.Kind == TKind::Other) c.Others.erase(c.Others.begin() + Row);
    else
      c.Fixed.erase(c.Fixed.begin() + ptrdiff_t(Row) * c.Width,
                    c.Fixed.begin() + ptrdiff_t(Row + 1) * c.Width);
  }
  --FCount;
  FIds.erase(FIds.begin() + Row);
  FRowOfIdValid = false;
}

// ---------------------------------------------------------------------------------------------
// Ids

void TRowStore::MakeIds() {
  if (!FIdentity) return;
  FIds.resize(size_t(FCount));
  for (int r = 0; r < FCount; ++r) FIds[size_t(r)] = r + 1;
  // Continues after the ids just written, so an inserted row cannot get one that is in use.
  FNextId = FCount + 1;
  FIdentity = false;
}

int TRowStore::RowOfId(Int64 Id) const {
  if (FIdentity) return Id >= 1 && Id <= FCount ? int(Id - 1) : -1;
  // The map is built at the first lookup after rows were added, removed or moved, so a run of
  // changes costs one rebuild. An id with no row gives -1.
  if (!FRowOfIdValid) {
    FRowOfId.clear();
    for (size_t i = 0; i < FIds.size(); ++i) FRowOfId[FIds[i]] = int(i);
    FRowOfIdValid = true;
  }
  auto it = FRowOfId.find(Id);
  return it == FRowOfId.end() ? -1 : it->second;
}

} // namespace detail
