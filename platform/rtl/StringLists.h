#pragma once
// TStrings and TStringList of the class library: lists of Windows-1254 strings with an object
// per string, Name=Value access, the Text / CommaText / DelimitedText forms, sorting, duplicate
// rules and change notification.

#include <vector>

#include "platform/rtl/Exceptions.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  DECLARE_CLASS(TStrings, TPersistent)
public:
  int Add(const AnsiString& S); // index of the string
  virtual int AddObject(const AnsiString& S, TObject* AObject);
  void Append(const AnsiString& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  void Assign(TPersistent* Source) override;
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Insert(int Index, const AnsiString& S) = 0;
  void InsertObject(int Index, const AnsiString& S, TObject* AObject);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(const AnsiString& S);
  int IndexOfName(const AnsiString& Name);
  int IndexOfObject(TObject* AObject);
  bool Equals(TStrings* Strings);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  int Count() { return GetCount(); }
  AnsiString Strings(int Index) { return Get(Index); }
  void SetStrings(int Index, const AnsiString& S) { Put(Index, S); }
  AnsiString operator[](int Index) { return Get(Index); }
  TObject* Objects(int Index) { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  // The part before the first NameValueSeparator; "" when the string has none.
  AnsiString Names(int Index);
  // The part after the separator of the first string named Name; "" when there is none.
  AnsiString Values(const AnsiString& Name);
  // Sets Name's value, adding Name=Value when absent; an empty Value deletes the string.
  void SetValues(const AnsiString& Name, const AnsiString& Value);
  AnsiString ValueFromIndex(int Index);
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char C) { FNameValueSeparator = C; }

  // Each string followed by CR LF. Setting splits at CR LF, CR or LF.
  AnsiString Text();
  virtual void SetText(const AnsiString& Value);
  // Delimited by ',' with '"' quotes, whatever Delimiter and QuoteChar are; a string holding a
  // blank, a control character, a quote or a comma is quoted, and blanks also separate when
  // read back unquoted.
  AnsiString CommaText();
  void SetCommaText(const AnsiString& Value);
  AnsiString DelimitedText();
  void SetDelimitedText(const AnsiString& Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char C) { FDelimiter = C; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char C) { FQuoteChar = C; }

  virtual void LoadFromFile(const AnsiString& FileName);
  virtual void LoadFromStream(TStream* Stream);
  // Replaces the file as a whole (temporary file and rename).
  virtual void SaveToFile(const AnsiString& FileName);
  virtual void SaveToStream(TStream* Stream);

protected:
  virtual AnsiString Get(int Index) = 0;
  virtual int GetCount() = 0;
  virtual TObject* GetObject(int Index);
  virtual void Put(int Index, const AnsiString& S);
  virtual void PutObject(int Index, TObject* AObject);
  // Called with true when the first BeginUpdate begins and false when the last EndUpdate ends.
  virtual void SetUpdateState(bool Updating);
  // Negative, zero or positive; letter case ignored (Windows-1254 rules).
  virtual int CompareStrings(const AnsiString& S1, const AnsiString& S2);
  [[noreturn]] void Error(const char* Msg, int Data);

private:
  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  char FNameValueSeparator = '=';
};

// Holds BeginUpdate ... EndUpdate for a scope, also when an exception leaves it.
class TStringsUpdate {
public:
  explicit TStringsUpdate(TStrings* S) : FStrings(S) { FStrings->BeginUpdate(); }
  ~TStringsUpdate() { FStrings->EndUpdate(); }
  TStringsUpdate(const TStringsUpdate&) = delete;
  TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
  TStrings* FStrings;
};

class TStringList;
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
  DECLARE_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  ~TStringList() override;

  int AddObject(const AnsiString& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const AnsiString& S) override; // EStringListError when Sorted
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const AnsiString& S) override;
  // Binary search of a sorted list: true when found; Index is the first match (or the place
  // where S would go).
  virtual bool Find(const AnsiString& S, int& Index);
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  int Capacity() const { return int(FList.capacity()); }
  void SetCapacity(int Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = Value; }

protected:
  AnsiString Get(int Index) override;
  int GetCount() override { return int(FList.size()); }
  TObject* GetObject(int Index) override;
  void Put(int Index, const AnsiString& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const AnsiString& S1, const AnsiString& S2) override;
  virtual void Changed();
  virtual void Changing();
  void InsertItem(int Index, const AnsiString& S, TObject* AObject);

private:
  struct TItem {
    AnsiString String;
    TObject* Object;
  };
  std::vector<TItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
  void CheckIndex(int Index);
  void QuickSort(int L, int R, TStringListSortCompare Compare);
};
