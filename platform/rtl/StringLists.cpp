/*
 * Keeps ordered lists of strings, each with an optional object pointer, and converts them to and
 * from line text, delimited text, files and streams. TStrings builds its operations on a few
 * primitives such as GetCount, Get, Insert and Delete; TStringList supplies these over FList and
 * adds sorting, duplicate rules and change notices. A change is framed by Changing and Changed,
 * which stay silent while an update begun with BeginUpdate is open. No method here deletes the
 * attached objects, so they remain the caller's to free.
 */
#include "platform/rtl/StringLists.h"

#include <string>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TStrings, TPersistent)
IMPLEMENT_CLASS_FACTORY(TStringList, TStrings)

namespace {
// The class library reads strings as NUL-terminated: text after a NUL byte is not seen.
std::string_view UpToNul(const AnsiString& S) {
  // The returned view points into S, so S must outlive it.
  size_t n = S.find('\0');
  return std::string_view(S).substr(0, n == AnsiString::npos ? S.size() : n);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::Error(const char* Msg, int Data) {
  std::string m = Msg;
  auto p = m.find("%d");
  // Just the first "%d" is filled in, as in "List index out of bounds (7)"; a message without one
  // ignores Data.
  if (p != std::string::npos) m.replace(p, 2, std::to_string(Data));
  throw EStringListError(m);
}

int TStrings::Add(const AnsiString& S) { return AddObject(S, nullptr); }

int TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  int index = GetCount();
  InsertObject(index, S, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject) {
  // The string goes in first because PutObject needs an existing item at Index.
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
  TStringsUpdate update(this);
  for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TStrings*>(Source)) {
    // Without this return, Clear would empty the source before it could be copied.
    if (s == this) return;
    TStringsUpdate update(this);
    Clear();
    AddStrings(s);
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::Exchange(int Index1, int Index2) {
  TStringsUpdate update(this);
  // The first item is copied out beforehand, since Put and PutObject overwrite it. Its object is
  // written last for the same reason.
  AnsiString s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TStringsUpdate update(this);
  AnsiString s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex counts after the removal: moving 0 to 2 in a, b, c first leaves b, c and then gives
  // b, c, a.
  InsertObject(NewIndex, s, o);
}

int TStrings::IndexOf(const AnsiString& S) {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const AnsiString& Name) {
  for (int i = 0; i < GetCount(); ++i) {
    AnsiString s = Get(i);
    size_t p = s.find(FNameValueSeparator);
    // Lines without a separator have no name and are passed over.
    if (p != AnsiString::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares the strings byte for byte and in order, unlike IndexOf, which goes through
// CompareStrings. Objects are not compared.
bool TStrings::Equals(TStrings* Strings) {
  if (GetCount() != Strings->GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::BeginUpdate() {
  // Runs while the count is still 0, because TStringList::Changing stays silent once it is not.
  // Nested calls just count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // A surplus call is ignored, so the count cannot go negative. Below, the count drops first so
  // that Changed sees 0 and reports.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

AnsiString TStrings::Names(int Index) {
  AnsiString s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

AnsiString TStrings::Values(const AnsiString& Name) {
  int i = IndexOfName(Name);
  // An empty result can mean a missing name as well as an empty value.
  return i < 0 ? AnsiString() : ValueFromIndex(i);
}

AnsiString TStrings::ValueFromIndex(int Index) {
  AnsiString s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  // Splits at the first separator, so with '=' the line "a=b=c" has the value "b=c".
  return p == AnsiString::npos ? AnsiString() : s.substr(p + 1);
}

void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value) {
  int i = IndexOfName(Name);
  // An empty Value removes the line, or does nothing when the name is absent.
  if (!Value.empty()) {
    AnsiString line = Name + FNameValueSeparator + Value;
    if (i < 0) Add(line);
    else Put(i, line);
  } else if (i >= 0) {
    Delete(i);
  }
}

AnsiString TStrings::Text() {
  AnsiString r;
  for (int i = 0; i < GetCount(); ++i) {
    r += Get(i);
    // The last line is terminated too, so a trailing empty string survives a round trip through
    // SetText.
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(const AnsiString& Value) {
  TStringsUpdate update(this);
  Clear();
  std::string_view v = UpToNul(Value);
  size_t p = 0;
  while (p < v.size()) {
    size_t start = p;
    while (p < v.size() && v[p] != '\r' && v[p] != '\n') ++p;
    Add(AnsiString(v.substr(start, p - start)));
    // CR, LF and CR LF each end one line, while LF CR ends two. A terminator at the very end adds
    // no empty line.
    if (p < v.size() && v[p] == '\r') ++p;
    if (p < v.size() && v[p] == '\n') ++p;
  }
}

AnsiString TStrings::DelimitedText() {
  int n = GetCount();
  // A lone empty string is written as two quote characters, since an empty result would read back
  // as an empty list.
  if (n == 1 && Get(0).empty()) return AnsiString(2, FQuoteChar);
  AnsiString r;
  for (int i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    std::string_view v = UpToNul(s);
    bool quote = false;
    for (char c : v)
      if (static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == FDelimiter) {
        quote = true;
        break;
      }
    if (quote) s = AnsiQuotedStr(s, FQuoteChar);
    if (i > 0) r += FDelimiter;
    r += s;
  }
  return r;
}

void TStrings::SetDelimitedText(const AnsiString& Value) {
  // Blanks separate items as the delimiter does. With comma and double quote, the text a b,"c
  // ""d""", gives four items: a, b, c "d" and an empty one for the final comma.
  TStringsUpdate update(this);
  Clear();
  std::string_view v = UpToNul(Value);
  size_t p = 0;
  auto blank = [&](size_t i) { return i < v.size() && static_cast<unsigned char>(v[i]) <= ' '; };
  while (blank(p)) ++p;
  while (p < v.size()) {
    AnsiString s;
    if (v[p] == FQuoteChar) {
      // A quoted string: doubled quotes stand for one; an unclosed one runs to the end.
      ++p;
      while (p < v.size()) {
        if (v[p] == FQuoteChar) {
          if (p + 1 < v.size() && v[p + 1] == FQuoteChar) {
            s += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += v[p++];
      }
    } else {
      size_t start = p;
      while (p < v.size() && static_cast<unsigned char>(v[p]) > ' ' && v[p] != FDelimiter) ++p;
      s = AnsiString(v.substr(start, p - start));
    }
    Add(s);
    while (blank(p)) ++p;
    if (p < v.size() && v[p] == FDelimiter) {
      // A delimiter as the last character announces one more, empty item, which the loop would not
      // reach by itself.
      if (p + 1 == v.size()) Add(AnsiString());
      do ++p;
      while (blank(p));
    }
  }
}

AnsiString TStrings::CommaText() {
  // DelimitedText takes its separators from the fields, so they are exchanged for the call and
  // then put back.
  char d = FDelimiter, q = FQuoteChar;
  FDelimiter = ',';
  FQuoteChar = '"';
  AnsiString r = DelimitedText();
  FDelimiter = d;
  FQuoteChar = q;
  return r;
}

void TStrings::SetCommaText(const AnsiString& Value) {
  // The caller's delimiters come back however the parse ends.
  TRestoreOnExit keepDelimiter(FDelimiter);
  TRestoreOnExit keepQuote(FQuoteChar);
  FDelimiter = ',';
  FQuoteChar = '"';
  SetDelimitedText(Value);
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end, not from the start as
  // TMemoryStream::LoadFromStream does.
  Int64 size = Stream->Size() - Stream->Position();
  AnsiString s;
  if (size > 0) {
    s.resize(size_t(size));
    // Cut to the bytes really read, so a short read leaves no padding in the text.
    s.resize(size_t(Stream->Read(s.data(), Integer(size))));
  }
  SetText(s);
}

// The text is complete before the file is touched, and the old file is replaced whole.
void TStrings::SaveToFile(const AnsiString& FileName) { AtomicWriteFile(FileName, Text()); }

void TStrings::SaveToStream(TStream* Stream) {
  AnsiString s = Text();
  Stream->WriteBuffer(s.data(), Integer(s.size()));
}

// The base class stores no objects: this returns null, and PutObject drops what it is given.
TObject* TStrings::GetObject(int) { return nullptr; }

void TStrings::Put(int Index, const AnsiString& S) {
  // Fetched before Delete so that the object stays with its position when the string is replaced.
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const AnsiString& S1, const AnsiString& S2) {
  return AnsiCompareText(S1, S2);
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  // Cleared so that no notice reaches the owner's handlers during the rest of the destruction.
  FOnChange = nullptr;
  FOnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) {
  // Error throws, so code after a CheckIndex call can rely on an index from 0 to GetCount() - 1.
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  int index;
  if (!FSorted) {
    index = GetCount();
  } else if (Find(S, index)) {
    switch (FDuplicates) {
    // The existing item keeps its own object; AObject is not stored.
    case dupIgnore: return index;
    // Error throws, so control does not run on into the next case.
    case dupError: Error("String list does not allow duplicates", 0);
    case dupAccept: break;
    }
  }
  // Insert refuses a sorted list, so the item goes in through InsertItem, which makes no checks of
  // its own.
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::InsertItem(int Index, const AnsiString& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Insert(int Index, const AnsiString& S) {
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  // Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::Clear() {
  // Emptying an empty list sends no notices.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // String and object move together as one item, under a single pair of notices.
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

AnsiString TStringList::Get(int Index) {
  CheckIndex(Index);
  return FList[size_t(Index)].String;
}

TObject* TStringList::GetObject(int Index) {
  CheckIndex(Index);
  return FList[size_t(Index)].Object;
}

void TStringList::Put(int Index, const AnsiString& S) {
  // New text in place could break the order that Find's binary search depends on. PutObject has no
  // such test, as objects play no part in the order.
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].String = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].Object = AObject;
  Changed();
}

int TStringList::CompareStrings(const AnsiString& S1, const AnsiString& S2) {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

bool TStringList::Find(const AnsiString& S, int& Index) {
  bool found = false;
  int l = 0, h = GetCount() - 1;
  while (l <= h) {
    int i = (l + h) >> 1;
    int c = CompareStrings(FList[size_t(i)].String, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        // With duplicates accepted the search goes on to the left and ends at the first equal
        // item: b in a, b, b, c gives 1. Otherwise l = i, with h already i - 1, ends the loop at
        // once.
        if (FDuplicates != dupAccept) l = i;
      }
    }
  }
  // Without a match l is the insertion place: "bb" in a, b, c gives 2.
  Index = l;
  return found;
}

int TStringList::IndexOf(const AnsiString& S) {
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::QuickSort(int L, int R, TStringListSortCompare Compare) {
  int I;
  do {
    I = L;
    int J = R;
    // P is the pivot's index, not a copy, because Compare takes indexes.
    int P = (L + R) >> 1;
    do {
      // The bounds only matter for a comparer that contradicts itself.
      while (I < R && Compare(this, I, P) < 0) ++I;
      while (J > L && Compare(this, J, P) > 0) --J;
      if (I <= J) {
        std::swap(FList[size_t(I)], FList[size_t(J)]);
        // When the swap moves the pivot, P follows it; otherwise the rest of the pass would
        // compare with a different string.
        if (P == I) P = J;
        else if (P == J) P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // The left part is sorted by recursion, the right part by the next turn of the outer loop with
    // L moved up to I.
    if (L < J) QuickSort(L, J, Compare);
    L = I;
  } while (I < R);
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list keeps the order of CompareStrings, so a different order is silently declined.
  if (FSorted || GetCount() < 2 || !Compare) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

void TStringList::Sort() {
  if (FSorted || GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1, [](TStringList* List, int I1, int I2) {
    return List->CompareStrings(List->FList[size_t(I1)].String, List->FList[size_t(I2)].String);
  });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sort returns at once when FSorted is set, so it must run before the flag. Switching sorting
  // off leaves the items in place.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (!SetIfChanged(FCaseSensitive, Value)) return;
  if (FSorted) {
    // The new comparison rule can change the order, so the list is sorted again, with the flag
    // lowered because Sort would otherwise do nothing.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

void TStringList::SetCapacity(int Value) {
  if (Value < GetCount()) Error("List capacity out of bounds (%d)", Value);
  // Reserves room without changing the count; a Value below the count, and so a negative one, has
  // been refused.
  FList.reserve(size_t(Value));
}
