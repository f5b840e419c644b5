#pragma once
// Clean-up on leaving a scope, whether it is left normally or by an exception: the one guard the
// code base uses instead of a try/catch that undoes a step and rethrows.
//
//   FFilling = true;
//   TScopeExit reset([this] { FFilling = false; });
//   FOnData(this, Item); // FFilling is false again however this ends
//
// An undo that belongs to the failure only is dismissed once the step has succeeded:
//
//   TScopeExit undo([&] { FItems.pop_back(); });
//   Notify(FItems.back());
//   undo.Dismiss();
//
// TRestoreOnExit puts a variable back to the value it had when the guard was made:
//
//   TRestoreOnExit keep(FDelimiter);
//   FDelimiter = ',';
//
// TUpdateGuard holds a BeginUpdate/EndUpdate pair of any object that has them.
//
// When a clean-up fails: on a normal exit its exception goes on to the caller, as the statement
// after a try block would throw; while an exception is already leaving the scope, the clean-up's
// own exception is dropped (a destructor cannot throw then) and the first failure is the one the
// caller sees. Guards of one scope unwind in reverse order, and every one of them runs.

#include <exception>
#include <utility>

namespace detail {
// When a guard runs its clean-up: the exit rule above, decided by whether more exceptions are in
// flight than when the guard was made (a guard made inside a handler counts the handled one).
class TExitRule {
public:
  TExitRule() : FUncaught(std::uncaught_exceptions()) {}
  template <class F> void Run(F&& Fn) const {
    if (std::uncaught_exceptions() <= FUncaught) {
      Fn();
      return;
    }
    try {
      Fn();
    } catch (...) {
      // The scope is already being left by an exception, which is the one reported; a second
      // one cannot leave a destructor during unwinding.
    }
  }

private:
  int FUncaught;
};
} // namespace detail

template <class F> class TScopeExit {
public:
  explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
  ~TScopeExit() noexcept(false) {
    if (FArmed) FRule.Run(FFn);
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  // The clean-up will not run: the step it undoes has succeeded.
  void Dismiss() { FArmed = false; }

private:
  F FFn;
  detail::TExitRule FRule;
  bool FArmed = true;
};

template <class T> class TRestoreOnExit {
public:
  explicit TRestoreOnExit(T& Var) : FVar(Var), FSaved(Var) {}
  ~TRestoreOnExit() { FVar = std::move(FSaved); }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

private:
  T& FVar;
  T FSaved;
};

// Calls Calls::Enter(Obj) when made and Calls::Leave(Obj) when the scope is left, by the exit
// rule above; Dismiss() drops the second call. The named guards are its instances.
template <class T, class Calls> class TPairGuard {
public:
  explicit TPairGuard(T* Obj) : FObj(Obj) { Calls::Enter(FObj); }
  ~TPairGuard() noexcept(false) {
    if (FObj) FRule.Run([this] { Calls::Leave(FObj); });
  }
  TPairGuard(const TPairGuard&) = delete;
  TPairGuard& operator=(const TPairGuard&) = delete;
  void Dismiss() { FObj = nullptr; }

private:
  T* FObj;
  detail::TExitRule FRule;
};

namespace detail {
struct TUpdateCalls {
  template <class T> static void Enter(T* Obj) { Obj->BeginUpdate(); }
  template <class T> static void Leave(T* Obj) { Obj->EndUpdate(); }
};
} // namespace detail

// A named guard is a class of its own, not an alias of TPairGuard, so that «TUpdateGuard
// update(this);» deduces T with every compiler the build uses (deduction through alias
// templates is not there in all of them).
template <class T> class TUpdateGuard : public TPairGuard<T, detail::TUpdateCalls> {
public:
  using TPairGuard<T, detail::TUpdateCalls>::TPairGuard;
};
template <class T> TUpdateGuard(T*) -> TUpdateGuard<T>;
