#pragma once
// IInterfaceList: a list of interface references that holds one counted reference to every
// entry (uncounted objects such as components answer -1 and are merely listed). TInterfaceList
// is the counted object behind it; the first reference taken owns it, so holders keep it in a
// TInterfaceRef<IInterfaceList>. A bad index raises EListError "List index out of bounds (%d)".

#include <vector>

#include "platform/classes/TypInfo.h"

class IInterfaceList : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IInterfaceList, "{6A1D5F3E-0C2B-4E7A-9B41-3F8D2C7E5A10}")
public:
  virtual IInterface* Get(int Index) = 0;
  virtual int Count() = 0;
  virtual void Put(int Index, IInterface* Item) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Exchange(int Index1, int Index2) = 0;
  virtual IInterface* First() = 0;           // nil when empty
  virtual int IndexOf(IInterface* Item) = 0; // -1 when absent
  virtual int Add(IInterface* Item) = 0;     // the new index; the same item may stand twice
  virtual void Insert(int Index, IInterface* Item) = 0; // Index may be Count
  virtual IInterface* Last() = 0;                       // nil when empty
  virtual int Remove(IInterface* Item) = 0;             // the first entry; its former index or -1

protected:
  ~IInterfaceList() = default;
};

class TInterfaceList : public TInterfacedObject, public IInterfaceList {
  DECLARE_CLASS(TInterfaceList, TInterfacedObject)
public:
  TInterfaceList() = default;
  ~TInterfaceList() override;

  IInterface* Get(int Index) override;
  int Count() override { return int(FList.size()); }
  void Put(int Index, IInterface* Item) override;
  void Clear() override;
  void Delete(int Index) override;
  void Exchange(int Index1, int Index2) override;
  IInterface* First() override;
  int IndexOf(IInterface* Item) override;
  int Add(IInterface* Item) override;
  void Insert(int Index, IInterface* Item) override;
  IInterface* Last() override;
  int Remove(IInterface* Item) override;

private:
  void CheckIndex(int Index) const;
  std::vector<IInterface*> FList; // each entry holds one reference (nil entries none)
};
