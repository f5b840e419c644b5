#pragma once
// Process-wide singletons of the printing system, reached only through a class-level accessor.
//
// Each singleton class is declared with DECLARE_PS_SINGLETON, which gives it a public default
// constructor that raises EdxPSSingleton ("Access class %s through Instance only") and the
// private path the accessor builds it by. Instance<T>() returns the one instance of exactly T
// (a descendant class has its own), created on first use: construction, RegisterInstance (the
// instance joins the factory), InitializeInstance. ReleaseInstance<T>() frees it:
// FinalizeInstance, UnregisterInstance, destruction.
//
// The singleton factory keeps the live instances; it is not in its own list. When the process
// ends, or when the factory is released, it frees every singleton, the last registered first.
// Everything runs on the GUI thread.

#include <vector>

#include "platform/rtl/Exceptions.h"

DECLARE_EXCEPTION(EdxPSSingleton, Exception)

class TBasedxPSSingleton : public TObject {
  DECLARE_CLASS(TBasedxPSSingleton, TObject)
protected:
  // The key only the accessor can make: it opens the protected constructor.
  class TInstanceKey {
    friend class TBasedxPSSingleton;
    TInstanceKey() = default;
  };

public:
  // Direct construction: always raises EdxPSSingleton naming the class.
  TBasedxPSSingleton() : TBasedxPSSingleton(Refuse(StaticClass())) {}

  // Access codes: 0 the live instance or null, 1 the instance created when missing; any other
  // code raises EdxPSSingleton "Illegal AccessCode %d in GetInstance".
  template <class T> static T* GetInstance(int AccessCode) {
    return static_cast<T*>(GetInstance(T::StaticClass(), AccessCode, &Make<T>));
  }
  template <class T> static T* Instance() { return GetInstance<T>(1); }
  // Frees the class's instance when one exists.
  template <class T> static void ReleaseInstance() {
    if (T* instance = GetInstance<T>(0)) instance->DestroyInstance();
  }

protected:
  explicit TBasedxPSSingleton(TInstanceKey) {}
  ~TBasedxPSSingleton() override = default;

  // Raises EdxPSSingleton for a direct construction of Class; its result type lets a
  // constructor's initialiser call it.
  [[noreturn]] static TInstanceKey Refuse(TClass Class);

  virtual void RegisterInstance();
  virtual void UnregisterInstance();
  // Descendants free here what they own (runs first on destruction).
  virtual void FinalizeInstance() {}
  // Descendants create here what they own (runs after registration).
  virtual void InitializeInstance() {}

  // Finalize, unregister, destroy.
  void DestroyInstance();

private:
  friend class TdxPSSingletonFactory;
  template <class T> static TBasedxPSSingleton* Make() { return new T(TInstanceKey()); }
  static TBasedxPSSingleton* GetInstance(TClass Class, int AccessCode,
                                         TBasedxPSSingleton* (*Make)());
};

// Declares a singleton class: the raising public constructor and the accessor's path.
#define DECLARE_PS_SINGLETON(Cls, ParentCls)                                                       \
  DECLARE_CLASS(Cls, ParentCls)                                                                    \
public:                                                                                            \
  Cls() : Cls(Refuse(StaticClass())) {}                                                            \
                                                                                                   \
protected:                                                                                         \
  explicit Cls(TInstanceKey Key);                                                                  \
  friend class TBasedxPSSingleton;                                                                 \
                                                                                                   \
private:

// The registry of live singletons.
class TdxPSSingletonFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSSingletonFactory, TBasedxPSSingleton)
public:
  // 0 the factory or null, 1 the factory created when missing, 2 forgets the reference (while
  // the factory is destroyed); other codes raise.
  static TdxPSSingletonFactory* GetInstance(int AccessCode);
  static TdxPSSingletonFactory* Instance() { return GetInstance(1); }
  static void ReleaseInstance();

  int Count() const { return FItems ? int(FItems->size()) : 0; }
  TBasedxPSSingleton* Items(int Index) const;
  // The instance whose class is exactly Class; -1 when none.
  int IndexOfClass(TClass Class) const;

protected:
  ~TdxPSSingletonFactory() override;
  void RegisterInstance() override {}
  void UnregisterInstance() override;
  void FinalizeInstance() override;

private:
  friend class TBasedxPSSingleton;
  void Add(TBasedxPSSingleton* Instance);
  void Remove(TBasedxPSSingleton* Instance);

  // Created on the first registration, freed when the last instance leaves.
  std::vector<TBasedxPSSingleton*>* FItems = nullptr;
  // The class of each of FItems, index for index: every drawn cell asks for its pattern
  // factories, and comparing classes needs no call on each instance.
  std::vector<TClass> FClasses;
};

TdxPSSingletonFactory* dxPSSingletonFactory();
