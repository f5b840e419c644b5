#pragma once
// A method-pointer event (TEvent) whose body is a lambda of the test: the handler object holds
// the function, and Event() binds its one member. The handler must outlive every holder of the
// event.
//
//   TLambdaEvent<void(TObject*)> clicked;
//   clicked.Fn = [&](TObject*) { ++clicks; };
//   button->SetOnClick(clicked.Event());

#include <functional>
#include <utility>

#include "platform/rtl/System.h"

template <class Sig> class TLambdaEvent;

template <class R, class... A> class TLambdaEvent<R(A...)> : public TObject {
public:
  TLambdaEvent() = default;
  explicit TLambdaEvent(std::function<R(A...)> AFn) : Fn(std::move(AFn)) {}
  std::function<R(A...)> Fn;
  R Call(A... Args) { return Fn(std::forward<A>(Args)...); }
  TEvent<R(A...)> Event() { return MakeEvent<&TLambdaEvent::Call>(this); }
};
