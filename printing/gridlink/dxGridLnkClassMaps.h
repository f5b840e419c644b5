#pragma once
// How the grid report link finds the class that serves a grid class: a registry from a class of
// the grid family (a view class, a record class) to a class of the link, answered by the nearest
// registered ancestor (TcxRegisteredClassList of grid/foundation). The adapters, builders,
// formatters and view helpers are found by the view's class, the record helpers by the record's.
//
// Each view kind's unit registers its own classes in its registration function, and the
// library's start-up (RegisterGridReportLinks of dxGridLnkRegister.h) calls every unit's function
// once: a new kind of view is served by a unit of its own and one more call there.

#include "grid/foundation/cxClasses.h"

template <class TKeyBase, class TItem, class TArg = TObject> class TdxGridLinkClassMap {
public:
  using TItemClass = TClassRef<TItem, TArg>;

  // Pairs the class with the grid class its class side names (PairClass); a second
  // registration for the same grid class answers from then on.
  void Register(TItemClass AClass) { Register(AClass->PairClass(), AClass); }
  void Unregister(TItemClass AClass) { Unregister(AClass->PairClass(), AClass); }
  // Pairs the class with AKey (a TKeyBase class; EInvalidCast otherwise).
  void Register(TClass AKey, TItemClass AClass) { FClasses.Register(AKey, AClass); }
  void Unregister(TClass AKey, TItemClass AClass) { FClasses.Unregister(AKey, AClass); }
  // The class paired with the object's class or its nearest registered ancestor; nil for nil
  // or none.
  TItemClass FindClass(const TObject* AKey) const {
    return AKey ? FClasses.FindClass(AKey->ClassType()) : nullptr;
  }

private:
  TcxTypedRegisteredClassList<TKeyBase, TItem, TArg> FClasses;
};
