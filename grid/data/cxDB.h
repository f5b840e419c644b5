#pragma once
// Dataset helpers that need no dataset: field names in filter expressions and ';'-separated
// field-name lists, and the adapter registry that maps a dataset class (and its descendants) to
// one adapter object.

#include <memory>
#include <vector>

#include "platform/rtl/System.h"

class TStrings;

// A name that is not a valid identifier (letters, digits and '_', not starting with a digit)
// becomes "[" + name + "]", a ']' inside doubled so that the name cannot end the brackets early.
void QuoteFieldNameIfNeeded(AnsiString& Name);
bool SameTextUpper(const AnsiString& A, const AnsiString& B); // equal after locale upper-casing

// Over a ';'-separated list of names: each piece runs to the next ';' or the end and is trimmed;
// an empty piece between two separators counts as a name.
bool HasMultipleFieldNames(const AnsiString& Names); // any text after the first ';'
int GetFieldNamesCount(const AnsiString& Names);
void GetFieldNamesList(const AnsiString& Names, TStrings* List); // cleared, then filled

// ---------------------------------------------------------------------------------------------
// An adapter registered for a dataset class. Adapter classes are built through their metaclass
// (IMPLEMENT_CLASS_FACTORY, constructor without arguments).
class TcxDBAdapterItem : public TObject {
  DECLARE_CLASS(TcxDBAdapterItem, TObject)
public:
  TClass DataSetClass() const { return FDataSetClass; }

private:
  friend class TcxDBAdapterList;
  TClass FDataSetClass = nullptr;
};

using TcxDBAdapterItemClass = TClassRef<TcxDBAdapterItem>;

// Adapters ordered so that one registered for a class stands after those of its ancestors: a
// search from the end meets the most derived registration first.
class TcxDBAdapterList : public TObject {
  DECLARE_CLASS(TcxDBAdapterList, TObject)
public:
  // From the last entry: the first whose class is DataSetClass or an ancestor answers true with
  // its index. Otherwise false, with the lowest index of an entry registered for a descendant,
  // or -1.
  virtual bool FindAdapterIndex(TClass DataSetClass, int& Index) const;
  // Placed right after an ancestor's entry, else before the first descendant's, else last.
  virtual TcxDBAdapterItem* RegisterAdapter(TClass DataSetClass,
                                            TcxDBAdapterItemClass AdapterClass);
  // Frees every entry for exactly DataSetClass whose adapter is exactly of AdapterClass.
  virtual void UnregisterAdapter(TClass DataSetClass, TcxDBAdapterItemClass AdapterClass);

  void Clear();
  int Count() const { return int(FItems.size()); }
  TcxDBAdapterItem* Items(int Index) const; // EListError out of range
  // The adapter of the nearest registered ancestor of the object's class; null for none.
  TcxDBAdapterItem* FindAdapter(const TObject* DataSet) const;

private:
  std::vector<std::unique_ptr<TcxDBAdapterItem>> FItems;
};
