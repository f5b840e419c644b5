#pragma once

// Published entries for events held as public data members (the printer's, the links' and the
// print styles' handlers): the entry reads and writes the member directly, and a handler whose
// signature differs from the event's is refused.

#include "platform/classes/TypInfo.h"

namespace dxps_detail {

template <auto Member> struct EventMember;
template <class C, class T, T C::*Member> struct EventMember<Member> {
  static TMethod Get(TObject* o) { return (static_cast<C*>(o)->*Member).Method(); }
  static void Set(TObject* o, const TMethod& m) {
    if (m.Code && !T::SignatureMatches(m)) detail::RaiseInvalidPropertyValue("method");
    static_cast<C*>(o)->*Member = T::FromMethod(m);
  }
  static TPublishedEntry Entry(const char* Name) {
    TPublishedEntry e{};
    e.Kind = pkProperty;
    e.Name = Name;
    e.Type = &detail::TypeInfoFor<T>::Get;
    e.Access.GetMethod = &Get;
    e.Access.SetMethod = &Set;
    e.StoredConst = true;
    return e;
  }
};

} // namespace dxps_detail

#define PUBLISH_EVENT_FIELD(Name) dxps_detail::EventMember<&Self::Name>::Entry(#Name),
