/*
 * Splits and quotes field names, and keeps the adapter list sorted by class ancestry. The name
 * functions share one splitter, so count and list agree. In the registry both registration and
 * lookup rest on FindAdapterIndex, whose backward search relies on the order that RegisterAdapter
 * keeps.
 */
#include "grid/data/cxDB.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxDBAdapterItem, TObject)
IMPLEMENT_CLASS(TcxDBAdapterList, TObject)

void QuoteFieldNameIfNeeded(AnsiString& Name) {
  if (IsValidIdent(Name)) return;
  AnsiString quoted = "[";
  // The name a]b, for example, becomes [a]]b].
  quoted += StringReplace(Name, "]", "]]", {rfReplaceAll});
  quoted += "]";
  Name = std::move(quoted);
}

bool SameTextUpper(const AnsiString& A, const AnsiString& B) {
  return AnsiUpperCase(A) == AnsiUpperCase(B);
}

namespace {
std::vector<AnsiString> SplitFieldNames(const AnsiString& Names) {
  std::vector<AnsiString> names;
  size_t position = 0;
  // A ';' at the very end adds no name: "a;b;" gives two names, while "a;;b" gives three with an
  // empty one in the middle. Empty input gives none.
  while (position < Names.size()) {
    size_t end = Names.find(';', position);
    if (end == AnsiString::npos) end = Names.size();
    names.push_back(Trim(Names.substr(position, end - position)));
    position = end + 1;
  }
  return names;
}
} // namespace

bool HasMultipleFieldNames(const AnsiString& Names) {
  const size_t separator = Names.find(';');
  // "a;" answers false, in line with the splitter, which finds one name there.
  return separator != AnsiString::npos && separator + 1 < Names.size();
}

int GetFieldNamesCount(const AnsiString& Names) { return int(SplitFieldNames(Names).size()); }

void GetFieldNamesList(const AnsiString& Names, TStrings* List) {
  List->Clear();
  for (const AnsiString& name : SplitFieldNames(Names)) List->Add(name);
}

// ---------------------------------------------------------------------------------------------

bool TcxDBAdapterList::FindAdapterIndex(TClass DataSetClass, int& Index) const {
  Index = -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const TClass registered = FItems[size_t(i)]->FDataSetClass;
    if (DataSetClass->InheritsFrom(registered)) {
      Index = i;
      return true;
    }
    // The search goes on after a descendant, and lower indexes overwrite higher ones, so the
    // lowest is left for RegisterAdapter to insert before.
    if (registered->InheritsFrom(DataSetClass)) Index = i;
  }
  return false;
}

TcxDBAdapterItem* TcxDBAdapterList::RegisterAdapter(TClass DataSetClass, TClass AdapterClass) {
  if (!DataSetClass || !AdapterClass ||
      !AdapterClass->InheritsFrom(TcxDBAdapterItem::StaticClass()) ||
      !TClassRef<TcxDBAdapterItem>(AdapterClass).CanCreate())
    throw EInvalidOperation("TcxDBAdapterList.RegisterAdapter: not a buildable adapter class");
  std::unique_ptr<TcxDBAdapterItem> adapter = TClassRef<TcxDBAdapterItem>(AdapterClass).Create();
  adapter->FDataSetClass = DataSetClass;
  int index;
  // An equal class counts as found, so a second adapter for the same class goes after the first
  // and wins later lookups.
  if (FindAdapterIndex(DataSetClass, index)) ++index;
  else if (index < 0) index = Count();
  // Inserting moves only the owning pointers, so adapter addresses handed out earlier stay valid.
  FItems.insert(FItems.begin() + index, std::move(adapter));
  return FItems[size_t(index)].get();
}

void TcxDBAdapterList::UnregisterAdapter(TClass DataSetClass, TClass AdapterClass) {
  // Running backwards keeps the indexes still to be visited unchanged by an erase.
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[size_t(i)]->FDataSetClass == DataSetClass &&
        FItems[size_t(i)]->ClassType() == AdapterClass)
      FItems.erase(FItems.begin() + i);
}

void TcxDBAdapterList::Clear() { FItems.clear(); }

TcxDBAdapterItem* TcxDBAdapterList::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)].get();
}

TcxDBAdapterItem* TcxDBAdapterList::FindAdapter(const TObject* DataSet) const {
  if (!DataSet) return nullptr;
  int index;
  return FindAdapterIndex(DataSet->ClassType(), index) ? FItems[size_t(index)].get() : nullptr;
}
