#pragma once
// Scope guards over a data provider's paired calls, beside TUpdateGuard (platform/rtl/ScopeExit.h)
// and by the same exit rule. They are templates over any object with the pair, so this header
// needs no declaration of the provider and the layers below know nothing of providers.
//
//   TNotifyLock lock(provider);    // LockNotify() now, UnlockNotify() on leaving
//   TKeepPosition keep(provider);  // SavePos() now, RestorePos() on leaving
//   keep.Dismiss();                // the cursor stays where the scope moved it
//   TProviderLock held(controller); // LockProvider() now, UnlockProvider() on leaving

#include "platform/rtl/ScopeExit.h"

// Classes of their own rather than aliases, as TUpdateGuard, so that the guarded type is deduced.

namespace detail {
struct TNotifyLockCalls {
  template <class T> static void Enter(T* Obj) { Obj->LockNotify(); }
  template <class T> static void Leave(T* Obj) { Obj->UnlockNotify(); }
};
struct TKeepPositionCalls {
  template <class T> static void Enter(T* Obj) { Obj->SavePos(); }
  template <class T> static void Leave(T* Obj) { Obj->RestorePos(); }
};
struct TProviderLockCalls {
  template <class T> static void Enter(T* Obj) { Obj->LockProvider(); }
  template <class T> static void Leave(T* Obj) { Obj->UnlockProvider(); }
};
} // namespace detail

template <class T> class TNotifyLock : public TPairGuard<T, detail::TNotifyLockCalls> {
public:
  using TPairGuard<T, detail::TNotifyLockCalls>::TPairGuard;
};
template <class T> TNotifyLock(T*) -> TNotifyLock<T>;

template <class T> class TKeepPosition : public TPairGuard<T, detail::TKeepPositionCalls> {
public:
  using TPairGuard<T, detail::TKeepPositionCalls>::TPairGuard;
};
template <class T> TKeepPosition(T*) -> TKeepPosition<T>;

template <class T> class TProviderLock : public TPairGuard<T, detail::TProviderLockCalls> {
public:
  using TPairGuard<T, detail::TProviderLockCalls>::TPairGuard;
};
template <class T> TProviderLock(T*) -> TProviderLock<T>;
