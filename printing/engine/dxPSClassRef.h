#pragma once
// The report engine's class references: a class of the object model held as a value, typed by
// the base it must derive from. Class maps, factories and the registries of the engine keep
// these; Create builds an instance through the class's virtual constructor.
//
// This is a thin wrapper over TClass, kept in one place so that the engine moves to the
// object model's own typed class reference by changing this header only.

#include "platform/rtl/Exceptions.h"

template <class TBase, class TArg = TObject> class TdxClassRef {
  TClass FClass = nullptr;

public:
  constexpr TdxClassRef() = default;
  constexpr TdxClassRef(std::nullptr_t) {}
  // EInvalidCast when Class does not derive from TBase.
  explicit TdxClassRef(TClass Class) : FClass(Class) {
    if (Class && !Class->InheritsFrom(TBase::StaticClass()))
      throw EInvalidCast(AnsiString("TdxClassRef: ") + Class->Name + " is not a " +
                         TBase::StaticClass()->Name);
  }
  template <class T> static TdxClassRef Of() {
    static_assert(std::is_base_of_v<TBase, T>, "class does not derive from the reference's base");
    TdxClassRef r;
    r.FClass = T::StaticClass();
    return r;
  }

  TClass Class() const { return FClass; }
  explicit operator bool() const { return FClass != nullptr; }
  bool operator==(const TdxClassRef&) const = default;
  const char* Name() const { return FClass ? FClass->Name : ""; }
  bool InheritsFrom(TClass Ancestor) const { return FClass && FClass->InheritsFrom(Ancestor); }
  template <class T> bool InheritsFrom() const { return InheritsFrom(T::StaticClass()); }

  // A new instance through the virtual constructor; EInvalidOperation for a null or abstract
  // class.
  TBase* Create(TArg* Arg = nullptr) const {
    if (!FClass || !FClass->Factory)
      throw EInvalidOperation(AnsiString("Cannot create an instance of ") +
                              (FClass ? FClass->Name : "a null class"));
    return dynamic_cast<TBase*>(FClass->Factory(Arg));
  }
};
