#pragma once
// The registry both pattern factories keep: the registered pattern classes in order, each with
// a prototype (the class's operations are answered by it; nobody else makes pattern objects) and
// its drawing items for the screen and for the printer, built on first use. The list owns the
// prototypes and the items.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/SysUtils.h"

extern const TResStringRec sdxPatternIsNotRegistered; // "Pattern "%s" is not registered"

// The printer's vertical resolution and the screen's, for scaling printer items (the screen's
// twice when no printer is available).
int PatternPrinterPixelsPerInch();
int PatternScreenPixelsPerInch();

template <class TPattern, class TItem> class TdxPSPatternList {
public:
  using TPatternClass = TClassRef<TPattern>;

  // Appends the class unless it is registered, and makes it known to the class registry.
  void Register(TPatternClass Class) {
    if (!Class || IndexOf(Class) >= 0) return;
    FEntries.push_back({Class, Class.Create(), nullptr, nullptr});
    RegisterClass(Class.Class());
  }
  int IndexOf(TPatternClass Class) const {
    for (size_t i = 0; i < FEntries.size(); ++i)
      if (FEntries[i].Class == Class) return int(i);
    return -1;
  }
  int Count() const { return int(FEntries.size()); }
  TPatternClass Patterns(int Index) const { return FEntries.at(Index).Class; }
  // The class's operations; raises for a class never registered.
  const TPattern& Pattern(TPatternClass Class) const {
    return *FEntries[CheckedIndex(Class)].Prototype;
  }
  // Null for null; raises for a class never registered.
  TItem* GetItem(TPatternClass Class, bool ForPrinter) {
    if (!Class) return nullptr;
    auto& entry = FEntries[CheckedIndex(Class)];
    auto& slot = ForPrinter ? entry.PrintItem : entry.Item;
    if (!slot) {
      auto item = std::make_unique<TItem>();
      item->Initialize(*entry.Prototype, ForPrinter);
      slot = std::move(item);
    }
    return slot.get();
  }
  TItem* Items(int Index) const { return FEntries.at(Index).Item.get(); }
  TItem* PrintItems(int Index) const { return FEntries.at(Index).PrintItem.get(); }
  void ResetPrintItems() {
    for (auto& e : FEntries) e.PrintItem.reset();
  }

private:
  struct TEntry {
    TPatternClass Class;
    std::unique_ptr<TPattern> Prototype;
    std::unique_ptr<TItem> Item, PrintItem;
  };
  int CheckedIndex(TPatternClass Class) const {
    int index = IndexOf(Class);
    if (index < 0)
      throw Exception(Format(LoadResString(&sdxPatternIsNotRegistered), {Class.Name()}));
    return index;
  }
  std::vector<TEntry> FEntries;
};
