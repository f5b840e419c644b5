#pragma once
// The rows of a query snapshot, kept column by column in a compact form: fixed-width values in
// one byte array per column (1, 2, 4 or 8 bytes by field type), short texts as (offset, length)
// into one byte arena per column, and the rare other values (memos, blobs, wide texts, FMT BCD)
// as Variants. One byte per cell marks NULL. A value read is made into a Variant on demand.
//
// Rows are inserted, updated and deleted in place (a changed text goes to the end of the arena;
// the old bytes stay until the store is dropped). Row ids, for bookmarks, are row + 1 until the
// first insert or delete, then kept per row and never reused.
//
// Used by TADOQuery only; not part of the dataset family's public face.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/DB.h"

namespace detail {

class TRowStore {
public:
  // An empty store of columns of the types. Spare, when given, is a store no longer needed (the
  // previous snapshot of a query opened again): its blocks are taken, emptied, for the columns
  // of the same place, so that filling them again needs neither fresh memory nor the copies of
  // growing arrays. Spare is left empty.
  explicit TRowStore(const std::vector<TFieldType>& Types, TRowStore* Spare = nullptr);
  int Count() const { return FCount; }
  int ColumnCount() const { return int(FColumns.size()); }
  Variant Get(int Row, int Column) const;
  // Get without a Variant; false for a column of the other values (see TFieldData). (Inline:
  // a walk over the rows reads every field so.)
  bool Data(int Row, int Column, TFieldData& Out) const;
  bool IsNull(int Row, int Column) const { return FColumns[size_t(Column)].Null[size_t(Row)] != 0; }

  // Filling while fetching: AddRows appends N rows, every cell NULL; the Put* calls then set the
  // cells of those rows (the value kinds must suit the column: integers for integer, Boolean
  // and BCD (ten-thousandths) columns, doubles for float and date-time columns, text bytes
  // already in Windows-1254 for string columns).
  void AddRows(int N);
  // The rows the store's blocks hold without growing (those of a spare store taken count).
  int Reserved() const;
  // An integer too large for its Int16 or Int32 column (a driver describes SQLite's INTEGER as
  // 32-bit, but SQLite keeps 64) widens that column to 64 bits rather than losing its high bits.
  void PutInt(int Row, int Column, int64_t V);
  // Whether a column was widened so; its field is then ftLargeint.
  bool Widened(int Column) const { return FColumns[size_t(Column)].Widened; }
  void PutDouble(int Row, int Column, double V);
  void PutText(int Row, int Column, const char* Text, size_t Length);
  void Put(int Row, int Column, const Variant& V); // any column; Null or Empty makes it NULL
  // Drops the rows from N on (the unused end of rows added while fetching); before any Insert
  // or Delete only.
  void Truncate(int N);
  // Drops the slack of the growing arrays (after fetching) where it exceeds a quarter.
  void Shrink();

  void Insert(int Row, const std::vector<Variant>& Values); // before Row; Count() appends
  void Update(int Row, const std::vector<Variant>& Values);
  void Delete(int Row);
  Int64 Id(int Row) const { return FIdentity ? Row + 1 : FIds[size_t(Row)]; }
  int RowOfId(Int64 Id) const; // -1 when gone

private:
  enum class TKind : uint8_t { Bool, Int16, Int32, Int64, Double, Date, Currency, Text, Other };
  struct TSpan {
    uint32_t Offset, Length;
  };
  // Leaves the cells a resize adds uninitialised: rows are added NULL, and a NULL cell's bytes
  // are never read, so filling them first would only write the memory twice.
  template <class T> struct TNoFill : std::allocator<T> {
    template <class U> struct rebind { using other = TNoFill<U>; };
    TNoFill() = default;
    template <class U> TNoFill(const TNoFill<U>&) noexcept {}
    template <class U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
    template <class U, class... A> void construct(U* P, A&&... Args) {
      ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
    }
  };
  struct TColumn {
    TKind Kind;
    int Width;                                    // bytes per cell in Fixed
    std::vector<uint8_t, TNoFill<uint8_t>> Fixed; // fixed-width kinds
    std::vector<TSpan, TNoFill<TSpan>> Spans;     // Text
    std::string Arena;                            // Text
    std::vector<Variant> Others;
    std::vector<uint8_t> Null; // 1 for NULL; a byte a cell, filled and tested without bit work
    bool Widened = false;
  };
  void Widen(TColumn& C);
  static TKind KindOf(TFieldType T);
  void MakeIds();
  void ResizeColumn(TColumn& C, size_t N);
  std::vector<TColumn> FColumns;
  int FCount = 0;
  bool FIdentity = true;   // the id of row r is r + 1 (no insert or delete yet)
  std::vector<Int64> FIds; // otherwise the ids by row
  Int64 FNextId = 1;
  mutable std::unordered_map<Int64, int> FRowOfId;
  mutable bool FRowOfIdValid = false;
};

inline bool TRowStore::Data(int Row, int Column, TFieldData& Out) const {
  const TColumn& c = FColumns[size_t(Column)];
  if (c.Kind == TKind::Other) return false;
  if (c.Null[size_t(Row)]) {
    Out.Kind = TFieldData::fdNull;
    return true;
  }
  if (c.Kind == TKind::Text) {
    const TSpan& s = c.Spans[size_t(Row)];
    Out.Kind = TFieldData::fdText;
    Out.Text = c.Arena.data() + s.Offset;
    Out.Length = s.Length;
    return true;
  }
  const uint8_t* p = &c.Fixed[size_t(Row) * size_t(c.Width)];
  auto load = [p](auto V) {
    std::memcpy(&V, p, sizeof V);
    return V;
  };
  switch (c.Kind) {
  case TKind::Bool: Out.Kind = TFieldData::fdInteger, Out.Integer = *p != 0; break;
  case TKind::Int16: Out.Kind = TFieldData::fdInteger, Out.Integer = load(int16_t()); break;
  case TKind::Int32: Out.Kind = TFieldData::fdInteger, Out.Integer = load(int32_t()); break;
  case TKind::Int64:
  case TKind::Currency: Out.Kind = TFieldData::fdInteger, Out.Integer = load(int64_t()); break;
  default: Out.Kind = TFieldData::fdFloat, Out.Float = load(double()); break;
  }
  return true;
}

} // namespace detail
