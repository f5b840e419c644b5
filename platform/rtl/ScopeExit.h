#pragma once
// Clean-up on leaving a scope, whether it is left normally or by an exception: the one guard the
// code base uses instead of a try/catch that undoes a step and rethrows.
//
//   FFilling = true;
//   TScopeExit reset([this] { FFilling = false; });
//   FOnData(this, Item); // FFilling is false again however this ends
//
// TRestoreOnExit puts a variable back to the value it had when the guard was made:
//
//   TRestoreOnExit keep(FDelimiter);
//   FDelimiter = ',';
//
// The clean-up must not throw (it runs from a destructor, possibly while an exception is
// already on its way).

#include <utility>

template <class F> class TScopeExit {
public:
  explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
  ~TScopeExit() { FFn(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FFn;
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
